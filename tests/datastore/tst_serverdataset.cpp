// A data set on a server: made whole or not at all, and its report layouts,
// help and settings kept in the folder its connection text names.

#include "datadirectory.h"
#include "duelist.h"
#include "serverdataset.h"
#include "starterdata.h"
#include "testclasses.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace aldmere;

class ServerDataSetTest : public QObject
{
    Q_OBJECT

private slots:
    void filesFolderOfEachKind_data();
    void filesFolderOfEachKind();
    void withoutAFolderNothingLandsInTheCurrentOne();
    void createPutsLayoutsAndHelpInTheNamedFolder();
    void failedCreateLeavesNothing();
};

void ServerDataSetTest::filesFolderOfEachKind_data()
{
    QTest::addColumn<QString>("dataSet");
    QTest::addColumn<QString>("folder");
    QTest::addRow("a folder") << "/srv/aldmere/data" << "/srv/aldmere/data";
    QTest::addRow("a server without one") << "postgresql://dbhost/aldmere" << "";
    QTest::addRow("a server naming one") << "postgresql://dbhost/aldmere?files=/srv/aldmere/files/"
                                         << "/srv/aldmere/files";
    QTest::addRow("a socket, the folder with a blank")
        << "postgresql:///aldmere?host=/run/postgresql&files=/srv/my%20files" << "/srv/my files";
    QTest::addRow("a part of the set") << "postgresql://dbhost/aldmere?files=/srv/f#risk" << "/srv/f";
    QTest::addRow("a relative folder is none") << "postgresql://dbhost/aldmere?files=files" << "";
}

void ServerDataSetTest::filesFolderOfEachKind()
{
    QFETCH(QString, dataSet);
    QFETCH(QString, folder);
    QCOMPARE(DataDirectory(dataSet).filesFolder(), folder);
    // A connection text is never taken for a folder under the current one.
    if (DataDirectory(dataSet).isServer())
        QCOMPARE(DataDirectory::absolute(dataSet), dataSet);
    QCOMPARE(DataDirectory::absolute(QStringLiteral("rel")), QDir::current().absoluteFilePath(QStringLiteral("rel")));
}

// The settings of a server's data set without a folder are refused rather
// than written wherever the program was started.
void ServerDataSetTest::withoutAFolderNothingLandsInTheCurrentOne()
{
    QTemporaryDir cwd;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(cwd.path()));
    const QString text = QStringLiteral("postgresql://dbhost/aldmere");
    QString error;
    QVERIFY(!dueHorizon::write(text, 12, &error));
    QCOMPARE(error, DataDirectory(text).noFilesFolder());
    QVERIFY(error.contains(QStringLiteral("files=FOLDER")));
    QCOMPARE(dueHorizon::read(text), dueHorizon::defaultDays);
    QStringList installed;
    QVERIFY(StarterData::installReportLayouts(text, &error, &installed));
    QVERIFY(installed.isEmpty());
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(QDir(cwd.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void ServerDataSetTest::createPutsLayoutsAndHelpInTheNamedFolder()
{
    if (test::serverText().isEmpty())
        QSKIP("No server: ALDMERE_TEST_POSTGRESQL is not set (./dev test sets it)");
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("files")); // made by the create
    test::ServerDataSet data(true, QStringLiteral("files=") + folder);
    QString why;
    QVERIFY2(DataDirectory(data.text).check(&why), qPrintable(why));
    const QStringList made = QDir(folder).entryList(QDir::Files);
    QVERIFY2(made.contains(QStringLiteral("aldmere32.hlp")), qPrintable(made.join(' ')));
    QVERIFY2(made.contains(QStringLiteral("Risk001.rpt")), qPrintable(made.join(' ')));
    QCOMPARE(made.size(), QDir(QStringLiteral(":/starter/reports")).entryList(QDir::Files).size() + 1);

    // The data set's own settings lie there too.
    QString error;
    QVERIFY2(dueHorizon::write(data.text, 45, &error), qPrintable(error));
    QCOMPARE(dueHorizon::read(data.text), 45);
    QVERIFY(QFile::exists(QDir(folder).filePath(dueHorizon::fileName())));
}

// The server refuses the tables of the fourth part after three were made
// and filled: none of the parts stays, so that the next try starts afresh.
void ServerDataSetTest::failedCreateLeavesNothing()
{
    if (test::serverText().isEmpty())
        QSKIP("No server: ALDMERE_TEST_POSTGRESQL is not set (./dev test sets it)");
    test::ServerDataSet data(false);
    QVERIFY(data.exec(QStringLiteral(
        "CREATE FUNCTION refuse_event() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands() WHERE schema_name = 'event') "
        "THEN RAISE EXCEPTION 'refused'; END IF; END $$")));
    QVERIFY(data.exec(QStringLiteral("CREATE EVENT TRIGGER refuse_event ON ddl_command_end "
                                     "WHEN TAG IN ('CREATE TABLE') EXECUTE FUNCTION refuse_event()")));
    QString error;
    QVERIFY(!StarterData::create(data.text, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(DataDirectory(data.text).state(), DataDirectory::State::NoFiles);

    QVERIFY(data.exec(QStringLiteral("DROP EVENT TRIGGER refuse_event")));
    QVERIFY2(StarterData::create(data.text, &error), qPrintable(error));
    QCOMPARE(DataDirectory(data.text).state(), DataDirectory::State::AllFiles);
}

ALDMERE_TEST_CLASS(ServerDataSetTest);

#include "tst_serverdataset.moc"
