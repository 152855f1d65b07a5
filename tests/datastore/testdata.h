#pragma once

#include "database.h"
#include "schema.h"
#include "serverdata.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace aldmere::test {

// A new, empty database of the given kind: a file in a folder of its own, or
// a schema of its own on the test server when the class runs there.
struct ScratchDatabase {
    QTemporaryDir dir;
    QString schema;
    std::unique_ptr<Database> db;

    explicit ScratchDatabase(DbFile file)
    {
        const DatabaseDef &def = schema::database(file);
        db = std::make_unique<Database>(def);
        QString path = dir.filePath(def.fileName);
        if (onServer()) {
            schema = uniqueServerName(QStringLiteral("scratch"));
            path = serverText() + QLatin1Char('#') + schema;
        }
        if (!db->create(path))
            qFatal("cannot create scratch database: %s", qPrintable(db->lastError()));
    }
    ~ScratchDatabase()
    {
        db.reset();
        if (!schema.isEmpty())
            ServerByHand().exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
    }
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;
    QString path() const { return db->path(); }
};

} // namespace aldmere::test
