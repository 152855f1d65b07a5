// Times the report engine beside the plain SELECT each report runs, in one
// process and one run, and prints each ratio (ours / SELECT):
//   - the Risk General Listing and the Risk Action Status Report over 10,000
//     entries, to PDF and to CSV;
//   - the listing over 100,000 entries to PDF, the first page of its preview
//     (and when the preview has counted every page),
//     and the action report over 100,000 entries to PDF, with the peak memory
//     of the process after each (getrusage);
//   - the compiled selection formula with four "In" terms against the same
//     SELECT written by hand.
// A report, not a test: it always exits with 0.
//
// Usage: bench_reports [entries]   (default 10000; the large figures use ten times as many)

#include "datadirectory.h"
#include "dialoghost.h"
#include "layoutreportengine.h"
#include "reportdata.h"
#include "reportlayout.h"
#include "reportpreview.h"
#include "starterdata.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

using namespace aldmere;

namespace {

// Processor time of the last timeMs(): the machine is shared, so the clock
// time also counts other people's work; the ratios use processor time.
double lastCpuMs = 0;

// Runs the work once and measures it two ways: wall time from QElapsedTimer, which is returned,
// and processor time from std::clock, which is left in lastCpuMs. A caller must read lastCpuMs
// through timed() before the next timeMs call overwrites it.
double timeMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    const std::clock_t c = std::clock();
    t.start();
    work();
    // std::clock counts processor time for the whole process, not only this thread. For example, a
    // difference of 2,500,000 ticks at the POSIX CLOCKS_PER_SEC of 1,000,000 gives 2500 ms.
    lastCpuMs = double(std::clock() - c) * 1000.0 / CLOCKS_PER_SEC;
    return double(t.nsecsElapsed()) / 1e6;
}

// One measurement: wall time and processor time, both in milliseconds.
struct Timing {
    double ms;
    double cpuMs;
};

