#pragma once

#include "detailview.h"

#include <functional>

class QPushButton;

namespace aldmere {


// ActionEdit: creates or changes one action of an entry. It writes into the
// working set of the list that opened it, so the same editor serves the Risk
// actions and the Event actions, each on its own file.
class ActionEditor : public DetailView
{
    Q_OBJECT

public:
    // `workingSet` holds the actions of entry `entryId`; for an edit its
    // current row is the action shown.
    ActionEditor(Session &session, Recordset &workingSet, qint64 entryId, QWidget *parent = nullptr);

    // New: every box empty, Status "Open".
    void startNew();
    // Edit: the working set's current row.
    void loadCurrent();

    // The "&Update" button: asks about a completion date left on a status
    // other than "Closed", then saves.
    bool updateButton();
    // The "&Update" menu item: saves without asking.
    bool save();
    // "&Cancel": asks first; true when the editor was closed.
    bool cancel();

    // The people-list and Status buttons.
    void pickFor(const QString &field);
    // Runs before the people list opens (the Human entry is written back);
    // false keeps the list shut.
    void setBeforePeopleList(std::function<bool()> hook) { m_beforePeople = std::move(hook); }

    bool wasSaved() const { return m_saved; }
    QPushButton *updateButtonWidget() const { return m_update; }
    QPushButton *cancelButtonWidget() const { return m_cancel; }

    // The summary written at every save.
    static QString summary(const QString &byDate, const QString &reference, const QString &title,
                           const QString &completed);

    // Escape goes through Cancel's question like the button does.
    void reject() override;

private:
    bool write();

    Recordset &m_working;
    qint64 m_entryId;
    QPushButton *m_update = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<bool()> m_beforePeople;
    bool m_saved = false;
};

} // namespace aldmere
