#pragma once

#include "griddefinition.h"
#include "openingprogress.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QTabWidget;

namespace aldmere {

class Database;
class FieldBinder;
class FixedListBox;
class RatingGrid;
class Recordset;
class Session;
class ToggleBox;

// Risk: the assessment of one Risk entry, its Risk_Tbl and Notes rows. Built
// once per section visit and opened again for each entry; closing is the only
// way out and always writes.
class RiskAssessmentView : public QDialog
{
    Q_OBJECT

public:
    RiskAssessmentView(Session &session, Database &riskDb, qint64 entryId, QWidget *parent = nullptr);
    ~RiskAssessmentView() override;

    static QString initialTitle() { return QStringLiteral("Risk Assessment"); }
    static QString titleFor(const QString &reference)
    {
        return QStringLiteral("[ Risk Assessment for :- ") + reference + QStringLiteral(" ]");
    }
    static QString riskMissing() { return QStringLiteral(" - Risk Database Relation Missing"); }
    static QString notesMissing() { return QStringLiteral(" - Risk 'Notes' Database Relation Missing"); }

    void setEntry(qint64 entryId, const QString &reference);
    void setProgress(OpeningProgress progress) { m_progress = std::move(progress); }

    // Opens the rows and fills the view. False with the message (without the
    // user's name) when a row is missing; then nothing is open.
    bool load(QString *missingMessage);
    // Writes Risk_Tbl, then Notes, and closes the rows; hides the view.
    bool closeView();
    bool isOpenOnRows() const;

    // The per-visit flags; both governed writes depend on them.
    void resetFlags();
    bool gridChanged() const;
    bool checkListVisited() const { return m_checkListVisited; }

    FieldBinder &riskFields() const { return *m_riskFields; }
    FieldBinder &checkFields() const { return *m_checkFields; }
    FieldBinder &notesFields() const { return *m_notesFields; }
    QString text(const QString &field) const;
    void setText(const QString &field, const QString &value);

    RatingGrid &grid() const { return *m_grid; }
    ToggleBox *timeBox() const { return m_time; }
    ToggleBox *taskBox() const { return m_task; }
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *amountBox(const QString &field) const;
    FixedListBox *listBox(const QString &field) const;

    void recomputeReducedLiability();
    void pick(const QString &field);
    void clearPriority();

    static constexpr int checkListTab = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    QWidget *buildRiskTab();
    QWidget *buildRecoveryTab();
    QWidget *buildCheckListTab();
    void step(const QString &caption, int value);
    void closeRows();
    bool writeRisk(QString *error);
    bool writeNotes(QString *error);

    Session &m_session;
    Database &m_db;
    qint64 m_entryId;
    OpeningProgress m_progress;
    GridDefinition m_definition;
    std::unique_ptr<Recordset> m_risk;
    std::unique_ptr<Recordset> m_notes;
    bool m_checkListVisited = false;
    bool m_closing = false;

    FieldBinder *m_riskFields = nullptr;
    FieldBinder *m_checkFields = nullptr;
    FieldBinder *m_notesFields = nullptr;
    RatingGrid *m_grid = nullptr;
    ToggleBox *m_time = nullptr;
    ToggleBox *m_task = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLabel *m_banner = nullptr;
};

} // namespace aldmere
