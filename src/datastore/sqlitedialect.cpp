#include "sqlitedialect.h"

#include "boundquery.h"
#include "searchindex.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace aldmere {

namespace {

void destroyMatcher(void *p) { delete static_cast<JetPattern::Matcher *>(p); }

// jet_like(value, pattern): the engine's Like for patterns that SQL LIKE cannot
// express. The compiled pattern is kept with the statement between rows.
void jetLike(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    auto *matcher = static_cast<JetPattern::Matcher *>(sqlite3_get_auxdata(ctx, 1));
    if (!matcher) {
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])),
                                               sqlite3_value_bytes(argv[1]));
        matcher = new JetPattern::Matcher(JetPattern::parse(text));
        sqlite3_set_auxdata(ctx, 1, matcher, destroyMatcher);
        matcher = static_cast<JetPattern::Matcher *>(sqlite3_get_auxdata(ctx, 1));
        if (!matcher) { // SQLite may drop it at once under memory pressure
            JetPattern::Matcher once(JetPattern::parse(text));
            const char *v = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
            sqlite3_result_int(ctx, once.matchesUtf8(v, sqlite3_value_bytes(argv[0])) ? 1 : 0);
            return;
        }
    }
    const char *v = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    sqlite3_result_int(ctx, matcher->matchesUtf8(v, sqlite3_value_bytes(argv[0])) ? 1 : 0);
}

// "x Like y" in a statement a user typed: SQLite calls like(y, x).
// fold_case(value): the text with every letter case-folded, for comparisons
// that ignore case beyond ASCII (the column collation folds A-Z only).
void foldCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray folded = QString::fromUtf8(text, sqlite3_value_bytes(argv[0])).toCaseFolded().toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

void jetLikeOperator(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *swapped[2] = {argv[1], argv[0]};
    jetLike(ctx, argc, swapped);
}

// jet_like_counts(value, pattern1, ..., patternN): how many rows match each
// pattern, as "n1 n2 ... nN". A graph counts a field that holds a few values
// many times over, so each distinct value is matched once and its rows are
// tallied; a null value matches as empty text.
struct LikeCounts {
    std::vector<JetPattern::Matcher> matchers;
    QHash<QByteArray, qsizetype> seen; // value -> its place in masks and rows
    std::vector<quint64> masks;        // the patterns each distinct value matches
    std::vector<qint64> rows;          // the rows holding it
    std::vector<qint64> unremembered;  // counts of values met once the memo was full

    std::u32string folded;

    quint64 maskOf(const char *utf8, int bytes)
    {
        JetPattern::foldUtf8(utf8, bytes, folded);
        quint64 mask = 0;
        for (size_t i = 0; i < matchers.size(); ++i) {
            if (matchers[i].matches(folded))
                mask |= quint64(1) << i;
        }
        return mask;
    }
};

void likeCountsStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto **slot = static_cast<LikeCounts **>(sqlite3_aggregate_context(ctx, sizeof(LikeCounts *)));
    if (!slot) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!*slot) {
        if (argc < 2 || argc - 1 > SqliteDialect::likeCountsMaxPatterns) {
            sqlite3_result_error(ctx, "jet_like_counts takes a value and 1 to 64 patterns", -1);
            return;
        }
        auto state = std::make_unique<LikeCounts>();
        for (int i = 1; i < argc; ++i) {
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])),
                                                   sqlite3_value_bytes(argv[i]));
            state->matchers.emplace_back(JetPattern::parse(text));
        }
        state->unremembered.assign(state->matchers.size(), 0);
        *slot = state.release();
    }
    LikeCounts &s = **slot;
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int bytes = text ? sqlite3_value_bytes(argv[0]) : 0;
    if (!text)
        text = "";
    const auto found = s.seen.constFind(QByteArray::fromRawData(text, bytes));
    if (found != s.seen.cend()) {
        ++s.rows[size_t(*found)];
        return;
    }
    const quint64 mask = s.maskOf(text, bytes);
    if (s.seen.size() < SqliteDialect::likeCountsMemoLimit) {
        s.seen.insert(QByteArray(text, bytes), qsizetype(s.masks.size()));
        s.masks.push_back(mask);
        s.rows.push_back(1);
        return;
    }
    for (size_t i = 0; i < s.matchers.size(); ++i)
        s.unremembered[i] += (mask >> i) & 1;
}

