#pragma once

#include "detailview.h"

#include <functional>

namespace aldmere {

class ActionList;

// FMEA: the Risk entry's actions, its conclusion and notes, and who closed it
// and when. It edits the entry's Notes row (whose Notes field the hazard view
// shows as "Key Notes") and lists its actions on Risk.MDB.
class FmeaView : public DetailView
{
    Q_OBJECT

public:
    FmeaView(Session &session, Database &riskDb, qint64 entryId, const QString &reference, QWidget *parent = nullptr);

    void pickFor(const QString &field);
    // Runs before the people list opens (the Human entry is written back).
    void setBeforePeopleList(std::function<bool()> hook);

    ActionList &actions() const { return *m_actions; }

    // The title the Risk panel gives the view.
    static QString titleFor(const QString &reference);
    static QString missingNotesMessage() { return QStringLiteral(" - Risk 'Notes' Database Relation Missing"); }

protected:
    void loaded() override;

private:
    ActionList *m_actions;
    std::function<bool()> m_beforePeople;
};

} // namespace aldmere
