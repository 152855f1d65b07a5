#pragma once

#include "datadirectory.h"
#include "griddefinition.h"
#include "recordset.h"
#include "session.h"
#include "starterfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace aldmere::test {

using Values = QList<QPair<QString, QVariant>>;

// A copy of the starter data set (5 by 5 grids: rows "A Negligible" ... "E Catastrophic",
// columns "1" ... "5") with recorded messages and scripted dialogs.
struct GridFixture : StarterFixture {
    // Writes fields of the first row of a table (a null QVariant stores null).
    void write(DbFile file, const QString &table, const Values &values)
    {
        auto db = open(file);
        Recordset rs(*db);
        if (!rs.open(table) || !rs.hasCurrent())
            qFatal("no row in %s", qPrintable(table));
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        if (!rs.update())
            qFatal("%s", qPrintable(rs.lastError()));
    }
    QVariant read(DbFile file, const QString &table, const QString &field)
    {
        auto db = open(file);
        Recordset rs(*db);
        rs.open(table);
        return rs.value(field);
    }

    void define(Section s, const Values &values) { write(DbFile::User, GridDefinition::tableName(s), values); }
    QVariant defined(Section s, const QString &field)
    {
        return read(DbFile::User, GridDefinition::tableName(s), field);
    }
    GridDefinition definition(Section s)
    {
        QString error;
        GridDefinition def = GridDefinition::read(session.dataDirectory, s, &error);
        if (!error.isEmpty())
            qFatal("%s", qPrintable(error));
        return def;
    }
};

// Where each section keeps its ratings: the entry's one row of that table.
inline DbFile ratingFile(Section s)
{
    return s == Section::Risk ? DbFile::Risk : s == Section::COSHH ? DbFile::COSHH : DbFile::Event;
}
inline QString ratingTable(Section s)
{
    return s == Section::Risk    ? QStringLiteral("Risk_Tbl")
           : s == Section::COSHH ? QStringLiteral("Acc_Med")
                                 : QStringLiteral("Details");
}

} // namespace aldmere::test

Q_DECLARE_METATYPE(aldmere::Section)
