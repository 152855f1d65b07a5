// Times the graphs program's counts and drawing at full size: twelve Like
// lines over the Event entries (a field of nine values with an index of its
// own, one where every value differs, one where each line finds an entry or
// two, and a field the search index does not cover), each beside its floor in
// plain SQL on the same file in the same run, and a render of the counted
// graph to PNG.
// A report, not a test: it always exits with 0.
//
// Usage: bench_graphs [--entries N]   (default 100000; ALDMERE_BENCH_RUNS runs per figure, default 7)

#include "benchdata.h"
#include "chartgraphcontrol.h"
#include "database.h"
#include "datadirectory.h"
#include "graphcounter.h"
#include "graphdrawing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace aldmere;
using namespace aldmere::bench;

namespace {

double medianSeconds(int runs, const std::function<void()> &work, double *cpuSeconds = nullptr)
{
    std::vector<double> times, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const std::clock_t c = std::clock();
        work();
        times.push_back(nowSeconds(t));
        cpu.push_back(double(std::clock() - c) / CLOCKS_PER_SEC);
    }
    if (cpuSeconds)
        *cpuSeconds = median(cpu);
    return median(times);
}

// One figure: twelve Like lines on one field of Details.
struct Figure {
    const char *what;
    QString field;
    QStringList texts;
    bool indexed; // the search index covers the field
    double target = 0; // seconds; 0 for a figure shown only to compare
    bool byValue = false; // the field has an index of its own
};

// Every row's field read by plain SQL, nothing matched: the floor of any pass.
void plainRead(const QSqlDatabase &conn, const Figure &f)
{
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT count(%1) FROM Details").arg(f.field)) || !q.next())
        die(QStringLiteral("plain read: ") + q.lastError().text());
}

// The twelve counts by plain SQL in one pass over the table, a Like each.
qint64 plainScan(const QSqlDatabase &conn, const Figure &f)
{
    QStringList columns;
    for (qsizetype i = 0; i < f.texts.size(); ++i)
        columns << QStringLiteral("count(CASE WHEN %1 LIKE ? THEN 1 END)").arg(f.field);
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM Details").arg(columns.join(QStringLiteral(", "))));
    for (const QString &t : f.texts)
        q.addBindValue(QLatin1Char('%') + t + QLatin1Char('%'));
    if (!q.exec() || !q.next())
        die(QStringLiteral("plain scan: ") + q.lastError().text());
    qint64 sum = 0;
    for (qsizetype i = 0; i < f.texts.size(); ++i)
        sum += q.value(int(i)).toLongLong();
    return sum;
}

// The twelve counts by plain SQL through the index, one statement a line: the
// index names the candidates (each trigram of the text), Like decides.
qint64 plainIndex(const QSqlDatabase &conn, const Figure &f)
{
    qint64 sum = 0;
    for (const QString &t : f.texts) {
        QStringList trigrams;
        for (qsizetype at = 0; at + 3 <= t.size(); at += 3)
            trigrams << QLatin1Char('"') + t.mid(at, 3) + QLatin1Char('"');
        if (t.size() % 3)
            trigrams << QLatin1Char('"') + t.right(3) + QLatin1Char('"');
        QSqlQuery q(conn);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT count(*) FROM Details WHERE ID IN "
                                 "(SELECT rowid FROM Search_Details WHERE Search_Details MATCH ?) AND %1 LIKE ?")
                      .arg(f.field));
        q.addBindValue(trigrams.join(QStringLiteral(" AND ")));
        q.addBindValue(QLatin1Char('%') + t + QLatin1Char('%'));
        if (!q.exec() || !q.next())
            die(QStringLiteral("plain index: ") + q.lastError().text());
        sum += q.value(0).toLongLong();
    }
    return sum;
}

// The twelve counts by plain SQL from the field's values, as its own index
// lists them with their rows: a Like each per value.
qint64 plainByValue(const QSqlDatabase &conn, const Figure &f)
{
    QStringList columns;
    for (qsizetype i = 0; i < f.texts.size(); ++i)
        columns << QStringLiteral("sum(CASE WHEN %1 LIKE ? THEN n ELSE 0 END)").arg(f.field);
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM (SELECT %2, count(*) AS n FROM Details GROUP BY %2)")
                  .arg(columns.join(QStringLiteral(", ")), f.field));
    for (const QString &t : f.texts)
        q.addBindValue(QLatin1Char('%') + t + QLatin1Char('%'));
    if (!q.exec() || !q.next())
        die(QStringLiteral("plain by value: ") + q.lastError().text());
    qint64 sum = 0;
    for (qsizetype i = 0; i < f.texts.size(); ++i)
        sum += q.value(int(i)).toLongLong();
    return sum;
}

