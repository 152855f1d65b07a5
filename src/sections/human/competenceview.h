#pragma once

#include "detailview.h"

#include <QHash>

class QComboBox;
class QLabel;

namespace aldmere {

class NumberBox;

// HAss: a person's competence assessment, the entry's Assess row: twenty-seven
// criteria in three groups whose totals follow every score typed, targets,
// comments and the result.
class CompetenceView : public DetailView
{
    Q_OBJECT

public:
    enum class Group { Leadership, Communication, Personal };

    CompetenceView(Session &session, Database &humanDb, QWidget *parent = nullptr);

    static QString initialTitle() { return QStringLiteral("Human [Assessment]"); }
    static QString titleFor(const QString &name)
    {
        return QStringLiteral("[ Human Competence Assess for :- ") + name + QStringLiteral(" ]");
    }
    static QString missingMessage() { return QStringLiteral(" - Human Database Relation Missing"); }

    // The ninth Personal criterion is the installation's own (User.Human_Assess_1).
    void setOwnCriterion(const QString &label);
    QString ownCriterion() const;

    // The score fields in the order the criteria are listed and written.
    static QStringList scoreFields();
    static QString possibleField(const QString &scoreField);

    NumberBox *numberBox(const QString &field) const;
    QString text(const QString &field) const;
    void setText(const QString &field, const QString &value);
    QComboBox *resultBox() const { return m_result; }

    // Calc_Leadership_Totals, Calc_Communic_Totals, Calc_Personal_Totals:
    // the group's totals, then the final totals from the three groups shown.
    void calcTotals(Group group);
    // The Scores menu: every possible score set to `score`.
    void insertPossibleScore(int score);

protected:
    bool writeRow(const QString &table, Recordset &row) override;
    bool readyToClose() override;
    void loaded() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGroupTab(Group group);
    void buildResultsTab();

    QLabel *m_ownLabel = nullptr;
    QComboBox *m_result = nullptr;
    // The totals boxes take no typing: entering one moves on to its target.
    QHash<QObject *, QWidget *> m_skipTo;
};

} // namespace aldmere
