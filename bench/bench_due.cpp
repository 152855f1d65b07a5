// Times the What Is Due list over four full sections, beside its SELECTs run
// bare and beside the view filled with it; and a save of one field with its
// history line beside the same save without it. A report, not a test: it
// always exits with 0.
//
// Usage: bench_due [entries]   (or ALDMERE_BENCH_ENTRIES; default 100000)
//        ALDMERE_BENCH_RUNS sets the number of timed runs per figure (default 7).
//        ALDMERE_BENCH_DATA names a data directory to fill once and reuse.
//        ALDMERE_BENCH_ONLY=due times the list alone (for a profiler).
//        ALDMERE_BENCH_DONE_YEARS=N gives every entry, before its 3 actions
//        or courses, N years of done ones (3 a year), when the data is filled.

#include "benchdata.h"
#include "criteria.h"
#include "database.h"
#include "datadirectory.h"
#include "duelist.h"
#include "dueview.h"
#include "history.h"
#include "recordset.h"
#include "sections.h"
#include "sqlitedialect.h"
#include "starterdata.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace aldmere;
using namespace aldmere::bench;

namespace {

void run(Database &db, const QString &sql)
{
    if (!db.exec(sql))
        die(QStringLiteral("%1: %2").arg(sql.left(60), db.lastError()));
}

// A sortable date `spread` places apart from 60 days ago, by the row's ID: most
// dates lie ahead, a few within the horizon, a few past.
QString dateOf(const QString &idExpression, int salt)
{
    return QStringLiteral("strftime('%Y,%m,%d', 'now', '-60 days', '+' || ((%1 * %2) % 1100) || ' days')")
        .arg(idExpression)
        .arg(salt);
}

// Three actions (or courses) for every entry, nine in ten done; before them,
// three a year for `doneYears` years, all done, dated back from 60 days ago.
void addRecords(Database &db, const QString &table, const QString &entryTable, const QString &title,
                const QString &by, const QString &byDate, const QString &done, const QString &who, int doneYears)
{
    TransactionGuard t(db);
    for (int year = doneYears; year >= 1; --year) {
        for (int salt : {7, 13, 29}) {
            const QString date = QStringLiteral("strftime('%Y,%m,%d', 'now', '-60 days', '-' || (%1 + (ID * %2) % 365) "
                                                "|| ' days')")
                                     .arg(365 * (year - 1) + 1)
                                     .arg(salt);
            run(db, QStringLiteral("INSERT INTO %1 (ID, %2, %3, %4, %5) SELECT ID, 'Done ' || ID, %6, %7, "
                                   "'01,Jan,2020' FROM %8")
                        .arg(table, title, by, byDate, done, who, date, entryTable));
        }
    }
    for (int salt : {7, 13, 29}) {
        run(db, QStringLiteral("INSERT INTO %1 (ID, %2, %3, %4, %5) SELECT ID, 'Task ' || ID, %6, %7, "
                               "CASE WHEN (ID + %8) % 10 = 0 THEN '' ELSE '01,Jan,2020' END FROM %9")
                    .arg(table, title, by, byDate, done, who, dateOf(QStringLiteral("ID"), salt))
                    .arg(salt)
                    .arg(entryTable));
    }
    if (!t.commit())
        die(db.lastError());
}

// Medians of the wall time and of this process's processor time: on a
// machine that other work shares, the second is what the list itself costs.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

template <typename Once>
Timing timed(int runs, Once once)
{
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const std::clock_t started = std::clock();
        once();
        cpus.push_back(double(std::clock() - started) / CLOCKS_PER_SEC);
        walls.push_back(nowSeconds(t));
    }
    return {median(walls), median(cpus)};
}

void report(const char *what, const Timing &t, const QString &note)
{
    std::printf("%-34s %10s   processor %10s   %s\n", what, qPrintable(formatTime(t.wall)),
                qPrintable(formatTime(t.cpu)), qPrintable(note));
}