GraphDefinition twelveLines(const Figure &f)
{
    GraphDefinition d = GraphDefinition::blank(Section::Event);
    d.title = QStringLiteral("Events");
    d.horizontalTitle = QString::fromLatin1(f.what);
    d.verticalTitle = QStringLiteral("Events");
    for (int i = 0; i < GraphDefinition::lineCount; ++i) {
        d.lines[i].field = f.field;
        d.lines[i].matchText = f.texts.at(i);
        d.lines[i].legend = f.texts.at(i);
    }
    return d;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int total = entriesWanted(argc, argv);
    const int runs = runsWanted(7);

    QTemporaryDir dir;
    if (!dir.isValid())
        die(QStringLiteral("no temporary directory"));
    const CachedData data = cachedDataSet(QStringLiteral("graphs"), total, {Section::Event}, dir.path());
    std::printf("Data set: %s %s, copied in %s   runs per figure: %d\n",
                qPrintable(QDir::toNativeSeparators(data.cache)),
                data.built ? qPrintable(QStringLiteral("built in ") + formatTime(data.buildSeconds)) : "(reused)",
                qPrintable(formatTime(data.copySeconds)), runs);
    QString error;
    const auto db = DataDirectory(data.directory).open(DbFile::Event, Database::Mode::ReadOnly, &error);
    if (!db)
        die(QStringLiteral("open Event: ") + error);
    const qint64 entries = db->scalar(QStringLiteral("SELECT count(*) FROM Details")).value_or(0).toLongLong();
    const QSqlDatabase conn = db->connection();

    QStringList references;
    for (int i = 1; i <= 12; ++i)
        references << QString::number(qint64(entries) * i / 13 + 1).rightJustified(7, QLatin1Char('0'));
    const std::vector<Figure> figures = {
        {"a field of nine values (Event_Category)", QStringLiteral("Event_Category"),
         {"Slip", "trip", "fall", "Struck", "moving", "Manual", "hazard", "height", "Near", "damage", "Fire",
          "danger"},
         true, 0.5, true},
        {"every value differs (Description_of_Event)", QStringLiteral("Description_of_Event"),
         {"pallets", "boilers", "ladders", "forklift", "chemicals", "cables", "warehouse", "canteen", "welding",
          "driving", "laboratory", "yard gate"},
         true},
        {"an entry or two a line (Event_Reference)", QStringLiteral("Event_Reference"), references, true},
        {"a field not indexed (Originators_Name)", QStringLiteral("Originators_Name"),
         {"Abbott", "Baird", "Cowan", "Dunmore", "Ellery", "Fairlie", "Gorman", "Hendry", "Irvine", "Jardine",
          "Kerr", "Lindsay"},
         false},
    };

    // The machine is shared: the processor time of a count tells its own work apart from waiting.
    const double openSeconds = medianSeconds(runs, [&] {
        QString e;
        DataDirectory(data.directory).open(DbFile::Event, Database::Mode::ReadOnly, &e);
    });
    const GraphCounter counter(data.directory);
    std::printf("Twelve Like lines over %lld Event entries, median of %d (each count opens the file: %s):\n",
                static_cast<long long>(entries), runs, qPrintable(formatTime(openSeconds)));
    std::printf("  %-44s %10s %10s   %s\n", "lines on", "counted", "(cpu)",
                "plain SQL: read the field, a Like each in one scan, index and Like[, by value]");
    GraphCounter::Result drawn;
    for (const Figure &f : figures) {
        const GraphDefinition d = twelveLines(f);
        GraphCounter::Result result;
        double cpu = 0;
        const double layer = medianSeconds(runs, [&] { result = counter.count(d); }, &cpu);
        qint64 sum = 0;
        for (qint64 c : std::as_const(result.counts))
            sum += c;
        qint64 plainSum = 0;
        const double read = medianSeconds(runs, [&] { plainRead(conn, f); });
        const double scan = medianSeconds(runs, [&] { plainSum = plainScan(conn, f); });
        const double index = f.indexed ? medianSeconds(runs, [&] { plainIndex(conn, f); }) : 0;
        qint64 byValueSum = plainSum;
        const double byValue = f.byValue ? medianSeconds(runs, [&] { byValueSum = plainByValue(conn, f); }) : 0;
        if (byValueSum != plainSum)
            die(QStringLiteral("plain SQL by value counts differ from the scan"));
        std::printf("  %-44s %10s %10s   %s, %s, %s%s %s%s\n", f.what, qPrintable(formatTime(layer)),
                    qPrintable(formatTime(cpu)), qPrintable(formatTime(read)), qPrintable(formatTime(scan)),
                    f.indexed ? qPrintable(formatTime(index)) : "none",
                    f.byValue ? qPrintable(QStringLiteral(", ") + formatTime(byValue)) : "",
                    f.target > 0 ? qPrintable(QStringLiteral("(goal %1)").arg(formatTime(f.target))) : "",
                    !result.ok() ? " FAILED" : sum != plainSum ? " COUNTS DIFFER FROM PLAIN SQL" : "");
        if (!drawn.ok() || drawn.counts.isEmpty())
            drawn = result;
    }

    ChartGraphControl control;
    const QString png = dir.filePath(QStringLiteral("graph.png"));
    const double renderSeconds = medianSeconds(runs, [&] {
        drawGraph(control, twelveLines(figures.front()), drawn.counts, DisplaySettings());
        control.saveTo(png, QSize(1000, 700), &error);
    });
    std::printf("Render of the 3D bar graph to PNG: %s (goal 300 ms)\n", qPrintable(formatTime(renderSeconds)));
    return 0;
}
