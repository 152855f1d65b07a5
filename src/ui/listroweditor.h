#pragma once

#include "detailview.h"

namespace aldmere {

class Recordset;

// An editor of one row of an entry's list (actions, training records). It
// writes into the working set of the list that opened it. A new row has no
// number until the engine stores it, so its list line is written once the
// number is known.
class ListRowEditor : public DetailView
{
    Q_OBJECT

public:
    struct Fields {
        QString number;    // numbered by the engine, never typed
        QString summary;   // the list line: by-date - number - title - completed
        QString byDate;
        QString title;
        QString completed;
    };

    // `workingSet` holds the rows of entry `entryId`; for an edit its current
    // row is the one shown.
    ListRowEditor(Session &session, const Frame &frame, const QString &table, const Fields &fields,
                  Recordset &workingSet, qint64 entryId, QWidget *parent = nullptr);

    // New: every box empty.
    virtual void startNew();
    // Edit: the working set's current row.
    virtual void loadCurrent();

    bool wasSaved() const { return m_saved; }

    // "&Cancel": asks first (nothing to lose on read-only data); true when
    // the editor was closed.
    bool cancel();
    // Escape asks as Cancel does.
    void reject() override { cancel(); }

    static QString summary(const QString &byDate, const QString &reference, const QString &title,
                           const QString &completed);

protected:
    // Writes the boxes into the working set in one transaction; a failure is
    // shown and false returned, with the row as it was. A typed date that is
    // no date is refused first, and nothing is written.
    bool write();
    // Every typed date box in the stored form; false after telling the user.
    bool typedDatesReadable();
    // Values the boxes do not hold, written with them.
    virtual bool writeMore(Recordset &) { return true; }
    // Told when the row shown was deleted by another user meanwhile.
    virtual QString goneMessage() const = 0;
    virtual QString cancelTitle() const;
    void markSaved() { m_saved = true; }
    Recordset &working() const { return m_working; }

private:
    QString lineOf() const;

    Fields m_fields;
    Recordset &m_working;
    qint64 m_entryId;
    bool m_saved = false;
};

} // namespace aldmere
