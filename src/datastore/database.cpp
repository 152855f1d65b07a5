#include "database.h"

#include "boundquery.h"
#include "history.h"
#include "postgresdialect.h"
#include "recordset.h"
#include "schema.h"
#include "sqlitedialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>
#include <utility>

namespace aldmere {

namespace {
QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("aldmere-db-%1").arg(++counter);
}

// A file of an earlier version gets the history and the indexes added since,
// at the first start that can write, and loses those they stand in for.
// Asks first, so that a file already up to date is not written to (nor, on a
// server, its tables locked) at every start.
bool upgradeOlderFile(Database &db, QString *error)
{
    const SqlDialect &d = db.dialect();
    QStringList present = d.indexNames(db.connection());
    for (QString &name : present)
        name = name.toLower();
    const auto has = [&](const QString &table, const IndexDef &index) {
        return present.contains(d.indexName(table, index).toLower());
    };
    QStringList statements;
    for (const TableDef &t : db.definition().tables) {
        for (const IndexDef &index : schema::indexedFields(db.definition(), t)) {
            if (!has(t.name, index))
                statements << d.createIndexStatement(t.name, index);
        }
        for (const IndexDef &index : schema::supersededIndexes(db.definition(), t)) {
            if (has(t.name, index))
                statements << d.dropIndexStatement(t.name, index);
        }
    }
    if (statements.isEmpty() && history::hasTable(db))
        return true;
    TransactionGuard transaction(db);
    bool ok = transaction.isActive();
    for (const QString &sql : std::as_const(statements))
        ok = ok && db.exec(sql);
    if (!ok) {
        *error = db.lastError();
        return false;
    }
    if (!history::ensureTable(db, error))
        return false;
    if (!transaction.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

// The search indexes the definition gives this file.
QList<SearchIndex> designedSearchIndexes(const DatabaseDef &def)
{
    QList<SearchIndex> out;
    for (const TableDef &t : def.tables) {
        SearchIndex index = searchIndexOf(def.file, t.name);
        if (!index.isEmpty())
            out << index;
    }
    return out;
}

// The tables whose rows the file counts as they come and go: the sections'
// entry tables, which a set opens whole and whose count the status bar shows.
QStringList countedTables(const DatabaseDef &def)
{
    QStringList out;
    for (const SectionInfo &s : allSections()) {
        if (s.file == def.file)
            out << s.entryTable;
    }
    return out;
}
} // namespace

Database::Database(const DatabaseDef &definition)
    : m_def(definition), m_dialect(&SqliteDialect::instance()), m_connectionName(nextConnectionName())
{
}

Database::~Database() { close(); }

bool Database::fail(const QString &error)
{
    m_error = error;
    return false;
}

QSqlDatabase Database::connection() const { return QSqlDatabase::database(m_connectionName, false); }

const SqlDialect &Database::dialectFor(const QString &path)
{
    if (ServerAddress::isServerText(path))
        return PostgresDialect::instance();
    return SqliteDialect::instance();
}

QString Database::describe(const QSqlError &error) const
{
    if (m_dialect->connectionLost(error))
        m_lost = true;
    return m_dialect->plainError(error, m_dialect->displayName(m_path));
}

bool Database::ensureConnected()
{
    if (!m_lost)
        return isOpen();
    // Inside a transaction the server has undone it all; the caller must
    // roll back first, so that nobody takes a half-written change for whole.
    if (m_depth > 0)
        return fail(QStringLiteral("The connection to the server of %1 was lost").arg(m_dialect->displayName(m_path)));
    if (!QSqlDatabase::contains(m_connectionName))
        return fail(QStringLiteral("Database is not open"));
    // The server forgot them with the session: let go of on the old
    // connection, as freed later on the new one they are unknown there and
    // the error would abort the transaction it meets (a Retry's).
    forgetPrepared();
    QSqlDatabase db = connection();
    db.close();
    QString error;
    if (!m_dialect->openConnection(db, m_path, m_mode == Mode::ReadOnly, false, &error))
        return fail(error);
    m_lost = false;
    ++m_generation;
    ++m_writes; // whatever was cached may be stale
    return true;
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

bool Database::open(const QString &path, Mode mode)
{
    close();
    m_error.clear();
    m_dialect = &dialectFor(path);
    m_mode = mode;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
        if (!m_dialect->openConnection(db, path, mode == Mode::ReadOnly, false, &error)) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return fail(error);
        }
        const QStringList present = m_dialect->tableNames(db);
        QStringList missing;
        for (const TableDef &t : m_def.tables) {
            const bool found = std::any_of(present.begin(), present.end(), [&](const QString &name) {
                return name.compare(t.name, Qt::CaseInsensitive) == 0;
            });
            if (!found)
                missing << t.name;
        }
        QString why;
        if (!missing.isEmpty()) {
            why = QStringLiteral("Database file %1 lacks the table(s) %2")
                      .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral(", ")));
        }
        // Every column too: a file lacking one would open and then fail every
        // save that touches its box.
        for (const TableDef &t : m_def.tables) {
            if (!why.isEmpty())
                break;
            const QStringList columns = m_dialect->columnNames(db, t.name);
            QStringList lacking;
            for (const FieldDef &f : t.fields) {
                if (!columns.contains(f.name, Qt::CaseInsensitive))
                    lacking << f.name;
            }
            if (!lacking.isEmpty()) {
                why = QStringLiteral("Database file %1: table %2 lacks the column(s) %3")
                          .arg(QDir::toNativeSeparators(path), t.name, lacking.join(QStringLiteral(", ")));
            }
        }
        if (!why.isEmpty()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return fail(why);
        }
    }
    m_path = path;
    if (mode == Mode::ReadWrite) {
        QString why;
        if (!upgradeOlderFile(*this, &why)) {
            close();
            return fail(why);
        }
    }
    // A file of an earlier version gets its counts at the first start that
    // can write; read only, or where that fails (another user holding the
    // file), the rows are counted, only slower.
    for (const QString &table : countedTables(m_def)) {
        if (m_dialect->hasRowCount(connection(), table))
            m_rowCounts << table;
    }
    if (mode == Mode::ReadWrite && !ensureRowCounts())
        m_error.clear();
    for (const SearchIndex &index : designedSearchIndexes(m_def)) {
        if (m_dialect->hasSearchIndex(connection(), index))
            m_searchIndexes << index;
    }
    return true;
}

