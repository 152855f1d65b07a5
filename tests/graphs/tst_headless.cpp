// The graphs program without its window: start-up, and the counts and
// pictures made from a saved definition.

#include "corvanestart.h"
#include "displaysettings.h"
#include "graphfile.h"
#include "graphsfixture.h"
#include "headlessgraph.h"
#include "loginview.h"
#include "session.h"
#include "splashview.h"
#include "testclasses.h"

#include <QTest>
#include <QTextStream>

using namespace aldmere;

namespace {

// Any failure to open the file aborts the whole test run through qFatal rather than failing one
// test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
}

} // namespace

// Runs start-up and the headless renderer against temporary data sets, checking outcomes, written
// files and the text sent to the output and error streams.
class HeadlessTest : public QObject
{
    Q_OBJECT

private slots:
    // "Application Path" puts the databases beside the program; with the
    // password flag "No" the splash leads to the window without a login.
    void startsWithoutLogin()
    {
        test::GraphData data;
        RecordingMessenger messages;
        ScriptedDialogHost dialogs;
        Session session(messages, dialogs);
        session.programDirectory = data.path();
        writeBytes(QDir(data.path()).filePath("aldmere.dat"), "\"Application Path\",\"No\"\r\n");
        writeBytes(QDir(data.path()).filePath("Version.dat"), "\"No\"\r\n");
        QString splashName;
        // The single scripted step records the splash dialog's object name and closes it through
        // finish(), whose value becomes the dialog result.
        dialogs.then([&](QDialog &splash) {
            splashName = splash.objectName();
            return static_cast<SplashView &>(splash).finish();
        });
        QCOMPARE(startCorvane(session, 0), StartupSequence::Outcome::Ready);
        // Exactly one dialog, the splash, is opened, so no login dialog follows.
        QCOMPARE(dialogs.opened(), 1);
        QCOMPARE(splashName, QStringLiteral("intro"));
        // With "Application Path" the data directory is the program directory, and no user name or
        // level is set.
        QCOMPARE(session.dataDirectory, data.path());
        QCOMPARE(session.userName, QString());
        QCOMPARE(session.userLevel, QString());
        QVERIFY(messages.shown().empty());
    }

    // The configured "data" directory exists but is empty; start-up must stop with a message and
    // leave that directory without any files.
    void neverMakesADataSet()
    {
        QTemporaryDir program;
        RecordingMessenger messages;
        ScriptedDialogHost dialogs;
        Session session(messages, dialogs);
        session.programDirectory = program.path();
        QVERIFY(QDir(program.path()).mkdir("data"));
        writeBytes(QDir(program.path()).filePath("aldmere.dat"), "\"data\",\"No\"\r\n");
        writeBytes(QDir(program.path()).filePath("Version.dat"), "\"No\"\r\n");
        QCOMPARE(startCorvane(session, 0), StartupSequence::Outcome::Stopped);
        QVERIFY(messages.lastText().contains(QStringLiteral("Corvane cannot start")));
        // Still no files, so start-up did not create a data set where none was found.
        QCOMPARE(QDir(program.filePath("data")).entryList(QDir::Files), QStringList());
    }

    // The graphs program writes nothing into the data directory at start,
    // not even the report layouts the main program adds.
    void startsWithoutWritingIntoTheData()
    {
        // Every file except the .mdb databases is removed first, so any file start-up added back
        // would show in the comparison.
        test::GraphData data;
        QDir dir(data.path());
        const QStringList all = dir.entryList(QDir::Files);
        for (const QString &name : all) {
            if (!name.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
                QVERIFY(dir.remove(name));
        }
        QTemporaryDir program;
        RecordingMessenger messages;
        ScriptedDialogHost dialogs;
        Session session(messages, dialogs);
        session.programDirectory = program.path();
        // The configuration names the data set by its absolute path, in quotes.
        writeBytes(QDir(program.path()).filePath("aldmere.dat"), "\"" + data.path().toUtf8() + "\",\"No\"\r\n");
        writeBytes(QDir(program.path()).filePath("Version.dat"), "\"No\"\r\n");
        // Directories are listed too, so a new folder would also count as a write.
        const QStringList before = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        dialogs.then([](QDialog &splash) { return static_cast<SplashView &>(splash).finish(); });
        QCOMPARE(startCorvane(session, 0), StartupSequence::Outcome::Ready);
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // A file with a title far longer than its box is refused, naming the line,
    // rather than laid out at any length.
    void refusesOverLongTexts()
    {
        test::GraphData data;
        GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("trip")});
        d.title = QString(30000, QLatin1Char('W'));
        const QString file = QDir(data.path()).filePath("g.AGF");
        writeBytes(file, GraphFile::write(d));
        QString err;
        QTextStream errStream(&err);
        QCOMPARE(HeadlessGraph(data.path()).render(file, QDir(data.path()).filePath("g.svg"), errStream), 1);
        QVERIFY2(err.contains(QStringLiteral("line 1 the title has 30000 characters")), qPrintable(err));
    }