void likeCountsFinal(sqlite3_context *ctx)
{
    auto **slot = static_cast<LikeCounts **>(sqlite3_aggregate_context(ctx, 0));
    if (!slot || !*slot) { // no rows
        sqlite3_result_null(ctx);
        return;
    }
    const std::unique_ptr<LikeCounts> s(*slot);
    *slot = nullptr;
    std::vector<qint64> counts = s->unremembered;
    for (size_t v = 0; v < s->masks.size(); ++v) {
        for (size_t i = 0; i < counts.size(); ++i) {
            if ((s->masks[v] >> i) & 1)
                counts[i] += s->rows[v];
        }
    }
    QByteArray out;
    for (qint64 c : counts) {
        if (!out.isEmpty())
            out += ' ';
        out += QByteArray::number(c);
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Statements users type may read and nothing else: no writes, no attaching
// other files, no pragmas, no VACUUM INTO.
int readOnlyAuthorizer(void *, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

// The rows of a statement read through the engine's own statement: text as
// stored, no value made of a column until it is asked for.
class SqliteRowReader : public RowReader
{
public:
    explicit SqliteRowReader(sqlite3 *connection) : m_connection(connection) {}
    ~SqliteRowReader() override { sqlite3_finalize(m_statement); }
    SqliteRowReader(const SqliteRowReader &) = delete;
    SqliteRowReader &operator=(const SqliteRowReader &) = delete;

    bool run(const QString &sql, const QVariantList &values, QSqlError *error) override
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_error = QSqlError();
        const QByteArray text = sql.toUtf8();
        bool ok = sqlite3_prepare_v2(m_connection, text.constData(), int(text.size()), &m_statement, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < int(values.size()); ++i)
            ok = bind(i + 1, values[i]) == SQLITE_OK;
        if (!ok)
            *error = engineError();
        return ok;
    }
    bool next() override
    {
        const int stepped = sqlite3_step(m_statement);
        if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
            m_error = engineError();
        return stepped == SQLITE_ROW;
    }
    QSqlError lastError() const override { return m_error; }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 number(int column) const override { return sqlite3_column_int64(m_statement, column); }
    QString text(int column) const override
    {
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(utf8, sqlite3_column_bytes(m_statement, column));
    }
    QAnyStringView view(int column) const override
    {
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QUtf8StringView(utf8, utf8 ? sqlite3_column_bytes(m_statement, column) : 0);
    }

private:
    int bind(int place, const QVariant &value)
    {
        if (value.isNull())
            return sqlite3_bind_null(m_statement, place);
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(m_statement, place, value.toLongLong());
        case QMetaType::Double:
            return sqlite3_bind_double(m_statement, place, value.toDouble());
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            return sqlite3_bind_text(m_statement, place, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    // The engine's error as the driver would give it.
    QSqlError engineError() const
    {
        return QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(m_connection)), QSqlError::StatementError,
                         QString::number(sqlite3_extended_errcode(m_connection)));
    }

    sqlite3 *m_connection;
    sqlite3_stmt *m_statement = nullptr;
    QSqlError m_error;
};

QString columnType(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo: return QStringLiteral("TEXT COLLATE NOCASE");
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Double: return QStringLiteral("REAL");
    case FieldType::Counter: return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Object: return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

} // namespace

sqlite3 *SqliteDialect::handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

std::unique_ptr<RowReader> SqliteDialect::rowReader(const QSqlDatabase &db) const
{
    if (sqlite3 *handle = handleOf(db))
        return std::make_unique<SqliteRowReader>(handle);
    return SqlDialect::rowReader(db);
}

const SqliteDialect &SqliteDialect::instance()
{
    static const SqliteDialect dialect;
    return dialect;
}

bool SqliteDialect::openConnection(QSqlDatabase &db, const QString &path, bool readOnly, bool create,
                                   QString *error) const
{
    const QFileInfo info(path);
    if (!create && !info.isFile()) {
        *error = QStringLiteral("Database file %1 not found").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (create && info.exists()) {
        *error = QStringLiteral("Database file %1 already exists").arg(QDir::toNativeSeparators(path));
        return false;
    }
    // A URI with an explicit mode, so that opening never creates a file by accident.
    const QString mode = create ? QStringLiteral("rwc") : readOnly ? QStringLiteral("ro") : QStringLiteral("rw");
    db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + QStringLiteral("?mode=") + mode);
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000");
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        *error = plainError(db.lastError(), QDir::toNativeSeparators(path));
        return false;
    }
    // A file that is not a database opens without complaint; the first read tells.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        *error = plainError(probe.lastError(), QDir::toNativeSeparators(path));
        db.close();
        return false;
    }
    sqlite3 *handle = handleOf(db);
    if (!handle
        || sqlite3_create_function_v2(handle, "jet_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, jetLike,
                                      nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_create_function_v2(handle, "fold_case", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, foldCase,
                                      nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_create_function_v2(handle, "jet_like_counts", -1, SQLITE_UTF8, nullptr, nullptr, likeCountsStep,
                                      likeCountsFinal, nullptr)
               != SQLITE_OK) {
        *error = QStringLiteral("Cannot prepare database file %1").arg(QDir::toNativeSeparators(path));
        db.close();
        return false;
    }
    return true;
}

bool SqliteDialect::restrictToUserQueries(QSqlDatabase &db, QString *error) const
{
    sqlite3 *handle = handleOf(db);
    if (!handle
        || sqlite3_create_function_v2(handle, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, jetLikeOperator,
                                      nullptr, nullptr, nullptr)
               != SQLITE_OK
        || sqlite3_set_authorizer(handle, readOnlyAuthorizer, nullptr) != SQLITE_OK) {
        *error = QStringLiteral("Cannot prepare the database for queries");
        return false;
    }
    // VACUUM INTO writes its copy through an attached file; with none allowed it cannot.
    sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 0);
    return true;
}

bool SqliteDialect::setStopCheck(QSqlDatabase &db, const std::function<bool()> *stop) const
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return false;
    if (!stop) {
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        return true;
    }
    // Every few thousand virtual machine steps: often enough to answer a
    // Cancel at once, seldom enough to cost nothing.
    sqlite3_progress_handler(
        handle, 4000,
        [](void *check) { return (*static_cast<const std::function<bool()> *>(check))() ? 1 : 0; },
        const_cast<std::function<bool()> *>(stop));
    return true;
}

