#include "sqlitedialect.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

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

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.constData());
    return nullptr;
}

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
