/*
 * Keeps each file's change log as a hash chain. append stamps lines with time, user and file and
 * hands them to the database's transaction, and writeLines later chains each line's SHA-256 onto
 * the last stored hash and inserts the lines in batches. The chain starts from the empty text, and
 * each hash covers the previous hash and the line's content but not its number. Two transaction
 * notes record that the append lock is held and what the last written hash is, so several writes
 * in one transaction chain on without rereading. verify walks the lines in number order,
 * recomputing each hash, then checks the engine's counter for lines cut from the end.
 */
#include "history.h"

#include "database.h"
#include "schemabuild.h"
#include "postgresdialect.h"
#include "sqldialect.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace aldmere::history {

namespace {

// One name for the whole process, set by setUserName and read by userName, built on first use.
QString &storedUserName()
{
    static QString name;
    return name;
}

QString fileNameOf(const Database &db)
{
    // A part of a data set on a server keeps the name of the file it stands for.
    const QString name = ServerAddress::isServerText(db.path()) ? QString() : QFileInfo(db.path()).fileName();
    // A server path yields no file name, so the definition's own spelling is used; a local path
    // keeps its actual file name.
    return name.isEmpty() ? db.definition().fileName : name;
}

// Each piece by its length, so that no text can pass for two pieces.
void addPiece(QByteArray &out, const QVariant &value)
{
    // Null writes "-;", which no length-prefixed piece can produce, so null and the empty text
    // ("0:;") hash differently.
    if (value.isNull()) {
        out += "-;";
        return;
    }
    const QByteArray bytes = value.toString().toUtf8();
    // Length in UTF-8 bytes, then the bytes: "ab" becomes "2:ab;".
    out += QByteArray::number(bytes.size());
    out += ':';
    out += bytes;
    out += ';';
}

// Every field of table() in declared order, so the positions lineFrom reads by match every SELECT
// built from this list.
QString columns()
{
    QStringList names;
    for (const FieldDef &f : table().fields)
        names << f.name;
    return names.join(QStringLiteral(", "));
}

// Reads by position, 0 for Line through 11 for Line_Hash, following the column order columns()
// produces.
Line lineFrom(const QSqlQuery &q)
{
    Line l;
    l.number = q.value(0).toLongLong();
    l.timeUtc = q.value(1).toString();
    l.user = q.value(2).toString();
    l.file = q.value(3).toString();
    l.table = q.value(4).toString();
    l.rowKey = q.value(5).toLongLong();
    l.entryId = q.value(6);
    l.change = q.value(7).toString();
    l.field = q.value(8).toString();
    l.oldValue = q.value(9);
    l.newValue = q.value(10);
    l.hash = q.value(11).toString();
    return l;
}

// English locale whatever the system's, so 1234 shows as "1,234" in cells and in verify's
// messages.
QString lineNumber(qint64 n) { return QLocale(QLocale::English).toString(n); }

} // namespace

QString tableName() { return QStringLiteral("Change_History"); }

const TableDef &table()
{
    using namespace schema::build;
    // Built once. The field order here fixes the SELECT column order in columns() and the INSERT
    // column order in writeLines, whose parameters follow it. Line is the counter the engine
    // numbers.
    static const TableDef t = schema::build::table("Change_History",
                                                   counter("Line"),
                                                   text("Changed_UTC", 24),
                                                   text("User_Name", 35),
                                                   text("File_Name", 30),
                                                   text("Table_Name", 30),
                                                   longInt("Row_Key"),
                                                   longInt("Entry_ID"),
                                                   text("Change", 10),
                                                   text("Field_Name", 64),
                                                   memo("Old_Value", 0),
                                                   memo("New_Value", 0),
                                                   text("Line_Hash", 64));
    return t;
}

QString changeAdd() { return QStringLiteral("Add"); }
QString changeEdit() { return QStringLiteral("Change"); }
QString changeDelete() { return QStringLiteral("Delete"); }

void setUserName(const QString &name) { storedUserName() = name; }

