// A process adding and editing entries is killed at random moments, many
// kills landing inside the add's transaction: afterwards every file is whole.

#include "configfiles.h"
#include "database.h"
#include "datadirectory.h"
#include "sections.h"
#include "starterdata.h"
#include "testclasses.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace aldmere;

class CrashSafetyTest : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileAddingAndEditing();
};

void CrashSafetyTest::killedWhileAddingAndEditing()
{
    QTemporaryDir dir;
    const QString dataDir = dir.filePath("data");
    const QString programDir = dir.filePath("program");
    QVERIFY(QDir().mkpath(programDir));
    QString error;
    QVERIFY2(StarterData::create(dataDir, &error), qPrintable(error));
    const ConfigFiles config(programDir);
    QVERIFY(config.writeInit(dataDir, "No", &error));
    QVERIFY(config.writePasswordFlag("No", &error));
    QVERIFY(config.writeTitles(QStringList(ConfigFiles::titleCount, "Mr"), &error));

    // A seed of its own each run, printed so that a failure can be replayed.
    const quint32 seed = qEnvironmentVariableIsSet("ALDMERE_CRASH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("ALDMERE_CRASH_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("crash test seed %u", seed);
    QRandomGenerator random(seed);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ALDMERE_TEST_ADD_DELAY_MS", "10");

    int killedInsideAdd = 0;
    for (int kill = 0; kill < 50; ++kill) {
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(CRASH_CHILD, {dataDir, programDir});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        while (!child.canReadLine() && child.state() == QProcess::Running)
            child.waitForReadyRead(10000);
        QCOMPARE(child.readLine(), QByteArray("ready\n"));
        QThread::msleep(random.bounded(1, 120));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        QVERIFY2(child.exitStatus() == QProcess::CrashExit, child.readAllStandardError().constData());
        const QList<QByteArray> said = child.readAllStandardOutput().split('\n');
        // The last word before the kill: "adding" means inside the add.
        for (auto it = said.rbegin(); it != said.rend(); ++it) {
            if (it->isEmpty())
                continue;
            killedInsideAdd += *it == "adding";
            break;
        }
    }
    qInfo("%d of 50 kills landed inside an add", killedInsideAdd);
    QVERIFY(killedInsideAdd > 0); // else the test did not test what it says

    const DataDirectory data(dataDir);
    for (DbFile file : DataDirectory::allFiles()) {
        auto db = data.open(file, Database::Mode::ReadWrite, &error);
        QVERIFY2(db, qPrintable(error));
        QCOMPARE(db->scalar("PRAGMA integrity_check").value_or(QVariant()).toString(), "ok");
    }
    qint64 entries = 0;
    for (const SectionInfo &info : allSections()) {
        auto db = data.open(info.file, Database::Mode::ReadWrite, &error);
        entries += db->count(info.entryTable).value_or(0);
        // Every entry has each of its detail rows, and no detail row is left without its entry.
        for (const QString &table : info.detailTables) {
            const QString lacking = QStringLiteral("SELECT count(*) FROM \"%1\" WHERE ID NOT IN (SELECT ID FROM \"%2\")");
            QCOMPARE(db->scalar(lacking.arg(info.entryTable, table)).value_or(-1).toLongLong(), 0);
            QCOMPARE(db->scalar(lacking.arg(table, info.entryTable)).value_or(-1).toLongLong(), 0);
        }
    }
    QVERIFY(entries > 4); // the child did add entries

    const ConfigFiles::InitSettings init = config.readInit();
    QVERIFY2(init.ok(), qPrintable(init.error));
    QCOMPARE(init.dataDirectory, dataDir);
    QVERIFY(init.allowChangeRefs == "Yes" || init.allowChangeRefs == "No");
    const ConfigFiles::PasswordFlag flag = config.readPasswordFlag();
    QVERIFY2(flag.ok(), qPrintable(flag.error));
    QVERIFY(flag.usePasswords == "Yes" || flag.usePasswords == "No");
    QCOMPARE(config.titles().size(), ConfigFiles::titleCount);
}

ALDMERE_TEST_CLASS(CrashSafetyTest);

#include "tst_crashsafety.moc"