// Each of the list's SELECTs with the connection of its file, the files
// opened as the list opens them.
void forEachSelect(const QString &dataDir, const std::function<void(Database &db, const DueSelect &select)> &run)
{
    QString error;
    // The first SELECT reads the Human file; the dialect is that of every file.
    DbFile openFile = DbFile::Human;
    auto db = DataDirectory(dataDir).open(openFile, Database::Mode::ReadOnly, &error);
    if (!db)
        die(error);
    for (const DueSelect &select : dueSelects(db->dialect())) {
        if (openFile != select.file) {
            db = DataDirectory(dataDir).open(select.file, Database::Mode::ReadOnly, &error);
            if (!db)
                die(error);
            openFile = select.file;
        }
        run(*db, select);
    }
}

// The list's own SELECTs with nothing done with their rows but stepping
// through them: what the engine and its driver cost, below which no
// building of lines can go.
qsizetype bareSelects(const QString &dataDir)
{
    const QString until = QDate::currentDate().addDays(30).toString(QStringLiteral("yyyy,MM,dd"));
    qsizetype rows = 0;
    forEachSelect(dataDir, [&](Database &db, const DueSelect &select) {
        QSqlQuery q(db.connection());
        q.setForwardOnly(true);
        if (!q.prepare(select.sql))
            die(q.lastError().text());
        q.addBindValue(until);
        if (!q.exec())
            die(q.lastError().text());
        while (q.next())
            ++rows;
    });
    return rows;
}

// The same SELECTs stepped bare through the engine's own statements, each
// column of each row read as the engine hands it out (its UTF-8 text, its
// number) and nothing made of it: the floor of any way of reading them.
qsizetype steppedSelects(const QString &dataDir)
{
    const QByteArray until = QDate::currentDate().addDays(30).toString(QStringLiteral("yyyy,MM,dd")).toUtf8();
    qsizetype rows = 0;
    std::size_t bytes = 0;
    forEachSelect(dataDir, [&](Database &db, const DueSelect &select) {
        sqlite3 *connection = SqliteDialect::handleOf(db.connection());
        if (!connection)
            die(QStringLiteral("not a SQLite file"));
        sqlite3_stmt *statement = nullptr;
        const QByteArray sql = select.sql.toUtf8();
        if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            die(QString::fromUtf8(sqlite3_errmsg(connection)));
        sqlite3_bind_text(statement, 1, until.constData(), int(until.size()), SQLITE_STATIC);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_INTEGER)
                    bytes += std::size_t(sqlite3_column_int64(statement, c) & 1);
                else if (sqlite3_column_text(statement, c))
                    bytes += std::size_t(sqlite3_column_bytes(statement, c));
            }
        }
        sqlite3_finalize(statement);
    });
    static std::atomic<std::size_t> kept;
    kept.store(bytes, std::memory_order_relaxed); // so that the reads are not left out
    return rows;
}

QList<DueItem> dueItems(const QString &dataDir)
{
    QString error;
    auto items = readDueItems(DataDirectory(dataDir), QDate::currentDate(), 30, &error);
    if (!items)
        die(error);
    return std::move(*items);
}

// Saves of one changed field through a record set with conflict checks, as
// the views save: the checked UPDATE, its history line and the re-read.
double timeSaves(Database &db, int saves, int runs)
{
    Recordset rs(db);
    rs.setCheckConflicts(true);
    if (!rs.open(QStringLiteral("Detail"), Criteria::equals(QStringLiteral("ID"), 5)) || !rs.hasCurrent())
        die(QStringLiteral("no entry 5: ") + rs.lastError());
    std::vector<double> times;
    int turn = 0;
    for (int r = 0; r < runs; ++r) {
        rs.refresh();
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < saves; ++i) {
            if (!rs.setValue(QStringLiteral("Risk_Description"), QStringLiteral("Saved %1").arg(turn++)) || !rs.update())
                die(QStringLiteral("save: ") + rs.lastError());
        }
        times.push_back(nowSeconds(t) / saves);
    }
    return median(times);
}

