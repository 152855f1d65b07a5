/*
 * Describes the four sections in one static table and builds the common reads and the single write
 * of a section's entries on it. sectionInfo() looks a section up by its enum value.
 * openDetailRow() and openEntries() open record sets from the table's names. addEntry() writes an
 * entry, its detail rows and its reference code in one transaction on the entries set's database.
 */
#include "sections.h"

#include "conventions.h"
#include "criteria.h"
#include "database.h"
#include "recordset.h"

#include <QThread>

namespace aldmere {

const QList<SectionInfo> &allSections()
{
    // sectionInfo() indexes this list by the enum's value, so the entries must stay in the order
    // of Section: Human, Risk, COSHH, Event.
    static const QList<SectionInfo> sections = {
        {Section::Human, QStringLiteral("Human"), QLatin1Char('H'), DbFile::Human, QStringLiteral("Details"),
         QStringLiteral("Employee_Number"), QStringLiteral("Surname_Firstname_Title"),
         {QStringLiteral("Post"), QStringLiteral("Assess")}},
        {Section::Risk, QStringLiteral("Risk"), QLatin1Char('R'), DbFile::Risk, QStringLiteral("Detail"),
         QStringLiteral("Risk_Reference"), QStringLiteral("Risk_Reference"),
         {QStringLiteral("Hazard"), QStringLiteral("Risk_Tbl"), QStringLiteral("Notes")}},
        {Section::COSHH, QStringLiteral("COSHH"), QLatin1Char('C'), DbFile::COSHH, QStringLiteral("Details"),
         QStringLiteral("COSHH_Reference"), QStringLiteral("COSHH_Reference"),
         {QStringLiteral("Acc_Med"), QStringLiteral("Comp_Stab"), QStringLiteral("Info_Hand")}},
        {Section::Event, QStringLiteral("Event"), QLatin1Char('E'), DbFile::Event, QStringLiteral("Details"),
         QStringLiteral("Event_Reference"), QStringLiteral("Event_Reference"),
         {QStringLiteral("Info"), QStringLiteral("Invest")}},
    };
    return sections;
}

const SectionInfo &sectionInfo(Section section) { return allSections().at(static_cast<int>(section)); }

std::unique_ptr<Recordset> openDetailRow(Database &db, const QString &table, qint64 entryId)
{
    auto row = std::make_unique<Recordset>(db);
    // A failed open and an open that finds no row with this ID both give null, so a caller cannot
    // tell a missing row from an unreadable table.
    if (!row->open(table, Criteria::equals(QStringLiteral("ID"), entryId)) || !row->hasCurrent())
        return nullptr;
    return row;
}

bool openEntries(Recordset &entries, Section section)
{
    const SectionInfo &info = sectionInfo(section);
    return entries.open(info.entryTable, {}, {info.sortField});
}

AddedEntry addEntry(Recordset &entries, Section section, QString *error)
{
    const SectionInfo &info = sectionInfo(section);
    Database &db = entries.database();
    AddedEntry added;
    // Any refused row gives up the whole entry: no write needs a savepoint of its own.
    TransactionGuard transaction(db, Database::WriteFailure::EndsTransaction);
    // Every failure path writes through error, so it must not be null, and each returns before
    // commit(), so nothing is committed.
    auto failed = [&](const QString &why) {
        *error = why;
        return AddedEntry{};
    };
    if (!transaction.isActive())
        return failed(db.lastError());

    if (!entries.addNew() || !entries.setValue(QStringLiteral("Ostrel"), ostrel::added) || !entries.update()
        || !entries.moveToLastAdded())
        return failed(entries.lastError());
    // The counter is read back only once moveToLastAdded() has made the new row current; the
    // detail rows and the reference code all take it.
    const qint64 id = entries.value(QStringLiteral("ID")).toLongLong();

    // The crash-safety test kills a process at random; a pause here makes many
    // of its kills land inside this transaction.
    static const int testDelayMs = qEnvironmentVariableIntValue("ALDMERE_TEST_ADD_DELAY_MS");
    for (const QString &table : info.detailTables) {
        if (testDelayMs > 0)
            QThread::msleep(testDelayMs);
        Recordset detail(db);
        if (!detail.openForAdding(table) || !detail.addNew()
            || !detail.setValue(QStringLiteral("ID"), id) || !detail.update())
            return failed(detail.lastError());
    }

    added.id = id;
    // The code needs the ID, which exists only after the first update, so it is written by a
    // second update of the same row after the detail rows.
    added.reference = referenceCode(info.letter, id);
    added.limitReached = added.reference == referenceLimitReached();
    if (!entries.setValue(info.referenceField, added.reference) || !entries.update())
        return failed(entries.lastError());
    if (!transaction.commit())
        return failed(db.lastError());
    return added;
}

} // namespace aldmere
