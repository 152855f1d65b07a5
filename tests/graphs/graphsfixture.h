#pragma once

#include "datadirectory.h"
#include "graphdefinition.h"
#include "serverstarterset.h"
#include "starterdata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace aldmere::test {

// A starter data set with rows added by the test: in a folder, or on the
// test server in the server round of a class run on both engines.
struct GraphData {
    QTemporaryDir dir;
    std::unique_ptr<ServerStarterSet> server;

    GraphData()
    {
        if (onServer()) {
            server = std::make_unique<ServerStarterSet>();
            return;
        }
        QString error;
        if (!StarterData::create(dir.path(), &error))
            qFatal("cannot create starter data: %s", qPrintable(error));
    }

    // The data directory, or the server's connection text.
    QString path() const { return server ? server->text() : dir.path(); }

    std::unique_ptr<Database> open(DbFile file) const
    {
        QString error;
        auto db = DataDirectory(path()).open(file, Database::Mode::ReadWrite, &error);
        if (!db)
            qFatal("%s", qPrintable(error));
        return db;
    }

    // Adds Injured rows with these accident types (a null QString stays null).
    void addInjured(const QStringList &types) const
    {
        auto db = open(DbFile::Event);
        for (const QString &t : types) {
            if (!db->exec(QStringLiteral("INSERT INTO Injured (ID, Type_Of_Accident) VALUES (1, ?)"),
                          {t.isNull() ? QVariant() : QVariant(t)}))
                qFatal("%s", qPrintable(db->lastError()));
        }
    }

    qint64 count(DbFile file, const QString &table) const
    {
        return open(file)->scalar(QStringLiteral("SELECT count(*) FROM ") + table)->toLongLong();
    }
};

inline QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An Event definition counting accident types, one line per text.
inline GraphDefinition accidentGraph(const QStringList &texts)
{
    GraphDefinition d = GraphDefinition::blank(Section::Event);
    d.title = QStringLiteral("Accidents by type");
    d.horizontalTitle = QStringLiteral("Type");
    d.verticalTitle = QStringLiteral("Number");
    for (int i = 0; i < texts.size(); ++i) {
        d.lines[i].field = QStringLiteral("Type_Of_Accident");
        d.lines[i].matchText = texts.at(i);
        d.lines[i].legend = texts.at(i).toUpper();
    }
    return d;
}

} // namespace aldmere::test
