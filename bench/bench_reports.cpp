// Times the report engine on a large Risk register: "Risk General Listing" to
// PDF and to CSV over 10,000 entries, and the compiled selection formula with
// four "In" terms over 100,000 entries against the same SELECT written by hand.
// A report, not a test: it always exits with 0.
//
// Usage: bench_reports [entries]   (default 10000; ALDMERE_BENCH_RUNS sets the timed runs per figure, default 3)

#include "datadirectory.h"
#include "dialoghost.h"
#include "layoutreportengine.h"
#include "reportdata.h"
#include "reportlayout.h"
#include "starterdata.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

using namespace aldmere;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Processor time of the median run: the machine is shared, so the clock time
// also counts other people's work.
double lastCpuMs = 0;

double timeRuns(int runs, const std::function<void()> &work)
{
    std::vector<double> ms;
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const std::clock_t c = std::clock();
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        cpu.push_back(double(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC);
    }
    lastCpuMs = median(cpu);
    return median(ms);
}

void report(const char *what, double ms, double targetMs)
{
    std::printf("%-52s median %9.1f ms (cpu %9.1f ms)   target < %.0f ms   %s\n", what, ms, lastCpuMs, targetMs,
                ms < targetMs ? "ok" : "SLOW");
}

// `entries` Risk entries with their one-to-one rows, written in one go.
void fillRisk(const QString &dataDir, int first, int entries)
{
    QString error;
    auto db = DataDirectory(dataDir).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    if (!db)
        qFatal("%s", qPrintable(error));
    const char *const words[] = {"Forklift", "Ladder", "Boiler", "Scaffold", "Valve", "Pump", "Hoist", "Cable"};
    db->beginTransaction();
    QSqlQuery detail(db->connection()), one(db->connection());
    detail.prepare(QStringLiteral("INSERT INTO Detail (ID, Risk_Reference, Risk_Description, Type, Location_Area, "
                                  "Assessed_By) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int i = first; i < first + entries; ++i) {
        detail.addBindValue(i);
        detail.addBindValue(QStringLiteral("R%1").arg(i, 12, 10, QLatin1Char('0')));
        detail.addBindValue(QStringLiteral("%1 in yard %2").arg(QLatin1String(words[i % 8])).arg(i % 97));
        detail.addBindValue(QStringLiteral("Mechanical"));
        detail.addBindValue(QStringLiteral("Area %1").arg(i % 13));
        detail.addBindValue(QStringLiteral("Assessor %1").arg(i % 7));
        if (!detail.exec())
            qFatal("insert failed");
        for (const char *table : {"Hazard", "Risk_Tbl", "Notes"}) {
            one.exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (%2)").arg(QLatin1String(table)).arg(i));
        }
    }
    db->commit();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = std::max(1, qEnvironmentVariableIntValue("ALDMERE_BENCH_RUNS") ? qEnvironmentVariableIntValue("ALDMERE_BENCH_RUNS") : 3);

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int entries = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QString error;
    if (!StarterData::create(data, &error))
        qFatal("%s", qPrintable(error));
    fillRisk(data, 2, entries);
    ExecDialogHost dialogs;
    LayoutReportEngine engine(dialogs);
    ReportRequest request;
    request.reportFile = QDir(data).filePath(QStringLiteral("Risk002.rpt"));
    request.sortEntry = QStringLiteral("+{Detail.Risk_Reference}");
    request.titleText = QStringLiteral("Risk General Listing Report");
    request.destination = ReportDestination::PdfFile;
    request.outputFile = dir.filePath(QStringLiteral("out.pdf"));
    std::printf("%d entries\n", entries);
    report("Risk General Listing to PDF",
           timeRuns(runs, [&] { if (!engine.run(request, &error)) qFatal("%s", qPrintable(error)); }), 3000);
    request.destination = ReportDestination::CsvFile;
    request.outputFile = dir.filePath(QStringLiteral("out.csv"));
    report("Risk General Listing to CSV",
           timeRuns(runs, [&] { if (!engine.run(request, &error)) qFatal("%s", qPrintable(error)); }), 1000);

    fillRisk(data, entries + 2, 10 * entries - entries);
    const QString formula = QStringLiteral(
        "lowercase('fork') In lowercase({Detail.Risk_Description}) And lowercase('yard 1') In "
        "lowercase({Detail.Risk_Description}) And lowercase('area') In lowercase({Detail.Location_Area}) And "
        "lowercase('assessor') In lowercase({Detail.Assessed_By})");
    QFile file(request.reportFile);
    ReportLayout layout;
    const DatabaseDef *def = nullptr;
    if (!file.open(QIODevice::ReadOnly) || !parseLayout(file.readAll(), &layout, &error)
        || !resolveLayout(&layout, &def, &error))
        qFatal("%s", qPrintable(error));
    auto db = DataDirectory(data).open(DbFile::Risk, Database::Mode::ReadOnly, &error);
    int kept = 0;
    const double compiled = timeRuns(runs, [&] {
        ReportData rows;
        if (!fetchReportData(layout, *db, formula, request.sortEntry, &rows, &error))
            qFatal("%s", qPrintable(error));
        kept = int(rows.rows.size());
    });
    report("Four In terms over ten times the entries, compiled", compiled, 300);
    // The same records asked for by hand, as the baseline.
    const QString direct = QStringLiteral(
        "SELECT Detail.ID, Detail.Risk_Reference, Detail.Risk_Description, Detail.Type, Detail.Location_Area, "
        "Detail.Assessed_By, Detail.Assessed_Date, Detail.Assessed_Next FROM Detail "
        "LEFT JOIN Hazard ON Hazard.ID = Detail.ID LEFT JOIN Risk_Tbl ON Risk_Tbl.ID = Detail.ID "
        "LEFT JOIN Notes ON Notes.ID = Detail.ID WHERE Detail.Risk_Description LIKE '%fork%' AND "
        "Detail.Risk_Description LIKE '%yard 1%' AND Detail.Location_Area LIKE '%area%' AND "
        "Detail.Assessed_By LIKE '%assessor%' ORDER BY Detail.Risk_Reference");
    int directKept = 0;
    const double plain = timeRuns(runs, [&] {
        QSqlQuery q(db->connection());
        q.setForwardOnly(true);
        q.exec(direct);
        directKept = 0;
        while (q.next()) {
            for (int c = 0; c < 8; ++c)
                q.value(c).toString();
            ++directKept;
        }
    });
    report("The same SELECT run directly", plain, 300);
    std::printf("records kept: %d (direct %d); ratio compiled / direct: %.2f\n", kept, directKept, compiled / plain);
    return 0;
}
