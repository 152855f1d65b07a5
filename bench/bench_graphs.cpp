// Times the graphs program's counts and drawing at full size: twelve Like
// lines over the Event entries (a field of a dozen values, and one where every
// value differs), and a render of the counted graph to PNG.
// A report, not a test: it always exits with 0.
//
// Usage: bench_graphs [entries]   (default 100000; ALDMERE_BENCH_RUNS runs per figure, default 7)

#include "chartgraphcontrol.h"
#include "database.h"
#include "datadirectory.h"
#include "graphcounter.h"
#include "graphdrawing.h"
#include "starterdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace aldmere;

namespace {

const char *const kCategories[] = {"Slip",       "Trip",    "Fall from height", "Fire",
                                   "Electrical", "Vehicle", "Lifting",          "Chemical spill",
                                   "Burn",       "Cut",     "Near miss",        "Struck by object"};

double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    const int runs =
        qEnvironmentVariableIsSet("ALDMERE_BENCH_RUNS") ? qEnvironmentVariableIntValue("ALDMERE_BENCH_RUNS") : 7;

    QTemporaryDir dir;
    QString error;
    if (!StarterData::create(dir.path(), &error)) {
        std::printf("cannot make the data set: %s\n", qPrintable(error));
        return 0;
    }
    {
        auto db = DataDirectory(dir.path()).open(DbFile::Event, Database::Mode::ReadWrite, &error);
        db->beginTransaction();
        for (int i = 0; i < entries; ++i) {
            db->exec(QStringLiteral("INSERT INTO Details (Event_Reference, Event_Category, Description_of_Event) "
                                    "VALUES (?, ?, ?)"),
                     {QStringLiteral("E%1").arg(i + 2, 12, 10, QLatin1Char('0')),
                      QString::fromLatin1(kCategories[i % 12]),
                      QStringLiteral("Event %1 during the %2 shift").arg(i).arg(i % 3 ? "day" : "night")});
        }
        db->commit();
    }

    GraphDefinition d = GraphDefinition::blank(Section::Event);
    d.title = QStringLiteral("Events by category");
    d.horizontalTitle = QStringLiteral("Category");
    d.verticalTitle = QStringLiteral("Events");
    for (int i = 0; i < GraphDefinition::lineCount; ++i) {
        d.lines[i].field = QStringLiteral("Event_Category");
        d.lines[i].matchText = QString::fromLatin1(kCategories[i]).left(4);
        d.lines[i].legend = QString::fromLatin1(kCategories[i]);
    }

    const GraphCounter counter(dir.path());
    GraphCounter::Result result;
    const double countMs = medianMs(runs, [&] { result = counter.count(d); });
    std::printf("twelve Like lines over %d Event entries: %.1f ms (median of %d; goal 150 ms)%s\n", entries, countMs,
                runs, result.ok() ? "" : " FAILED");

    // Every description differs, so no value's match is remembered for the next row.
    GraphDefinition unique = d;
    const char *const kWords[] = {"day", "night", "shift", "0", "1", "2", "3", "4", "5", "6", "7", "8"};
    for (int i = 0; i < GraphDefinition::lineCount; ++i) {
        unique.lines[i].field = QStringLiteral("Description_of_Event");
        unique.lines[i].matchText = QString::fromLatin1(kWords[i]);
    }
    GraphCounter::Result uniqueResult;
    const double uniqueMs = medianMs(runs, [&] { uniqueResult = counter.count(unique); });
    std::printf("twelve Like lines over %d distinct descriptions: %.1f ms (median of %d)%s\n", entries, uniqueMs, runs,
                uniqueResult.ok() ? "" : " FAILED");

    ChartGraphControl control;
    const QString png = dir.filePath(QStringLiteral("graph.png"));
    const double renderMs = medianMs(runs, [&] {
        drawGraph(control, d, result.counts, DisplaySettings());
        control.saveTo(png, QSize(1000, 700), &error);
    });
    std::printf("render of the 3D bar graph to PNG: %.1f ms (median of %d; goal 300 ms)\n", renderMs, runs);
    return 0;
}
