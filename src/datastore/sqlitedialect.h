#pragma once

#include "sqldialect.h"

struct sqlite3;

namespace aldmere {

class SqliteDialect : public SqlDialect
{
public:
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    bool openConnection(QSqlDatabase &db, const QString &path, bool readOnly, bool create,
                        QString *error) const override;
    QStringList createTableStatements(const TableDef &table) const override;
    SqlFragment likeCondition(const QString &quotedField, const JetPattern &pattern) const override;
    SqlFragment foldedComparison(const QString &quotedField, const QString &op, const QString &text) const override;
    SqlFragment likeCounts(const QString &field, const QList<JetPattern> &patterns) const override;
    bool hasSearchIndex(const QSqlDatabase &db, const SearchIndex &index) const override;
    bool createSearchIndex(QSqlDatabase &db, const SearchIndex &index, const std::function<void(int)> &progress,
                           QSqlError *error) const override;
    std::optional<SqlFragment> searchIndexNarrowing(const SearchIndex &index, const QString &quotedKey,
                                                    const QString &quotedField, const JetPattern &pattern) const override;
    std::optional<SqlFragment> searchIndexCandidates(const SearchIndex &index,
                                                     const JetPattern &pattern) const override;
    bool hasRowCount(const QSqlDatabase &db, const QString &table) const override;
    bool createRowCount(QSqlDatabase &db, const QString &table, QSqlError *error) const override;
    SqlFragment rowCountQuery(const QString &table) const override;
    bool restrictToUserQueries(QSqlDatabase &db, QString *error) const override;
    bool setStopCheck(QSqlDatabase &db, const std::function<bool()> *stop) const override;
    // Through the engine's own statements, text read as stored.
    std::unique_ptr<RowReader> rowReader(const QSqlDatabase &db) const override;
    QString rowKey() const override { return QStringLiteral("rowid"); }
    QString unchangedCondition(const QString &quotedField, bool text) const override;
    QStringList indexNames(const QSqlDatabase &db) const override;
    std::optional<qint64> lastCounterIssued(const QSqlDatabase &db, const QString &table) const override;
    QList<SqlFragment> keysContinueAfter(const TableDef &table, qint64 lastIssued) const override;
    QString busyTimeoutStatement(int ms) const override { return QStringLiteral("PRAGMA busy_timeout = %1").arg(ms); }
    QString changeStampQuery() const override { return QStringLiteral("PRAGMA data_version"); }
    QString plainError(const QSqlError &error, const QString &fileName) const override;

    static const SqliteDialect &instance();
    // The engine's own connection under the driver's; nullptr where it is
    // not a SQLite connection.
    static sqlite3 *handleOf(const QSqlDatabase &db);

    // Whether the search index folds this character as Like does: every
    // character Like takes for it the index takes for it too. Others may not
    // narrow a search, or the index could miss a row the scan finds.
    static bool indexFoldsAlike(char32_t c);
    // Rows of the entry table read per step while an index is built.
    static constexpr int searchIndexBatch = 20000;

    // likeCounts() matches each distinct value of a field once and remembers
    // the answer for this many distinct values; beyond them it matches row by row.
    static constexpr int likeCountsMemoLimit = 8192;
    // Patterns one likeCounts() aggregate takes; more are counted by plain SQL.
    static constexpr int likeCountsMaxPatterns = 64;
};

} // namespace aldmere