// A name set by setUserName wins; otherwise the first non-empty of USER, LOGNAME and USERNAME;
// empty when none is set.
QString userName()
{
    if (!storedUserName().isEmpty())
        return storedUserName();
    for (const char *name : {"USER", "LOGNAME", "USERNAME"}) {
        const QString account = qEnvironmentVariable(name);
        if (!account.isEmpty())
            return account;
    }
    return {};
}

QVariant recordedValue(const FieldDef &field, const QVariant &value)
{
    if (value.isNull())
        return {};
    // An object is kept by size and digest: a 3-byte object becomes "3 bytes, SHA-256 " followed
    // by 64 hex digits.
    if (field.type == FieldType::Object) {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("%1 bytes, SHA-256 %2")
            .arg(bytes.size())
            .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    }
    // Every other value becomes text, so it is stored and hashed in its text form.
    return value.toString();
}

QString chainHash(const QString &previousHash, const Line &line)
{
    // The previous hash opens the content, so altering any line changes every later hash; the
    // first line chains from the empty text. The number and the line's own hash are left out.
    QByteArray content = previousHash.toLatin1();
    content += '\n';
    addPiece(content, line.timeUtc);
    addPiece(content, line.user);
    addPiece(content, line.file);
    addPiece(content, line.table);
    addPiece(content, line.rowKey);
    addPiece(content, line.entryId);
    addPiece(content, line.change);
    addPiece(content, line.field);
    addPiece(content, line.oldValue);
    addPiece(content, line.newValue);
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
}

QStringList captions()
{
    return {QStringLiteral("Line"),   QStringLiteral("Time (UTC)"), QStringLiteral("User"),
            QStringLiteral("Table"),  QStringLiteral("Change"),     QStringLiteral("Field"),
            QStringLiteral("Old value"), QStringLiteral("New value")};
}

QStringList cells(const Line &line)
{
    QString time = line.timeUtc; // to the second, without the T and Z
    time.replace(QLatin1Char('T'), QLatin1Char(' '));
    // ISODateWithMs ends in milliseconds and Z, as in ":05.123Z", so chopping five characters
    // leaves the time to the second.
    if (time.endsWith(QLatin1Char('Z')))
        time.chop(5);
    return {lineNumber(line.number), time, line.user, line.table, line.change, line.field,
            line.oldValue.toString(), line.newValue.toString()};
}

bool hasTable(Database &db)
{
    const QStringList present = db.dialect().tableNames(db.connection());
    return present.contains(tableName(), Qt::CaseInsensitive);
}

bool ensureTable(Database &db, QString *error)
{
    // Returns at once when the table exists, so repeated calls do nothing.
    if (hasTable(db))
        return true;
    const SqlDialect &d = db.dialect();
    // The table and its Entry_ID index, which entryLines selects by, are made in one transaction.
    // Each step runs only while every step before it succeeded, and the error names the file.
    TransactionGuard transaction(db);
    bool ok = transaction.isActive();
    for (const QString &sql : d.createTableStatements(table()))
        ok = ok && db.exec(sql);
    ok = ok && db.exec(d.createIndexStatement(tableName(), {QStringLiteral("Entry_ID")}));
    ok = ok && transaction.commit();
    if (!ok)
        *error = QStringLiteral("Cannot add the history to %1: %2").arg(fileNameOf(db), db.lastError());
    return ok;
}

namespace {
// Kept while this transaction lasts whole: it holds the table's lock, and the
// hash of the last line it wrote.
QString lockedNote() { return QStringLiteral("history locked"); }
QString lastLineNote() { return QStringLiteral("history last line"); }
} // namespace

QString lockStillNeeded(Database &db)
{
    // A transaction already noted as holding the lock needs no statement; otherwise the dialect's
    // statement, which is empty on engines that need none.
    if (db.transactionNote(lockedNote()).isValid())
        return {};
    return db.dialect().lockForAppend(db.dialect().quoteIdentifier(tableName()));
}

