// What the program refuses on its command line before anything is made.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void createDataDirNeedsAName_data();
    void createDataDirNeedsAName();
    void reportProgress_data();
    void reportProgress();
};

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
    create.start(ALDMERE_PROGRAM, {QStringLiteral("--create-data-dir"), data});
    QVERIFY(create.waitForFinished(30000) && create.exitCode() == 0);
    QStringList arguments{QStringLiteral("--report"), QStringLiteral("Human"), QStringLiteral("--selection"),
                          QStringLiteral("1"), QStringLiteral("--pdf"), dir.filePath(QStringLiteral("out.pdf")),
                          QStringLiteral("--data-dir"), data};
    if (progress)
        arguments << QStringLiteral("--progress");
    QProcess aldmere;
    aldmere.start(ALDMERE_PROGRAM, arguments);
    QVERIFY(aldmere.waitForFinished(60000));
    const QByteArray errors = aldmere.readAllStandardError();
    QVERIFY2(aldmere.exitCode() == 0, errors.constData());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out.pdf"))));
    QCOMPARE(aldmere.readAllStandardOutput(), QByteArray());
    if (progress)
        QVERIFY2(errors.endsWith("Page 1 of 1\n"), errors.constData());
    else
        QCOMPARE(errors, QByteArray());
}

QObject *newCommandLineTest() { return new CommandLineTest; }

#include "tst_commandline.moc"