QStringList SqliteDialect::createTableStatements(const TableDef &table) const
{
    QStringList columns;
    for (const FieldDef &f : table.fields)
        columns << quoteIdentifier(f.name) + QLatin1Char(' ') + columnType(f);
    return {QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(table.name), columns.join(QStringLiteral(", ")))};
}

QString SqliteDialect::unchangedCondition(const QString &quotedField, bool text) const
{
    // IS matches null to null; text columns compare without case unless told otherwise.
    return text ? quotedField + QStringLiteral(" IS ? COLLATE BINARY") : quotedField + QStringLiteral(" IS ?");
}

QStringList SqliteDialect::indexNames(const QSqlDatabase &db) const
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QStringList names;
    if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"))) {
        while (q.next())
            names << q.value(0).toString();
    }
    return names;
}

std::optional<qint64> SqliteDialect::lastCounterIssued(const QSqlDatabase &db, const QString &table) const
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?")))
        return std::nullopt;
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

QList<SqlFragment> SqliteDialect::keysContinueAfter(const TableDef &table, qint64 lastIssued) const
{
    // A row key without a counter goes on from the highest row by itself. The
    // counter record keeps the highest number handed out, also of rows
    // deleted since, and already holds the highest row written; it never goes back.
    if (!table.counter() || lastIssued <= 0)
        return {};
    return {{QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ? AND seq < ?"), {table.name, lastIssued}},
            {QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT ?, ? "
                            "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = ?)"),
             {table.name, lastIssued, table.name}}};
}

QString SqliteDialect::plainError(const QSqlError &error, const QString &fileName) const
{
    const int code = error.nativeErrorCode().toInt() & 0xff; // the primary result code
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("The file %1 is in use by another user").arg(fileName);
    case SQLITE_READONLY: return QStringLiteral("The file %1 is read only").arg(fileName);
    case SQLITE_FULL: return QStringLiteral("The disk holding %1 is full").arg(fileName);
    case SQLITE_IOERR: return QStringLiteral("The file %1 could not be read or written (disk or network)").arg(fileName);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return QStringLiteral("The file %1 is damaged").arg(fileName);
    case SQLITE_CANTOPEN: return QStringLiteral("The file %1 cannot be opened").arg(fileName);
    case SQLITE_PERM:
    case SQLITE_AUTH: return QStringLiteral("You may not write to the file %1").arg(fileName);
    default: break;
    }
    const QString text = error.databaseText();
    // The driver runs the first statement of several only, and says so in its own words.
    if (error.driverText().contains(QLatin1String("multiple statements")))
        return QStringLiteral("Only one statement is allowed");
    if (text.startsWith(QLatin1String("no such function: ")))
        return QStringLiteral("There is no function %1").arg(text.mid(18));
    if (text.startsWith(QLatin1String("no such column: ")))
        return QStringLiteral("The file %1 lacks the field %2").arg(fileName, text.mid(16));
    if (text.startsWith(QLatin1String("no such table: ")))
        return QStringLiteral("The file %1 lacks the table %2").arg(fileName, text.mid(15));
    return SqlDialect::plainError(error, fileName);
}

