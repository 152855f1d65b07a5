#pragma once

#include "detailview.h"

#include <functional>
#include <optional>

class QPushButton;
class QToolButton;

namespace aldmere {

class DateBox;
class StudyClipboard;

// Hazard: the hazard study details of one Risk entry, its Hazard row and four
// fields of its Notes row.
class HazardView : public DetailView
{
    Q_OBJECT

public:
    // Writes the COSHH panel's entry and makes the entry with the reference
    // current: true when found, false when there is none, nothing when the
    // entry could not be written (the writer said why).
    using GotoCoshh = std::function<std::optional<bool>(const QString &reference)>;
    // Writes the Risk panel's entry before the goto writes the rows.
    using SaveEntry = std::function<bool()>;

    HazardView(Session &session, Database &riskDb, StudyClipboard &clipboard, GotoCoshh gotoCoshh,
               QWidget *parent = nullptr);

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
    void setType(const QString &type) { m_type = type; }
    void setSaveEntry(SaveEntry save) { m_saveEntry = std::move(save); }

    FieldBinder &hazardFields() const { return binder(QStringLiteral("Hazard")); }
    FieldBinder &notesFields() const { return binder(QStringLiteral("Notes")); }
    DateBox *dateBox(const QString &field) const;

    void pick(const QString &field);
    void copyStudy();
    void pasteStudy();
    // Writes the Risk entry, the rows and the COSHH entry, then asks the main
    // window for the entry. Found: leaves "COSHH Found" in the list caller key
    // and closes. Not found: the rows are opened again so that closing writes
    // as usual.
    bool gotoCoshh();
    bool coshhWasFound() const { return m_found; }

    QPushButton *copyButton() const { return m_copy; }
    QPushButton *pasteButton() const { return m_paste; }
    QToolButton *gotoButton() const { return m_goto; }

protected:
    void loaded() override { m_found = false; }

private:
    StudyClipboard &m_clipboard;
    GotoCoshh m_gotoCoshh;
    SaveEntry m_saveEntry;
    QString m_type;
    bool m_found = false;

    QPushButton *m_copy = nullptr;
    QPushButton *m_paste = nullptr;
    QToolButton *m_goto = nullptr;
};

} // namespace aldmere
