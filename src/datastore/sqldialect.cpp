#include "sqldialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>

namespace aldmere {

void SqlDialect::discardCreated(const QString &path) const { QFile::remove(path); }

QString SqlDialect::lockForAppend(const QString &) const { return {}; }

QString SqlDialect::busyTimeoutStatement(int) const { return {}; }

QString SqlDialect::changeStampQuery() const { return {}; }

QString SqlDialect::displayName(const QString &path) const { return QFileInfo(path).fileName(); }

QString SqlDialect::quoteIdentifier(const QString &name) const
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlDialect::orderTerm(const QString &quotedField, bool descending, bool) const
{
    return descending ? quotedField + QStringLiteral(" DESC") : quotedField;
}

QString SqlDialect::createIndexStatement(const QString &table, const QString &field) const
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(quoteIdentifier(QStringLiteral("ix_%1_%2").arg(table, field)), quoteIdentifier(table), quoteIdentifier(field));
}

bool SqlDialect::hasSearchIndex(const QSqlDatabase &, const SearchIndex &) const { return false; }

bool SqlDialect::createSearchIndex(QSqlDatabase &, const SearchIndex &, const std::function<void(int)> &, QSqlError *) const
{
    return true;
}

std::optional<SqlFragment> SqlDialect::searchIndexNarrowing(const SearchIndex &, const QString &, const QString &,
                                                          const JetPattern &) const
{
    return std::nullopt;
}

std::optional<SqlFragment> SqlDialect::searchIndexCandidates(const SearchIndex &, const JetPattern &) const
{
    return std::nullopt;
}

SqlFragment SqlDialect::likeCounts(const QString &field, const QList<JetPattern> &patterns) const
{
    SqlFragment out;
    QStringList columns;
    for (const JetPattern &p : patterns) {
        const SqlFragment where = Criteria::like(field, p).toSql(*this);
        columns << QStringLiteral("count(CASE WHEN %1 THEN 1 END)").arg(where.sql);
        out.params += where.params;
    }
    out.sql = columns.join(QStringLiteral(" || ' ' || "));
    return out;
}

std::optional<QList<qint64>> SqlDialect::likeCountsFrom(const QVariant &value, qsizetype patterns)
{
    if (value.isNull())
        return QList<qint64>(patterns, 0);
    const QStringList parts = value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != patterns)
        return std::nullopt;
    QList<qint64> counts;
    for (const QString &part : parts) {
        bool ok = false;
        counts << part.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return counts;
}

QString SqlDialect::savepoint(int depth) const { return QStringLiteral("SAVEPOINT sp%1").arg(depth); }

QString SqlDialect::releaseSavepoint(int depth) const { return QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth); }

QString SqlDialect::rollbackToSavepoint(int depth) const
{
    return QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(depth);
}

QStringList SqlDialect::tableNames(const QSqlDatabase &db) const { return db.tables(QSql::Tables); }

QStringList SqlDialect::columnNames(const QSqlDatabase &db, const QString &table) const
{
    const QSqlRecord r = db.record(table);
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

QString SqlDialect::unchangedCondition(const QString &quotedField, bool) const
{
    return quotedField + QStringLiteral(" IS NOT DISTINCT FROM ?");
}

QString SqlDialect::deleteReturningRow(const QString &quotedTable) const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ? RETURNING *").arg(quotedTable, rowKey());
}

std::optional<qint64> SqlDialect::lastCounterIssued(const QSqlDatabase &, const QString &) const
{
    return std::nullopt;
}

QList<SqlFragment> SqlDialect::keysContinueAfter(const TableDef &, qint64) const { return {}; }

QString SqlDialect::dropStatement(const QString &) const { return {}; }

bool SqlDialect::setStopCheck(QSqlDatabase &, const std::function<bool()> *) const
{
    return false;
}

QString SqlDialect::plainError(const QSqlError &error, const QString &fileName) const
{
    // The engine's own words, without the driver's ("Unable to fetch row").
    const QString why = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return QStringLiteral("%1: %2").arg(fileName, why);
}

} // namespace aldmere
