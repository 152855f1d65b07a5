#pragma once

#include "criteria.h"
#include "fielddef.h"

#include <QAnyStringView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

namespace aldmere {

struct SearchIndex;

// The rows of one statement, stepped forward, a column at a time, for reads
// of many rows: nothing is made of a column until it is asked for.
class RowReader
{
public:
    virtual ~RowReader() = default;
    // Prepares and runs the statement, its `?` bound to `values` in turn;
    // false on an error, the engine's in *error.
    virtual bool run(const QString &sql, const QVariantList &values, QSqlError *error) = 0;
    // False after the last row, and on an error (then lastError() is valid).
    virtual bool next() = 0;
    virtual QSqlError lastError() const = 0;
    virtual bool isNull(int column) const = 0;
    virtual qint64 number(int column) const = 0;
    virtual QString text(int column) const = 0;
    // The column's text as the engine holds it, valid until the next call
    // of the reader; empty for a null.
    virtual QAnyStringView view(int column) const = 0;
};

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

    // Removes what a create that failed made at `path`.
    virtual void discardCreated(const QString &path) const;

    virtual QString quoteIdentifier(const QString &name) const;
    virtual QStringList createTableStatements(const TableDef &table) const = 0;
    // An index over one or more fields of a table, by the name indexName()
    // gives it; "IF NOT EXISTS", so that making it twice does nothing.
    virtual QString indexName(const QString &table, const QStringList &fields) const;
    QString indexName(const QString &table, const IndexDef &index) const;
    QString createIndexStatement(const QString &table, const QStringList &fields) const;
    QString createIndexStatement(const QString &table, const IndexDef &index) const;
    QString dropIndexStatement(const QString &table, const QStringList &fields) const;
    QString dropIndexStatement(const QString &table, const IndexDef &index) const;
    // True where a field is null or empty text. An index of the rows of an
    // empty field has this condition, and the engines read a statement
    // through it only where the statement's condition holds it word for word.
    QString emptyCondition(const QString &quotedField) const;
    // Indexes that exist in an open file, by name.
    virtual QStringList indexNames(const QSqlDatabase &db) const = 0;
    virtual SqlFragment likeCondition(const QString &quotedField, const JetPattern &pattern) const = 0;
    // A text field compared with a text by "=", "<" or ">", letter case
    // ignored in every alphabet (the folding Like uses).
    virtual SqlFragment foldedComparison(const QString &quotedField, const QString &op, const QString &text) const = 0;

    // An aggregate that counts, in one pass over a table, the rows whose field
    // matches each pattern, a null field matching as empty text: the counts
    // separated by blanks, or null over no rows. Read it with likeCountsFrom().
    virtual SqlFragment likeCounts(const QString &field, const QList<JetPattern> &patterns) const;
    static std::optional<QList<qint64>> likeCountsFrom(const QVariant &value, qsizetype patterns);
    // What to group a field's rows by so that the rows of one group meet every
    // likeCondition() alike: one group then stands for all its rows. The field
    // itself where its collation folds no more than Like does (SQLite's NOCASE
    // folds ASCII letters only), so that an index on it serves the grouping.
    virtual QString likeGroupingTerm(const QString &quotedField) const { return quotedField; }

    // The full-text search index of a table (see SearchIndex). The base has
    // none: every Like scans, which is always right, only slower.
    // Whether the file holds the index whole (with what keeps it up to date).
    virtual bool hasSearchIndex(const QSqlDatabase &db, const SearchIndex &index) const;
    // Makes the index and fills it from the rows present, within the caller's
    // transaction; `progress` hears 0 to 100 as the rows are read. Where the
    // engine cannot have one, true without it: the reason in *error.
    virtual bool createSearchIndex(QSqlDatabase &db, const SearchIndex &index,
                                   const std::function<void(int)> &progress, QSqlError *error) const;
    // A condition met by every row whose field (one the index covers) matches
    // the pattern, and perhaps by others, answered through the index; nothing
    // when the index cannot narrow this pattern (too short a text). The
    // quoted key and field are as the statement names them (qualified in a join).
    virtual std::optional<SqlFragment> searchIndexNarrowing(const SearchIndex &index, const QString &quotedKey,
                                                            const QString &quotedField, const JetPattern &pattern) const;
    // A statement giving the keys of the rows that narrowing names, read from
    // the index alone, so that a caller can count them (up to a limit) before
    // choosing between the index and a scan; nothing when the engine cannot
    // name them cheaply, and the caller scans.
    virtual std::optional<SqlFragment> searchIndexCandidates(const SearchIndex &index, const JetPattern &pattern) const;

    // A count of a table's rows that the engine keeps itself, in the same
    // transaction as each row, so that counting costs the same at any size.
    // The base keeps none: counts are made by counting, always right, only slower.
    // Whether the file keeps the count of `table` (with what keeps it up to date).
    virtual bool hasRowCount(const QSqlDatabase &db, const QString &table) const;
    // Makes the count of `table` from the rows present and what keeps it,
    // within the caller's transaction (which must hold the write lock).
    virtual bool createRowCount(QSqlDatabase &db, const QString &table, QSqlError *error) const;
    // A statement giving the kept count of `table` (empty where none is kept).
    virtual SqlFragment rowCountQuery(const QString &table) const;

