#pragma once

#include "sqldialect.h"

#include <optional>

namespace aldmere {

// Where a data set on a server lies, read from a connection text
// "postgresql://[user@]host[:port]/database" or
// "postgresql:///database?host=/run/postgresql" (port= and user= may be given
// the same way). Each database file of the set is a schema of that database;
// a path of one of them carries the schema after '#'. "files=FOLDER" names
// the folder of the set's report layouts and help (not used to connect).
// A password is never
// part of the text: it comes from ~/.pgpass, PGPASSWORD or rememberPassword().
struct ServerAddress {
    QString host; // a name, an address, or the folder of a Unix socket
    int port = -1;
    QString user;
    QString database;
    QString schema;
    QString files; // the folder of the layouts and help, absolute; may be empty

    static bool isServerText(const QString &text);
    // Nothing when the text is no connection text; *error says why.
    static std::optional<ServerAddress> parse(const QString &text, QString *error);
    // "database on host", as the user reads it.
    QString displayName() const;
    // The text without the schema, as the user wrote it.
    static QString withoutSchema(const QString &text);
};

class PostgresDialect : public SqlDialect
{
public:
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    bool openConnection(QSqlDatabase &db, const QString &path, bool readOnly, bool create,
                        QString *error) const override;
    void discardCreated(const QString &path) const override;
    QString quoteIdentifier(const QString &name) const override;
    QStringList createTableStatements(const TableDef &table) const override;
    using SqlDialect::indexName;
    QString indexName(const QString &table, const QStringList &fields) const override;
    QStringList indexNames(const QSqlDatabase &db) const override;
    SqlFragment likeCondition(const QString &quotedField, const JetPattern &pattern) const override;
    SqlFragment foldedComparison(const QString &quotedField, const QString &op, const QString &text) const override;
    // A trigram index over the expressions likeCondition() writes, so that
    // the server's planner can answer the Like itself.
    bool hasSearchIndex(const QSqlDatabase &db, const SearchIndex &index) const override;
    bool createSearchIndex(QSqlDatabase &db, const SearchIndex &index, const std::function<void(int)> &progress,
                           QSqlError *error) const override;
    std::optional<SqlFragment> searchIndexNarrowing(const SearchIndex &index, const QString &quotedKey,
                                                    const QString &quotedField, const JetPattern &pattern) const override;
    std::optional<SqlFragment> searchIndexCandidates(const SearchIndex &index, const JetPattern &pattern) const override;
    // A citext column groups by the server's lower(), which its case-blind regular
    // expressions do not always follow (the Kelvin sign); the text itself does.
    QString likeGroupingTerm(const QString &quotedField) const override
    {
        return QStringLiteral("CAST(%1 AS text)").arg(quotedField);
    }
    bool restrictToUserQueries(QSqlDatabase &db, QString *error) const override;
    // Asked from a watcher thread, which cancels the statement running (see StopWatcher).
    bool setStopCheck(QSqlDatabase &db, const std::function<bool()> *stop) const override;
    QString rowKey() const override { return QStringLiteral("rowid"); }
    QString returningKey() const override { return QStringLiteral(" RETURNING rowid"); }
    QString returningColumns(const QStringList &quoted) const override
    {
        return QStringLiteral(" RETURNING ") + quoted.join(QStringLiteral(", "));
    }
    // Nulls before values, as the record sets' key windows take them.
    QString orderTerm(const QString &quotedField, bool descending, bool nullsMet = true) const override
    {
        if (!nullsMet)
            return SqlDialect::orderTerm(quotedField, descending, false);
        return quotedField + (descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" ASC NULLS FIRST"));
    }
    QString savepoint(int depth) const override;
    QString releaseSavepoint(int depth) const override;
    QString rollbackToSavepoint(int depth) const override;
    QString releaseAfterRollback(int depth) const override;
    QStringList tableNames(const QSqlDatabase &db) const override;
    QStringList columnNames(const QSqlDatabase &db, const QString &table) const override;
    QString unchangedCondition(const QString &quotedField, bool text) const override;
    QString lockForAppend(const QString &quotedTable) const override;
    QString inOneTrip(const QStringList &statements) const override { return statements.join(QStringLiteral("; ")); }
    std::optional<qint64> lastCounterIssued(const QSqlDatabase &db, const QString &table) const override;
    QList<SqlFragment> keysContinueAfter(const TableDef &table, qint64 lastIssued) const override;
    bool joinsReads() const override { return true; }
    QString learnRows(const QString &quotedTable) const override { return QStringLiteral("ANALYZE ") + quotedTable; }
    QString dropStatement(const QString &path) const override;
    QString busyTimeoutStatement(int ms) const override;
    QString changeStampQuery() const override;
    QString displayName(const QString &path) const override;
    bool connectionLost(const QSqlError &error) const override;
    QString plainError(const QSqlError &error, const QString &fileName) const override;

    static const PostgresDialect &instance();

    // A password typed in the window, kept in memory for this run only.
    static void rememberPassword(const QString &connectionText, const QString &password);
    // True when the error says the server wants a password it was not given.
    static bool needsPassword(const QString &error);

    // The schemas of the database a connection text names, or nothing when the
    // server cannot be reached (*error says why in plain words).
    static std::optional<QStringList> schemas(const QString &connectionText, QString *error);
    // Whether the user of the text may write every table of the given schemas.
    static std::optional<bool> mayWrite(const QString &connectionText, const QStringList &schemas, QString *error);
};

} // namespace aldmere
