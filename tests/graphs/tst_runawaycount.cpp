// A count that runs on is stopped where it runs: by the stop check, by
// Escape on the window's progress box, and by the time limit without a
// window; the next count on the same data works.

#include "graphcounter.h"
#include "graphfile.h"
#include "graphsfixture.h"
#include "graphwindow.h"
#include "headlessgraph.h"
#include "recordinggraphcontrol.h"
#include "session.h"
#include "testclasses.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <atomic>

using namespace aldmere;

namespace {

// 300 entries; the definition's third line, an SQL line over four copies of
// them (8.1e9 rows), runs for minutes on either engine unless stopped.
GraphDefinition runawayGraph(const test::GraphData &data)
{
    auto db = data.open(DbFile::Event);
    if (!db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                 "INSERT INTO Injured (ID, Type_Of_Accident) SELECT 1, 'fall' FROM n")))
        qFatal("%s", qPrintable(db->lastError()));
    GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("trip"), QString()});
    d.lines[2].field = DataLine::sqlStatementField();
    d.lines[2].sql = QStringLiteral("SELECT count(*) FROM Injured a, Injured b, Injured c, Injured d");
    return d;
}

// The statement ended on the server too, rather than left running there
// (on files it ends with the call that ran it).
bool runawayStillRunning(const test::GraphData &data)
{
    if (!test::onServer())
        return false;
    const auto running = data.open(DbFile::Event)->scalar(
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' "
                       "AND query LIKE '%Injured a, Injured b%' AND pid <> pg_backend_pid()"));
    return !running || running->toLongLong() != 0;
}

void writeGraph(const QString &path, const GraphDefinition &d)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(GraphFile::write(d)) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

// Far below the minutes the statement would run: it was stopped, not finished.
constexpr qint64 longBeforeTheEnd = 60 * 1000;

} // namespace

class RunawayCountTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }

    // Asked while the statement runs, the check's reason ends it.
    void aStopCheckEndsARunawayCount()
    {
        test::GraphData data;
        const GraphDefinition d = runawayGraph(data);
        std::atomic<bool> atLine3{false};
        std::atomic<int> askedSince{0};
        QElapsedTimer clock;
        clock.start();
        const auto result = GraphCounter(data.path()).count(
            d, [&](const QString &stage) { atLine3 = stage == GraphCounter::lineText(2); },
            [&]() -> QString { return atLine3 && ++askedSince > 3 ? QStringLiteral("Enough") : QString(); });
        QVERIFY(clock.elapsed() < longBeforeTheEnd);
        QVERIFY(!result.ok());
        QVERIFY(result.stopped);
        QCOMPARE(result.detail, QStringLiteral("Enough"));
        QCOMPARE(result.stage, QStringLiteral("In Data Line 3 Search Options"));
        QTRY_VERIFY(!runawayStillRunning(data));

        const auto next = GraphCounter(data.path()).count(test::accidentGraph({"fall", "trip"}));
        QVERIFY2(next.ok(), qPrintable(next.detail));
        QCOMPARE(next.counts, (QList<qint64>{300, 0}));
    }

    // After a second the window shows its progress; Escape typed there (or
    // its Cancel) stops the count and leaves the data lines on show, without a message.
    void theProgressBoxStopsARunawayCount_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("Cancel") << false;
    }
    void theProgressBoxStopsARunawayCount()
    {
        QFETCH(bool, escape);
        test::GraphData data;
        RecordingMessenger messages;
        ScriptedDialogHost dialogs;
        Session session(messages, dialogs);
        session.dataDirectory = data.path();
        session.programDirectory = data.dir.path();
        auto *control = new test::RecordingGraphControl;
        GraphWindow window(session, control, control);
        const QString runaway = QDir(data.dir.path()).filePath(QStringLiteral("runaway.AGF"));
        const QString quick = QDir(data.dir.path()).filePath(QStringLiteral("quick.AGF"));
        writeGraph(runaway, runawayGraph(data));
        writeGraph(quick, test::accidentGraph({"fall", "trip"}));
        QStringList chosen{runaway, quick};
        window.setFileChooser([&](GraphWindow::FileDialog) { return chosen.takeFirst(); });
        QVERIFY(window.openGraph());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QString label;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *progress = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (!progress || !progress->isVisible() || progress->wasCanceled())
                return;
            label = progress->labelText();
            if (escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        });
        poll.start(100);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!window.showGraph());
        poll.stop();
        QVERIFY(clock.elapsed() < longBeforeTheEnd);
        QCOMPARE(label, QStringLiteral("In Data Line 3 Search Options"));
        QCOMPARE(window.mode(), GraphWindow::Mode::Data);
        QVERIFY(messages.shown().empty());
        QCOMPARE(window.progressText(), QStringLiteral("Undefined Contact Software Support"));
        QTRY_VERIFY(!runawayStillRunning(data));

        QVERIFY(window.openGraph());
        QVERIFY(window.showGraph());
        QCOMPARE(control->points.size(), 2);
        QCOMPARE(control->points.at(0).value, 300);
        QCOMPARE(control->points.at(1).value, 0);
    }

    // Without a window the time limit ends it, with the reason and a failing exit code.
    void aTimeLimitEndsARunawayCount()
    {
        test::GraphData data;
        const QString file = QDir(data.dir.path()).filePath("g.AGF");
        writeGraph(file, runawayGraph(data));
        HeadlessGraph graph(data.path());
        graph.setTimeout(1);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(graph.counts(file, outStream, errStream), 1);
        QVERIFY(clock.elapsed() < longBeforeTheEnd);
        QCOMPARE(out, QString());
        QVERIFY2(err.startsWith(QStringLiteral("corvane: Error In Data Line 3 Search Options: "
                                               "The count took longer than 1 seconds (--timeout)")),
                 qPrintable(err));
        err.clear();
        const QString picture = QDir(data.dir.path()).filePath("g.png");
        QCOMPARE(graph.render(file, picture, errStream), 1);
        QVERIFY2(err.contains(QStringLiteral("longer than 1 seconds")), qPrintable(err));
        QVERIFY(!QFile::exists(picture));
        QTRY_VERIFY(!runawayStillRunning(data));

        writeGraph(file, test::accidentGraph({"fall", "trip"}));
        QCOMPARE(graph.counts(file, outStream, errStream), 0);
        QCOMPARE(out, QStringLiteral("FALL\t300\nTRIP\t0\n"));
    }

    // The program itself, given the data set on its command line.
    void theCommandLineTimeLimitEndsARunawayCount()
    {
        test::GraphData data;
        const QString file = QDir(data.dir.path()).filePath("g.AGF");
        writeGraph(file, runawayGraph(data));
        QProcess corvane;
        corvane.start(QStringLiteral(CORVANE_PROGRAM), {QStringLiteral("--counts"), file, QStringLiteral("--data-dir"),
                                                        data.path(), QStringLiteral("--timeout"), QStringLiteral("1")});
        QVERIFY(corvane.waitForFinished(int(longBeforeTheEnd)));
        QCOMPARE(corvane.exitStatus(), QProcess::NormalExit);
        QCOMPARE(corvane.exitCode(), 1);
        QCOMPARE(corvane.readAllStandardOutput(), QByteArray());
        const QByteArray err = corvane.readAllStandardError();
        QVERIFY2(err.contains("corvane: Error In Data Line 3 Search Options: "
                              "The count took longer than 1 seconds (--timeout)\n"),
                 err.constData());
        QTRY_VERIFY(!runawayStillRunning(data));
    }
};

ALDMERE_TEST_CLASS_BOTH_ENGINES(RunawayCountTest);
#include "tst_runawaycount.moc"
