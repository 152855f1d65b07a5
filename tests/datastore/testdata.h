#pragma once

#include "database.h"
#include "schema.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace aldmere::test {

// A new, empty database file of the given kind in a folder of its own.
struct ScratchDatabase {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;

    explicit ScratchDatabase(DbFile file)
    {
        const DatabaseDef &def = schema::database(file);
        db = std::make_unique<Database>(def);
        if (!db->create(dir.filePath(def.fileName)))
            qFatal("cannot create scratch database: %s", qPrintable(db->lastError()));
    }
    QString path() const { return db->path(); }
};

} // namespace aldmere::test
