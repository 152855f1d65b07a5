#include "entrycontroller.h"
#include "busycursor.h"

#include "conventions.h"
#include "criteria.h"
#include "database.h"
#include "fieldbinder.h"
#include "progressgauge.h"
#include "sectionpanel.h"
#include "saveresolver.h"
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
    // The panel's saves settle conflicts with the user.
    m_entries.setCheckConflicts(true);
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
    emit shown();
}

bool EntryController::saveRow()
{
    // The entry shown must be written, never skipped.
    if (!m_entries.hasCurrent() && !m_entries.refresh())
        return false;
    if (!m_entries.edit() || !m_panel.save(m_entries)) {
        m_entries.cancelUpdate();
        return false;
    }
    // A refused write keeps the edit, for the user to settle.
    return m_entries.update();
}

bool EntryController::writeEntry()
{
    if (m_section != Section::Risk)
        return saveRow();
    // The Risk save runs in a transaction of its own, nested in any outer one.
    TransactionGuard transaction(m_db);
    return transaction.isActive() && saveRow() && transaction.commit();
}

bool EntryController::trySave()
{
    if (m_session.readOnly)
        return true;
    if (writeEntry()) {
        afterWrite();
        return true;
    }
    return false;
}

void EntryController::afterWrite()
{
    // Another user's changes to other fields came in with the write: show them,
    // or the next save would put the old values back.
    if (m_entries.lastWriteTookOthersChanges())
        show();
}

bool EntryController::addTypedAsNew()
{
    const SectionInfo &info = sectionInfo(m_section);
    TransactionGuard transaction(m_db);
    // A set of its own: a failure leaves the entry set as it was.
    Recordset fresh(m_db);
    QString error;
    bool ok = transaction.isActive() && fresh.openForAdding(info.entryTable);
    const AddedEntry added = ok ? addEntry(fresh, m_section, &error) : AddedEntry{};
    ok = ok && added.id >= 0;
    if (ok) {
        m_panel.binder().setText(info.referenceField, added.reference);
        ok = fresh.edit() && m_panel.save(fresh) && fresh.update() && transaction.commit();
    }
    if (!ok) {
        m_session.inform(QStringLiteral(" - Error Adding Entry"));
        return false;
    }
    fresh.close();
    m_entries.requery();
    m_entries.findFirst(Criteria::equals(QStringLiteral("ID"), added.id));
    show();
    return true;
}

bool EntryController::save()
{
    // Read-only data: the boxes took no typing, so there is nothing to write.
    if (m_session.readOnly)
        return true;
    SaveResolver resolver(m_session, QStringLiteral("The %1 entry").arg(sectionInfo(m_section).name));
    QHash<QString, QString> labels;
    for (const FieldSpec &spec : m_panel.binder().specs()) {
        if (!spec.label.isEmpty())
            labels.insert(spec.field, spec.label);
    }
    resolver.setLabels(labels);
    resolver.setAddAsNew([this] { return addTypedAsNew(); });
    switch (resolver.save(m_entries, [this] { return writeEntry(); })) {
    case SaveResolver::Result::Saved:
        afterWrite();
        return true;
    case SaveResolver::Result::Reload:
        show();
        return true;
    case SaveResolver::Result::Gone:
        // The entry is gone and its edit dropped: go on with the entry after it.
        m_entries.moveNext();
        if (m_entries.isEof())
            m_entries.moveLast();
        show();
        return true;
    case SaveResolver::Result::Stay: break;
    }
    return false;
}

bool EntryController::resort()
{
    gauge(QStringLiteral("Saving"), 30);
    // The mark goes in with the entry's own save, so that one write settles both.
    if ((m_entries.hasCurrent() && !m_entries.setValue(QStringLiteral("Ostrel"), ostrel::resorting)) || !save()) {
        gaugeDone();
        return false;
    }
    const QVariant id = m_entries.value(QStringLiteral("ID")); // should the mark not be there
    m_entries.moveFirst();
    gauge(QStringLiteral("Ordering"), 60);
    const bool reopened = m_entries.requery();
    gauge(QStringLiteral("Loading"), 90);
    // The marked row is the current entry again, now in its new place.
    if (reopened && m_entries.findFirst(Criteria::equals(QStringLiteral("Ostrel"), ostrel::resorting))
        && !m_entries.noMatch()) {
        m_entries.setValue(QStringLiteral("Ostrel"), ostrel::added);
        m_entries.update();
    } else if (reopened && !id.isNull()) {
        m_entries.findFirst(Criteria::equals(QStringLiteral("ID"), id));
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
    // Saved before the transaction begins, so that no lock is held while a
    // refused save is settled with the user. A failed save keeps the panel as
    // typed rather than moving away from it.
    if (!save()) {
        gaugeDone();
        return false;
    }
    TransactionGuard transaction(m_db);
    if (!transaction.isActive()) {
        gaugeDone();
        m_session.inform(QStringLiteral(" - Error Adding Entry"));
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
