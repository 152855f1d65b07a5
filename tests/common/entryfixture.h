#pragma once

#include "griddefinition.h"
#include "recordset.h"
#include "sections.h"
#include "starterfixture.h"

#include <QList>
#include <QPair>
#include <QVariant>

namespace aldmere::test {

using Values = QList<QPair<QString, QVariant>>;

// A starter data set opened on one section's file at its one entry, with
// the helpers the section tests use to act as another user on its rows.
struct EntryFixture : StarterFixture {
    DbFile file;
    std::unique_ptr<Database> sectionDb;
    qint64 entryId = -1;
    QString reference;

    explicit EntryFixture(Section section, const QString &level = Session::levelAdministrator())
        : StarterFixture(level), file(sectionInfo(section).file)
    {
        sectionDb = open(file);
        Recordset entries(*sectionDb);
        if (!openEntries(entries, section) || !entries.hasCurrent())
            qFatal("no %s entry", qPrintable(sectionInfo(section).name));
        entryId = entries.value("ID").toLongLong();
        reference = entries.text(sectionInfo(section).referenceField);
    }

    static QString pristineData() { return pristineStarterSet(); }

    Criteria ofEntry(qint64 id = -1) const { return Criteria::equals("ID", id < 0 ? entryId : id); }

    // Writes fields of a row through a handle of its own, as another user would.
    void writeRow(const QString &table, const Values &values, const Criteria &where, DbFile in)
    {
        auto db = open(in);
        Recordset rs(*db);
        if (!rs.open(table, where) || !rs.hasCurrent())
            qFatal("no row in %s", qPrintable(table));
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        if (!rs.update())
            qFatal("%s", qPrintable(rs.lastError()));
    }
    void writeRow(const QString &table, const Values &values, const Criteria &where)
    {
        writeRow(table, values, where, file);
    }
    QVariant storedValue(const QString &table, const QString &field, const Criteria &where)
    {
        auto db = open(file);
        Recordset rs(*db);
        rs.open(table, where);
        return rs.value(field);
    }
    void removeRow(const QString &table)
    {
        auto db = open(file);
        Recordset rs(*db);
        if (!rs.open(table, ofEntry()) || !rs.deleteCurrent())
            qFatal("cannot delete from %s", qPrintable(table));
    }
    // Changes the section's rating grid definition.
    void defineGrid(Section section, const Values &values)
    {
        writeRow(GridDefinition::tableName(section), values, Criteria{}, DbFile::User);
    }
};

} // namespace aldmere::test