QString lastLineQuery(Database &db)
{
    const SqlDialect &d = db.dialect();
    // Highest Line first and one row: the hash the next line must chain from.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC LIMIT 1")
        .arg(d.quoteIdentifier(QStringLiteral("Line_Hash")), d.quoteIdentifier(tableName()),
             d.quoteIdentifier(QStringLiteral("Line")));
}

void noteLocked(Database &db, const QVariant &lastLineHash)
{
    // Records both that the lock is held and the hash read under it, so writeLines neither locks
    // again nor rereads the last line.
    db.setTransactionNote(lockedNote(), true);
    // An empty history has no last line: its hash is the empty text.
    db.setTransactionNote(lastLineNote(), lastLineHash.toString());
}

void append(Database &db, QList<Line> lines)
{
    // One timestamp for the whole batch, so every field line of one write carries the same time.
    const QString time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QString user = userName();
    const QString file = fileNameOf(db);
    for (Line &l : lines) {
        l.timeUtc = time;
        l.user = user;
        l.file = file;
    }
    db.holdHistory(lines);
}

bool writeLines(Database &db, QList<Line> &lines, QString *error)
{
    const SqlDialect &d = db.dialect();
    const QString quoted = d.quoteIdentifier(tableName());
    // Read inside the caller's write, which holds the file's write lock (or,
    // on an engine that locks less, this table's): no other user can append
    // between this read and the insert.
    if (const QString lock = lockStillNeeded(db); !lock.isEmpty()) {
        // A failed lock ends the write before anything is read or inserted.
        if (!db.exec(lock)) {
            *error = db.lastError();
            return false;
        }
        db.setTransactionNote(lockedNote(), true);
    }
    // Under this transaction's lock the last line is the one read when the
    // lock was taken: nobody else can have appended since.
    const bool locking = !d.lockForAppend(quoted).isEmpty();
    QString previous;
    if (const QVariant noted = db.transactionNote(lastLineNote()); locking && noted.isValid()) {
        previous = noted.toString();
    } else {
        // No note, or no lock: read the highest line's hash, and a failing query ends the write
        // with the engine's error.
        const auto last = db.scalar(lastLineQuery(db));
        if (!last) {
            *error = db.lastError();
            return false;
        }
        previous = last->toString();
    }
    // Each line chains on the one before it within the batch, so the order of the lines fixes
    // their hashes.
    for (Line &l : lines) {
        l.hash = chainHash(previous, l);
        previous = l.hash;
    }

    QStringList names, marks;
    // Line is skipped because the engine numbers it; the other eleven fields keep table()'s order,
    // which the parameters below follow.
    for (const FieldDef &f : table().fields) {
        if (f.type == FieldType::Counter)
            continue;
        names << d.quoteIdentifier(f.name);
        marks << QStringLiteral("?");
    }
    const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoted, names.join(QStringLiteral(", ")));
    // The lines in the order given, so that the numbers follow the chain; as
    // many in one statement as keep well inside every engine's count of marks.
    constexpr qsizetype rowsPerStatement = 500;
    // For 1200 lines this runs three statements of 500, 500 and 200 rows, each row with eleven
    // marks.
    for (qsizetype from = 0; from < lines.size(); from += rowsPerStatement) {
        const qsizetype n = std::min(rowsPerStatement, lines.size() - from);
        QVariantList params;
        for (qsizetype i = from; i < from + n; ++i) {
            const Line &l = lines[i];
            params << l.timeUtc << l.user << l.file << l.table << l.rowKey << l.entryId << l.change << l.field
                   << l.oldValue << l.newValue << l.hash;
        }
        // One multi-row VALUES list: the row of marks repeated n times and joined by commas.
        auto q = db.execPrepared(insert + QStringList(n, row).join(QStringLiteral(", ")), params);
        if (!q) {
            *error = db.lastError();
            return false;
        }
        // Tells the driver no results will be read from this statement before the next batch runs.
        q->finish();
    }
    // The newest hash is noted for the next writeLines in this transaction, only where the lock
    // keeps it current.
    if (locking)
        db.setTransactionNote(lastLineNote(), previous);
    return true;
}

