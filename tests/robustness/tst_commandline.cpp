// What the program takes and refuses on its command line, before anything
// is made and before a display is needed.

#include "testclasses.h"
#include "commandline.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using aldmere::CommandLine;

// Registers the Mode enum with Qt's meta-type system, which it needs before it can be a column
// type in parse_data and be fetched with QFETCH in parse.
Q_DECLARE_METATYPE(aldmere::CommandLine::Mode)

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each slot that has a _data twin once for every row the twin adds;
    // copyDataPrintsWhatItCopied has no twin and runs once.
    void createDataDirNeedsAName_data();
    void createDataDirNeedsAName();
    void reportProgress_data();
    void reportProgress();
    void parse_data();
    void parse();
    void refusedWithoutADisplay_data();
    void refusedWithoutADisplay();
    void copyDataPrintsWhatItCopied();
};

// Each row gives the arguments after the program name, then the mode and data directory expected,
// then a fragment the error must contain. An empty fragment means no error at all, because parse
// also checks that the error is empty exactly then.
void CommandLineTest::parse_data()
{
    using Mode = CommandLine::Mode;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("dataDirectory");
    QTest::addColumn<QString>("errorHas");
    QTest::addRow("nothing") << QStringList{} << Mode::Window << ""
                             << "";
    QTest::addRow("data directory") << QStringList{"--data-dir", "/srv/hs"} << Mode::Window << "/srv/hs"
                                    << "";
    QTest::addRow("data directory, joined")
        << QStringList{"--data-dir=/srv/hs", "--program-dir", "/opt/a"} << Mode::Window << "/srv/hs"
        << "";
    // Qt's own options, single-dash or joined with "=", must leave the mode at Window with no
    // error instead of being refused as unknown.
    QTest::addRow("Qt's own options pass")
        << QStringList{"-platform", "offscreen", "--style=Fusion", "-reverse"} << Mode::Window << ""
        << "";
    QTest::addRow("report") << QStringList{"--report", "Risk", "--selection", "1", "--pdf", "a.pdf", "--data-dir", "d"}
                            << Mode::Report << "d"
                            << "";
    QTest::addRow("create") << QStringList{"--create-data-dir", "new"} << Mode::CreateDataDirectory << ""
                            << "";
    QTest::addRow("help") << QStringList{"--help"} << Mode::Help << ""
                          << "";
    QTest::addRow("unknown option") << QStringList{"--data-folder", "x"} << Mode::Refused << ""
                                    << "Unknown option 'data-folder'";
    // A trailing option with no value is refused, and the message must name the option.
    QTest::addRow("a value missing") << QStringList{"--data-dir"} << Mode::Refused << ""
                                     << "data-dir";
    QTest::addRow("empty data directory") << QStringList{"--data-dir="} << Mode::Refused << ""
                                          << "--data-dir needs the name of a directory";
    QTest::addRow("a stray argument") << QStringList{"Risk.MDB"} << Mode::Refused << ""
                                      << "'Risk.MDB'";
    QTest::addRow("report options without --report") << QStringList{"--pdf", "a.pdf"} << Mode::Refused << ""
                                                     << "--pdf is taken with --report only";
    QTest::addRow("due") << QStringList{"--due", "--days", "7", "--csv", "d.csv"} << Mode::Due << ""
                         << "";
    QTest::addRow("history with its reference")
        << QStringList{"--history", "Risk", "R000000000001", "--pdf", "h.pdf", "--data-dir", "d"} << Mode::History
        << "d"
        << "";
    QTest::addRow("verify history") << QStringList{"--verify-history"} << Mode::VerifyHistory << ""
                                    << "";
    QTest::addRow("days without --due") << QStringList{"--days", "7"} << Mode::Refused << ""
                                        << "--days is taken with --due only";
    QTest::addRow("progress without --report") << QStringList{"--progress"} << Mode::Refused << ""
                                               << "--progress is taken with --report only";
    QTest::addRow("copy data") << QStringList{"--copy-data", "old", "new"} << Mode::CopyData << ""
                               << "";
    QTest::addRow("copy data without a target") << QStringList{"--copy-data", "old"} << Mode::Refused << ""
                                                << "--copy-data needs the data set to copy and where it goes";
    QTest::addRow("copy data to an empty name") << QStringList{"--copy-data", "old", ""} << Mode::Refused << ""
                                                << "--copy-data needs the data set to copy and where it goes";
    QTest::addRow("copy data to two places") << QStringList{"--copy-data", "old", "new", "other"} << Mode::Refused
                                             << ""
                                             << "'other'";
    // The expected directory is "d" even though the line is refused, so --data-dir is still
    // recorded when the combination with --copy-data is rejected.
    QTest::addRow("copy data with --data-dir")
        << QStringList{"--copy-data", "old", "new", "--data-dir", "d"} << Mode::Refused << "d"
        << "--data-dir is not taken with --copy-data";
    QTest::addRow("copy data with a report output")
        << QStringList{"--copy-data", "old", "new", "--csv", "a.csv"} << Mode::Refused << ""
        << "--csv is not taken with --copy-data";
}