// Meant to be called as timed(timeMs(...)). The argument is evaluated before the body runs, so
// lastCpuMs here belongs to that same call.
Timing timed(double ms)
{
    return {ms, lastCpuMs};
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the peak resident size so far, and it never falls. Each later reading therefore
    // includes every earlier report. For example, 153,600 KB prints as 150.0 MB.
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void baseline(const char *what, Timing t)
{
    std::printf("%-52s %9.1f ms (cpu %9.1f ms)\n", what, t.ms, t.cpuMs);
}

void line(const char *what, Timing t, Timing select, double targetRatio)
{
    // Compares processor times only. The 0.001 floor stops a SELECT whose clock reading rounds to
    // zero from dividing by zero. For example, 450 ms over 50 ms gives 9.00, which is "ok" against
    // a target of 10.
    const double ratio = t.cpuMs / std::max(select.cpuMs, 0.001);
    std::printf("%-52s %9.1f ms (cpu %9.1f ms)   ratio %6.2f   target <= %4.1f   %s\n", what, t.ms, t.cpuMs, ratio,
                targetRatio, ratio <= targetRatio ? "ok" : "SLOW");
}

// Entries first ... first + count - 1 of the Risk register with their
// one-to-one rows, and i % 3 actions each, written in one go.
void fillRisk(const QString &dataDir, int first, int count)
{
    QString error;
    // Opened read-write. Any failure ends the whole benchmark, because later figures would mean
    // nothing without the data.
    auto db = DataDirectory(dataDir).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    if (!db)
        qFatal("%s", qPrintable(error));
    const char *const words[] = {"Forklift", "Ladder", "Boiler", "Scaffold", "Valve", "Pump", "Hoist", "Cable"};
    // All inserts share one transaction, committed once at the end, instead of one commit per row.
    db->beginTransaction();
    QSqlQuery detail(db->connection()), one(db->connection()), action(db->connection());
    detail.prepare(QStringLiteral("INSERT INTO Detail (ID, Risk_Reference, Risk_Description, Type, Location_Area, "
                                  "Assessed_By, Assessed_Date, Assessed_Date_) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    action.prepare(QStringLiteral("INSERT INTO Action (ID, Action_Title, Action_By, Action_By_Date, Action_Status) "
                                  "VALUES (?, ?, ?, ?, ?)"));
    // IDs run from first to first + count - 1. With first 2 and count 10,000 that is 2 to 10,001.
    for (int i = first; i < first + count; ++i) {
        detail.addBindValue(i);
        // Zero-padded to 12 digits so that ordering the text matches numeric order, e.g.
        // R000000000002 sorts before R000000000010.
        detail.addBindValue(QStringLiteral("R%1").arg(i, 12, 10, QLatin1Char('0')));
        // The word cycles with i % 8 and the yard with i % 97. This lets the later "fork" and
        // "yard 1" terms match only some entries, e.g. i = 8 gives "Forklift in yard 8".
        QString description = QStringLiteral("%1 in yard %2").arg(QLatin1String(words[i % 8])).arg(i % 97);
        if (i % 5 == 0)
            description += QStringLiteral(", with a longer description of the hazard that wraps in its column");
        detail.addBindValue(description);
        detail.addBindValue(QStringLiteral("Mechanical"));
        detail.addBindValue(QStringLiteral("Area %1").arg(i % 13));
        detail.addBindValue(QStringLiteral("Assessor %1").arg(i % 7));
        // The same date is stored in two text forms, one for each column.
        detail.addBindValue(QStringLiteral("16,Mar,2015"));
        detail.addBindValue(QStringLiteral("2015,03,16"));
        if (!detail.exec())
            qFatal("insert failed");
        // Each one-to-one table gets a row holding only the ID, so the reports' LEFT JOINs find a
        // partner for every entry.
        for (const char *table : {"Hazard", "Risk_Tbl", "Notes"})
            one.exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (%2)").arg(QLatin1String(table)).arg(i));
        // Gives i % 3 actions per entry: i = 2 gets two, i = 3 gets none, i = 4 gets one. The
        // inner JOIN on Action therefore leaves out every third entry.
        for (int a = 1; a <= i % 3; ++a) {
            action.addBindValue(i);
            action.addBindValue(QStringLiteral("Fit guard %1 to %2").arg(a).arg(QLatin1String(words[(i + a) % 8])));
            action.addBindValue(QStringLiteral("Fitter %1").arg(i % 11));
            action.addBindValue(QStringLiteral("28,Sep,2026"));
            action.addBindValue(QStringLiteral("Open"));
            if (!action.exec())
                qFatal("insert failed");
        }
    }
    db->commit();
}

// The report's own SELECT, run plainly: every value read as text and written
// to a file, as a command-line SQL shell would.
Timing selectTime(const QString &dataDir, const QString &sql, const QString &out)
{
    QString error;
    // The database is opened before timing starts, so only the query, the conversion to text and
    // the file writing are measured.
    auto db = DataDirectory(dataDir).open(DbFile::Risk, Database::Mode::ReadOnly, &error);
    if (!db)
        qFatal("%s", qPrintable(error));
    const double ms = timeMs([&] {
        QFile file(out);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(out));
        QSqlQuery q(db->connection());
        // Forward-only, so the driver does not keep rows that were already read.
        q.setForwardOnly(true);
        if (!q.exec(sql))
            qFatal("select failed");
        const int columns = q.record().count();
        QByteArray buffer;
        while (q.next()) {
            for (int c = 0; c < columns; ++c) {
                if (c)
                    buffer += '|';
                buffer += q.value(c).toString().toUtf8();
            }
            buffer += '\n';
            // Output is written out in pieces of about 64 KiB instead of once per row or all at
            // the end.
            if (buffer.size() > 65536) {
                file.write(buffer);
                buffer.clear();
            }
        }
        file.write(buffer);
    });
    return timed(ms);
}

// Same columns, joins and ordering as the listing report's own query, so the two sides do the same
// database work.
const QString listingSql = QStringLiteral(
    "SELECT Detail.ID, Detail.Risk_Reference, Detail.Risk_Description, Detail.Type, Detail.Location_Area, "
    "Detail.Assessed_By, Detail.Assessed_Date, Detail.Assessed_Next FROM Detail "
    "LEFT JOIN Hazard ON Hazard.ID = Detail.ID LEFT JOIN Risk_Tbl ON Risk_Tbl.ID = Detail.ID "
    "LEFT JOIN Notes ON Notes.ID = Detail.ID ORDER BY Detail.Risk_Reference, Detail.Risk_Reference, Detail.ID");
// An inner JOIN on Action, so only entries that have actions appear, one row per action.
const QString actionsSql = QStringLiteral(
    "SELECT Detail.ID, Detail.Risk_Reference, Detail.Risk_Description, Action.Action_Title, Action.Action_By, "
    "Action.Action_By_Date, Action.Action_Status, Action.Action_Date_Completed FROM Detail "
    "LEFT JOIN Hazard ON Hazard.ID = Detail.ID LEFT JOIN Risk_Tbl ON Risk_Tbl.ID = Detail.ID "
    "LEFT JOIN Notes ON Notes.ID = Detail.ID JOIN Action ON Action.ID = Detail.ID "
    "ORDER BY Detail.Risk_Reference, Detail.Risk_Reference, Detail.ID, Action.ID1");

} // namespace

