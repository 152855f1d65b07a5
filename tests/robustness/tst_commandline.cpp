// What the program refuses on its command line before anything is made.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void createDataDirNeedsAName_data();
    void createDataDirNeedsAName();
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

ALDMERE_TEST_CLASS(CommandLineTest);

#include "testclasses.h"
#include "tst_commandline.moc"