// The same save without a history: the checked UPDATE and the re-read, as
// the record set wrote before it kept one.
double timePlainSaves(Database &db, int saves, int runs)
{
    QSqlQuery write(db.connection());
    QSqlQuery reread(db.connection());
    reread.setForwardOnly(true);
    if (!write.prepare(QStringLiteral("UPDATE \"Detail\" SET \"Risk_Description\" = ? WHERE rowid = ? AND "
                                      "\"Risk_Description\" IS ? COLLATE BINARY"))
        || !reread.prepare(QStringLiteral("SELECT * FROM \"Detail\" WHERE rowid = ?")))
        die(write.lastError().text());
    const qint64 key = db.scalar(QStringLiteral("SELECT rowid FROM Detail WHERE ID = 5")).value_or(0).toLongLong();
    QString stored = db.scalar(QStringLiteral("SELECT Risk_Description FROM Detail WHERE ID = 5")).value_or(QString()).toString();
    std::vector<double> times;
    int turn = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < saves; ++i) {
            const QString value = QStringLiteral("Plain %1").arg(turn++);
            write.addBindValue(value);
            write.addBindValue(key);
            write.addBindValue(stored);
            reread.addBindValue(key);
            if (!write.exec() || write.numRowsAffected() != 1 || !reread.exec() || !reread.next())
                die(QStringLiteral("plain save: ") + write.lastError().text());
            reread.finish();
            stored = value;
        }
        times.push_back(nowSeconds(t) / saves);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = entriesWanted(argc, argv);
    const int runs = runsWanted(7);
    const int doneYears = qBound(0, qEnvironmentVariableIntValue("ALDMERE_BENCH_DONE_YEARS"), 50);

    QTemporaryDir tmp;
    if (!tmp.isValid())
        die(QStringLiteral("no temporary directory"));
    const QString keptData = qEnvironmentVariable("ALDMERE_BENCH_DATA");
    const QString dataDir = keptData.isEmpty() ? tmp.path() + QStringLiteral("/data") : QDir(keptData).absolutePath();
    const DataDirectory dir(dataDir);
    QString error;
    if (dir.state() != DataDirectory::State::AllFiles && !StarterData::create(dataDir, &error))
        die(QStringLiteral("starter data: ") + error);

    QElapsedTimer timer;
    timer.start();
    for (const SectionInfo &s : allSections()) {
        const auto db = dir.open(s.file, Database::Mode::ReadWrite, &error);
        if (!db)
            die(error);
        const qint64 before = db->count(s.entryTable).value_or(0);
        fill(*db, s.section, total);
        if (before >= total)
            continue; // a kept data directory, dated and with its records already
        switch (s.section) {
        case Section::Human:
            run(*db, QStringLiteral("UPDATE Details SET Assessed_Next_ = ") + dateOf(QStringLiteral("ID"), 3));
            addRecords(*db, QStringLiteral("Training"), QStringLiteral("Details"), QStringLiteral("Training_Course_Title"),
                       QStringLiteral("Training_Required"), QStringLiteral("Trained_By_Date_"),
                       QStringLiteral("Training_Date_Completed"), QStringLiteral("''"), doneYears);
            break;
        case Section::Risk:
            run(*db, QStringLiteral("UPDATE Detail SET Assessed_Next_ = ") + dateOf(QStringLiteral("ID"), 3));
            addRecords(*db, QStringLiteral("Action"), QStringLiteral("Detail"), QStringLiteral("Action_Title"),
                       QStringLiteral("Action_By"), QStringLiteral("Action_By_Date_"),
                       QStringLiteral("Action_Date_Completed"), QStringLiteral("Assessed_By"), doneYears);
            break;
        case Section::COSHH:
            run(*db, QStringLiteral("UPDATE Details SET Next_Review_Date_ = ") + dateOf(QStringLiteral("ID"), 3));
            break;
        case Section::Event:
            addRecords(*db, QStringLiteral("Action"), QStringLiteral("Details"), QStringLiteral("Action_Title"),
                       QStringLiteral("Action_By"), QStringLiteral("Action_By_Date_"),
                       QStringLiteral("Action_Date_Completed"), QStringLiteral("Reporters_Name"), doneYears);
            break;
        }
        run(*db, QStringLiteral("ANALYZE"));
    }
    std::printf("Entries per section: %d, 3 actions or courses each (9 in 10 done); dates from 60 days ago to 3 "
                "years ahead. Setup %s.\n",
                total, qPrintable(formatTime(nowSeconds(timer))));
    {
        // What the data holds, filled by this run or an earlier one.
        const auto risk = dir.open(DbFile::Risk, Database::Mode::ReadOnly, &error);
        if (!risk)
            die(error);
        const qint64 actions = risk->count(QStringLiteral("Action")).value_or(0);
        const qint64 open = risk->scalar(QStringLiteral("SELECT count(*) FROM Action WHERE Action_Date_Completed IS NULL "
                                                        "OR Action_Date_Completed = ''"))
                                .value_or(0)
                                .toLongLong();
        std::printf("Risk holds %lld actions, %lld of them not done.\n\n", actions, open);
    }

    qsizetype lines = 0, rows = 0;
    const Timing due = timed(runs, [&] { lines = dueItems(dataDir).size(); });
    // The notice after start-up: the same lines counted, not read.
    DueCounts counts;
    const Timing notice = timed(runs, [&] {
        const auto read = readDueCounts(DataDirectory(dataDir), QDate::currentDate(), 30, &error);
        if (!read)
            die(error);
        counts = *read;
    });
    const Timing bare = timed(runs, [&] { rows = bareSelects(dataDir); });
    qsizetype stepped = 0;
    const Timing floor = timed(runs, [&] { stepped = steppedSelects(dataDir); });
    // The view as Sections > What Is Due opens: the lines read, then its
    // model, column widths and list of people, then drawn once.
    const Timing shown = timed(runs, [&] {
        DueView view;
        view.setItems(dueItems(dataDir), 30);
        view.resize(1100, 600);
        if (view.grab().isNull())
            die(QStringLiteral("the view did not draw"));
    });
    // A filter on the filled view, chosen and cleared again: the lines stay,
    // only which of them show changes.
    DueView filled;
    filled.setItems(dueItems(dataDir), 30);
    int filteredRows = 0;
    const Timing filtered = timed(runs, [&] {
        filled.setSectionFilter(QStringLiteral("Risk"));
        filteredRows = filled.visibleRowCount();
        filled.setSectionFilter({});
    });
    report("What Is Due, 30 days, 4 sections", due,
           QStringLiteral("target < 100 ms  %1   (%2 lines)").arg(due.wall < 0.1 ? "PASS" : "MISS").arg(lines));
    report("  counted for the notice", notice, dueSummary(counts, 30));
    report("  its SELECTs through QSqlQuery", bare, QStringLiteral("(%1 rows stepped through, the files opened alike)").arg(rows));
    report("  stepped bare through sqlite3", floor, QStringLiteral("(%1 rows, each column read, nothing made of them)").arg(stepped));
    report("  read, put in the view, drawn", shown, QString());
    report("  Risk only, then all again", filtered, QStringLiteral("(%1 lines of Risk)").arg(filteredRows));
    std::fflush(stdout);

    if (qEnvironmentVariable("ALDMERE_BENCH_ONLY") == QLatin1String("due"))
        return 0;
    const auto risk = dir.open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    if (!risk)
        die(error);
    const int saves = 100;
    const double withHistory = timeSaves(*risk, saves, runs);
    const double without = timePlainSaves(*risk, saves, runs);
    const double ratio = without > 0 ? withHistory / without : 0;
    std::printf("%-34s %10s   without history %s   ratio %.2f, target <= 1.30  %s\n", "save 1 field with history",
                qPrintable(formatTime(withHistory)), qPrintable(formatTime(without)), ratio,
                ratio <= 1.3 ? "PASS" : "MISS");

    // An entry with 1,000 history lines, read newest first.
    {
        Recordset rs(*risk);
        if (!rs.open(QStringLiteral("Detail"), Criteria::equals(QStringLiteral("ID"), 7)) || !rs.hasCurrent())
            die(rs.lastError());
        TransactionGuard t(*risk);
        for (int i = 0; i < 1000; ++i) {
            if (!rs.setValue(QStringLiteral("Risk_Description"), QStringLiteral("Line %1").arg(i)) || !rs.update())
                die(rs.lastError());
        }
        if (!t.commit())
            die(risk->lastError());
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer2;
            timer2.start();
            const auto lines2 = history::entryLines(*risk, 7, &error);
            if (!lines2 || lines2->size() < 1000)
                die(QStringLiteral("history of entry 7: ") + error);
            times.push_back(nowSeconds(timer2));
        }
        const double read = median(times);
        std::printf("%-34s %10s   target < 50 ms  %s\n", "history of an entry, 1,000 lines", qPrintable(formatTime(read)),
                    read < 0.05 ? "PASS" : "MISS");
    }
    return 0;
}
