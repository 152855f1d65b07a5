/*
 * Edits one row of an entry's list through the DetailView's binder and writes it into the working
 * record set it was given. startNew empties every box and loadCurrent loads the set's current row.
 * write checks typed dates, then adds or updates the row and writes its summary line inside a
 * transaction that is committed only when every step succeeded. A row counts as new when its
 * number box is empty; its number is read back from the stored row, and its summary then goes out
 * in a second update.
 */
#include "listroweditor.h"

#include "database.h"
#include "datebox.h"
#include "fieldbinder.h"
#include "messenger.h"
#include "recordset.h"
#include "session.h"

namespace aldmere {

ListRowEditor::ListRowEditor(Session &session, const Frame &frame, const QString &table, const Fields &fields,
                             Recordset &workingSet, qint64 entryId, QWidget *parent)
    : DetailView(session, frame, parent), m_fields(fields), m_working(workingSet), m_entryId(entryId)
{
    addTable(table);
}

void ListRowEditor::startNew()
{
    // Date boxes are cleared through setPair so their hidden companion empties too; every other
    // box goes through setText.
    for (const FieldSpec &s : binder().specs()) {
        if (auto *date = qobject_cast<DateBox *>(binder().widget(s.field)))
            date->setPair(QString(), QString());
        else
            binder().setText(s.field, QString());
    }
    focusFirstBox();
}

void ListRowEditor::loadCurrent()
{
    binder().load(m_working);
    focusFirstBox();
}

QString ListRowEditor::summary(const QString &byDate, const QString &reference, const QString &title,
                               const QString &completed)
{
    const QString dash = QStringLiteral(" - ");
    // summary("d", "7", "Audit", "") gives "d - 7 - Audit - ", keeping the trailing dash.
    return byDate + dash + reference + dash + title + dash + completed;
}

QString ListRowEditor::lineOf() const
{
    return summary(text(m_fields.byDate), text(m_fields.number), text(m_fields.title), text(m_fields.completed));
}

bool ListRowEditor::cancel()
{
    // Only writable data asks; a Cancel answer keeps the editor open and returns false.
    if (writable()) {
        const auto answer = session().messenger().show(
            session().userText(QStringLiteral(" - Close Without Saving Changes")), cancelTitle(),
            Messenger::Icon::Question, Messenger::Buttons::OkCancel);
        if (answer == Messenger::Answer::Cancel)
            return false;
    }
    // The base class is called by name because reject() is overridden to call cancel and would
    // loop.
    QDialog::reject();
    return true;
}

QString ListRowEditor::cancelTitle() const { return Messenger::mainTitle(); }

bool ListRowEditor::typedDatesReadable()
{
    for (const FieldSpec &s : binder().specs()) {
        auto *date = qobject_cast<DateBox *>(binder().widget(s.field));
        // The first box whose typed text cannot settle gets focus with its text selected, and
        // later boxes are not checked.
        if (date && !date->settleTyped()) {
            session().inform(DateBox::unreadableMessage());
            date->setFocus(Qt::OtherFocusReason);
            date->selectAll();
            return false;
        }
    }
    return true;
}

bool ListRowEditor::write()
{
    if (!typedDatesReadable())
        return false;
    Database &db = m_working.database();
    TransactionGuard guard(db);
    const bool adding = text(m_fields.number).isEmpty();
    // A new row is added and tied to the entry through "ID"; an edit needs the set to stand on a
    // current row.
    bool ok = adding ? m_working.addNew() && m_working.setValue(QStringLiteral("ID"), m_entryId)
                     : m_working.hasCurrent();
    ok = ok && binder().save(m_working) && writeMore(m_working);
    // An edit already knows its number, so its summary goes out with this update; a new row waits
    // for its number below.
    if (!adding)
        ok = ok && m_working.setValue(m_fields.summary, lineOf());
    ok = ok && m_working.update();
    // A row deleted meanwhile takes no update; the set then stands on another row.
    const bool gone = !adding && (m_working.outcome() == Recordset::Outcome::Deleted ||
                                  (ok && m_working.text(m_fields.number) != text(m_fields.number)));
    ok = ok && !gone;
    if (ok && adding) {
        // The set moves to the added row so that the number the engine gave it can be read into
        // the box.
        ok = m_working.moveToLastAdded();
        if (ok) {
            setText(m_fields.number, m_working.text(m_fields.number));
            ok = m_working.setValue(m_fields.summary, lineOf()) && m_working.update();
        }
    }
    ok = ok && guard.commit();
    if (!ok) {
        // The set's error is preferred, then the database's; when the row is gone or neither says
        // anything, the view's goneMessage is shown.
        QString error = m_working.lastError().isEmpty() ? db.lastError() : m_working.lastError();
        if (gone || error.isEmpty())
            error = session().userText(goneMessage());
        m_working.cancelUpdate();
        // The number box is emptied again, so the next write still treats the row as new.
        if (adding)
            setText(m_fields.number, QString());
        session().messenger().critical(error);
        return false;
    }
    return true;
}

} // namespace aldmere