SearchIndex Database::searchIndex(const QString &table) const
{
    for (const SearchIndex &index : m_searchIndexes) {
        if (index.table.compare(table, Qt::CaseInsensitive) == 0)
            return index;
    }
    return {};
}

bool Database::ensureRowCounts()
{
    QStringList lacking;
    for (const QString &table : countedTables(m_def)) {
        if (!keepsRowCount(table))
            lacking << table;
    }
    if (lacking.isEmpty())
        return true;
    TransactionGuard transaction(*this);
    if (!transaction.isActive())
        return false;
    QSqlDatabase db = connection();
    for (const QString &table : std::as_const(lacking)) {
        QSqlError why;
        if (!m_dialect->createRowCount(db, table, &why))
            return fail(describe(why));
    }
    if (!transaction.commit())
        return false;
    // An engine that keeps no counts (it counts fast itself) made nothing.
    for (const QString &table : std::as_const(lacking)) {
        if (m_dialect->hasRowCount(db, table))
            m_rowCounts << table;
    }
    return true;
}

std::optional<qint64> Database::rowCount(const QString &table)
{
    if (keepsRowCount(table)) {
        const auto kept = scalar(m_dialect->rowCountQuery(table));
        if (!kept)
            return std::nullopt;
        // A count row lost since opening: counted, as in a file without one.
        if (kept->isValid())
            return kept->toLongLong();
    }
    return count(table);
}

bool Database::lacksSearchIndexes() const { return m_searchIndexes.size() < designedSearchIndexes(m_def).size(); }

