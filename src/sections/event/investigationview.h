#pragma once

#include "detailview.h"

namespace aldmere {

class ActionList;
class LossMatrix;

// EInvest: the investigation of one event (its Invest row): losses and
// outcomes, the loss matrix, the impacts, the team, the conclusion and the
// entry's actions on Event.MDB.
class InvestigationView : public DetailView
{
    Q_OBJECT

public:
    InvestigationView(Session &session, Database &eventDb, QWidget *parent = nullptr);

    static QString initialTitle() { return QStringLiteral("Event Investigation"); }
    static QString titleFor(const QString &reference)
    {
        return QStringLiteral("[ Event Investigation for :- ") + reference + QStringLiteral(" ]");
    }
    static QString investMissing() { return QStringLiteral(" - Event 'Investigation' Database Relation Missing"); }
    static constexpr int lossTab = 1;

    // Set once the loss matrix was in front; only then are its marks written.
    bool lossMatrixVisited() const { return m_lossVisited; }

    LossMatrix &lossMatrix() const { return *m_matrix; }
    ActionList &actions() const { return *m_actions; }

protected:
    void loaded() override;
    bool writeRow(const QString &table, Recordset &row) override;
    void closed() override { m_lossVisited = false; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pick(const QString &field);
    QString readMoneyUnit() const;

    LossMatrix *m_matrix = nullptr;
    ActionList *m_actions = nullptr;
    bool m_lossVisited = false;
};

} // namespace aldmere
