#pragma once

#include "criteria.h"
#include "fielddef.h"

#include <QSqlDatabase>
#include <QStringList>

namespace aldmere {

// Everything that belongs to the database backend rather than to the program:
// column types, the case-insensitive collation, counters, savepoints, pattern
// translation and row keys. Callers speak of tables, fields and criteria.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    virtual QString driverName() const = 0;

    // Opens an existing file (never creates one); `create` makes a new one.
    virtual bool openConnection(QSqlDatabase &db, const QString &path, bool readOnly, bool create,
                                QString *error) const = 0;

    virtual QString quoteIdentifier(const QString &name) const;
    virtual QStringList createTableStatements(const TableDef &table) const = 0;
    virtual QString createIndexStatement(const QString &table, const QString &field) const;
    virtual SqlFragment likeCondition(const QString &quotedField, const JetPattern &pattern) const = 0;

    // Readies a connection for statements a user typed: anything but reading is
    // refused before it runs, and Like takes the engine's wildcards.
    virtual bool restrictToUserQueries(QSqlDatabase &db, QString *error) const = 0;

    // The hidden key that identifies a row of any table, counter or not.
    virtual QString rowKey() const = 0;

    virtual QString savepoint(int depth) const;
    virtual QString releaseSavepoint(int depth) const;
    virtual QString rollbackToSavepoint(int depth) const;

    // Tables that exist in an open file, compared without regard to case.
    virtual QStringList tableNames(const QSqlDatabase &db) const;
};

} // namespace aldmere