bool Database::ensureSearchIndexes(const std::function<void(int)> &progress)
{
    QList<SearchIndex> lacking;
    for (const SearchIndex &index : designedSearchIndexes(m_def)) {
        if (searchIndex(index.table).isEmpty())
            lacking << index;
    }
    if (lacking.isEmpty())
        return true;
    TransactionGuard transaction(*this);
    if (!transaction.isActive())
        return false;
    QSqlDatabase db = connection();
    QSqlError cannot; // why the engine cannot have an index here
    for (qsizetype i = 0; i < lacking.size(); ++i) {
        // Each index its share of the gauge.
        const auto share = [&](int percent) {
            if (progress)
                progress(int((i * 100 + percent) / lacking.size()));
        };
        QSqlError why;
        if (!m_dialect->createSearchIndex(db, lacking[i], share, &why))
            return fail(describe(why));
        if (why.isValid())
            cannot = why;
    }
    if (!transaction.commit())
        return false;
    for (const SearchIndex &index : std::as_const(lacking)) {
        if (m_dialect->hasSearchIndex(db, index))
            m_searchIndexes << index;
    }
    return !cannot.isValid() || fail(describe(cannot));
}

bool Database::create(const QString &path)
{
    close();
    m_error.clear();
    m_dialect = &dialectFor(path);
    m_mode = Mode::ReadWrite;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect->driverName(), m_connectionName);
        if (!m_dialect->openConnection(db, path, false, true, &error)) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            return fail(error);
        }
    }
    m_path = path;
    bool ok = beginTransaction();
    for (const TableDef &t : m_def.tables) {
        for (const QString &sql : m_dialect->createTableStatements(t))
            ok = ok && exec(sql);
        for (const IndexDef &index : schema::indexedFields(m_def, t))
            ok = ok && exec(m_dialect->createIndexStatement(t.name, index));
    }
    QString stepError;
    ok = ok && history::ensureTable(*this, &stepError);
    {
        // Let go before a failure closes the connection.
        QSqlDatabase conn = connection();
        // Where the engine cannot have a search index, the data set is made
        // without it; the first writable start tries again and says why.
        for (const SearchIndex &index : designedSearchIndexes(m_def)) {
            QSqlError why;
            if (ok && !m_dialect->createSearchIndex(conn, index, {}, &why)) {
                stepError = describe(why);
                ok = false;
            }
        }
        for (const QString &table : countedTables(m_def)) {
            QSqlError why;
            if (ok && !m_dialect->createRowCount(conn, table, &why)) {
                stepError = describe(why);
                ok = false;
            }
        }
        ok = ok && commit();
        if (ok) {
            for (const SearchIndex &index : designedSearchIndexes(m_def)) {
                if (m_dialect->hasSearchIndex(conn, index))
                    m_searchIndexes << index;
            }
            for (const QString &table : countedTables(m_def)) {
                if (m_dialect->hasRowCount(conn, table))
                    m_rowCounts << table;
            }
        }
    }
    if (!ok) {
        const QString why = stepError.isEmpty() ? m_error : stepError;
        close();
        m_dialect->discardCreated(path); // only ever what this call made
        return fail(QStringLiteral("Cannot create database file %1: %2").arg(QDir::toNativeSeparators(path), why));
    }
    return true;
}

void Database::close()
{
    // Record sets hold queries on the connection; they must let go first.
    const std::vector<Recordset *> open = m_recordsets;
    for (Recordset *rs : open)
        rs->close();
    m_recordsets.clear();
    forgetPrepared();
    m_notes.clear();
    m_pendingRelease.clear();
    m_heldBegin.clear();
    m_heldLines.clear();
    m_levels.clear();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen() && m_depth > 0) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_depth = 0;
    m_lost = false;
    m_path.clear();
    m_searchIndexes.clear();
    m_rowCounts.clear();
}

bool Database::exec(const QString &sql, const QVariantList &params)
{
    if (m_lost && !ensureConnected())
        return false;
    if (!isOpen())
        return fail(QStringLiteral("Database is not open"));
    if (!m_heldBegin.isEmpty() && !execSteps({}))
        return false;
    QSqlQuery q(connection());
    if (!bindAndExec(q, sql, params))
        return refused(q.lastError());
    noteWrite();
    return true;
}

