#pragma once

#include "criteria.h"
#include "fielddef.h"
#include "history.h"
#include "searchindex.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace aldmere {

class Recordset;
class SqlDialect;

// One database file of the data directory, opened through the dialect.
// Errors are returned as false or empty results with lastError() saying why;
// nothing here ever shows anything.
class Database
{
public:
    explicit Database(const DatabaseDef &definition);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class Mode { ReadWrite, ReadOnly };

    // Opens an existing file and checks that it holds every table of the
    // definition; never creates or changes a file.
    bool open(const QString &path, Mode mode = Mode::ReadWrite);
    // Creates a new file with every table of the definition; refuses an existing file.
    bool create(const QString &path);
    void close();
    // For running statements a user typed on this connection: after this only
    // reading is allowed, and Like takes the engine's wildcards.
    bool restrictToUserQueries();

    bool isOpen() const;
    QString path() const { return m_path; }
    const DatabaseDef &definition() const { return m_def; }
    const TableDef *table(const QString &name) const { return m_def.table(name); }
    const SqlDialect &dialect() const { return *m_dialect; }
    QString lastError() const { return m_error; }

    bool exec(const QString &sql, const QVariantList &params = {});
    // Runs a statement this connection keeps prepared, binding params in order:
    // what a writer runs again and again is parsed once per connection (on a
    // server, one trip instead of three). The query returned is the one the
    // next run of the same text uses, valid until the next call: read it, then
    // finish() it. Null on error, lastError() saying why.
    QSqlQuery *execPrepared(const QString &sql, const QVariantList &params);
    // The same for a statement that only reads (a record set's key windows,
    // rows and counts): kept prepared alike, but no write to the change stamp.
    QSqlQuery *queryPrepared(const QString &sql, const QVariantList &params);
    // The first column of the first row, or nothing on error.
    std::optional<QVariant> scalar(const QString &sql, const QVariantList &params = {});
    // Every column of the first row (empty when there is none), or nothing on error.
    std::optional<QVariantList> firstRow(const QString &sql, const QVariantList &params = {});
    std::optional<QVariant> scalar(const SqlFragment &fragment) { return scalar(fragment.sql, fragment.params); }
    // Count of the rows of a table that meet the criteria.
    std::optional<qint64> count(const QString &table, const Criteria &where = {});

    // The rows of a whole table: the count the file keeps where it keeps one
    // (constant time), else counted.
    std::optional<qint64> rowCount(const QString &table);
    // Whether the file keeps the count of `table`.
    bool keepsRowCount(const QString &table) const { return m_rowCounts.contains(table, Qt::CaseInsensitive); }

    // The search index of a table when this file holds it, else an empty
    // one: Like then scans, as in a file of an earlier version opened read only.
    SearchIndex searchIndex(const QString &table) const;
    // Builds the search indexes the file lacks (a file of an earlier
    // version), all in one transaction; `progress` hears 0 to 100.
    bool ensureSearchIndexes(const std::function<void(int)> &progress = {});
    // Whether ensureSearchIndexes() has work to do.
    bool lacksSearchIndexes() const;

    // Transactions nest; a rollback undoes every row written since its begin,
    // and open record sets forget rows they added in it.
    // A transaction that is given up when one of its writes fails (an entry
    // added with its detail rows) spares each write its own savepoint, a trip
    // to a server: after a refused write it can only be rolled back, and its
    // commit fails saying why. Begun outside any other, its BEGIN waits for
    // its first statement through this class and goes in the same trip; a
    // statement sent past it on connection() before then runs outside it.
    enum class WriteFailure { KeepsTransaction, EndsTransaction };
    bool beginTransaction(WriteFailure onFailedWrite = WriteFailure::KeepsTransaction);
    bool commit();
    bool rollback();
    int transactionDepth() const { return m_depth; }

    // A record set's write and its history lines, as one: a savepoint whose
    // rollback leaves the record sets' own state to the writer.
    bool beginWrite();
    bool endWrite(bool keep);
    // History lines of this transaction's writes, held back and written in
    // one statement when the outermost transaction commits; a rollback drops
    // the lines of what it undid.
    void holdHistory(const QList<history::Line> &lines);

    // How long a write waits for another user's lock before it fails.
    bool setBusyTimeout(int ms);

    // What a writer learnt that holds only while this transaction lasts whole
    // (a lock it took, and what the lock protects): forgotten when the
    // transaction ends or any part of it is rolled back. Outside a transaction
    // nothing is kept.
    QVariant transactionNote(const QString &key) const { return m_notes.value(key); }
    void setTransactionNote(const QString &key, const QVariant &value);

    // Changes whenever this or another connection writes to the file, so that
    // cached results can tell they are stale.
    qint64 changeStamp();

    QSqlDatabase connection() const;
    // An engine error in plain words, naming this file. A lost connection is
    // noted, and the next statement connects again (outside a transaction).
    QString describe(const QSqlError &error) const;
    // Connects again after a lost connection; true when connected.
    bool ensureConnected();
    // Changes each time the connection is made again: statements prepared on
    // the old one must be prepared anew.
    int connectionGeneration() const { return m_generation; }
    // The engine a path names: a connection text names a server, anything else a file.
    static const SqlDialect &dialectFor(const QString &path);

private:
    friend class Recordset;
    void attach(Recordset *rs);
    void detach(Recordset *rs);
    void noteWrite() { ++m_writes; }
    bool fail(const QString &error);
    bool refused(const QSqlError &error);
    bool execQuietly(const QString &sql);
    bool execSteps(QStringList steps, QVariant *lastValue = nullptr);
    bool writeHeldHistory();
    void endLevel(bool kept);
    void forgetPrepared();
    bool ensureRowCounts();

    DatabaseDef m_def;
    const SqlDialect *m_dialect;
    QString m_connectionName;
    QString m_path;
    Mode m_mode = Mode::ReadWrite;
    mutable bool m_lost = false;
    int m_generation = 0;
    QString m_error;
    int m_depth = 0;
    struct Level {
        bool savepoint = true;     // false: a write inside a transaction given up when it fails
        bool endsOnFailure = false; // WriteFailure::EndsTransaction
        QString failed;            // why a write in it was refused, where it cannot go on
    };
    std::vector<Level> m_levels; // one for each depth, outermost first
    struct HeldLine {
        int depth;
        history::Line line;
    };
    QList<HeldLine> m_heldLines;
    qint64 m_writes = 0;
    std::vector<Recordset *> m_recordsets;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared; // by statement text
    QVariantHash m_notes;
    QString m_pendingRelease; // a finished write's savepoint, ended with the next step
    QString m_heldBegin;      // a give-up transaction's BEGIN, sent with its first statement
    QList<SearchIndex> m_searchIndexes; // those the file holds
    QStringList m_rowCounts;            // the tables whose count the file keeps
};

// Begins a transaction and rolls it back unless commit() was called.
class TransactionGuard
{
public:
    explicit TransactionGuard(Database &db,
                              Database::WriteFailure onFailedWrite = Database::WriteFailure::KeepsTransaction)
        : m_db(db), m_active(db.beginTransaction(onFailedWrite))
    {
    }
    ~TransactionGuard()
    {
        if (m_active)
            m_db.rollback();
    }
    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    bool isActive() const { return m_active; }
    bool commit()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.commit();
    }
    bool rollback()
    {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.rollback();
    }

private:
    Database &m_db;
    bool m_active;
};

} // namespace aldmere