void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Mode, mode);
    QFETCH(QString, dataDirectory);
    QFETCH(QString, errorHas);
    // A program name is put first, as argv[0] would be. The row's own list is used unchanged
    // below, where at(0) is --copy-data, so at(1) and at(2) are the source and the target.
    const CommandLine line = CommandLine::parse(QStringList{"aldmere"} + arguments);
    QCOMPARE(line.mode, mode);
    QCOMPARE(line.dataDirectory, dataDirectory);
    // contains("") is true for any string, so this check only bites when a fragment is given. On
    // failure the actual error is printed.
    QVERIFY2(line.error.contains(errorHas), qPrintable(line.error));
    // Catches an error where none was expected, which the check above lets pass on an empty
    // fragment.
    QCOMPARE(line.error.isEmpty(), errorHas.isEmpty());
    // Only CopyData rows put the source and target straight after the first argument, so the
    // positional check is limited to that mode.
    if (mode == CommandLine::Mode::CopyData) {
        QCOMPARE(line.copyFrom, arguments.at(1));
        QCOMPARE(line.copyTo, arguments.at(2));
    }
}

// These rows run the real program. Unknown and stray arguments must exit with 2 and print the
// usage line on standard error. --help must exit with 0 and list --data-dir on standard output. An
// empty byte array expects nothing, since every output contains it.
void CommandLineTest::refusedWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("stderrHas");
    QTest::addColumn<QByteArray>("stdoutHas");
    QTest::addRow("unknown option") << QStringList{"--data-folder", "x"} << 2 << QByteArray("Usage: aldmere")
                                    << QByteArray();
    QTest::addRow("stray argument") << QStringList{"x"} << 2 << QByteArray("Usage: aldmere") << QByteArray();
    QTest::addRow("help") << QStringList{"--help"} << 0 << QByteArray() << QByteArray("--data-dir DIR");
}

void CommandLineTest::refusedWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, stderrHas);
    QFETCH(QByteArray, stdoutHas);
    // A fresh, empty working directory lets the last check show that the program created nothing
    // where it was started.
    QTemporaryDir cwd;
    QProcess aldmere;
    aldmere.setWorkingDirectory(cwd.path());
    // No display at all: a platform that cannot start would abort the program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // xcb is forced while DISPLAY and WAYLAND_DISPLAY are removed, so any attempt to open a window
    // could not connect. Passing therefore shows that these modes end before a display is needed.
    env.insert("QT_QPA_PLATFORM", "xcb");
    aldmere.setProcessEnvironment(env);
    aldmere.start(ALDMERE_PROGRAM, arguments);
    // waitForFinished also returns false if the program could not be started at all, so a wrong
    // ALDMERE_PROGRAM fails here.
    QVERIFY(aldmere.waitForFinished(30000));
    // NormalExit rules out a crash or abort, which is how a platform that cannot start would show
    // up.
    QCOMPARE(aldmere.exitStatus(), QProcess::NormalExit);
    QCOMPARE(aldmere.exitCode(), exitCode);
    QVERIFY(aldmere.readAllStandardError().contains(stderrHas));
    QVERIFY(aldmere.readAllStandardOutput().contains(stdoutHas));
    // Nothing was made in the current directory.
    QCOMPARE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Names that are empty or only blanks must be refused, both as a separate argument and joined with
// "=".
void CommandLineTest::createDataDirNeedsAName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("empty") << QStringList{"--create-data-dir", ""};
    QTest::addRow("blanks") << QStringList{"--create-data-dir", "  "};
    QTest::addRow("empty, joined") << QStringList{"--create-data-dir="};
}

