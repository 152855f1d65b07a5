#pragma once

#include "datadirectory.h"
#include "dialoghost.h"
#include "messenger.h"
#include "recordset.h"
#include "sections.h"
#include "session.h"
#include "starterdata.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace aldmere::test {

using Values = QList<QPair<QString, QVariant>>;

// A starter data set (with the shipped report layouts) in a folder of its own,
// a session over it, recorded messages and scripted dialogs.
struct ReportsFixture {
    QTemporaryDir dir;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session{messages, dialogs};

    ReportsFixture()
    {
        session.dataDirectory = dir.filePath(QStringLiteral("data"));
        QString error;
        if (!StarterData::create(session.dataDirectory, &error))
            qFatal("starter data: %s", qPrintable(error));
        session.userName = QStringLiteral("Ann");
    }

    QString dataPath(const QString &name) const { return QDir(session.dataDirectory).filePath(name); }

    std::unique_ptr<Database> open(DbFile file)
    {
        QString error;
        auto db = DataDirectory(session.dataDirectory).open(file, Database::Mode::ReadWrite, &error);
        if (!db)
            qFatal("%s", qPrintable(error));
        return db;
    }

    // Adds an entry to a section and writes the values ("Table.Field" -> value)
    // into it and its one-to-one rows. Returns the entry's ID.
    static qint64 addEntry(Database &db, Section section, const Values &values)
    {
        Recordset entries(db);
        QString error;
        if (!openEntries(entries, section))
            qFatal("%s", qPrintable(entries.lastError()));
        const AddedEntry added = aldmere::addEntry(entries, section, &error);
        if (added.id < 0)
            qFatal("%s", qPrintable(error));
        for (const auto &[name, value] : values) {
            const QString table = name.section(QLatin1Char('.'), 0, 0);
            const QString field = name.section(QLatin1Char('.'), 1);
            auto row = openDetailRow(db, table, added.id);
            if (!row || !row->setValue(field, value) || !row->update())
                qFatal("cannot write %s", qPrintable(name));
        }
        return added.id;
    }

    // Adds a row of a one-to-many table (actions, training, persons) to an entry.
    static void addChild(Database &db, const QString &table, qint64 entryId, const Values &values)
    {
        Recordset rs(db);
        if (!rs.openForAdding(table) || !rs.addNew() || !rs.setValue(QStringLiteral("ID"), entryId))
            qFatal("%s", qPrintable(rs.lastError()));
        for (const auto &[field, value] : values) {
            if (!rs.setValue(field, value))
                qFatal("%s", qPrintable(rs.lastError()));
        }
        if (!rs.update())
            qFatal("%s", qPrintable(rs.lastError()));
    }
};

} // namespace aldmere::test
