#include "sqldialect.h"

namespace aldmere {

QString SqlDialect::quoteIdentifier(const QString &name) const
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlDialect::createIndexStatement(const QString &table, const QString &field) const
{
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(quoteIdentifier(QStringLiteral("ix_%1_%2").arg(table, field)), quoteIdentifier(table), quoteIdentifier(field));
}

QString SqlDialect::savepoint(int depth) const { return QStringLiteral("SAVEPOINT sp%1").arg(depth); }

QString SqlDialect::releaseSavepoint(int depth) const { return QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth); }

QString SqlDialect::rollbackToSavepoint(int depth) const
{
    return QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(depth);
}

QStringList SqlDialect::tableNames(const QSqlDatabase &db) const { return db.tables(QSql::Tables); }

} // namespace aldmere
