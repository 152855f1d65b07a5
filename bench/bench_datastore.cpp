// Times the Risk entry set at full size against the same work written as plain
// SQL on the same file. A report, not a test: it always exits with 0.
//
// Usage: bench_datastore [--entries N] [--engine sqlite|postgresql] [--reads]
//        (--reads: only the figures that read, not the steps, adds and saves)
//        (entries or ALDMERE_BENCH_ENTRIES; default 100000)
//        ALDMERE_BENCH_RUNS sets the number of timed runs per figure (default 7).
// The data set is built once per size into the cache folder and copied from there.
// --engine postgresql copies it into a database of its own on the server that
// ALDMERE_BENCH_POSTGRESQL (else ALDMERE_TEST_POSTGRESQL) names by its
// connection text, the plain SQL on the same server.

#include "benchdata.h"
#include "conventions.h"
#include "criteria.h"
#include "database.h"
#include "datadirectory.h"
#include "datasetcopy.h"
#include "history.h"
#include "jetpattern.h"
#include "recordset.h"
#include "schema.h"
#include "searchindex.h"
#include "sections.h"
#include "sqldialect.h"
#include "starterdata.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace aldmere;
using namespace aldmere::bench;

namespace {

// The eleven Detail fields that Find searches. searchCriteria, the plain LIKE lists and every loop
// that binds the patterns take their length from this list, so a field added here changes all of
// them together.
const QStringList &searchedFields()
{
    // A function-local static, built once on the first call and shared after that.
    static const QStringList fields = {
        QStringLiteral("Risk_Description"), QStringLiteral("Risk_Reference"), QStringLiteral("Type"),
        QStringLiteral("Location_Area"), QStringLiteral("Report"), QStringLiteral("Work_Activity_Operation"),
        QStringLiteral("Task_Equipment"), QStringLiteral("Assessed_By"), QStringLiteral("Assessed_Date"),
        QStringLiteral("Assessed_Period"), QStringLiteral("Assessed_Next")};
    return fields;
}

Criteria searchCriteria(const QString &text)
{
    // Started from the first field: an empty criteria means every row, also in an "or".
    const QStringList &fields = searchedFields();
    Criteria c = Criteria::like(fields.first(), JetPattern::contains(text));
    // With the eleven fields the result is like(f1) || like(f2) || … || like(f11), each with the
    // same contains pattern.
    for (qsizetype i = 1; i < fields.size(); ++i)
        c = c || Criteria::like(fields[i], JetPattern::contains(text));
    return c;
}

// One line of the final table: the layer's time, the plain SQL time for the same work, and what
// that plain SQL does. A target of 0 prints "-" in both PASS/MISS columns.
struct Row {
    QString operation;
    QString plainWhat;
    double layer = 0;
    double plain = 0;
    double target = 0; // seconds, for the layer figure; 0 for a row shown only to compare
};

using Measure = std::function<std::pair<double, double>(const std::function<double()> &, const std::function<double()> &)>;

// The history lines a save must write, as plain SQL writes them: the table's
// lock where the engine needs one, and the last line's hash, sent with BEGIN
// in one trip where the engine takes several statements at once; then every
// line of the save in one INSERT.
class PlainHistory
{
public:
    // Prepares one INSERT of `lines` rows of eleven placeholders each, so a single exec writes a
    // whole save's history. With lines = 3 the statement holds 33 placeholders. A failed prepare
    // ends the bench.
    PlainHistory(Database &db, int lines) : m_db(db), m_lines(lines), m_insert(db.connection())
    {
        const SqlDialect &d = db.dialect();
        const QString table = d.quoteIdentifier(history::tableName());
        // The newest line's hash, taken from the highest Line. It is sent on its own whenever no
        // BEGIN trip brings it.
        m_last = QStringLiteral("SELECT Line_Hash FROM %1 ORDER BY Line DESC LIMIT 1").arg(table);
        // Only the server needs the lock, and takes the three statements as one text.
        const QString lock = d.lockForAppend(table);
        // An empty lock text leaves m_begin empty. begin then sends a bare BEGIN and leaves the
        // hash for append to read.
        if (!lock.isEmpty())
            m_begin = d.inOneTrip({QStringLiteral("BEGIN"), lock, m_last});
        QStringList rows;
        for (int i = 0; i < lines; ++i)
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        if (!m_insert.prepare(QStringLiteral("INSERT INTO %1 (Changed_UTC, User_Name, File_Name, Table_Name, Row_Key, "
                                             "Entry_ID, Change, Field_Name, Old_Value, New_Value, Line_Hash) VALUES ")
                                  .arg(table)
                              + rows.join(QStringLiteral(", "))))
            die(QStringLiteral("plain history: ") + m_insert.lastError().text());
    }
    // Opens the transaction. On the one-trip path it must also come back with the last hash, or it
    // returns false.
    bool begin()
    {
        if (m_begin.isEmpty())
            return m_db.exec(QStringLiteral("BEGIN"));
        // The driver answers for the first statement; the next results bring the hash.
        QSqlQuery q(m_db.connection());
        q.setForwardOnly(true);
        bool ok = q.exec(m_begin);
        // Reset first, so a hash read for an earlier save never carries into this one.
        m_previous.reset();
        // The first result belongs to BEGIN. nextResult walks the lock's result and the SELECT's,
        // and only a select sets m_previous; an empty history table gives an empty string, which
        // still counts as read.
        while (ok && q.nextResult()) {
            if (q.isSelect())
                m_previous = q.next() ? q.value(0).toString() : QString();
        }
        return ok && !q.lastError().isValid() && m_previous;
    }
    bool append(qint64 key, const QString &field, const QVariant &oldValue, const QVariant &newValue)
    {
        // After a bare BEGIN the hash is read here, inside the open transaction. A missing result
        // makes append fail.
        if (!m_previous) {
            const auto last = m_db.scalar(m_last);
            if (!last)
                return false;
            m_previous = last->toString();
        }
        // std::exchange takes the hash out and leaves m_previous empty, so each hash read serves
        // exactly one append.
        QString previous = *std::exchange(m_previous, std::nullopt);
        history::Line l;
        l.timeUtc = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        l.user = history::userName();
        l.file = QStringLiteral("Risk.db");
        l.table = QStringLiteral("Detail");
        l.rowKey = key;
        l.entryId = key;
        l.change = QStringLiteral("Change");
        l.field = field;
        l.oldValue = oldValue;
        l.newValue = newValue;
        int at = 0;
        for (int i = 0; i < m_lines; ++i) {
            l.hash = history::chainHash(previous, l);
            previous = l.hash;
            // Bound in the INSERT's column order at a running position, so line i fills
            // placeholders 11·i to 11·i+10.
            for (const QVariant &v : {QVariant(l.timeUtc), QVariant(l.user), QVariant(l.file), QVariant(l.table),
                                      QVariant(l.rowKey), l.entryId, QVariant(l.change), QVariant(l.field),
                                      l.oldValue, l.newValue, QVariant(l.hash)})
                m_insert.bindValue(at++, v);
        }
        const bool ok = m_insert.exec();
        // finish releases the result so the same prepared statement can run again for the next
        // save.
        m_insert.finish();
        return ok;
    }

private:
    Database &m_db;
    int m_lines;
    QSqlQuery m_insert;
    QString m_begin, m_last;
    std::optional<QString> m_previous; // read with BEGIN
};

// The Risk file from the cache folder, copied into `dir`.
std::unique_ptr<Database> riskDataSet(int total, const QString &dir)
{
    const CachedData data = cachedDataSet(QStringLiteral("datastore"), total, {Section::Risk}, dir);
    QString error;
    // The copied Risk file is opened read-write, because later figures add and save entries. A
    // file that does not open ends the run.
    std::unique_ptr<Database> db = DataDirectory(data.directory).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    if (!db)
        die(QStringLiteral("open Risk: ") + error);
    // The line says whether the cache was built in this run or reused, and how long the copy into
    // dir took.
    std::printf("Data set: %s %s, copied in %s\n", qPrintable(QDir::toNativeSeparators(data.cache)),
                data.built ? qPrintable(QStringLiteral("built in ") + formatTime(data.buildSeconds)) : "(reused)",
                qPrintable(formatTime(data.copySeconds)));
    return db;
}

// Opening a set and moving to its end read a window of keys; the floor is the
// same window and row read by plain SQL. The count and the position of a found
// entry, which the status bar shows, are counted by the engine.
void windowFigures(Database &db, qint64 entries, const Measure &measure, std::vector<Row> &rows)
{
    const QSqlDatabase conn = db.connection();
    // The floor for reading one window: 101 keys that have a reference, in the given order, then
    // the whole row of the first key. The timing covers both queries.
    auto plainWindow = [&](const QString &order) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(conn);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT rowid, Risk_Reference FROM Detail WHERE Risk_Reference IS NOT NULL "
                                   "ORDER BY %1 LIMIT 101").arg(order)))
            die(q.lastError().text());
        // Only the first key is kept, but every one of the 101 rows is fetched, so reading all of
        // them is part of the time.
        qint64 first = -1;
        while (q.next()) {
            if (first < 0)
                first = q.value(0).toLongLong();
        }
        QSqlQuery row(conn);
        row.setForwardOnly(true);
        row.prepare(QStringLiteral("SELECT * FROM Detail WHERE rowid = ?"));
        row.addBindValue(first);
        if (!row.exec() || !row.next())
            die(row.lastError().text());
        return nowSeconds(t);
    };
    {
        int seen = 0;
        // seen is set by each layer run and checked after measure: the set's count must equal the
        // count(*) that main took from the file.
        auto layer = [&] {
            Recordset rs(db);
            QElapsedTimer t;
            t.start();
            // The timing stops once the set is open and has a current entry. The count after it is
            // outside the timed part, unlike the next figure.
            if (!openEntries(rs, Section::Risk) || !rs.hasCurrent())
                die(QStringLiteral("openEntries: ") + rs.lastError());
            const double s = nowSeconds(t);
            seen = rs.count();
            return s;
        };
        const auto [l, p] = measure(layer, [&] { return plainWindow(QStringLiteral("Risk_Reference, rowid")); });
        if (seen != entries)
            die(QStringLiteral("the entry set holds %1 rows, the file %2").arg(seen).arg(entries));
        rows.push_back({QStringLiteral("open entry set"),
                        QStringLiteral("101 keys ORDER BY Risk_Reference LIMIT, the first row by rowid"), l, p, 20e-3});
    }
    {
        // Here the count is inside the timing. Its floor is the same plain window plus a SELECT
        // count(*).
        auto layer = [&] {
            Recordset rs(db);
            QElapsedTimer t;
            t.start();
            if (!openEntries(rs, Section::Risk) || rs.count() != entries)
                die(QStringLiteral("open and count: ") + rs.lastError());
            return nowSeconds(t);
        };
        auto plain = [&] {
            QElapsedTimer t;
            t.start();
            plainWindow(QStringLiteral("Risk_Reference, rowid"));
            // A missing result becomes 0, which differs from the row count of any file that has
            // rows.
            if (db.scalar(QStringLiteral("SELECT count(*) FROM Detail")).value_or(0).toLongLong() != entries)
                die(QStringLiteral("plain count"));
            return nowSeconds(t);
        };
        const auto [l, p] = measure(layer, plain);
        rows.push_back({QStringLiteral("  + count (Entry 1 of N)"), QStringLiteral("the same and SELECT count(*)"), l,
                        p, 20e-3});
    }
    {
        // One set is opened outside the timing and reused. Each run first goes back to the first
        // entry untimed, then times only moveLast.
        Recordset rs(db);
        if (!openEntries(rs, Section::Risk))
            die(rs.lastError());
        auto layer = [&] {
            rs.moveFirst();
            QElapsedTimer t;
            t.start();
            if (!rs.moveLast())
                die(QStringLiteral("moveLast: ") + rs.lastError());
            return nowSeconds(t);
        };
        const auto [l, p] =
            measure(layer, [&] { return plainWindow(QStringLiteral("Risk_Reference DESC, rowid DESC")); });
        rows.push_back({QStringLiteral("move last"), QStringLiteral("101 keys ORDER BY Risk_Reference DESC LIMIT"), l, p,
                        20e-3});
    }
    {
        Recordset rs(db);
        if (!openEntries(rs, Section::Risk))
            die(rs.lastError());
        // Two entries far apart in turn, so that neither is in the keys the set
        // holds; each side has its own turn, so that both look up the same
        // entries in the same order (one turn shared gave the layer's median
        // the later entry, twice the rows to count before it, and the plain
        // SQL's the earlier).
        int layerTurn = 0;
        int plainTurn = 0;
        // The turn is post-incremented, so calls 0, 2, 4… look up entry 2·entries/3 and calls 1,
        // 3, 5… entry entries/3. With 100000 entries that is R 66666, then R 33333. measure gives
        // each side the same number of calls, so the two sides stay in step.
        auto ref = [&](int &turn) {
            return referenceCode(QLatin1Char('R'), (turn++ % 2) ? entries / 3 : 2 * entries / 3);
        };
        auto layer = [&] {
            const Criteria c = Criteria::equals(QStringLiteral("Risk_Reference"), ref(layerTurn));
            QElapsedTimer t;
            t.start();
            // The position counts as much as the find, because the status bar shows it; a negative
            // position ends the run.
            if (!rs.findFirst(c) || rs.noMatch() || rs.position() < 0)
                die(QStringLiteral("find by reference: ") + rs.lastError());
            return nowSeconds(t);
        };
        auto plain = [&] {
            const QString r = ref(plainTurn);
            QElapsedTimer t;
            t.start();
            // The plain side finds the key and counts the rows with a smaller reference: the same
            // two things the layer must give, the entry and its position.
            const auto key = db.scalar(QStringLiteral("SELECT rowid FROM Detail WHERE Risk_Reference = ? "
                                                      "ORDER BY Risk_Reference, rowid LIMIT 1"), {r});
            const auto before =
                db.scalar(QStringLiteral("SELECT count(*) FROM Detail WHERE Risk_Reference < ?"), {r});
            if (!key || !before)
                die(QStringLiteral("plain find by reference"));
            return nowSeconds(t);
        };
        const auto [l, p] = measure(layer, plain);
        rows.push_back({QStringLiteral("find by reference + position"),
                        QStringLiteral("the key WHERE Risk_Reference = ?, count(*) of those before it"), l, p, 0});
    }
}