int main(int argc, char *argv[])
{
    // Must be set before QApplication is built, so the preview window can be shown and grabbed
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Line-buffered, so each result appears as soon as its line is printed during a long run.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // atoi gives 0 for text that is not a number, which the floor raises to 10 entries.
    const int entries = argc > 1 ? std::max(10, std::atoi(argv[1])) : 10000;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QString error;
    if (!StarterData::create(data, &error))
        qFatal("%s", qPrintable(error));
    // Starts at ID 2. The second fill continues straight after the last ID written here.
    fillRisk(data, 2, entries);

    ExecDialogHost dialogs;
    LayoutReportEngine engine(dialogs);
    engine.setProgress({});
    // Every engine run uses the same sort and title, and only the layout, destination and output
    // file change. Errors are fatal so a failed run is never reported as a fast one.
    auto run = [&](const QString &layout, ReportDestination to, const QString &out) {
        ReportRequest r;
        r.reportFile = QDir(data).filePath(layout);
        r.sortEntry = QStringLiteral("+{Detail.Risk_Reference}");
        r.titleText = QStringLiteral("Risk Report");
        r.destination = to;
        r.outputFile = dir.filePath(out);
        return timed(timeMs([&] {
            if (!engine.run(r, &error))
                qFatal("%s", qPrintable(error));
        }));
    };

    std::printf("%d entries (one run each; ratio = ours / the plain SELECT written to a file, in processor time)\n",
                entries);
    struct Measured {
        const char *name;
        const char *layout;
        const QString &sql;
        const char *file;
    };
    // Targets are in processor time: PDF may take up to ten times the plain SELECT, CSV up to
    // twice.
    for (const Measured &m : {Measured{"Risk General Listing", "Risk002.rpt", listingSql, "listing"},
                              Measured{"Risk Action Status Report", "Risk003.rpt", actionsSql, "actions"}}) {
        const QString name = QString::fromLatin1(m.name);
        // select.txt is overwritten by each baseline, since only the time matters.
        const Timing select = selectTime(data, m.sql, dir.filePath(QStringLiteral("select.txt")));
        baseline(qPrintable(name + QStringLiteral(": its SELECT")), select);
        line(qPrintable(name + QStringLiteral(" to PDF")),
             run(QString::fromLatin1(m.layout), ReportDestination::PdfFile, QString::fromLatin1(m.file) + QStringLiteral(".pdf")),
             select, 10);
        line(qPrintable(name + QStringLiteral(" to CSV")),
             run(QString::fromLatin1(m.layout), ReportDestination::CsvFile, QString::fromLatin1(m.file) + QStringLiteral(".csv")),
             select, 2);
    }

    // Adds 9 × entries more rows from entries + 2. For 10,000 that is IDs 10,002 to 100,001,
    // giving 100,000 in all.
    fillRisk(data, entries + 2, 10 * entries - entries);
    std::printf("%d entries\n", 10 * entries);
    const Timing bigSelect = selectTime(data, listingSql, dir.filePath(QStringLiteral("select.txt")));
    baseline("Risk General Listing: its SELECT", bigSelect);
    // Taken before the large PDF, so the next reading shows how far that report raised the peak.
    std::printf("%-52s %9.1f MB\n", "peak memory before the large reports", peakMb());
    line("Risk General Listing to PDF",
         run(QStringLiteral("Risk002.rpt"), ReportDestination::PdfFile, QStringLiteral("big.pdf")), bigSelect, 10);
    std::printf("%-52s %9.1f MB   target <= 150\n", "peak memory after it", peakMb());

    // The preview: from Print to its first page painted.
    {
        ScriptedDialogHost previewHost;
        LayoutReportEngine previewEngine(previewHost);
        previewEngine.setProgress({});
        QElapsedTimer t;
        double firstPageMs = 0;
        double countedMs = 0;
        // This callback runs inside previewEngine.run, once the preview dialog is up. t was
        // started just before run, so both times include building the report.
        previewHost.then([&](QDialog &dialog) {
            dialog.show();
            dialog.grab(); // paints the page shown
            firstPageMs = double(t.nsecsElapsed()) / 1e6;
            // The rest is counted between the window's events.
            if (auto *preview = qobject_cast<ReportPreview *>(&dialog)) {
                // Keeps handling events until the preview says it has finished counting pages,
                // because the counting is done between events.
                while (preview->counting())
                    QCoreApplication::processEvents();
            }
            countedMs = double(t.nsecsElapsed()) / 1e6;
            // The value handed back for the dialog, so run returns once both times are taken.
            return 0;
        });
        ReportRequest r;
        r.reportFile = QDir(data).filePath(QStringLiteral("Risk002.rpt"));
        r.sortEntry = QStringLiteral("+{Detail.Risk_Reference}");
        r.titleText = QStringLiteral("Risk Report");
        r.destination = ReportDestination::Window;
        t.start();
        if (!previewEngine.run(r, &error))
            qFatal("%s", qPrintable(error));
        std::printf("%-52s %9.1f ms   target <= 1000   %s\n", "Risk General Listing preview: first page shown",
                    firstPageMs, firstPageMs <= 1000 ? "ok" : "SLOW");
        std::printf("%-52s %9.1f ms\n", "Risk General Listing preview: every page counted", countedMs);
    }

    // Measured after the preview, on the same 10 × entries rows.
    const Timing bigActionsSelect = selectTime(data, actionsSql, dir.filePath(QStringLiteral("select.txt")));
    baseline("Risk Action Status Report: its SELECT", bigActionsSelect);
    line("Risk Action Status Report to PDF",
         run(QStringLiteral("Risk003.rpt"), ReportDestination::PdfFile, QStringLiteral("bigactions.pdf")),
         bigActionsSelect, 10);
    // Because the peak never falls, this figure is the larger of the two large PDF reports.
    std::printf("%-52s %9.1f MB   target <= 200\n", "peak memory after it (the larger of both)", peakMb());

    // The compiled selection formula against the same SELECT by hand.
    const QString formula = QStringLiteral(
        "lowercase('fork') In lowercase({Detail.Risk_Description}) And lowercase('yard 1') In "
        "lowercase({Detail.Risk_Description}) And lowercase('area') In lowercase({Detail.Location_Area}) And "
        "lowercase('assessor') In lowercase({Detail.Assessed_By})");
    // Parsing and resolving the layout happen outside the timing. The compiled figure covers only
    // opening the records and reading them.
    QFile file(QDir(data).filePath(QStringLiteral("Risk002.rpt")));
    ReportLayout layout;
    const DatabaseDef *def = nullptr;
    if (!file.open(QIODevice::ReadOnly) || !parseLayout(file.readAll(), &layout, &error) ||
        !resolveLayout(&layout, &def, &error))
        qFatal("%s", qPrintable(error));
    auto db = DataDirectory(data).open(DbFile::Risk, Database::Mode::ReadOnly, &error);
    int kept = 0;
    const Timing compiled = timed(timeMs([&] {
        ReportRecords records;
        // Open takes the formula and sort text, and the timing includes that work along with
        // reading every row.
        if (!records.open(layout, *db, formula, QStringLiteral("+{Detail.Risk_Reference}"), &error))
            qFatal("%s", qPrintable(error));
        ReportData::Row row;
        kept = 0;
        while (records.next(&row))
            ++kept;
    }));
    // Written by hand to keep the same rows as the four In terms: one LIKE per term, over the
    // listing's columns and joins.
    const QString direct = QStringLiteral(
        "SELECT Detail.ID, Detail.Risk_Reference, Detail.Risk_Description, Detail.Type, Detail.Location_Area, "
        "Detail.Assessed_By, Detail.Assessed_Date, Detail.Assessed_Next FROM Detail "
        "LEFT JOIN Hazard ON Hazard.ID = Detail.ID LEFT JOIN Risk_Tbl ON Risk_Tbl.ID = Detail.ID "
        "LEFT JOIN Notes ON Notes.ID = Detail.ID WHERE Detail.Risk_Description LIKE '%fork%' AND "
        "Detail.Risk_Description LIKE '%yard 1%' AND Detail.Location_Area LIKE '%area%' AND "
        "Detail.Assessed_By LIKE '%assessor%' ORDER BY Detail.Risk_Reference");
    int directKept = 0;
    const Timing plain = timed(timeMs([&] {
        QSqlQuery q(db->connection());
        q.setForwardOnly(true);
        q.exec(direct);
        directKept = 0;
        while (q.next()) {
            // Reads all eight selected columns as text, to match the work of the record reader.
            for (int c = 0; c < 8; ++c)
                q.value(c).toString();
            ++directKept;
        }
    }));
    baseline("Four In terms, ten times the entries, SELECT by hand", plain);
    // The compiled formula may take up to 1.5 times the hand-written query's processor time.
    line("Four In terms, ten times the entries, compiled", compiled, plain, 1.5);
    // Both counts are printed so that a difference in the rows kept shows next to the times.
    std::printf("records kept: %d (by hand %d)\n", kept, directKept);
    return 0;
}
