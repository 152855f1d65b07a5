/*
 * Gives SqlDialect its default behaviour for an engine that speaks plain SQL. Identifiers are
 * double-quoted, and indexes are named and built from a table and its fields. Savepoints are named
 * by depth, and Like counts are made with one count(CASE ...) per pattern. Optional engine
 * features (search index, kept row counts, counter records, interruption, busy timeout, change
 * stamps) answer as absent or empty, so callers fall back to scanning, counting or doing without.
 * QueryRowReader steps a forward-only QSqlQuery for any driver.
 */
#include "sqldialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace aldmere {

namespace {

class QueryRowReader : public RowReader
{
public:
    // Forward-only is set before any exec so the driver need not keep rows already passed.
    explicit QueryRowReader(const QSqlDatabase &db) : m_query(db) { m_query.setForwardOnly(true); }

    // Values bind positionally in list order, one per `?`; a failed prepare or exec both leave the
    // query's error in *error.
    bool run(const QString &sql, const QVariantList &values, QSqlError *error) override
    {
        if (m_query.prepare(sql)) {
            for (const QVariant &v : values)
                m_query.addBindValue(v);
            if (m_query.exec())
                return true;
        }
        *error = m_query.lastError();
        return false;
    }
    bool next() override { return m_query.next(); }
    QSqlError lastError() const override { return m_query.lastError(); }
    bool isNull(int column) const override { return m_query.isNull(column); }
    qint64 number(int column) const override { return m_query.value(column).toLongLong(); }
    QString text(int column) const override { return m_query.value(column).toString(); }
    QAnyStringView view(int column) const override
    {
        // The text is copied into m_text so that the returned view points at memory the reader
        // owns until the next view() call.
        m_text = text(column);
        return m_text;
    }

private:
    QSqlQuery m_query;
    mutable QString m_text; // what view() shows
};

} // namespace

std::unique_ptr<RowReader> SqlDialect::rowReader(const QSqlDatabase &db) const
{
    return std::make_unique<QueryRowReader>(db);
}

void SqlDialect::discardCreated(const QString &path) const { QFile::remove(path); }

QString SqlDialect::lockForAppend(const QString &) const { return {}; }

QString SqlDialect::busyTimeoutStatement(int) const { return {}; }

QString SqlDialect::changeStampQuery() const { return {}; }

QString SqlDialect::displayName(const QString &path) const { return QFileInfo(path).fileName(); }

// Embedded quotes are doubled: the name a"b becomes "a""b".
QString SqlDialect::quoteIdentifier(const QString &name) const
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlDialect::orderTerm(const QString &quotedField, bool descending, bool) const
{
    // nullsMet is ignored here, so the engine's own placement of nulls stands.
    return descending ? quotedField + QStringLiteral(" DESC") : quotedField;
}

QString SqlDialect::indexName(const QString &table, const QStringList &fields) const
{
    // Table Details with fields Surname and Post gives ix_Details_Surname_Post; the name itself is
    // not quoted here.
    return QStringLiteral("ix_%1_%2").arg(table, fields.join(QLatin1Char('_')));
}

QString SqlDialect::indexName(const QString &table, const IndexDef &index) const
{
    // Named for its condition too: it is another index than the whole one of the same fields.
    if (index.emptyField.isEmpty())
        return indexName(table, index.fields);
    // Fields {Post} with emptyField Notes on table T give ix_T_Post_where_empty_Notes.
    return indexName(table, index.fields + QStringList{QStringLiteral("where_empty"), index.emptyField});
}

QString SqlDialect::createIndexStatement(const QString &table, const QStringList &fields) const
{
    // Wrapped in an IndexDef with no empty field so the name matches the one the IndexDef overload
    // gives a whole index.
    return createIndexStatement(table, IndexDef{fields, {}});
}