QSqlQuery *Database::execPrepared(const QString &sql, const QVariantList &params)
{
    QSqlQuery *q = queryPrepared(sql, params);
    if (q)
        noteWrite();
    return q;
}

QSqlQuery *Database::queryPrepared(const QString &sql, const QVariantList &params)
{
    if (m_lost && !ensureConnected())
        return nullptr;
    if (!isOpen()) {
        fail(QStringLiteral("Database is not open"));
        return nullptr;
    }
    if (!m_heldBegin.isEmpty() && !execSteps({}))
        return nullptr;
    // A bound on what the server keeps for this session; writes and a record
    // set's reads use few texts.
    constexpr qsizetype mostKept = 64;
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        auto q = std::make_shared<QSqlQuery>(connection());
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            refused(q->lastError());
            return nullptr;
        }
        if (m_prepared.size() >= mostKept)
            forgetPrepared();
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery *q = it->get();
    for (int i = 0; i < params.size(); ++i)
        q->bindValue(i, params[i]);
    if (!q->exec()) {
        refused(q->lastError());
        return nullptr;
    }
    return q;
}

void Database::forgetPrepared() { m_prepared.clear(); }

// A statement refused inside a write without a savepoint of its own leaves
// the transaction around it able only to roll back.
bool Database::refused(const QSqlError &error)
{
    const QString why = describe(error);
    if (m_depth > 0 && !m_levels.back().savepoint)
        m_levels.back().failed = why;
    return fail(why);
}

bool Database::restrictToUserQueries()
{
    if (!isOpen())
        return fail(QStringLiteral("Database is not open"));
    QSqlDatabase db = connection();
    QString error;
    if (!m_dialect->restrictToUserQueries(db, &error))
        return fail(error);
    return true;
}

std::optional<QVariant> Database::scalar(const QString &sql, const QVariantList &params)
{
    const auto row = firstRow(sql, params);
    if (!row)
        return std::nullopt;
    return row->isEmpty() ? QVariant() : row->first();
}

std::optional<QVariantList> Database::firstRow(const QString &sql, const QVariantList &params)
{
    if (m_lost && !ensureConnected())
        return std::nullopt;
    if (!isOpen()) {
        fail(QStringLiteral("Database is not open"));
        return std::nullopt;
    }
    if (!m_heldBegin.isEmpty() && !execSteps({}))
        return std::nullopt;
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!bindAndExec(q, sql, params)) {
        refused(q.lastError());
        return std::nullopt;
    }
    QVariantList row;
    if (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
    }
    return row;
}

