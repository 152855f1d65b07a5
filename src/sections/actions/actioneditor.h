#pragma once

#include "listroweditor.h"

#include <functional>

class QPushButton;

namespace aldmere {

// ActionEdit: creates or changes one action of an entry. It writes into the
// working set of the list that opened it, so the same editor serves the Risk
// actions and the Event actions, each on its own file.
class ActionEditor : public ListRowEditor
{
    Q_OBJECT

public:
    // `workingSet` holds the actions of entry `entryId`; for an edit its
    // current row is the action shown.
    ActionEditor(Session &session, Recordset &workingSet, qint64 entryId, QWidget *parent = nullptr);

    // New: every box empty, Status "Open".
    void startNew() override;
    void loadCurrent() override;

    // The "&Update" button: asks about a completion date left on a status
    // other than "Closed", then saves.
    bool updateButton();
    // The "&Update" menu item: saves without asking.
    bool save();

    // The people-list and Status buttons.
    void pickFor(const QString &field);
    // Runs before the people list opens (the Human entry is written back);
    // false keeps the list shut.
    void setBeforePeopleList(std::function<bool()> hook) { m_beforePeople = std::move(hook); }

    QPushButton *updateButtonWidget() const { return m_update; }
    QPushButton *cancelButtonWidget() const { return m_cancel; }


    // Update on an action another user deleted meanwhile: nothing is written.
    static QString deletedMessage()
    {
        return QStringLiteral(" - This action was deleted by another user - nothing was saved");
    }

protected:
    bool writeMore(Recordset &row) override;
    QString goneMessage() const override { return deletedMessage(); }
    QString cancelTitle() const override { return QStringLiteral("Aldmere Information Manager"); }

private:
    QPushButton *m_update = nullptr;
    QPushButton *m_cancel = nullptr;
    std::function<bool()> m_beforePeople;
};

} // namespace aldmere