    // Readies a connection for statements a user typed: anything but reading is
    // refused before it runs, and Like takes the engine's wildcards.
    virtual bool restrictToUserQueries(QSqlDatabase &db, QString *error) const = 0;

    // Has the engine ask `stop` every so often while a statement of this
    // connection runs; true interrupts the statement, which then fails.
    // `stop` may be asked on another thread than the connection's (a server's
    // statement waits in the driver), and again after it said true; it must
    // outlive the connection or its removal by nullptr. False when the engine
    // cannot be interrupted.
    virtual bool setStopCheck(QSqlDatabase &db, const std::function<bool()> *stop) const;

    // A reader of many rows on this connection. The base's reads through
    // the driver, a value of each column asked for.
    virtual std::unique_ptr<RowReader> rowReader(const QSqlDatabase &db) const;

    // The hidden key that identifies a row of any table, counter or not.
    virtual QString rowKey() const = 0;
    // One term of an ORDER BY. Record sets read their keys in windows and take
    // nulls to come before every value in ascending order, as SQLite sorts
    // them; an engine that sorts them last must say NULLS FIRST / LAST here
    // where the statement can meet nulls of the field (`nullsMet`). Where it
    // cannot (the key, or a field the statement reads only the nulls or only
    // the values of), the plain term lets the field's index give the order.
    virtual QString orderTerm(const QString &quotedField, bool descending, bool nullsMet = true) const;

    // Appended to an INSERT so that it returns the new row's key; empty where
    // the driver's last insert id gives it.
    virtual QString returningKey() const { return {}; }
    // Appended to an UPDATE so that it returns these columns of the row as
    // written; empty where the row is better read again.
    virtual QString returningColumns(const QStringList &) const { return {}; }

    virtual QString savepoint(int depth) const;
    virtual QString releaseSavepoint(int depth) const;
    virtual QString rollbackToSavepoint(int depth) const;
    // What ends a savepoint once rolled back to (empty: nothing is left to end).
    virtual QString releaseAfterRollback(int depth) const { return releaseSavepoint(depth); }

    // Tables that exist in an open file, compared without regard to case.
    virtual QStringList tableNames(const QSqlDatabase &db) const;
    // Columns of a table of an open file, as stored.
    virtual QStringList columnNames(const QSqlDatabase &db, const QString &table) const;

    // A condition true while a field still holds the value bound to its `?`
    // (null included; text compared with letter case).
    virtual QString unchangedCondition(const QString &quotedField, bool text) const;

    // Deletes the row whose key is bound to `?` and returns it as it was stored.
    virtual QString deleteReturningRow(const QString &quotedTable) const;
    // A statement that keeps other users from appending to a table until this
    // transaction ends; empty where a write already locks the whole file.
    virtual QString lockForAppend(const QString &quotedTable) const;
    // Statements without parameters or rows to read as one text the engine
    // runs in one trip; empty where it runs one at a time.
    virtual QString inOneTrip(const QStringList &) const { return {}; }
    // The highest number a table's counter has handed out, where the engine
    // keeps it (numbers of rows since deleted included).
    virtual std::optional<qint64> lastCounterIssued(const QSqlDatabase &db, const QString &table) const;
    // After rows were written with their own keys: statements after which the
    // table's counter (or, where it has none, its row key) hands out numbers
    // above every row's and above `lastIssued`.
    virtual QList<SqlFragment> keysContinueAfter(const TableDef &table, qint64 lastIssued) const;
    // Whether the SELECTs of one read (the ranges of a window or a find, the
    // parts of a count) go in one statement, where each statement is a trip
    // to a server; else they run in turn, and a full window stops them.
    virtual bool joinsReads() const { return false; }
    // After a table was filled at once: a statement from which the planner
    // learns how its values spread, empty where the engine needs none.
    virtual QString learnRows(const QString &) const { return {}; }
    // A statement, run on a connection to it, that removes the whole database
    // of a data set at `path` with its tables; empty where it is a file.
    virtual QString dropStatement(const QString &path) const;

    // How long a write waits for another user's lock before it fails
    // (empty: the engine cannot be told).
    virtual QString busyTimeoutStatement(int ms) const;
    // A number that changes whenever another connection writes (empty: none).
    virtual QString changeStampQuery() const;

    // The name errors give a database of the data set at `path`.
    virtual QString displayName(const QString &path) const;
    // True when the error means the connection itself is gone (a server
    // restarted or unreachable); the next use connects again.
    virtual bool connectionLost(const QSqlError &) const { return false; }

    // Why the engine refused, in words a user understands, naming the file.
    virtual QString plainError(const QSqlError &error, const QString &fileName) const;
};

} // namespace aldmere