bool SqliteDialect::indexFoldsAlike(char32_t c)
{
    if (c < 0x80)
        return true;
    // Latin, Greek and the basic Cyrillic letters fold alike but for these,
    // whose Like partners (Cyrillic variant forms, newer capitals of old
    // letters) the index's older tables leave unfolded.
    static constexpr char32_t unlike[] = {0x25c, 0x261, 0x26a, 0x26c, 0x282, 0x287, 0x29d, 0x29e,
                                          0x37f, 0x3f3, 0x412, 0x414, 0x41e, 0x421, 0x422, 0x42a,
                                          0x432, 0x434, 0x43e, 0x441, 0x442, 0x44a, 0x462, 0x463};
    if (c < 0x500)
        return !std::binary_search(std::begin(unlike), std::end(unlike), c);
    // Beyond them only what has no letter case (digits, signs, CJK, Arabic...).
    return QChar::toLower(c) == c && QChar::toUpper(c) == c && QChar::toTitleCase(c) == c
           && QChar::toCaseFolded(c) == c;
}

bool SqliteDialect::hasSearchIndex(const QSqlDatabase &db, const SearchIndex &index) const
{
    if (index.isEmpty())
        return false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The index without its triggers would fall behind the rows: as good as none.
    if (!bindAndExec(q,
                     QStringLiteral("SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name = ? COLLATE NOCASE)"
                                    " OR (type = 'trigger' AND tbl_name = ? COLLATE NOCASE"
                                    " AND name IN (?, ?, ?) COLLATE NOCASE)"),
                     {index.name, index.table, index.name + QStringLiteral("_insert"),
                      index.name + QStringLiteral("_delete"), index.name + QStringLiteral("_update")})
        || !q.next())
        return false;
    return q.value(0).toInt() == 4;
}

