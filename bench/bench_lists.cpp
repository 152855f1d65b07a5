// Times the pick-list view over a list of 3,000 values: opening it, and the
// refill after a keystroke in its prefix box. A report, not a test: it always
// exits with 0.
//
// Usage: bench_lists [values]   (default 3000)
//        ALDMERE_BENCH_RUNS sets the number of timed runs per figure (default 15).

#include "benchdata.h"
#include "conventions.h"
#include "datadirectory.h"
#include "dialoghost.h"
#include "listpicker.h"
#include "messenger.h"
#include "recordset.h"
#include "session.h"
#include "starterdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace aldmere;
using aldmere::bench::median;

namespace {

// Twenty-four words feed the generated values: row i joins kWords[(i*7)%24], i%97 and
// kWords[(i*13+5)%24], so row 0 is "Access 0 Flue" and row 1 is "Hoist 1 Scaffold".
const char *const kWords[] = {"Access",   "Boiler", "Cable",    "Drain",  "Exhaust", "Flue",   "Guard", "Hoist",
                              "Isolator", "Jack",   "Kiln",     "Ladder", "Motor",   "Nozzle", "Oven",  "Pump",
                              "Quarry",   "Rail",   "Scaffold", "Tank",   "Valve",   "Winch",  "Yard",  "Zone"};
// Only the last character of each prefix is typed in the timed run; the characters before it are
// set outside the timing. "x" begins none of kWords.
const char *const kPrefixes[] = {"b", "bo", "boi", "s", "sc", "scaf", "v", "va", "pump 1", "z", "q", "x"};

// Milliseconds for one figure, from the runs that timeRuns makes.
struct Figure {
    double median;
    double worst;
};

// `prepare` runs before each timed run, outside the timing.
Figure timeRuns(int runs, const std::function<void()> &work, const std::function<void()> &prepare = {})
{
    // The times are kept in milliseconds, taken from nsecsElapsed so that runs shorter than one
    // millisecond still count. `runs` must be at least 1, because the worst time is read with
    // max_element over this vector.
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return {median(ms), *std::max_element(ms.begin(), ms.end())};
}

// The ok/SLOW verdict comes from the median alone; the worst run is printed but never compared
// with the target.
void report(const char *what, const Figure &f, double targetMs)
{
    std::printf("%-44s median %7.2f ms   worst %7.2f ms   target < %.0f ms   %s\n", what, f.median, f.worst, targetMs,
                f.median < targetMs ? "ok" : "SLOW");
}

// The offscreen platform warns about window hints it ignores.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Only critical and fatal messages reach stderr, and warning, info and debug output is
    // dropped. A real Qt failure still shows while the report stays readable.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char *argv[])
{
    // A platform that is already set in the environment is kept, and the offscreen platform is the
    // fallback.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and std::max turns that into a single value.
    const int values = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    const int runs = aldmere::bench::runsWanted(15);

    // A failure while building the data prints to stderr and still returns 0, the same as a
    // finished report.
    QTemporaryDir dir;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session(messages, dialogs);
    session.programDirectory = dir.filePath(QStringLiteral("program"));
    session.dataDirectory = dir.filePath(QStringLiteral("data"));
    session.userName = QStringLiteral("Bench");
    QString error;
    if (!StarterData::create(session.dataDirectory, &error)) {
        std::fprintf(stderr, "bench_lists: %s\n", qPrintable(error));
        return 0;
    }
    {
        auto db = DataDirectory(session.dataDirectory).open(DbFile::Data, Database::Mode::ReadWrite, &error);
        if (!db) {
            std::fprintf(stderr, "bench_lists: %s\n", qPrintable(error));
            return 0;
        }
        TransactionGuard guard(*db);
        Recordset rows(*db);
        // Exactly the values asked for: the starter rows go first.
        rows.open(QStringLiteral("Report"));
        // Deletes from the front until moveFirst fails or there is no current row, so the table
        // holds only the generated values.
        while (rows.moveFirst() && rows.hasCurrent())
            rows.deleteCurrent();
        // The element count of kWords, which is 24. The two modulo picks below use it as their
        // range.
        const int wordCount = int(sizeof kWords / sizeof *kWords);
        for (int i = 0; i < values; ++i) {
            rows.addNew();
            rows.setValue(QStringLiteral("Data"), QStringLiteral("%1 %2 %3")
                                                      .arg(QLatin1String(kWords[(i * 7) % wordCount]))
                                                      .arg(i % 97)
                                                      .arg(QLatin1String(kWords[(i * 13 + 5) % wordCount])));
            rows.setValue(QStringLiteral("Ostrel"), ostrel::added);
            if (!rows.update()) {
                std::fprintf(stderr, "bench_lists: %s\n", qPrintable(rows.lastError()));
                return 0;
            }
        }
        guard.commit();
    }

    const QString key = QStringLiteral("FE.Risk.Report");
    std::printf("Pick list of %d values, %d runs per figure\n", values, runs);
    {
        ListPicker warm(session, key, QString()); // first use loads the driver and styles
    }
    int shownRows = 0;
    report("opening the picker",
           timeRuns(runs,
                    [&] {
                        ListPicker picker(session, key, QString());
                        shownRows = picker.rowCount();
                    }),
           50);
    // Unlike the first figure, this one also counts the show and the event processing, so the
    // first paint is included.
    report("opening and showing the picker",
           timeRuns(runs,
                    [&] {
                        ListPicker picker(session, key, QString());
                        picker.show();
                        QApplication::processEvents();
                    }),
           50);
    if (shownRows != values)
        std::printf("note: the picker showed %d rows, not %d\n", shownRows, values);

    ListPicker picker(session, key, QString());
    picker.show();
    QApplication::processEvents();
    // `next` walks the prefixes in turn. With runs*prefixCount runs, each prefix is typed exactly
    // `runs` times.
    size_t next = 0;
    const size_t prefixCount = sizeof kPrefixes / sizeof *kPrefixes;
    QString prefix;
    // One keystroke as the user types it, the view repainted after it.
    report("prefix keystroke refill",
           timeRuns(
               runs * int(prefixCount),
               [&] {
                   // For "pump 1" the box already holds "pump ", and the timed keystroke is '1'.
                   QTest::keyClick(picker.prefixBox(), prefix.back().toLatin1());
                   QApplication::processEvents();
               },
               [&] {
                   prefix = QLatin1String(kPrefixes[next++ % prefixCount]);
                   // The box gets everything but the last character, and the cursor goes to the
                   // end so that the keystroke appends rather than inserts.
                   picker.setPrefix(prefix.chopped(1));
                   picker.prefixBox()->end(false);
               }),
           20);
    report("prefix emptied: the whole list again",
           timeRuns(
               runs,
               [&] {
                   // The box was set to "b" beforehand, so this Backspace empties it and the whole
                   // list is shown again.
                   QTest::keyClick(picker.prefixBox(), Qt::Key_Backspace);
                   QApplication::processEvents();
               },
               [&] {
                   picker.setPrefix(QStringLiteral("b"));
                   picker.prefixBox()->end(false);
               }),
           20);
    return 0;
}