    // Entries fall, trip and Fall give Falls 2 and Trips 1, printed one line per data line as
    // legend, tab, count; an SQL line that writes makes counts return 1 with nothing printed.
    void printsTheCounts()
    {
        test::GraphData data;
        data.addInjured({QStringLiteral("fall"), QStringLiteral("trip"), QStringLiteral("Fall")});
        GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("trip")});
        d.lines[0].legend = QStringLiteral("Falls");
        d.lines[1].legend = QStringLiteral("Trips");
        const QString file = QDir(data.path()).filePath("g.AGF");
        writeBytes(file, GraphFile::write(d));
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        QCOMPARE(HeadlessGraph(data.path()).counts(file, outStream, errStream), 0);
        // The match on "fall" counts both "fall" and "Fall", so the count is 2.
        QCOMPARE(out, QStringLiteral("Falls\t2\nTrips\t1\n"));
        QCOMPARE(err, QString());

        d.lines[1].field = DataLine::sqlStatementField();
        d.lines[1].sql = QStringLiteral("DELETE FROM Injured");
        writeBytes(file, GraphFile::write(d));
        out.clear();
        // The error stream was shown empty above, so startsWith checks only this run's error.
        QCOMPARE(HeadlessGraph(data.path()).counts(file, outStream, errStream), 1);
        QCOMPARE(out, QString());
        QVERIFY(err.startsWith(QStringLiteral("corvane: Error In Data Line 2 Search Options")));
    }

    // The file extension of each name chooses the output format; the row names give the kind of
    // graph each settings code is expected to draw.
    void drawsPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("png 3D bar") << "bar3d.png"
                                    << "BFJSU37H";
        QTest::newRow("png 2D bar lying") << "bar2d.png"
                                          << "AGKTV14P";
        QTest::newRow("png 3D pie") << "pie3d.png"
                                    << "DFLSW27P";
        QTest::newRow("png 2D pie ring") << "pie2d.png"
                                         << "CIJSU37J";
        QTest::newRow("png line") << "line.png"
                                  << "EFJSU36H";
        QTest::newRow("svg") << "graph.svg"
                             << "BFJSU37H";
        QTest::newRow("pdf") << "graph.pdf"
                             << "CGJSU37H";
    }
    // Four entries and four lines; each picture must be written without errors, exceed 1000 bytes,
    // and as PNG have exactly the renderer's fixed picture size.
    void drawsPictures()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        test::GraphData data;
        data.addInjured(
            {QStringLiteral("fall"), QStringLiteral("trip"), QStringLiteral("Fall"), QStringLiteral("cut")});
        GraphDefinition d = test::accidentGraph(
            {QStringLiteral("fall"), QStringLiteral("trip"), QStringLiteral("cut"), QStringLiteral("burn")});
        d.settingsCode = code;
        const QString file = QDir(data.path()).filePath("g.AGF");
        writeBytes(file, GraphFile::write(d));
        const QString shots = qEnvironmentVariable("GRAPHS_SCREENSHOT_DIR");
        // Written to the screenshot directory when one is set, otherwise into the temporary data
        // set.
        const QString out = QDir(shots.isEmpty() ? data.path() : shots).filePath(name);
        // Any earlier output is removed, so the size check only sees the file just rendered.
        QFile::remove(out);
        QString err;
        QTextStream errStream(&err);
        QCOMPARE(HeadlessGraph(data.path()).render(file, out, errStream), 0);
        QCOMPARE(err, QString());
        QVERIFY(QFileInfo(out).size() > 1000);
        if (name.endsWith(QLatin1String(".png"))) {
            const QImage image(out);
            QCOMPARE(image.size(), HeadlessGraph::pictureSize());
        }
    }

    // An unsupported extension such as .bmp makes render return 1, with an error that mentions
    // .png.
    void refusesUnknownOutputs()
    {
        test::GraphData data;
        const QString file = QDir(data.path()).filePath("g.AGF");
        writeBytes(file, GraphFile::write(test::accidentGraph({"a", "b"})));
        QString err;
        QTextStream errStream(&err);
        QCOMPARE(HeadlessGraph(data.path()).render(file, QDir(data.path()).filePath("g.bmp"), errStream), 1);
        QVERIFY(err.contains(QStringLiteral(".png")));
    }
};

ALDMERE_TEST_CLASS(HeadlessTest);

#include "tst_headless.moc"