void CommandLineTest::createDataDirNeedsAName()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir cwd;
    QProcess aldmere;
    aldmere.setWorkingDirectory(cwd.path());
    aldmere.start(ALDMERE_PROGRAM, arguments);
    QVERIFY(aldmere.waitForFinished(30000));
    // Only a nonzero exit is required here, while refusedWithoutADisplay pins the exact code.
    QVERIFY(aldmere.exitCode() != 0);
    QVERIFY2(aldmere.readAllStandardError().contains("--create-data-dir needs the name of a directory"),
             "no reason given");
    // The current directory is left as it was.
    QCOMPARE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void CommandLineTest::reportProgress_data()
{
    QTest::addColumn<bool>("progress");
    QTest::addRow("quiet") << false;
    QTest::addRow("--progress") << true;
}

// A report run without a window says nothing on success; with --progress it
// writes the pages done to standard error.
void CommandLineTest::reportProgress()
{
    QFETCH(bool, progress);
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    QProcess create;
    // A freshly created data directory is the source for the report; if this setup fails, the test
    // stops before the report runs.
    create.start(ALDMERE_PROGRAM, {QStringLiteral("--create-data-dir"), data});
    QVERIFY(create.waitForFinished(30000) && create.exitCode() == 0);
    QStringList arguments{QStringLiteral("--report"), QStringLiteral("Human"), QStringLiteral("--selection"),
                          QStringLiteral("1"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("out.pdf")),
                          QStringLiteral("--data-dir"), data};
    if (progress)
        arguments << QStringLiteral("--progress");
    QProcess aldmere;
    aldmere.start(ALDMERE_PROGRAM, arguments);
    // The report gets 60 seconds, twice what the setup run is allowed.
    QVERIFY(aldmere.waitForFinished(60000));
    const QByteArray errors = aldmere.readAllStandardError();
    // The captured standard error is printed as the reason when the exit code is not zero.
    QVERIFY2(aldmere.exitCode() == 0, errors.constData());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
    // Standard output must stay empty in both rows; progress goes only to standard error.
    QCOMPARE(aldmere.readAllStandardOutput(), QByteArray());
    if (progress)
        QVERIFY2(errors.endsWith("Page 1 of 1\n"), errors.constData());
    else
        QCOMPARE(errors, QByteArray());
}

// The copy says table by table what it copied, and a second copy into the
// same place is refused without touching it.
void CommandLineTest::copyDataPrintsWhatItCopied()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString copy = dir.filePath(QStringLiteral("copy"));
    QProcess create;
    create.start(ALDMERE_PROGRAM, {QStringLiteral("--create-data-dir"), data});
    QVERIFY(create.waitForFinished(30000) && create.exitCode() == 0);

    QProcess aldmere;
    // The source is the data directory just created, so the row counts below are those of a new
    // data set.
    aldmere.start(ALDMERE_PROGRAM, {QStringLiteral("--copy-data"), data, copy});
    QVERIFY(aldmere.waitForFinished(60000));
    const QByteArray errors = aldmere.readAllStandardError();
    QVERIFY2(aldmere.exitCode() == 0, errors.constData());
    const QString out = QString::fromUtf8(aldmere.readAllStandardOutput());
    // The counts come from a freshly created data set, and one row is written in the singular.
    // Each file name starts with a newline so that it must begin a line.
    for (const QString &line : {QStringLiteral("Risk.MDB Detail: 1 row\n"), QStringLiteral("User.mdb Passwords: 10 rows\n"),
                                QStringLiteral("\nHuman001.rpt\n"), QStringLiteral("\naldmere32.hlp\n")})
        QVERIFY2(out.contains(line), qPrintable(line));
    // The summary must be the very last output, after every table and file line.
    QVERIFY(out.endsWith(QStringLiteral("Data set copied from %1 to %2\n").arg(data, copy)));

    // The file names, hidden ones included, are listed after the first copy so that the refused
    // second copy can be compared against them.
    const QStringList made = QDir(copy).entryList(QDir::Files | QDir::Hidden);
    QProcess again;
    again.start(ALDMERE_PROGRAM, {QStringLiteral("--copy-data"), data, copy});
    QVERIFY(again.waitForFinished(60000));
    // The exit code must be exactly 1, with "already holds" in the reason.
    QCOMPARE(again.exitCode(), 1);
    QVERIFY(again.readAllStandardError().contains("already holds"));
    // The same list of names shows that nothing was added or removed; the contents of the files
    // are not compared.
    QCOMPARE(QDir(copy).entryList(QDir::Files | QDir::Hidden), made);
}

ALDMERE_TEST_CLASS(CommandLineTest);

#include "tst_commandline.moc"
