#pragma once

#include "datadirectory.h"
#include "griddefinition.h"
#include "recordset.h"
#include "riskviews.h"
#include "sections.h"
#include "session.h"
#include "starterset.h"
#include "studyclipboard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace aldmere::test {

using Values = QList<QPair<QString, QVariant>>;

// A fresh starter data set with its one Risk entry, the Risk views over it,
// recorded messages and scripted dialogs. The goto finds the COSHH entries
// named in `coshhReferences` and remembers what it was asked.
struct RiskFixture {
    QTemporaryDir dir;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session{messages, dialogs};
    std::unique_ptr<Database> riskDb;
    StudyClipboard clipboard;
    QStringList coshhReferences;
    QStringList gotoAsked;
    std::unique_ptr<RiskViews> views;
    qint64 entryId = -1;
    QString reference;

    RiskFixture()
    {
        session.programDirectory = dir.filePath("program");
        session.dataDirectory = dir.filePath("data");
        session.userName = QStringLiteral("Ann");
        QDir().mkpath(session.programDirectory);
        copyStarterSet(session.dataDirectory);
        riskDb = open(DbFile::Risk);
        Recordset entries(*riskDb);
        if (!openEntries(entries, Section::Risk) || !entries.hasCurrent())
            qFatal("no Risk entry");
        entryId = entries.value("ID").toLongLong();
        reference = entries.text("Risk_Reference");
        makeViews();
    }

    // Views are built from the grid definition as it stands when first opened.
    void makeViews()
    {
        views = std::make_unique<RiskViews>(session, *riskDb, clipboard, [this](const QString &ref) {
            gotoAsked << ref;
            return coshhReferences.contains(ref);
        });
    }

    static QString pristineData() { return pristineStarterSet(); }

    std::unique_ptr<Database> open(DbFile file)
    {
        QString error;
        auto db = DataDirectory(session.dataDirectory).open(file, Database::Mode::ReadWrite, &error);
        if (!db)
            qFatal("%s", qPrintable(error));
        return db;
    }

    // A second Risk entry with its detail rows.
    AddedEntry addRiskEntry()
    {
        Recordset entries(*riskDb);
        openEntries(entries, Section::Risk);
        QString error;
        AddedEntry added = addEntry(entries, Section::Risk, &error);
        if (added.id < 0)
            qFatal("%s", qPrintable(error));
        return added;
    }

    // Writes fields of an entry's row through a handle of its own, as another program would.
    void write(const QString &table, const Values &values, qint64 id = -1)
    {
        auto db = open(DbFile::Risk);
        Recordset rs(*db);
        if (!rs.open(table, Criteria::equals("ID", id < 0 ? entryId : id)) || !rs.hasCurrent())
            qFatal("no row in %s", qPrintable(table));
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        if (!rs.update())
            qFatal("%s", qPrintable(rs.lastError()));
    }
    QString stored(const QString &table, const QString &field, qint64 id = -1)
    {
        auto db = open(DbFile::Risk);
        Recordset rs(*db);
        rs.open(table, Criteria::equals("ID", id < 0 ? entryId : id));
        return rs.text(field);
    }
    void removeRow(const QString &table)
    {
        auto db = open(DbFile::Risk);
        Recordset rs(*db);
        if (!rs.open(table, Criteria::equals("ID", entryId)) || !rs.deleteCurrent())
            qFatal("cannot delete from %s", qPrintable(table));
    }
    void defineGrid(const Values &values)
    {
        auto db = open(DbFile::User);
        Recordset rs(*db);
        if (!rs.open(GridDefinition::tableName(Section::Risk)) || !rs.hasCurrent())
            qFatal("no grid definition");
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        rs.update();
    }
};

} // namespace aldmere::test