bool SqliteDialect::createSearchIndex(QSqlDatabase &db, const SearchIndex &index,
                                      const std::function<void(int)> &progress, QSqlError *error) const
{
    if (index.isEmpty())
        return true;
    const QString name = quoteIdentifier(index.name);
    const QString table = quoteIdentifier(index.table);
    QStringList columns, newValues, oldValues;
    for (const QString &f : index.fields) {
        columns << quoteIdentifier(f);
        newValues << QStringLiteral("new.") + quoteIdentifier(f);
        oldValues << QStringLiteral("old.") + quoteIdentifier(f);
    }
    const QString columnList = columns.join(QStringLiteral(", "));
    auto literal = [](QString text) { return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''); };
    auto trigger = [&](const char *suffix) { return quoteIdentifier(index.name + QLatin1String(suffix)); };
    QSqlQuery q(db);
    auto run = [&](const QString &sql, const QVariantList &params = {}) {
        if (bindAndExec(q, sql, params))
            return true;
        *error = q.lastError();
        return false;
    };
    // Trigram pieces of the text, letters folded; no positions or sizes kept
    // (the Like that follows decides, so the index need only name candidates).
    const bool made =
        run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger("_insert")))
        && run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger("_delete")))
        && run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger("_update")))
        && run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name))
        && run(QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content=%3, content_rowid=%4,"
                              " tokenize='trigram case_sensitive 0', detail=none, columnsize=0)")
                   .arg(name, columnList, literal(index.table), literal(index.key)));
    if (!made)
        return false;

    // Filled in steps of the key, so that the gauge can move.
    if (!run(QStringLiteral("SELECT min(rowid), max(rowid) FROM %1").arg(table)) || !q.next())
        return false;
    const qint64 first = q.value(0).toLongLong();
    const qint64 last = q.value(1).toLongLong();
    const bool empty = q.value(0).isNull();
    q.finish();
    const QString fill = QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3 WHERE rowid BETWEEN ? AND ?")
                             .arg(name, columnList, table);
    for (qint64 from = first; !empty && from <= last; from += searchIndexBatch) {
        if (progress)
            progress(int((from - first) * 100 / std::max<qint64>(1, last - first + 1)));
        if (!run(fill, {from, from + searchIndexBatch - 1}))
            return false;
    }
    if (progress)
        progress(100);

    // The rows keep it from now on, whichever program writes them.
    const QString insertRow = QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);")
                                  .arg(name, columnList, newValues.join(QStringLiteral(", ")));
    const QString deleteRow = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
                                  .arg(name, columnList, oldValues.join(QStringLiteral(", ")));
    return run(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END").arg(trigger("_insert"), table, insertRow))
           && run(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END").arg(trigger("_delete"), table, deleteRow))
           && run(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2, %3 ON %4 BEGIN %5 %6 END")
                      .arg(trigger("_update"), columnList, quoteIdentifier(index.key), table, deleteRow, insertRow))
           && run(QStringLiteral("INSERT INTO %1 (%1) VALUES ('optimize')").arg(name));
}

namespace {

// One row per counted table; the triggers named after it add and take away.
QString rowCountsTable() { return QStringLiteral("Row_Counts"); }
QString rowCountTrigger(const QString &table, const char *suffix)
{
    return rowCountsTable() + QLatin1Char('_') + table + QLatin1String(suffix);
}

} // namespace

bool SqliteDialect::hasRowCount(const QSqlDatabase &db, const QString &table) const
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A count without both triggers would drift from the rows: as good as none.
    if (!bindAndExec(q,
                     QStringLiteral("SELECT count(*) FROM sqlite_master WHERE (type = 'table' AND name = ? COLLATE NOCASE)"
                                    " OR (type = 'trigger' AND tbl_name = ? COLLATE NOCASE"
                                    " AND name IN (?, ?) COLLATE NOCASE)"),
                     {rowCountsTable(), table, rowCountTrigger(table, "_insert"), rowCountTrigger(table, "_delete")})
        || !q.next() || q.value(0).toInt() != 3)
        return false;
    const SqlFragment count = rowCountQuery(table);
    return bindAndExec(q, count.sql, count.params) && q.next();
}

bool SqliteDialect::createRowCount(QSqlDatabase &db, const QString &table, QSqlError *error) const
{
    const QString counts = quoteIdentifier(rowCountsTable());
    const QString quoted = quoteIdentifier(table);
    const QString name = quoteIdentifier(QStringLiteral("Table_Name"));
    const QString rows = quoteIdentifier(QStringLiteral("Row_Count"));
    QString literal = table;
    literal = QLatin1Char('\'') + literal.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    QSqlQuery q(db);
    auto run = [&](const QString &sql, const QVariantList &params = {}) {
        if (bindAndExec(q, sql, params))
            return true;
        *error = q.lastError();
        return false;
    };
    auto trigger = [&](const char *when, const char *suffix, const char *op) {
        const QString t = quoteIdentifier(rowCountTrigger(table, suffix));
        return run(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(t))
               && run(QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 BEGIN UPDATE %4 SET %5 = %5 %6 1 WHERE %7 = %8; END")
                          .arg(t, QLatin1String(when), quoted, counts, rows, QLatin1String(op), name, literal));
    };
    // The triggers first, then the count: the caller's transaction holds the
    // write lock from the first trigger on, so no row comes or goes between.
    return run(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2 TEXT COLLATE NOCASE PRIMARY KEY, %3 INTEGER NOT NULL)")
                   .arg(counts, name, rows))
           && trigger("INSERT", "_insert", "+") && trigger("DELETE", "_delete", "-")
           && run(QStringLiteral("INSERT OR REPLACE INTO %1 (%2, %3) SELECT ?, count(*) FROM %4").arg(counts, name, rows, quoted),
                  {table});
}

SqlFragment SqliteDialect::rowCountQuery(const QString &table) const
{
    return {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(quoteIdentifier(QStringLiteral("Row_Count")), quoteIdentifier(rowCountsTable()),
                     quoteIdentifier(QStringLiteral("Table_Name"))),
            {table}};
}