std::optional<QList<Line>> entryLines(Database &db, qint64 entryId, QString *error)
{
    QList<Line> lines;
    // A file without the table has no history: an empty list, not an error.
    if (!hasTable(db))
        return lines;
    const SqlDialect &d = db.dialect();
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // Newest first by Line.
    bool ok = q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 DESC")
                            .arg(columns(), d.quoteIdentifier(tableName()), d.quoteIdentifier(QStringLiteral("Entry_ID")),
                                 d.quoteIdentifier(QStringLiteral("Line"))));
    q.addBindValue(entryId);
    ok = ok && q.exec();
    if (!ok) {
        *error = db.describe(q.lastError());
        return std::nullopt;
    }
    while (q.next())
        lines << lineFrom(q);
    return lines;
}

std::optional<qint64> entryIdOf(Database &db, const QString &entryTable, const QString &referenceField,
                                const QString &reference)
{
    const SqlDialect &d = db.dialect();
    // A live entry is found by its reference in the entry table itself.
    const auto id = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                  .arg(d.quoteIdentifier(QStringLiteral("ID")), d.quoteIdentifier(entryTable),
                                       d.quoteIdentifier(referenceField)),
                              {reference});
    // Only a non-null ID is taken; anything else falls through to the history.
    if (id && !id->isNull())
        return id->toLongLong();
    // Without the table there is nowhere else to look.
    if (!hasTable(db))
        return std::nullopt;
    // A deleted entry: its reference stands in the lines of its add or delete.
    const auto old = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ? AND (%5 = ? OR %6 = ?) "
                                              "ORDER BY %7 DESC LIMIT 1")
                                   .arg(d.quoteIdentifier(QStringLiteral("Entry_ID")), d.quoteIdentifier(tableName()),
                                        d.quoteIdentifier(QStringLiteral("Table_Name")),
                                        d.quoteIdentifier(QStringLiteral("Field_Name")),
                                        d.quoteIdentifier(QStringLiteral("New_Value")),
                                        d.quoteIdentifier(QStringLiteral("Old_Value")),
                                        d.quoteIdentifier(QStringLiteral("Line"))),
                               {entryTable, referenceField, reference, reference});
    // The newest line of that table's reference field wins, whether the reference stands in
    // New_Value or in Old_Value.
    if (old && !old->isNull())
        return old->toLongLong();
    return std::nullopt;
}

Verification verify(Database &db)
{
    Verification v;
    // A file without the table counts as intact, with no lines checked.
    if (!hasTable(db))
        return v;
    const QString file = fileNameOf(db);
    const SqlDialect &d = db.dialect();
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // Ascending by Line, so each hash is checked against the one before it, the order writeLines
    // chained them in.
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                    .arg(columns(), d.quoteIdentifier(tableName()), d.quoteIdentifier(QStringLiteral("Line"))))) {
        // A failed read is reported as not intact, with the engine's error.
        v.intact = false;
        v.problem = db.describe(q.lastError());
        return v;
    }
    QString previous;
    qint64 lastNumber = 0;
    while (q.next()) {
        const Line l = lineFrom(q);
        // The first mismatch stops the walk and names that line; an edit, removal or insertion
        // changes either the line's own hash or the one the next line chained from.
        if (chainHash(previous, l) != l.hash) {
            v.intact = false;
            v.problem = QStringLiteral("History line %1 of %2 does not match what followed it")
                            .arg(lineNumber(l.number), file);
            return v;
        }
        previous = l.hash;
        // The highest number read, for the counter check below.
        lastNumber = l.number;
        ++v.linesChecked;
    }
    // Lines cut from the end leave no break in the chain; the engine's count
    // of numbers handed out tells.
    const std::optional<qint64> issued = d.lastCounterIssued(db.connection(), tableName());
    if (issued && *issued > lastNumber) {
        v.intact = false;
        v.problem = QStringLiteral("History of %1 ends at line %2, but line %3 was written")
                        .arg(file, lineNumber(lastNumber), lineNumber(*issued));
    }
    return v;
}

} // namespace aldmere::history
