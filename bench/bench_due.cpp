// Times the What Is Due list over four full sections, and a save of one field
// with its history line beside the same save without it. A report, not a
// test: it always exits with 0.
//
// Usage: bench_due [entries]   (or ALDMERE_BENCH_ENTRIES; default 100000)
//        ALDMERE_BENCH_RUNS sets the number of timed runs per figure (default 7).

#include "benchdata.h"
#include "criteria.h"
#include "database.h"
#include "datadirectory.h"
#include "duelist.h"
#include "history.h"
#include "recordset.h"
#include "sections.h"
#include "starterdata.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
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

// Three actions (or courses) for every entry, nine in ten done.
void addRecords(Database &db, const QString &table, const QString &entryTable, const QString &title,
                const QString &by, const QString &byDate, const QString &done, const QString &who)
{
    TransactionGuard t(db);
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

double timeDue(const QString &dataDir, int runs, qsizetype *count)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        QString error;
        const auto items = readDueItems(DataDirectory(dataDir), QDate::currentDate(), 30, &error);
        if (!items)
            die(error);
        times.push_back(nowSeconds(t));
        *count = items->size();
    }
    return median(times);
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
    QCoreApplication app(argc, argv);
    const int total = entriesWanted(argc, argv);
    const int runs = runsWanted(7);

    QTemporaryDir tmp;
    if (!tmp.isValid())
        die(QStringLiteral("no temporary directory"));
    const QString dataDir = tmp.path() + QStringLiteral("/data");
    QString error;
    if (!StarterData::create(dataDir, &error))
        die(QStringLiteral("starter data: ") + error);
    const DataDirectory dir(dataDir);

    QElapsedTimer timer;
    timer.start();
    for (const SectionInfo &s : allSections()) {
        const auto db = dir.open(s.file, Database::Mode::ReadWrite, &error);
        if (!db)
            die(error);
        fill(*db, s.section, total);
        switch (s.section) {
        case Section::Human:
            run(*db, QStringLiteral("UPDATE Details SET Assessed_Next_ = ") + dateOf(QStringLiteral("ID"), 3));
            addRecords(*db, QStringLiteral("Training"), QStringLiteral("Details"), QStringLiteral("Training_Course_Title"),
                       QStringLiteral("Training_Required"), QStringLiteral("Trained_By_Date_"),
                       QStringLiteral("Training_Date_Completed"), QStringLiteral("''"));
            break;
        case Section::Risk:
            run(*db, QStringLiteral("UPDATE Detail SET Assessed_Next_ = ") + dateOf(QStringLiteral("ID"), 3));
            addRecords(*db, QStringLiteral("Action"), QStringLiteral("Detail"), QStringLiteral("Action_Title"),
                       QStringLiteral("Action_By"), QStringLiteral("Action_By_Date_"),
                       QStringLiteral("Action_Date_Completed"), QStringLiteral("Assessed_By"));
            break;
        case Section::COSHH:
            run(*db, QStringLiteral("UPDATE Details SET Next_Review_Date_ = ") + dateOf(QStringLiteral("ID"), 3));
            break;
        case Section::Event:
            addRecords(*db, QStringLiteral("Action"), QStringLiteral("Details"), QStringLiteral("Action_Title"),
                       QStringLiteral("Action_By"), QStringLiteral("Action_By_Date_"),
                       QStringLiteral("Action_Date_Completed"), QStringLiteral("Reporters_Name"));
            break;
        }
        run(*db, QStringLiteral("ANALYZE"));
    }
    std::printf("Entries per section: %d, 3 actions or courses each (9 in 10 done); dates from 60 days ago to 3 "
                "years ahead. Setup %s.\n\n",
                total, qPrintable(formatTime(nowSeconds(timer))));

    qsizetype lines = 0;
    const double due = timeDue(dataDir, runs, &lines);
    std::printf("%-34s %10s   target < 100 ms  %s   (%lld lines)\n", "What Is Due, 30 days, 4 sections",
                qPrintable(formatTime(due)), due < 0.1 ? "PASS" : "MISS", static_cast<long long>(lines));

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