// Find and Search Forward of a 3+ character text through the search index,
// beside the plain SQL of the same narrowing and, for comparison, the scan.
void benchIndexedSearch(Database &db, bool onServer, const Measure &measure, std::vector<Row> &rows)
{
    // With no index on Detail this section prints one line and adds no rows.
    const SearchIndex index = db.searchIndex(QStringLiteral("Detail"));
    if (index.isEmpty()) {
        std::printf("The Risk file has no search index: Find scans.\n");
        return;
    }
    const QSqlDatabase conn = db.connection();
    // A text in nothing, and a surname in about one entry in sixteen.
    for (const QString &text : {QStringLiteral("zzqx"), QStringLiteral("Ellery")}) {
        Recordset rs(db);
        if (!openEntries(rs, Section::Risk))
            die(rs.lastError());
        const Criteria criteria = searchCriteria(text).usingIndex(index);
        // The cached hits of the last find must not serve: a write from
        // elsewhere in between, as after another user's save.
        auto otherWrite = [&] {
            // Writes one column's own value back to the highest rowid: the data stays the same,
            // but a write happens before each timed find.
            if (!db.exec(QStringLiteral("UPDATE Detail SET Ostrel = Ostrel WHERE rowid = (SELECT max(rowid) FROM Detail)")))
                die(db.lastError());
        };
        qint64 found = 0;
        auto layer = [&] {
            otherWrite();
            QElapsedTimer t;
            t.start();
            if (!rs.findFirst(criteria))
                die(QStringLiteral("find: ") + rs.lastError());
            const double s = nowSeconds(t);
            // Only whether anything matched is kept, as 0 or 1.
            found = rs.noMatch() ? 0 : 1;
            return s;
        };
        auto forward = [&] {
            otherWrite();
            QElapsedTimer t;
            t.start();
            // Searches on from where the previous find left the set, each time after an outside
            // write.
            if (!rs.findNext(criteria))
                die(QStringLiteral("search forward: ") + rs.lastError());
            return nowSeconds(t);
        };
        // The narrowing is the file's MATCH, or the server's rows of its
        // trigram index asked apart; the Like as the engine writes it by hand.
        const SqlFragment narrow = *db.dialect().searchIndexNarrowing(index, QStringLiteral("rowid"), QString(),
                                                                    JetPattern::contains(text));
        QStringList ors;
        for (const QString &f : searchedFields())
            ors << (onServer ? QStringLiteral("CAST(%1 AS text) ILIKE ?").arg(f) : f + QStringLiteral(" LIKE ?"));
        const QString anyField = ors.join(QStringLiteral(" OR "));
        QSqlQuery indexed(conn);
        indexed.setForwardOnly(true);
        // The narrowing comes first in the WHERE, so its parameters are bound before the eleven
        // patterns.
        if (!indexed.prepare(QStringLiteral("SELECT rowid FROM Detail WHERE %1 AND (%2)").arg(narrow.sql, anyField)))
            die(indexed.lastError().text());
        QSqlQuery scan(conn);
        scan.setForwardOnly(true);
        if (!scan.prepare(QStringLiteral("SELECT rowid FROM Detail WHERE ") + anyField))
            die(scan.lastError().text());
        const QString like = QLatin1Char('%') + text + QLatin1Char('%');
        // A find shows the row it lands on: the floor reads the first match's row too.
        QSqlQuery byKey(conn);
        byKey.setForwardOnly(true);
        if (!byKey.prepare(QStringLiteral("SELECT * FROM Detail WHERE rowid = ?")))
            die(byKey.lastError().text());
        qint64 plainHits = 0;
        // Returns a closure over one of the two prepared queries. narrowed says whether the
        // narrowing's parameters go first and whether the server's bitmap scans are switched off.
        auto plain = [&](QSqlQuery &q, bool narrowed) {
            return [&q, narrowed, &narrow, &like, &plainHits, &byKey, &db, onServer] {
                // The server's scan: its index out of the planner's reach.
                if (!narrowed && onServer && !db.exec(QStringLiteral("SET enable_bitmapscan = off")))
                    die(db.lastError());
                QElapsedTimer t;
                t.start();
                int at = 0;
                for (const QVariant &v : narrowed ? narrow.params : QVariantList())
                    q.bindValue(at++, v);
                for (int i = 0; i < searchedFields().size(); ++i)
                    q.bindValue(at++, like);
                if (!q.exec())
                    die(QStringLiteral("plain search: ") + q.lastError().text());
                // Reset on every run and counting every match, so the last run's count is the one
                // used for the check and the label.
                plainHits = 0;
                QVariant first;
                while (q.next()) {
                    if (plainHits++ == 0)
                        first = q.value(0);
                }
                q.finish();
                if (plainHits > 0) {
                    byKey.bindValue(0, first);
                    if (!byKey.exec() || !byKey.next())
                        die(QStringLiteral("plain search, the row: ") + byKey.lastError().text());
                    byKey.finish();
                }
                const double s = nowSeconds(t);
                // Reset after the timing, so the setting never carries into the indexed runs that
                // follow.
                if (!narrowed && onServer && !db.exec(QStringLiteral("RESET enable_bitmapscan")))
                    die(db.lastError());
                return s;
            };
        };
        // Three pairs: the find against the narrowed query, search forward against the same, and
        // the find again against the full scan. From the second pair only the forward time is
        // kept, and from the third only the scan time.
        const auto [l, p] = measure(layer, plain(indexed, true));
        const auto [lf, p2] = measure(forward, plain(indexed, true));
        const auto [l3, pScan] = measure(layer, plain(scan, false));
        Q_UNUSED(p2);
        Q_UNUSED(l3);
        // found holds only 0 or 1, so the check is whether both sides found anything. plainHits
        // comes from the scan, the last plain run measured.
        if ((plainHits > 0) != (found > 0))
            die(QStringLiteral("the find and the plain search disagree on ") + text);
        const QString what = QStringLiteral("\"%1\" (%2 entries)").arg(text).arg(plainHits);
        rows.push_back({QStringLiteral("find, index: \"%1\"").arg(text),
                        (onServer ? QStringLiteral("SELECT rowid WHERE rowid = ANY(trigram rows) AND (f1 ILIKE .. OR .. f11), "
                                                   "the first one's row, ")
                                  : QStringLiteral("SELECT rowid WHERE rowid IN (MATCH) AND (f1 LIKE .. OR .. f11), "
                                                   "the first one's row, "))
                            + what,
                        l, p, 50e-3});
        // The forward row is set against the indexed plain time of the first pair.
        rows.push_back({QStringLiteral("  search forward"), QStringLiteral("(same), after another user's write"), lf, p,
                        50e-3});
        // The comparison row sets the first find's time against the scan; its target of 0 means it
        // is only shown.
        rows.push_back({QStringLiteral("  (for comparison)"),
                        (onServer ? QStringLiteral("the scan: SELECT rowid WHERE f1 ILIKE '%..%' OR ... f11, ")
                                  : QStringLiteral("the scan: SELECT rowid WHERE f1 LIKE '%..%' OR ... f11, "))
                            + what,
                        l, pScan, 0});
    }
}

