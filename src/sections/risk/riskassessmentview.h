/*
 * Declares the risk assessment detail view: its static title and message strings, accessors to its
 * toggles, grid and boxes, and the per-visit flags that decide whether the grid and the check list
 * are written.
 */
#pragma once

#include "detailview.h"
#include "griddefinition.h"

class QLineEdit;

namespace aldmere {

class FixedListBox;
class RatingGrid;
class ToggleBox;

// Risk: the assessment of one Risk entry, its Risk_Tbl and Notes rows.
class RiskAssessmentView : public DetailView
{
    Q_OBJECT

public:
    RiskAssessmentView(Session &session, Database &riskDb, QWidget *parent = nullptr);

    static QString initialTitle() { return QStringLiteral("Risk Assessment"); }
    static QString titleFor(const QString &reference)
    {
        return QStringLiteral("[ Risk Assessment for :- ") + reference + QStringLiteral(" ]");
    }
    static QString riskMissing() { return QStringLiteral(" - Risk Database Relation Missing"); }
    static QString notesMissing() { return QStringLiteral(" - Risk 'Notes' Database Relation Missing"); }

    // The per-visit flags; both governed writes depend on them.
    void resetFlags();
    bool gridChanged() const;
    bool checkListVisited() const { return m_checkListVisited; }

    QString text(const QString &field) const;
    void setText(const QString &field, const QString &value);

    RatingGrid &grid() const { return *m_grid; }
    ToggleBox *timeBox() const { return m_time; }
    ToggleBox *taskBox() const { return m_task; }
    QLineEdit *amountBox(const QString &field) const;
    FixedListBox *listBox(const QString &field) const;

    void recomputeReducedLiability();
    void pick(const QString &field);
    void clearPriority();

    // Index of the Check List tab, the third tab the constructor builds; the visit lambda compares
    // tab indexes against it.
    static constexpr int checkListTab = 2;

protected:
    void loaded() override;
    bool writeRow(const QString &table, Recordset &row) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRiskTab();
    void buildRecoveryTab();
    void buildCheckListTab();

    // Read from the session's data directory in the constructor and handed to the rating grid.
    GridDefinition m_definition;
    // Set by any signal of the Check List tab and cleared by resetFlags.
    bool m_checkListVisited = false;
    RatingGrid *m_grid = nullptr;
    ToggleBox *m_time = nullptr;
    ToggleBox *m_task = nullptr;
};

} // namespace aldmere