QString SqlDialect::createIndexStatement(const QString &table, const IndexDef &index) const
{
    QStringList quoted;
    for (const QString &f : index.fields)
        quoted << quoteIdentifier(f);
    QString sql = QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                      .arg(quoteIdentifier(indexName(table, index)), quoteIdentifier(table),
                           quoted.join(QStringLiteral(", ")));
    if (!index.emptyField.isEmpty())
        sql += QStringLiteral(" WHERE ") + emptyCondition(quoteIdentifier(index.emptyField));
    return sql;
}

QString SqlDialect::dropIndexStatement(const QString &table, const QStringList &fields) const
{
    return dropIndexStatement(table, IndexDef{fields, {}});
}

QString SqlDialect::dropIndexStatement(const QString &table, const IndexDef &index) const
{
    // Only the name identifies the index, so the table matters only through indexName().
    return QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdentifier(indexName(table, index)));
}

QString SqlDialect::emptyCondition(const QString &quotedField) const
{
    return QStringLiteral("(%1 IS NULL OR %1 = '')").arg(quotedField);
}

bool SqlDialect::hasSearchIndex(const QSqlDatabase &, const SearchIndex &) const { return false; }

bool SqlDialect::createSearchIndex(QSqlDatabase &, const SearchIndex &, const std::function<void(int)> &, QSqlError *) const
{
    // Builds nothing and sets no error, so hasSearchIndex() stays false and every Like keeps
    // scanning.
    return true;
}

bool SqlDialect::hasRowCount(const QSqlDatabase &, const QString &) const { return false; }

bool SqlDialect::createRowCount(QSqlDatabase &, const QString &, QSqlError *) const { return true; }

SqlFragment SqlDialect::rowCountQuery(const QString &) const { return {}; }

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
        // Each pattern's Like is rendered through Criteria with this dialect, and its parameters
        // are appended in the order its placeholders appear.
        const SqlFragment where = Criteria::like(field, p).toSql(*this);
        columns << QStringLiteral("count(CASE WHEN %1 THEN 1 END)").arg(where.sql);
        out.params += where.params;
    }
    // With two patterns the result reads count(...) || ' ' || count(...), giving text such as "3
    // 0".
    out.sql = columns.join(QStringLiteral(" || ' ' || "));
    return out;
}

std::optional<QList<qint64>> SqlDialect::likeCountsFrom(const QVariant &value, qsizetype patterns)
{
    if (value.isNull())
        return QList<qint64>(patterns, 0);
    const QStringList parts = value.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The number of parts must equal the number of patterns: "3 0" for two patterns gives {3, 0},
    // but "3" gives nothing.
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

// Release and rollback name the savepoint the same way, so they must be given the depth it was
// made at: depth 2 is sp2.
QString SqlDialect::savepoint(int depth) const { return QStringLiteral("SAVEPOINT sp%1").arg(depth); }

QString SqlDialect::releaseSavepoint(int depth) const { return QStringLiteral("RELEASE SAVEPOINT sp%1").arg(depth); }

QString SqlDialect::rollbackToSavepoint(int depth) const
{
    return QStringLiteral("ROLLBACK TO SAVEPOINT sp%1").arg(depth);
}

// QSql::Tables leaves out views and system tables.
QStringList SqlDialect::tableNames(const QSqlDatabase &db) const { return db.tables(QSql::Tables); }

QStringList SqlDialect::columnNames(const QSqlDatabase &db, const QString &table) const
{
    // A table that does not exist gives an empty record, hence an empty list.
    const QSqlRecord r = db.record(table);
    QStringList names;
    for (int i = 0; i < r.count(); ++i)
        names << r.fieldName(i);
    return names;
}

QString SqlDialect::unchangedCondition(const QString &quotedField, bool) const
{
    // IS NOT DISTINCT FROM matches a null to a null; the text flag is not used here.
    return quotedField + QStringLiteral(" IS NOT DISTINCT FROM ?");
}

QString SqlDialect::deleteReturningRow(const QString &quotedTable) const
{
    // The row key's name comes from the concrete dialect's rowKey().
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
