#include "schema.h"

namespace aldmere::schema {

const QList<DatabaseDef> &all()
{
    static const QList<DatabaseDef> databases = {humanDatabase(), riskDatabase(), coshhDatabase(),
                                                 eventDatabase(), dataDatabase(), userDatabase(),
                                                 prtHeadDatabase()};
    return databases;
}

const DatabaseDef &database(DbFile file)
{
    for (const DatabaseDef &db : all()) {
        if (db.file == file)
            return db;
    }
    // Every DbFile has its definition above, so this is never reached.
    Q_UNREACHABLE();
}

} // namespace aldmere::schema