// What the search index costs: the share of the file it takes, and the time
// a file of an earlier version waits for it at its first writable start.
void reportSearchIndexCost(Database &db, qint64 entries, bool onServer)
{
    // Taken first, because the rebuild below reopens the same data on a connection of its own.
    const QString path = db.path();
    const SearchIndex index = db.searchIndex(QStringLiteral("Detail"));
    if (onServer) {
        // A server: the trigram index beside the table it covers.
        const QString name = db.dialect().quoteIdentifier(index.name);
        const qint64 indexBytes = db.scalar(QStringLiteral("SELECT pg_relation_size('%1')").arg(name)).value_or(0).toLongLong();
        const qint64 tableBytes = db.scalar(QStringLiteral("SELECT pg_total_relation_size('detail')")).value_or(0).toLongLong();
        // At least 1, so the percentage never divides by zero. For example, a 30 MB index in a 130
        // MB total prints 30.0 MB beside 100.0 MB, adding 30%.
        const qint64 rest = std::max<qint64>(1, tableBytes - indexBytes);
        std::printf("The search index takes %.1f MB beside %.1f MB of the Detail table and its other indexes "
                    "(adds %.0f%%).\n",
                    double(indexBytes) / 1e6, double(rest) / 1e6, 100.0 * double(indexBytes) / double(rest));
        // The index is dropped so that a fresh connection rebuilds it as it would for an older
        // data set. The time of ensureSearchIndexes is that build.
        if (!db.exec(QStringLiteral("DROP INDEX ") + name))
            die(db.lastError());
        Database older(schema::database(DbFile::Risk));
        if (!older.open(path))
            die(older.lastError());
        QElapsedTimer t;
        t.start();
        if (!older.ensureSearchIndexes())
            die(QStringLiteral("index build: ") + older.lastError());
        std::printf("Building the index of %lld entries (an older data set at its first writable start): %s.\n",
                    entries, qPrintable(formatTime(nowSeconds(t))));
        return;
    }
    // Sums the pages of every object whose name starts with Search_. The backslash escapes the
    // underscore, which LIKE would otherwise take as any one character.
    const qint64 indexBytes =
        db.scalar(QStringLiteral("SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'Search\\_%' ESCAPE '\\'"))
            .value_or(0)
            .toLongLong();
    const qint64 fileBytes =
        db.scalar(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size")).value_or(0).toLongLong();
    const qint64 rest = std::max<qint64>(1, fileBytes - indexBytes);
    // PASS while the index is at most 40% of the rest. For example, a 140 MB file with 40 MB of
    // index leaves 100 MB, and 40·100 ≤ 100·40 passes; integers keep the test exact.
    std::printf("The search index takes %.1f MB of the %.1f MB file: it adds %.0f%% to the file without it "
                "(target at most 40%%: %s).\n",
                double(indexBytes) / 1e6, double(fileBytes) / 1e6, 100.0 * double(indexBytes) / double(rest),
                indexBytes * 100 <= rest * 40 ? "PASS" : "MISS");

    // The build, as an older file gets it: dropped and made again on a connection of its own.
    for (const char *what : {"TRIGGER \"%1_insert\"", "TRIGGER \"%1_delete\"", "TRIGGER \"%1_update\"", "TABLE \"%1\""}) {
        if (!db.exec(QStringLiteral("DROP ") + QString::fromLatin1(what).arg(index.name)))
            die(db.lastError());
    }
    Database older(schema::database(DbFile::Risk));
    if (!older.open(path))
        die(older.lastError());
    QElapsedTimer t;
    t.start();
    if (!older.ensureSearchIndexes())
        die(QStringLiteral("index build: ") + older.lastError());
    const double built = nowSeconds(t);
    std::printf("Building the index of %lld entries (an older file at its first writable start): %s.\n", entries,
                qPrintable(formatTime(built)));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // --engine is taken out; what is left is read as before.
    QString engine = QStringLiteral("sqlite");
    bool readsOnly = false;
    std::vector<char *> rest;
    // argv[0] and every argument not consumed here are kept in order, and are read later by
    // entriesWanted.
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--reads"))
            readsOnly = true;
        else if (a == QLatin1String("--engine") && i + 1 < argc)
            engine = QString::fromLocal8Bit(argv[++i]);
        else if (a.startsWith(QLatin1String("--engine=")))
            engine = a.mid(9);
        else
            rest.push_back(argv[i]);
    }
    if (engine != QLatin1String("sqlite") && engine != QLatin1String("postgresql"))
        die(QStringLiteral("--engine takes sqlite or postgresql"));
    const bool onServer = engine == QLatin1String("postgresql");

    // The remaining arguments are passed on as an argc/argv pair.
    const int total = entriesWanted(int(rest.size()), rest.data());
    const int runs = runsWanted(7);

    QTemporaryDir tmp;
    if (!tmp.isValid())
        die(QStringLiteral("no temporary directory"));
    // Inside the temporary folder, which QTemporaryDir removes when main returns.
    const QString dataDir = tmp.path() + QStringLiteral("/data");

    std::unique_ptr<Database> db = riskDataSet(total, dataDir);
    // On a server the cached data set is copied there, as a site moves its own.
    std::unique_ptr<ServerScratch> server;
    if (onServer) {
        // The folder is taken before db is released, and the copy then reads the file with no
        // connection of this program open on it.
        const QString folder = QFileInfo(db->path()).absolutePath();
        db.reset();
        // The bench variable wins whenever it is set, even when empty; an empty text then ends the
        // run.
        const QString text = qEnvironmentVariableIsSet("ALDMERE_BENCH_POSTGRESQL")
                                 ? qEnvironmentVariable("ALDMERE_BENCH_POSTGRESQL")
                                 : qEnvironmentVariable("ALDMERE_TEST_POSTGRESQL");
        if (text.isEmpty())
            die(QStringLiteral("--engine postgresql needs ALDMERE_BENCH_POSTGRESQL, a connection text"));
        // Held until main returns, so the scratch database outlives every figure.
        server = std::make_unique<ServerScratch>(text);
        QElapsedTimer timer;
        timer.start();
        QString error;
        DataSetCopy::Summary copied;
        if (!DataSetCopy::run(folder, server->text(), &copied, &error))
            die(QStringLiteral("copy to the server: ") + error);
        std::printf("Copied to the server in %s\n", qPrintable(formatTime(nowSeconds(timer))));
        db = DataDirectory(server->text()).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
        if (!db)
            die(QStringLiteral("open Risk: ") + error);
    }
    // The file's row count. Every figure checks its results against this number, not against the
    // size asked for.
    const qint64 entries = db->scalar(QStringLiteral("SELECT count(*) FROM Detail")).value_or(0).toLongLong();

    if (onServer) {
        std::printf("Risk entries: %lld   runs per figure: %d   %s\n\n", entries, runs,
                    qPrintable(db->scalar(QStringLiteral("SELECT version()")).value_or(QVariant()).toString()));
    } else {
        std::printf("Risk entries: %lld   runs per figure: %d   SQLite %s, journal %s, synchronous %s\n", entries, runs,
                    qPrintable(db->scalar(QStringLiteral("SELECT sqlite_version()")).value_or(QVariant()).toString()),
                    qPrintable(db->scalar(QStringLiteral("PRAGMA journal_mode")).value_or(QVariant()).toString()),
                    qPrintable(db->scalar(QStringLiteral("PRAGMA synchronous")).value_or(QVariant()).toString()));
        std::printf("File %.1f MB\n\n", double(QFileInfo(db->path()).size()) / 1e6);
    }
    std::fflush(stdout);

    const QSqlDatabase conn = db->connection();
    const SqlDialect &dialect = db->dialect();
    std::vector<Row> rows;

    // Layer and plain runs alternate so that drift (cache, file growth) hits both alike.
    auto measure = [&](const std::function<double()> &layerRun, const std::function<double()> &plainRun) {
        // One untimed warm-up each. Then on odd r the plain run goes first; with 7 runs the layer
        // leads 4 times and plain SQL 3. Each figure is the median of its own side's runs.
        layerRun(); // warm-up
        plainRun();
        std::vector<double> l, p;
        for (int r = 0; r < runs; ++r) {
            if (r % 2) {
                p.push_back(plainRun());
                l.push_back(layerRun());
            } else {
                l.push_back(layerRun());
                p.push_back(plainRun());
            }
        }
        return std::pair{median(l), median(p)};
    };

    // a. Opening the entry set in reference order, and what reads windows of keys.
    windowFigures(*db, entries, measure, rows);

    // The steps and writes; --reads leaves them out, for the read figures alone.
    double checkOverhead = 0;
    if (!readsOnly) {
        // b. One step next or previous in the middle of the set.
        {
            // Even, so the alternating steps end where they began; the check below depends on
            // that.
            const int steps = 10000;
            Recordset rs(*db);
            if (!openEntries(rs, Section::Risk))
                die(rs.lastError());
            const QString middleRef = referenceCode(QLatin1Char('R'), entries / 2);
            if (!rs.findFirst(Criteria::equals(QStringLiteral("Risk_Reference"), middleRef)) || rs.noMatch())
                die(QStringLiteral("cannot find the middle entry ") + middleRef);
            const int middle = rs.position();
            std::vector<qint64> keys;
            {
                QSqlQuery q(conn);
                q.setForwardOnly(true);
                q.exec(QStringLiteral("SELECT rowid FROM Detail ORDER BY Risk_Reference"));
                while (q.next())
                    keys.push_back(q.value(0).toLongLong());
            }
            auto layer = [&] {
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < steps; ++i) {
                    if (!((i & 1) ? rs.movePrevious() : rs.moveNext()))
                        die(QStringLiteral("step: ") + rs.lastError());
                }
                // The mean time of one step: the total divided by 10000.
                const double s = nowSeconds(t) / steps;
                if (rs.position() != middle)
                    die(QStringLiteral("the steps did not come back to the middle"));
                return s;
            };
            QString sink;
            auto layerRead = [&] {
                // The names are gathered before the timing, so only the steps and the reads by
                // name are timed.
                const QStringList names = [&] {
                    QStringList n;
                    for (const FieldDef &f : rs.table().fields)
                        n << f.name;
                    return n;
                }();
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < steps; ++i) {
                    (i & 1) ? rs.movePrevious() : rs.moveNext();
                    for (const QString &n : names)
                        sink = rs.text(n);
                }
                return nowSeconds(t) / steps;
            };
            QSqlQuery byKey(conn);
            byKey.setForwardOnly(true);
            if (!byKey.prepare(QStringLiteral("SELECT * FROM Detail WHERE rowid = ?")))
                die(byKey.lastError().text());
            auto plain = [&] {
                QElapsedTimer t;
                t.start();
                QVariant v;
                for (int i = 0; i < steps; ++i) {
                    // Even i reads keys[middle+1] and odd i reads keys[middle]: the same two rows
                    // the layer's moveNext and movePrevious land on.
                    byKey.bindValue(0, keys[size_t(middle + ((i & 1) ? 0 : 1))]);
                    if (!byKey.exec() || !byKey.next())
                        die(QStringLiteral("plain step: ") + byKey.lastError().text());
                    const int n = byKey.record().count();
                    for (int c = 0; c < n; ++c)
                        v = byKey.value(c);
                    byKey.finish();
                }
                return nowSeconds(t) / steps;
            };
            const auto [l, p] = measure(layer, plain);
            // Measured against the same plain steps. Its own plain time is dropped and the row
            // reuses p.
            const auto [lr, p2] = measure(layerRead, plain);
            Q_UNUSED(p2);
            rows.push_back({QStringLiteral("step next/previous"),
                            QStringLiteral("prepared SELECT * WHERE rowid = ?, read every field"), l, p, 50e-6});
            rows.push_back({QStringLiteral("  + read all fields"), QStringLiteral("(same) - layer reads each field by name"),
                            lr, p, 0});
        }

        // c. Find first over the eleven searched fields, matching nothing.
        {
            Recordset rs(*db);
            if (!openEntries(rs, Section::Risk))
                die(rs.lastError());
            // Two texts in turn, so the cached hits of the last find never serve.
            const QString texts[] = {QStringLiteral("zzqx"), QStringLiteral("qxzz")};
            const Criteria criteria[] = {searchCriteria(texts[0]), searchCriteria(texts[1])};
            int turn = 0;
            auto layer = [&] {
                // The turn alternates the two texts on every call, warm-up included.
                const Criteria &c = criteria[turn++ % 2];
                QElapsedTimer t;
                t.start();
                if (!rs.findFirst(c))
                    die(QStringLiteral("find: ") + rs.lastError());
                const double s = nowSeconds(t);
                // Both texts must match nothing; any match ends the bench.
                if (!rs.noMatch())
                    die(QStringLiteral("the find matched an entry"));
                return s;
            };
            QStringList ors;
            for (const QString &f : searchedFields())
                ors << f + QStringLiteral(" LIKE ?");
            QSqlQuery count(conn);
            count.setForwardOnly(true);
            // count(*) makes the plain side test every row without fetching any.
            if (!count.prepare(QStringLiteral("SELECT count(*) FROM Detail WHERE ") + ors.join(QStringLiteral(" OR "))))
                die(count.lastError().text());
            int plainTurn = 0;
            auto plain = [&] {
                const QString like = QLatin1Char('%') + texts[plainTurn++ % 2] + QLatin1Char('%');
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < searchedFields().size(); ++i)
                    count.bindValue(i, like);
                if (!count.exec() || !count.next())
                    die(QStringLiteral("plain find: ") + count.lastError().text());
                const qint64 n = count.value(0).toLongLong();
                count.finish();
                const double s = nowSeconds(t);
                // The count is checked after the timing stops.
                if (n != 0)
                    die(QStringLiteral("the plain find matched an entry"));
                return s;
            };
            const auto [l, p] = measure(layer, plain);
            rows.push_back({QStringLiteral("find first, 11 fields"),
                            QStringLiteral("SELECT count(*) WHERE f1 LIKE '%..%' OR ... f11"), l, p, 150e-3});
        }

        // d. Adding one entry with its three detail rows. The floor writes what the
        // add must write: the rows, the reference, and as many history lines.
        const auto historyLines = [&] {
            return db->scalar(QStringLiteral("SELECT count(*) FROM ") + dialect.quoteIdentifier(history::tableName()))
                .value_or(0)
                .toLongLong();
        };
        {
            // The figure is the mean time of 50 adds.
            const int adds = 50;
            Recordset rs(*db);
            if (!openEntries(rs, Section::Risk))
                die(rs.lastError());
            auto layer = [&] {
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < adds; ++i) {
                    QString why;
                    if (addEntry(rs, Section::Risk, &why).id < 0)
                        die(QStringLiteral("addEntry: ") + why);
                }
                return nowSeconds(t) / adds;
            };
            // One untimed round of 50 adds counts the history lines an add writes: 150 new lines
            // give linesPerAdd = 3. Integer division drops any remainder.
            const qint64 linesBefore = historyLines();
            layer();
            const int linesPerAdd = int((historyLines() - linesBefore) / adds);
            if (linesPerAdd < 1)
                die(QStringLiteral("an add wrote no history"));
            // Prepared for exactly that many lines, so each plain add writes them in one INSERT.
            PlainHistory plainHistory(*db, linesPerAdd);
            QSqlQuery insert(conn);
            QSqlQuery details[3] = {QSqlQuery(conn), QSqlQuery(conn), QSqlQuery(conn)};
            QSqlQuery reference(conn);
            // An empty returningKey means the new key comes from lastInsertId instead of a
            // returned row.
            if (!insert.prepare(QStringLiteral("INSERT INTO Detail (Ostrel) VALUES (?)") + dialect.returningKey())
                || !details[0].prepare(QStringLiteral("INSERT INTO Hazard (ID) VALUES (?)"))
                || !details[1].prepare(QStringLiteral("INSERT INTO Risk_Tbl (ID) VALUES (?)"))
                || !details[2].prepare(QStringLiteral("INSERT INTO Notes (ID) VALUES (?)"))
                || !reference.prepare(QStringLiteral("UPDATE Detail SET Risk_Reference = ? WHERE rowid = ?")))
                die(QStringLiteral("plain add: ") + insert.lastError().text());
            // Binds by position, runs the statement and finishes it, then returns what exec
            // returned.
            auto run = [](QSqlQuery &q, const QVariantList &values) {
                for (int i = 0; i < values.size(); ++i)
                    q.bindValue(i, values[i]);
                const bool ok = q.exec();
                q.finish();
                return ok;
            };
            auto plain = [&] {
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < adds; ++i) {
                    // Opens the transaction and, on the one-trip path, reads the last hash too.
                    bool ok = plainHistory.begin();
                    // The new key as the engine gives it: the driver's last id or RETURNING.
                    insert.bindValue(0, ostrel::added);
                    ok = ok && insert.exec();
                    const qint64 id = !ok ? -1
                                      : dialect.returningKey().isEmpty() ? insert.lastInsertId().toLongLong()
                                      : insert.next()                    ? insert.value(0).toLongLong()
                                                                         : -1;
                    insert.finish();
                    const QString ref = referenceCode(QLatin1Char('R'), id);
                    // The chain stops at the first false, and the key must be positive. The
                    // history line records Risk_Reference going from an empty QVariant to the new
                    // reference. COMMIT is reached only when every step before it succeeded.
                    ok = ok && id > 0 && run(details[0], {id}) && run(details[1], {id}) && run(details[2], {id})
                         && run(reference, {ref, id}) && plainHistory.append(id, QStringLiteral("Risk_Reference"), {}, ref)
                         && db->exec(QStringLiteral("COMMIT"));
                    if (!ok)
                        die(QStringLiteral("plain add: ") + db->lastError());
                }
                return nowSeconds(t) / adds;
            };
            const auto [l, p] = measure(layer, plain);
            rows.push_back({QStringLiteral("add entry + 3 detail rows"),
                            QStringLiteral("BEGIN, lock and last hash; 4 INSERTs; UPDATE reference; %1 history lines "
                                           "in one INSERT; COMMIT")
                                .arg(linesPerAdd),
                            l, p, onServer ? 20e-3 : 5e-3});
        }

        // e. Saving an entry with one changed field: the layer's checked write
        // (the field must still hold what was read) beside the save as it was
        // before the check, an UPDATE by key and the re-read of the row; then
        // beside the same work in plain SQL: the checked UPDATE and its history
        // line in one transaction.
        {
            const int saves = 200;
            Recordset rs(*db);
            // With the check on, each update also requires the field to still hold what was read.
            rs.setCheckConflicts(true);
            if (!openEntries(rs, Section::Risk))
                die(rs.lastError());
            const QString middleRef = referenceCode(QLatin1Char('R'), entries / 2);
            if (!rs.findFirst(Criteria::equals(QStringLiteral("Risk_Reference"), middleRef)) || rs.noMatch())
                die(QStringLiteral("cannot find the middle entry ") + middleRef);
            const qint64 key = rs.currentKey();
            // The key and the stored text are shared by all three sides, so the checked plain save
            // binds the value actually in the field.
            QString stored = rs.text(QStringLiteral("Risk_Description"));
            // Shared by all sides, so every save writes a new "Saved n" and no value is ever
            // written twice.
            int turn = 0;
            auto layer = [&] {
                rs.refresh(); // the plain runs wrote the field behind the set's back
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < saves; ++i) {
                    stored = QStringLiteral("Saved %1").arg(turn++);
                    if (!rs.setValue(QStringLiteral("Risk_Description"), stored) || !rs.update())
                        die(QStringLiteral("save: ") + rs.lastError());
                }
                return nowSeconds(t) / saves;
            };
            QSqlQuery write(conn);
            QSqlQuery checked(conn);
            QSqlQuery reread(conn);
            reread.setForwardOnly(true);
            const QString detail = dialect.quoteIdentifier(QStringLiteral("Detail"));
            const QString field = dialect.quoteIdentifier(QStringLiteral("Risk_Description"));
            // The checked UPDATE gets a third bound value, the text read before, for the dialect's
            // unchanged condition on the field.
            if (!write.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(detail, field))
                || !checked.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ? AND %3")
                                        .arg(detail, field, dialect.unchangedCondition(field, true)))
                || !reread.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(detail)))
                die(write.lastError().text());
            auto plain = [&] {
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < saves; ++i) {
                    stored = QStringLiteral("Saved %1").arg(turn++);
                    write.addBindValue(stored);
                    write.addBindValue(key);
                    reread.addBindValue(key);
                    if (!write.exec() || !reread.exec() || !reread.next())
                        die(QStringLiteral("plain save: ") + write.lastError().text());
                    reread.finish();
                }
                return nowSeconds(t) / saves;
            };
            PlainHistory plainHistory(*db, 1);
            auto plainChecked = [&] {
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < saves; ++i) {
                    const QString before = stored;
                    stored = QStringLiteral("Saved %1").arg(turn++);
                    checked.addBindValue(stored);
                    checked.addBindValue(key);
                    checked.addBindValue(before);
                    reread.addBindValue(key);
                    // Exactly one row must change: with a different value in the field the UPDATE
                    // matches no row, and the save fails.
                    bool ok = plainHistory.begin() && checked.exec() && checked.numRowsAffected() == 1;
                    checked.finish();
                    // The history line comes after the checked UPDATE and before COMMIT; the
                    // re-read runs after the commit.
                    ok = ok && plainHistory.append(key, QStringLiteral("Risk_Description"), before, stored)
                         && db->exec(QStringLiteral("COMMIT")) && reread.exec() && reread.next();
                    reread.finish();
                    if (!ok)
                        die(QStringLiteral("plain checked save: ") + db->lastError() + checked.lastError().text());
                }
                return nowSeconds(t) / saves;
            };
            const auto [l, p] = measure(layer, plain);
            const auto [lc, pc] = measure(layer, plainChecked);
            // Compares the layer with the unchecked plain save: l = 1.08 ms against p = 1.00 ms
            // gives 0.08, printed as 8.0%.
            checkOverhead = p > 0 ? l / p - 1 : 0;
            rows.push_back({QStringLiteral("save 1 changed field"),
                            QStringLiteral("UPDATE ... WHERE rowid = ?; SELECT * WHERE rowid = ? (no check, no history)"), l,
                            p, 0});
            rows.push_back({QStringLiteral("  the same work"),
                            QStringLiteral("BEGIN, lock and last hash; UPDATE ... AND field unchanged; history line; "
                                           "COMMIT; SELECT *"),
                            lc, pc, onServer ? 20e-3 : 5e-3});
        }
    }

    benchIndexedSearch(*db, onServer, measure, rows);

    // A server is judged by a closer ratio: its plain SQL pays the same trips.
    const double ratioTarget = onServer ? 1.3 : 2.0;
    std::printf("%-26s %12s %12s %7s %10s %5s %6s   plain SQL equivalent\n", "operation", "layer", "plain SQL",
                "ratio", "target", "time", "ratio");
    for (const Row &r : rows) {
        // The ratio is 0 when the plain time is 0, so it never divides by zero.
        const double ratio = r.plain > 0 ? r.layer / r.plain : 0;
        // Only rows with a target get PASS or MISS, both for the time and for the ratio. For
        // example, 3 ms against 2 ms gives a ratio of 1.5: PASS on the file (≤ 2.0), MISS on the
        // server (> 1.3).
        const bool judged = r.target > 0;
        std::printf("%-26s %12s %12s %7.2f %10s %5s %6s   %s\n", qPrintable(r.operation), qPrintable(formatTime(r.layer)),
                    qPrintable(formatTime(r.plain)), ratio,
                    judged ? qPrintable(QStringLiteral("< ") + formatTime(r.target)) : "-",
                    judged ? (r.layer < r.target ? "PASS" : "MISS") : "-", judged ? (ratio <= ratioTarget ? "PASS" : "MISS") : "-",
                    qPrintable(r.plainWhat));
    }
    std::printf("\nTargets: the layer time below the target and the ratio layer / plain SQL at most %.1f.\n"
                "Step is the mean of 10000 alternating moveNext/movePrevious; add the mean of 50 adds; each figure\n"
                "the median of %d runs. Each plain SQL figure is the same work done in the same run, each statement\n"
                "prepared once; where the layer must write history lines (adds and saves), the plain SQL writes as\n"
                "many, under the same lock, in one INSERT.\n",
                ratioTarget, runs);
    // With --reads, checkOverhead was never measured and the index was never grown by adds, so
    // both closing reports are skipped.
    if (readsOnly)
        return 0;
    std::printf("The conflict check (each written field must still hold what was read) adds %.1f%% to a save of\n"
                "one changed field, against the save without it (target below 10%%: %s).\n",
                checkOverhead * 100, checkOverhead < 0.10 ? "PASS" : "MISS");
    // Last of all, because reportSearchIndexCost drops the index and rebuilds it.
    if (!db->searchIndex(QStringLiteral("Detail")).isEmpty()) {
        std::printf(onServer ? "Adding an entry keeps the search index (the server updates it in the add's transaction).\n"
                             : "Adding an entry keeps the search index (its triggers run in the add's transaction, in "
                               "both columns).\n");
        reportSearchIndexCost(*db, entries, onServer);
    }
    return 0;
}
