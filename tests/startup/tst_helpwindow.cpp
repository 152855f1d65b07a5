// The help window: the help file of the data directory and the page on using help.

#include "helpwindow.h"
#include "messenger.h"
#include "startupfixture.h"
#include "testclasses.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace aldmere;

// Each slot makes its own temporary data directory, so no test sees the help file of another.
class HelpWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void findsTheHelpFileWithoutRegardToCase_data();
    void findsTheHelpFileWithoutRegardToCase();
    void contentsShowsTheFileAsHtml();
    void aMissingFileIsSaid();
};

void HelpWindowTest::findsTheHelpFileWithoutRegardToCase_data()
{
    // Each row writes the help file under one spelling. helpFilePath must return the name as it
    // lies on disk, not as the program spells it.
    QTest::addColumn<QString>("onDisk");
    QTest::newRow("as spelt") << "aldmere32.hlp";
    QTest::newRow("upper case") << "ALDMERE32.HLP";
}

void HelpWindowTest::findsTheHelpFileWithoutRegardToCase()
{
    QFETCH(QString, onDisk);
    QTemporaryDir dir;
    test::writeFile(dir.filePath(onDisk), "<p>x</p>");
    // On a file system that tells letter case apart, the upper-case row passes only if
    // helpFilePath finds the file without regard to case.
    QCOMPARE(HelpWindow::helpFilePath(dir.path()), dir.filePath(onDisk));
}

void HelpWindowTest::contentsShowsTheFileAsHtml()
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath("aldmere32.hlp"),
                    "<html><body><h1>Aldmere help</h1><p>Adding a <b>risk</b> entry</p></body></html>");
    RecordingMessenger messenger;
    HelpWindow help(messenger, HelpWindow::helpFilePath(dir.path()));
    QVERIFY(help.showContents());
    // Shown as HTML: the tags are gone.
    QCOMPARE(help.browser()->toPlainText(), "Aldmere help\nAdding a risk entry");
    // Showing the page on using help replaces the browser's text, so its first line is that page's
    // heading.
    help.showHowToUse();
    QCOMPARE(help.browser()->toPlainText().section('\n', 0, 0), "How to use help");
    // Going back reads the file again and must give the same text, with showContents still
    // returning true.
    QVERIFY(help.showContents());
    QCOMPARE(help.browser()->toPlainText(), "Aldmere help\nAdding a risk entry");
    // A help file that loads shows no message at all.
    QCOMPARE(messenger.texts(), QStringList());
}

void HelpWindowTest::aMissingFileIsSaid()
{
    QTemporaryDir dir;
    RecordingMessenger messenger;
    // The directory is empty, yet helpFilePath still gives a path; the message must name
    // dir/aldmere32.hlp in native separators.
    HelpWindow help(messenger, HelpWindow::helpFilePath(dir.path()));
    QCOMPARE(help.showContents(), false);
    // Exactly one message is shown for the missing file, and showContents returns false.
    QCOMPARE(int(messenger.shown().size()), 1);
    QVERIFY2(messenger.lastText().contains(QDir::toNativeSeparators(dir.filePath("aldmere32.hlp"))),
             qPrintable(messenger.lastText()));
    QCOMPARE(messenger.shown().front().title, "Aldmere Manager");
}

ALDMERE_TEST_CLASS(HelpWindowTest);

#include "tst_helpwindow.moc"