namespace {

// Every character Like takes for `c` (those folding as it does), `c` first.
std::u32string likeAlternatives(char32_t c)
{
    static const QHash<char32_t, std::u32string> classes = [] {
        QHash<char32_t, std::u32string> out;
        for (char32_t x = 1; x <= 0x10FFFF; ++x) {
            const char32_t f = JetPattern::fold(x);
            if (f == x)
                continue;
            std::u32string &members = out[f];
            if (members.empty())
                members.push_back(f);
            members.push_back(x);
        }
        return out;
    }();
    std::u32string out(1, c);
    for (char32_t x : classes.value(JetPattern::fold(c)))
        if (x != c)
            out.push_back(x);
    return out;
}

QString ftsPhrase(const std::u32string &chars)
{
    QString text = QString::fromUcs4(chars.data(), qsizetype(chars.size()));
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

std::optional<SqlFragment> SqliteDialect::searchIndexNarrowing(const SearchIndex &index, const QString &quotedKey,
                                                               const QString &, const JetPattern &pattern) const
{
    auto candidates = searchIndexCandidates(index, pattern);
    if (candidates)
        candidates->sql = QStringLiteral("%1 IN (%2)").arg(quotedKey, candidates->sql);
    return candidates;
}

std::optional<SqlFragment> SqliteDialect::searchIndexCandidates(const SearchIndex &index, const JetPattern &pattern) const
{
    // Every match holds each trigram of each literal run. A few of them,
    // spread over the run, narrow enough. Where the index folds a character
    // otherwise than Like, the trigram is asked in each of Like's spellings.
    constexpr qsizetype maxTrigrams = 6;
    constexpr size_t maxSpellings = 27;
    QStringList terms;
    for (const QString &run : pattern.literalRuns()) {
        const QList<uint> chars = run.toUcs4();
        const qsizetype n = chars.size();
        for (qsizetype at = 0; n >= 3 && terms.size() < maxTrigrams; at += 3) {
            const qsizetype from = std::min(at, n - 3);
            std::vector<std::u32string> spellings{std::u32string()};
            for (qsizetype i = from; i < from + 3 && spellings.size() <= maxSpellings; ++i) {
                const char32_t c = char32_t(chars[i]);
                const std::u32string alternatives = indexFoldsAlike(c) ? std::u32string(1, c) : likeAlternatives(c);
                std::vector<std::u32string> longer;
                for (const std::u32string &s : spellings)
                    for (char32_t a : alternatives)
                        longer.push_back(s + a);
                spellings = std::move(longer);
            }
            if (spellings.size() <= maxSpellings) {
                QStringList phrases;
                for (const std::u32string &s : spellings)
                    phrases << ftsPhrase(s);
                const QString term = phrases.size() == 1 ? phrases.first()
                                                         : QLatin1Char('(') + phrases.join(QLatin1String(" OR ")) + QLatin1Char(')');
                if (!terms.contains(term))
                    terms << term;
            }
            if (from == n - 3)
                break;
        }
    }
    if (terms.isEmpty())
        return std::nullopt;
    return SqlFragment{QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?").arg(quoteIdentifier(index.name)),
                       {terms.join(QLatin1String(" AND "))}};
}

SqlFragment SqliteDialect::likeCondition(const QString &quotedField, const JetPattern &pattern) const
{
    if (const auto like = pattern.toSqlLike(QLatin1Char('\\'))) {
        // ESCAPE slows the scan a little; it is only needed when something was escaped.
        if (like->contains(QLatin1Char('\\')))
            return {quotedField + QStringLiteral(" LIKE ? ESCAPE '\\'"), {*like}};
        return {quotedField + QStringLiteral(" LIKE ?"), {*like}};
    }
    return {QStringLiteral("jet_like(%1, ?)").arg(quotedField), {pattern.toJetText()}};
}

SqlFragment SqliteDialect::foldedComparison(const QString &quotedField, const QString &op, const QString &text) const
{
    // Both sides folded and compared as they stand (no collation on a function's result).
    return {QStringLiteral("fold_case(%1) %2 ?").arg(quotedField, op), {QString(QLatin1String("") + text.toCaseFolded())}};
}

SqlFragment SqliteDialect::likeCounts(const QString &field, const QList<JetPattern> &patterns) const
{
    if (patterns.isEmpty() || patterns.size() > likeCountsMaxPatterns)
        return SqlDialect::likeCounts(field, patterns);
    SqlFragment out{QStringLiteral("jet_like_counts(") + quoteIdentifier(field), {}};
    for (const JetPattern &p : patterns) {
        out.sql += QStringLiteral(", ?");
        const QString text = p.toJetText();
        out.params << (text.isNull() ? QString(QLatin1String("")) : text); // a null text binds as SQL NULL
    }
    out.sql += QLatin1Char(')');
    return out;
}

} // namespace aldmere
