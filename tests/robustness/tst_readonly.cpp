// A data directory or database file the user cannot write: found at start,
// opened read only, said once, and nothing offers to change the data.

#include "configfiles.h"
#include "entrycontroller.h"
#include "mainwindow.h"
#include "sectionpanel.h"
#include "fieldbinder.h"
#include "session.h"
#include "starterdata.h"
#include "startupsequence.h"
#include "testclasses.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <grp.h>
#include <unistd.h>

using namespace aldmere;

class ReadOnlyTest : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyData_data();
    void readOnlyData();
};

void ReadOnlyTest::readOnlyData_data()
{
    QTest::addColumn<bool>("wholeDirectory");
    QTest::addRow("file") << false;
    QTest::addRow("directory") << true;
}

void ReadOnlyTest::readOnlyData()
{
    QFETCH(bool, wholeDirectory);
    // Each row is run twice when the test starts as root (effective uid 0): once here as root and
    // once in a child process. The child is marked by ALDMERE_TEST_AS_USER, and the QVERIFY makes
    // sure that a child which is still root fails instead of starting yet another child.
    if (::geteuid() == 0) {
        // Root writes any file, so this test runs again as a user without rights.
        QVERIFY(qEnvironmentVariableIsEmpty("ALDMERE_TEST_AS_USER"));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ALDMERE_TEST_AS_USER", "1");
        // The child runs with the offscreen platform so that it needs no display. It also gets
        // HOME in the temp directory and no XDG_RUNTIME_DIR, so it does not pick up root's.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", QDir::tempPath());
        env.remove("XDG_RUNTIME_DIR");
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(QDir::tempPath());
        // This runs in the child after the fork and before the exec. Supplementary groups and the
        // gid are dropped before the uid, because once the uid is 65534 the process can no longer
        // change its groups. Exit code 77 tells the parent that the drop failed, and the parent
        // skips the row.
        child.setChildProcessModifier([] {
            constexpr gid_t nobody = 65534;
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(77);
        });
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The "readOnlyData:<tag>" argument makes the child run only this function with the
        // current row, so a root run starts exactly one child per row.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("ReadOnlyTest"), QStringLiteral("readOnlyData:") + QTest::currentDataTag()});
        QVERIFY(child.waitForFinished(120000));
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77)
            QSKIP("The tests run as root and cannot become the user nobody: read-only data is not tested.");
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
        return;
    }

    QTemporaryDir dir;
    const QString dataDir = dir.filePath("data");
    const QString programDir = dir.filePath("program");
    QVERIFY(QDir().mkpath(programDir));
    QString error;
    QVERIFY2(StarterData::create(dataDir, &error), qPrintable(error));
    const ConfigFiles config(programDir);
    QVERIFY(config.writeInit(dataDir, "No", &error));
    QVERIFY(config.writePasswordFlag("No", &error));
    // The "file" row locks only Risk.MDB; the "directory" row locks the whole data directory. Read
    // and execute bits stay set for everyone, so the data can still be listed and read, but
    // nothing can be written.
    const QString locked = wholeDirectory ? dataDir : QDir(dataDir).filePath("Risk.MDB");
    const QFile::Permissions before = QFile::permissions(locked);
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ExeOwner
                                              | QFile::ExeGroup | QFile::ExeOther));
    // Write rights back before the folder is removed.
    auto restore = qScopeGuard([&] { QFile::setPermissions(locked, before); });

    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session(messages, dialogs);
    session.programDirectory = programDir;
    session.userName = "Ann";
    StartupSequence startup(session);
    // readConfiguration must come first, because it supplies the data directory that
    // prepareDataDirectory checks. The check sets session.readOnly and gives exactly one message,
    // which names the locked path with native separators.
    QVERIFY(startup.readConfiguration());
    QVERIFY(startup.prepareDataDirectory());
    QVERIFY(session.readOnly);
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.lastText().contains(QDir::toNativeSeparators(locked))
                 && messages.lastText().contains("opens the data read only"),
             qPrintable(messages.lastText()));

    MainWindow window(session);
    // Databases are opened before the binder, which shows their entries.
    QVERIFY2(window.openDatabases(&error), qPrintable(error));
    window.openBinder();
    QCOMPARE(window.windowTitle(), "Risk Assessment - read only");
    // Every command that would write is disabled, whichever row locked the data.
    QVERIFY(!window.action("actionAddEntry")->isEnabled());
    QVERIFY(!window.action("actionDeleteEntry")->isEnabled());
    QVERIFY(!window.action("actionUserSetup")->isEnabled());
    QVERIFY(window.action("actionNextEntry")->isEnabled()); // looking stays possible
    window.switchSection(Section::Risk);
    QCOMPARE(window.currentSection(), Section::Risk);
    auto *box = qobject_cast<QLineEdit *>(window.panel(Section::Risk).box("Risk_Description"));
    QVERIFY(box);
    box->setFocus();
    // Keys typed into the box never reach the binder, so the stored description stays empty.
    QTest::keyClicks(box, "typed");
    QCOMPARE(window.panel(Section::Risk).binder().text("Risk_Description"), "");
    // The command is called directly, past its disabled action, and still adds nothing: the count
    // stays at the one starter entry.
    window.addEntry(); // the command itself refuses too
    QCOMPARE(window.controller(Section::Risk).entries().count(), 1);
    // With a single entry, stepping on gives the "No Further Risk Entries" message. That is the
    // second text, so the read-only notice appeared only once.
    window.nextEntry();
    QVERIFY(window.closeDown());
    // Said once: stepping and closing found nothing to save and said nothing.
    QCOMPARE(messages.texts().size(), 2);
    QCOMPARE(messages.lastText(), " Ann - No Further Risk Entries");
}

ALDMERE_TEST_CLASS(ReadOnlyTest);

#include "tst_readonly.moc"