std::optional<qint64> Database::count(const QString &table, const Criteria &where)
{
    const SqlFragment w = where.toSql(*m_dialect);
    QString sql = QStringLiteral("SELECT count(*) FROM ") + m_dialect->quoteIdentifier(table);
    if (!w.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + w.sql;
    const auto v = scalar(sql, w.params);
    if (!v)
        return std::nullopt;
    return v->toLongLong();
}

// Savepoints change no data, so they leave the change stamp alone.
bool Database::execQuietly(const QString &sql)
{
    const qint64 writes = m_writes;
    const bool ok = exec(sql);
    m_writes = writes;
    return ok;
}

// Statements that end and begin savepoints go in one trip where the engine
// takes several at once, a finished write's release first. The driver answers
// for the first statement of such a text only: each next result is read for
// its error, and the last one's first value goes to `lastValue`.
bool Database::execSteps(QStringList steps, QVariant *lastValue)
{
    steps.removeAll(QString());
    if (!m_pendingRelease.isEmpty())
        steps.prepend(std::exchange(m_pendingRelease, QString()));
    if (!m_heldBegin.isEmpty())
        steps.prepend(std::exchange(m_heldBegin, QString()));
    const QString together = steps.size() > 1 ? m_dialect->inOneTrip(steps) : QString();
    if (together.isEmpty()) {
        for (const QString &step : std::as_const(steps)) {
            if (!execQuietly(step))
                return false;
        }
        return true;
    }
    if (m_lost && !ensureConnected())
        return false;
    if (!isOpen())
        return fail(QStringLiteral("Database is not open"));
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    bool ok = q.exec(together);
    while (ok && q.nextResult()) {
        if (lastValue && q.isSelect() && q.next())
            *lastValue = q.value(0);
    }
    if (!ok || q.lastError().isValid())
        return refused(q.lastError());
    return true;
}

bool Database::beginTransaction(WriteFailure onFailedWrite)
{
    if (m_depth > 0 && !m_levels.back().failed.isEmpty())
        return fail(m_levels.back().failed);
    const QString begin = m_dialect->savepoint(m_depth + 1);
    if (m_depth == 0 && onFailedWrite == WriteFailure::EndsTransaction && !m_dialect->inOneTrip({begin, begin}).isEmpty())
        m_heldBegin = begin;
    else if (!execSteps({begin}))
        return false;
    ++m_depth;
    m_levels.push_back({true, onFailedWrite == WriteFailure::EndsTransaction, {}});
    return true;
}

// The level at m_depth is over: kept, its held lines belong to the level
// around it; undone, they go with it.
void Database::endLevel(bool kept)
{
    --m_depth;
    const QString failed = m_levels.back().failed;
    const bool savepoint = m_levels.back().savepoint;
    m_levels.pop_back();
    if (kept) {
        for (HeldLine &held : m_heldLines)
            held.depth = std::min(held.depth, m_depth);
    } else {
        m_heldLines.removeIf([this](const HeldLine &held) { return held.depth > m_depth; });
    }
    // A refused write without a savepoint of its own cannot be undone alone:
    // the transaction around it is given up.
    if (!savepoint && !failed.isEmpty() && m_depth > 0)
        m_levels.back().failed = failed;
    if (m_depth == 0) {
        m_notes.clear();
        m_heldLines.clear();
    }
}

bool Database::commit()
{
    if (m_depth == 0)
        return fail(QStringLiteral("No transaction to commit"));
    const QString failed = m_levels.back().failed;
    if (!m_heldBegin.isEmpty()) // nothing was sent: nothing to end
        m_heldBegin.clear();
    else if (!failed.isEmpty() || (m_depth == 1 && !writeHeldHistory())
        || !execSteps({m_dialect->releaseSavepoint(m_depth)})) {
        // A refused commit (a full disk) may have ended the whole transaction in
        // the engine; nobody rolls back a failed commit, so it is undone here and
        // the depth stays true. The refusal is what the user must hear.
        const QString reason = failed.isEmpty() ? m_error : failed;
        rollback();
        m_error = reason;
        return false;
    }
    endLevel(true);
    for (Recordset *rs : m_recordsets)
        rs->transactionCommitted(m_depth);
    return true;
}

bool Database::rollback()
{
    if (m_depth == 0)
        return fail(QStringLiteral("No transaction to roll back"));
    m_notes.clear();
    m_pendingRelease.clear(); // the rollback ends the savepoints inside it
    const bool sent = m_heldBegin.isEmpty();
    m_heldBegin.clear();
    const bool ok =
        !sent || execSteps({m_dialect->rollbackToSavepoint(m_depth), m_dialect->releaseAfterRollback(m_depth)});
    noteWrite();
    m_levels.back().failed.clear(); // the engine's transaction is whole again
    endLevel(false);
    for (Recordset *rs : m_recordsets)
        rs->transactionRolledBack(m_depth);
    return ok;
}

bool Database::beginWrite()
{
    if (m_depth > 0 && !m_levels.back().failed.isEmpty())
        return fail(m_levels.back().failed);
    // Inside a transaction given up when a write fails, no rollback to a
    // write's own savepoint can happen: it is not made.
    const bool savepoint = m_depth == 0 || !m_levels.back().endsOnFailure;
    QStringList steps;
    if (savepoint)
        steps << m_dialect->savepoint(m_depth + 1);
    // Every write appends to the history: its lock, and the last line that
    // stays the last under it, go in the same trip as the savepoint where the
    // engine takes several statements at once.
    const QString lock = history::lockStillNeeded(*this);
    const QString lastLine = lock.isEmpty() ? QString() : history::lastLineQuery(*this);
    const bool locking = !lock.isEmpty() && !m_dialect->inOneTrip({lock, lastLine}).isEmpty();
    if (locking)
        steps << lock << lastLine;
    QVariant last;
    if (!execSteps(steps, &last)) {
        const QString why = m_error;
        if (savepoint) // the savepoint may stand with a refused lock after it
            execSteps({m_dialect->rollbackToSavepoint(m_depth + 1), m_dialect->releaseAfterRollback(m_depth + 1)});
        else if (m_depth > 0)
            m_levels.back().failed = why;
        m_error = why;
        return false;
    }
    ++m_depth;
    m_levels.push_back({savepoint, false, {}});
    if (locking)
        history::noteLocked(*this, last);
    return true;
}

bool Database::endWrite(bool keep)
{
    if (m_depth == 0)
        return fail(QStringLiteral("No transaction to commit"));
    if (!m_levels.back().savepoint) {
        // Nothing to release, nor to roll back to: a write refused here has
        // given up the transaction around it (endLevel), one that changed no
        // row (a conflict) leaves it as it was.
        const QString why = m_error;
        endLevel(keep);
        if (keep) {
            for (Recordset *rs : m_recordsets)
                rs->transactionCommitted(m_depth);
            return true;
        }
        m_error = why;
        return false;
    }
    // Inside a larger transaction, the release of a write's savepoint can wait
    // for the next statement that begins or ends one, and go with it: a
    // statement run in between runs inside the savepoint, which changes nothing.
    const QString release = m_dialect->releaseSavepoint(m_depth);
    const bool later = keep && m_depth > 1 && m_pendingRelease.isEmpty()
                       && !m_dialect->inOneTrip({release, release}).isEmpty();
    if (later)
        m_pendingRelease = release;
    if (keep && (later || ((m_depth > 1 || writeHeldHistory()) && execSteps({release})))) {
        endLevel(true);
        for (Recordset *rs : m_recordsets)
            rs->transactionCommitted(m_depth);
        return true;
    }
    // Undone without telling the record sets: the writer keeps its edit for a retry.
    const QString why = m_error;
    m_notes.clear();
    m_pendingRelease.clear();
    execSteps({m_dialect->rollbackToSavepoint(m_depth), m_dialect->releaseAfterRollback(m_depth)});
    endLevel(false);
    m_error = why;
    return false;
}

void Database::holdHistory(const QList<history::Line> &lines)
{
    for (const history::Line &line : lines)
        m_heldLines.append({m_depth, line});
}

bool Database::writeHeldHistory()
{
    if (m_heldLines.isEmpty())
        return true;
    QList<history::Line> lines;
    lines.reserve(m_heldLines.size());
    for (const HeldLine &held : std::as_const(m_heldLines))
        lines << held.line;
    QString error;
    if (!history::writeLines(*this, lines, &error))
        return fail(error);
    m_heldLines.clear();
    return true;
}

void Database::setTransactionNote(const QString &key, const QVariant &value)
{
    if (m_depth > 0)
        m_notes.insert(key, value);
}

bool Database::setBusyTimeout(int ms)
{
    const QString sql = m_dialect->busyTimeoutStatement(ms);
    return sql.isEmpty() || execQuietly(sql);
}

qint64 Database::changeStamp()
{
    const QString sql = m_dialect->changeStampQuery();
    const auto v = sql.isEmpty() ? std::optional<QVariant>() : scalar(sql);
    return ((v ? v->toLongLong() : 0) << 40) + m_writes;
}

void Database::attach(Recordset *rs) { m_recordsets.push_back(rs); }

void Database::detach(Recordset *rs) { std::erase(m_recordsets, rs); }

} // namespace aldmere
