#pragma once

#include "openingprogress.h"

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class QTabWidget;
class QToolButton;

namespace aldmere {

class Database;
class DateBox;
class FieldBinder;
class Recordset;
class Session;
class StudyClipboard;

// Hazard: the hazard study details of one Risk entry, its Hazard row and four
// fields of its Notes row. Built once per section visit and opened again for
// each entry; closing is the only way out and writes.
class HazardView : public QDialog
{
    Q_OBJECT

public:
    // Finds the COSHH entry with the reference in the main window and makes it
    // current; false when there is none.
    using GotoCoshh = std::function<bool(const QString &reference)>;

    HazardView(Session &session, Database &riskDb, qint64 entryId, const QString &type, StudyClipboard &clipboard,
               GotoCoshh gotoCoshh, QWidget *parent = nullptr);
    ~HazardView() override;

    static QString initialTitle() { return QStringLiteral("Hazard"); }
    static QString titleFor(const QString &reference)
    {
        return QStringLiteral("[ Risk Hazard Details for :- ") + reference + QStringLiteral(" ]");
    }
    static QString hazardMissing() { return QStringLiteral(" - Risk 'Hazard' Database Relation Missing"); }
    static QString notesMissing() { return QStringLiteral(" - Risk 'Notes' Database Relation Missing"); }
    static QString noReference() { return QStringLiteral(" - There is no COSHH Reference entered to goto"); }
    static QString notFound(const QString &reference)
    {
        return QStringLiteral(" - COSHH entry not found with [ ") + reference + QStringLiteral(" ]");
    }
    static QString coshhFound() { return QStringLiteral("COSHH Found"); }

    // `type` is the entry's Type, which narrows the guide words.
    void setEntry(qint64 entryId, const QString &reference, const QString &type);
    void setProgress(OpeningProgress progress) { m_progress = std::move(progress); }

    // Opens the rows and fills the view. False with the message (without the
    // user's name) when a row is missing; then nothing is open.
    bool load(QString *missingMessage);
    // Writes the Hazard row, then the Notes fields, closes the rows and hides the view.
    bool closeView();
    bool isOpenOnRows() const;

    FieldBinder &hazardFields() const { return *m_hazardFields; }
    FieldBinder &notesFields() const { return *m_notesFields; }
    QString text(const QString &field) const;
    void setText(const QString &field, const QString &value);
    DateBox *dateBox(const QString &field) const;

    void pick(const QString &field);
    void copyStudy();
    void pasteStudy();
    // Writes and closes the rows, then asks the main window for the entry.
    // Found: leaves "COSHH Found" in the list caller key and closes. Not
    // found: the rows are opened again so that closing writes as usual.
    bool gotoCoshh();
    bool coshhWasFound() const { return m_found; }

    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *pasteButton() const { return m_paste; }
    QToolButton *gotoButton() const { return m_goto; }

protected:
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void step(const QString &caption, int value);
    bool openRows(QString *missingMessage);
    bool writeRows(QString *error);
    void closeRows();
    void finish();
    QString programFile(const char *name) const;

    Session &m_session;
    Database &m_db;
    qint64 m_entryId;
    QString m_type;
    StudyClipboard &m_clipboard;
    GotoCoshh m_gotoCoshh;
    OpeningProgress m_progress;
    std::unique_ptr<Recordset> m_hazard;
    std::unique_ptr<Recordset> m_notes;
    bool m_found = false;
    bool m_closing = false;

    FieldBinder *m_hazardFields = nullptr;
    FieldBinder *m_notesFields = nullptr;
    QTabWidget *m_tabs = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_paste = nullptr;
    QToolButton *m_goto = nullptr;
};

} // namespace aldmere
