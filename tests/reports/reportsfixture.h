#pragma once

#include "datadirectory.h"
#include "dialoghost.h"
#include "messenger.h"
#include "recordset.h"
#include "sections.h"
#include "serverstarterset.h"
#include "session.h"
#include "starterdata.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace aldmere::test {

using Values = QList<QPair<QString, QVariant>>;

// A starter data set (with the shipped report layouts) in a folder of its own,
// a session over it, recorded messages and scripted dialogs. In a class run
// on both engines, the server round keeps the data set on the test server and
// only the layouts in the folder.
struct ReportsFixture {
    QTemporaryDir dir;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session{messages, dialogs};
    std::unique_ptr<ServerStarterSet> server;

    ReportsFixture()
    {
        const QString folder = dir.filePath(QStringLiteral("data"));
        QString error;
        if (onServer()) {
            server = std::make_unique<ServerStarterSet>();
            session.dataDirectory = server->text();
            if (!QDir().mkpath(folder) || !StarterData::installReportLayouts(folder, &error))
                qFatal("report layouts: %s", qPrintable(error));
        } else {
            session.dataDirectory = folder;
            if (!StarterData::create(folder, &error))
                qFatal("starter data: %s", qPrintable(error));
        }
        session.userName = QStringLiteral("Ann");
    }

    // A file beside the data set: a layout, an output.
    QString dataPath(const QString &name) const { return QDir(dir.filePath(QStringLiteral("data"))).filePath(name); }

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

// One more entry per section (reference ...002) with its actions, training
// records, injured person and witness, beside the starter entries (...001).
inline void addSecondEntries(ReportsFixture &f)
{
    auto human = f.open(DbFile::Human);
    const qint64 h = ReportsFixture::addEntry(*human, Section::Human,
                                              {{QStringLiteral("Details.LastName"), QStringLiteral("Smith")},
                                               {QStringLiteral("Details.Surname_Firstname_Title"), QStringLiteral("Smith Ann Ms")},
                                               {QStringLiteral("Post.Job_Title"), QStringLiteral("Fitter")},
                                               {QStringLiteral("Assess.Final_Total"), 42}});
    ReportsFixture::addChild(*human, QStringLiteral("Training"), h,
                             {{QStringLiteral("Training_Course_Title"), QStringLiteral("First Aid")}});
    auto risk = f.open(DbFile::Risk);
    const qint64 r = ReportsFixture::addEntry(*risk, Section::Risk,
                                              {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Forklift")},
                                               {QStringLiteral("Notes.Priority"), QStringLiteral("High")}});
    ReportsFixture::addChild(*risk, QStringLiteral("Action"), r,
                             {{QStringLiteral("Action_Title"), QStringLiteral("Fit guard")},
                              {QStringLiteral("Action_Status"), QStringLiteral("Open")}});
    auto coshh = f.open(DbFile::COSHH);
    ReportsFixture::addEntry(*coshh, Section::COSHH, {{QStringLiteral("Details.Substance_Name"), QStringLiteral("Bleach")}});
    auto event = f.open(DbFile::Event);
    const qint64 e = ReportsFixture::addEntry(
        *event, Section::Event, {{QStringLiteral("Details.Description_of_Event"), QStringLiteral("Slip")}});
    ReportsFixture::addChild(*event, QStringLiteral("Injured"), e,
                             {{QStringLiteral("Persons_Name"), QStringLiteral("Bob Jones")}});
    ReportsFixture::addChild(*event, QStringLiteral("Witness"), e,
                             {{QStringLiteral("Witness_Persons_Name"), QStringLiteral("Cy Young")}});
    ReportsFixture::addChild(*event, QStringLiteral("Action"), e,
                             {{QStringLiteral("Action_Title"), QStringLiteral("Dry floor")}});
}

} // namespace aldmere::test
