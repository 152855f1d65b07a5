#include "entrycontroller.h"
#include "busycursor.h"

#include "conventions.h"
#include "criteria.h"
#include "database.h"
#include "progressgauge.h"
#include "sectionpanel.h"
#include "session.h"

#include <QApplication>
#include <QCursor>

namespace aldmere {

namespace {
// "Human" names its entries "Human" in the step messages as the other sections do.
QString stepName(Section s) { return sectionInfo(s).name; }
} // namespace

EntryController::EntryController(Session &session, Database &db, Section section, SectionPanel &panel,
                                 ProgressGauge *gauge, QObject *parent)
    : QObject(parent), m_session(session), m_db(db), m_section(section), m_panel(panel), m_gauge(gauge),
      m_entries(db)
{
}

void EntryController::gauge(const QString &caption, int value)
{
    if (m_gauge)
        m_gauge->step(caption, value);
}

void EntryController::gaugeDone()
{
    if (m_gauge) {
        m_gauge->setCaption(QStringLiteral("Loading"));
        m_gauge->finish();
    }
}

bool EntryController::open(QString *error)
{
    if (!openEntries(m_entries, m_section)) {
        *error = m_entries.lastError();
        return false;
    }
    m_entries.moveFirst();
    m_entries.moveLast();
    show();
    return true;
}

void EntryController::close() { m_entries.close(); }

void EntryController::show()
{
    m_panel.load(m_entries);
}

bool EntryController::saveRow()
{
    // The entry shown must be written, never skipped.
    if (!m_entries.hasCurrent() && !m_entries.refresh())
        return false;
    if (!m_entries.edit() || !m_panel.save(m_entries) || !m_entries.update()) {
        m_entries.cancelUpdate();
        return false;
    }
    return true;
}

void EntryController::reportSaveFailure(const QString &error)
{
    m_session.inform(QStringLiteral(" - The %1 entry could not be saved, what you typed is kept - %2")
                         .arg(sectionInfo(m_section).name, error));
}

bool EntryController::save()
{
    bool ok = false;
    if (m_section == Section::Risk) {
        // The Risk save runs in a transaction of its own, nested in any outer one.
        TransactionGuard transaction(m_db);
        ok = transaction.isActive() && saveRow() && transaction.commit();
    } else {
        ok = saveRow();
    }
    if (!ok)
        reportSaveFailure(m_entries.lastError().isEmpty() ? m_db.lastError() : m_entries.lastError());
    return ok;
}

bool EntryController::resort()
{
    gauge(QStringLiteral("Saving"), 30);
    const bool marked = m_entries.setValue(QStringLiteral("Ostrel"), ostrel::resorting) && m_entries.update();
    if (!marked || !save()) {
        if (!marked) {
            m_entries.cancelUpdate();
            reportSaveFailure(m_entries.lastError());
        }
        gaugeDone();
        return false;
    }
    m_entries.moveFirst();
    gauge(QStringLiteral("Ordering"), 60);
    const bool reopened = m_entries.requery();
    gauge(QStringLiteral("Loading"), 90);
    // The marked row is the current entry again, now in its new place.
    if (reopened && m_entries.findFirst(Criteria::equals(QStringLiteral("Ostrel"), ostrel::resorting))
        && !m_entries.noMatch()) {
        m_entries.setValue(QStringLiteral("Ostrel"), ostrel::added);
        m_entries.update();
    }
    m_session.nameChanged = false;
    gaugeDone();
    return reopened;
}

bool EntryController::saveBeforeMove()
{
    if (m_section == Section::Human && m_session.nameChanged)
        return resort();
    return save();
}

void EntryController::previous()
{
    BusyCursor busy;
    if (!saveBeforeMove())
        return;
    m_entries.movePrevious();
    if (m_entries.isBof()) {
        m_entries.moveNext();
        m_session.inform(QStringLiteral(" - No Previous %1 Entries").arg(stepName(m_section)));
    }
    show();
}

void EntryController::next()
{
    BusyCursor busy;
    if (!saveBeforeMove())
        return;
    m_entries.moveNext();
    if (m_entries.isEof()) {
        m_entries.movePrevious();
        m_session.inform(QStringLiteral(" - No Further %1 Entries").arg(stepName(m_section)));
    }
    show();
}

bool EntryController::add()
{
    BusyCursor busy;
    gauge(QStringLiteral("Adding"), 15);
    TransactionGuard transaction(m_db);
    // A failed save keeps the panel as typed rather than moving away from it.
    if (!transaction.isActive() || !save()) {
        gaugeDone();
        return false;
    }
    if (m_section == Section::Human)
        m_session.nameChanged = true;
    gauge(QStringLiteral("Adding"), 40);

    QString error;
    const AddedEntry added = addEntry(m_entries, m_section, &error);
    bool ok = added.id >= 0;
    if (ok) {
        gauge(QStringLiteral("Adding"), 70);
        show();
        if (added.limitReached)
            m_session.inform(QStringLiteral(" - Database Limit is reached - Contact Software Support"));
        ok = save() && transaction.commit();
    }
    gauge(QStringLiteral("Loading"), 100);
    gaugeDone();
    if (!ok) {
        m_session.inform(QStringLiteral(" - Error Adding Entry"));
        // No entry and no detail row remains.
        transaction.rollback();
        m_entries.moveFirst();
        show();
        return false;
    }
    m_panel.focusFirstBox();
    return true;
}

void EntryController::remove()
{
    if (!m_session.allows(Session::Permission::Delete)) {
        m_session.inform(QStringLiteral(" - Your password does not allow deletions"));
        return;
    }
    if (!m_session.messenger().confirm(m_session.userText(QStringLiteral(" - Delete Current Entry"))))
        return;
    BusyCursor busy;
    gauge(QStringLiteral("Deleting"), 0);
    if (m_entries.count() == 1) {
        m_session.inform(m_section == Section::Event
                             ? QStringLiteral(" - Last Event record cannot be deleted - change details")
                             : QStringLiteral(" - Last record cannot be deleted - change details"));
        gaugeDone();
        return;
    }
    gauge(QStringLiteral("Deleting"), 30);
    if (!m_entries.deleteCurrent()) {
        gaugeDone();
        m_session.inform(QStringLiteral(" - The entry could not be deleted - %1").arg(m_entries.lastError()));
        return;
    }
    gauge(QStringLiteral("Deleting"), 60);
    if (m_section == Section::Event)
        m_entries.moveLast();
    else
        m_entries.moveFirst();
    gauge(QStringLiteral("Deleting"), 90);
    show();
    gaugeDone();
}

} // namespace aldmere
