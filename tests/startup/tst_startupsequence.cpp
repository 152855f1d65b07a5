// Start-up from the configuration files to the logged-in user: the orderly
// stops, the data directory check, the splash and the login it leads to.

#include "loginview.h"
#include "picturebox.h"
#include "session.h"
#include "splashview.h"
#include "startupfixture.h"
#include "startupsequence.h"
#include "serverdata.h"
#include "testclasses.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace aldmere;
using test::readFile;
using test::writeFile;

namespace {

// A program directory with its two files and, in data/, the starter data set.
struct Installation {
    // Temporary program directory that holds aldmere.dat, Version.dat and, unless the constructor
    // is told otherwise, the data/ folder; it is removed when the fixture goes out of scope.
    QTemporaryDir dir;
    RecordingMessenger messenger;
    ScriptedDialogHost dialogs;
    // Declared after messenger and dialogs because members are built in declaration order, so both
    // exist before the session takes them.
    Session session{messenger, dialogs};

    // usePasswords is written quoted into Version.dat, and its exact text decides whether a login
    // follows the splash; withData false leaves data/ absent so a test can build or corrupt it.
    explicit Installation(const QByteArray &usePasswords = "No", bool withData = true)
    {
        session.programDirectory = dir.path();
        // First field names the data directory, resolved against the program directory
        // (readsTheFlagsAsExactText expects dir/data); the second is the allowChangeRefs flag,
        // true only for the exact text Yes.
        writeFile(dir.filePath("aldmere.dat"), "\"data\",\"No\"\r\n");
        writeFile(dir.filePath("Version.dat"), "\"" + usePasswords + "\"\r\n");
        if (withData)
            test::makeStarterData(dataPath());
    }
    QString dataPath() const { return dir.filePath("data"); }

    // Each call builds a fresh StartupSequence over the shared session; a splash wait of 0 lets a
    // splash run through splashWaits() end at once instead of holding the test.
    StartupSequence::Outcome run()
    {
        StartupSequence startup(session);
        startup.setSplashWait(0);
        return startup.run();
    }
    // The splash runs for real, so that its wait ends it.
    void splashWaits()
    {
        // Queues a handler for the next dialog the host opens; handlers are used in the order
        // queued, so a later then() answers the login that follows the splash.
        dialogs.then([](QDialog &splash) { return splash.exec(); });
    }
};

// An installed program at its first start: its settings folder holds the
// copied defaults but no aldmere.dat.
struct FirstStart {
    // Root for share (program), config (user settings), site (site settings) and any folders a
    // test adds, such as home/data, existing or empty.
    QTemporaryDir root;
    RecordingMessenger messenger;
    ScriptedDialogHost dialogs;
    Session session{messenger, dialogs};
    // Taken front first by the folder callback in run(); a null QString stands for a cancelled
    // dialog, and an empty list also answers with a cancel.
    QStringList picked; // what the folder dialog returns, one each time it is opened

    FirstStart()
    {
        // The program directory is never created, so no aldmere.dat can be found there and
        // start-up must look in the configuration folders.
        session.programDirectory = root.filePath("share");
        session.configDirectory = root.filePath("config");
        session.siteConfigDirectory = root.filePath("site");
        QDir().mkpath(session.configDirectory);
        QDir().mkpath(session.siteConfigDirectory);
        // Only Version.dat is present, with passwords off and LF endings, so the first start has
        // flags but no data set named.
        writeFile(QDir(session.configDirectory).filePath("Version.dat"), "\"No\"\n");
    }
    QString path(const QString &name) const { return root.filePath(name); }
    QString initFile() const { return QDir(session.configDirectory).filePath("aldmere.dat"); }

    // With mainProgram false the sequence runs as Corvane, which does not offer to make a data set
    // (see theGraphsProgramOnlySaysThereIsNone).
    StartupSequence::Outcome run(bool mainProgram = true)
    {
        StartupSequence startup(session);
        startup.setSplashWait(0);
        if (!mainProgram)
            startup.setProgram("Corvane", "corvane.svg", false);
        // home/data is where a new data set would be made; the lambda plays the folder dialog,
        // handing out picked folders until the list runs out.
        startup.offerDataSet(path("home/data"), [this] { return picked.isEmpty() ? QString() : picked.takeFirst(); });
        // Queued so that any start which gets past the data set check runs the splash, which is
        // counted as one opened dialog.
        dialogs.then([](QDialog &splash) { return splash.exec(); });
        return startup.run();
    }
};

LoginView &asLogin(QDialog &dialog)
{
    // Only valid for handlers queued after the splash one, where the opened dialog is the login
    // view.
    return static_cast<LoginView &>(dialog);
}

} // namespace

// Lets Outcome be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(aldmere::StartupSequence::Outcome)

class StartupSequenceTest : public QObject
{
    Q_OBJECT

private slots:
    void asksForTheServersPassword_data();
    void asksForTheServersPassword();
    void configurationProblemsStopBeforeTheSplash_data();
    void configurationProblemsStopBeforeTheSplash();
    void readsTheFlagsAsExactText_data();
    void readsTheFlagsAsExactText();
    void withoutPasswordsNobodyIsAdministrator_data();
    void withoutPasswordsNobodyIsAdministrator();
    void checksTheDataDirectory_data();
    void checksTheDataDirectory();
    void dataDirectoryGivenReplacesTheNamedOne_data();
    void dataDirectoryGivenReplacesTheNamedOne();
    void withPasswordsTheLoginDecides();
    void exitInTheLoginEndsStartUp();
    void applicationPathReadsUsersFromTheProgramDirectory();
    void splashShowsItsPictureWhenThere_data();
    void splashShowsItsPictureWhenThere();
    void firstStartOffersADataSet_data();
    void firstStartOffersADataSet();
    void noOfferWhenTheSiteNamesTheDataSet();
    void theGraphsProgramOnlySaysThereIsNone();
};

// Rows cover a missing file, an empty file and an aldmere.dat with only the data directory field
// and no allowChangeRefs field.
void StartupSequenceTest::configurationProblemsStopBeforeTheSplash_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("aldmere.dat missing") << "aldmere.dat" << true << QByteArray();
    QTest::newRow("aldmere.dat empty") << "aldmere.dat" << false << QByteArray();
    QTest::newRow("aldmere.dat short") << "aldmere.dat" << false << QByteArray("\"data\"\r\n");
    QTest::newRow("Version.dat missing") << "Version.dat" << true << QByteArray();
    QTest::newRow("Version.dat empty") << "Version.dat" << false << QByteArray();
}

void StartupSequenceTest::configurationProblemsStopBeforeTheSplash()
{
    QFETCH(QString, file);
    QFETCH(bool, remove);
    QFETCH(QByteArray, bytes);

    // Built without data/, so the last check can show that a configuration stop creates no data
    // directory.
    Installation install("No", false);
    if (remove)
        QVERIFY(QFile::remove(install.dir.filePath(file)));
    else
        writeFile(install.dir.filePath(file), bytes);

    // The stop comes before any dialog, so not even the splash opens, and it leaves exactly one
    // critical message.
    QCOMPARE(install.run(), StartupSequence::Outcome::Stopped);
    QCOMPARE(install.dialogs.opened(), 0);
    QCOMPARE(int(install.messenger.shown().size()), 1);
    const RecordingMessenger::Shown &shown = install.messenger.shown().front();
    // The message gives the path in native form, with backslashes on Windows, so the expected path
    // is converted the same way.
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(install.dir.filePath(file))), qPrintable(shown.text));
    QCOMPARE(shown.title, "Aldmere Manager");
    QCOMPARE(shown.icon, Messenger::Icon::Critical);
    // Nothing is made in a data directory that was never named properly.
    QCOMPARE(QFileInfo::exists(install.dataPath()), false);
}

void StartupSequenceTest::readsTheFlagsAsExactText_data()
{
    // The flags count as true only for the exact text Yes; yes in lower case and an empty value
    // both read as false.
    QTest::addColumn<QByteArray>("init");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("allowChange");
    QTest::addColumn<bool>("usePasswords");

    QTest::newRow("Yes, Yes") << QByteArray("\"data\",\"Yes\"") << QByteArray("\"Yes\"") << true << true;
    QTest::newRow("No, No") << QByteArray("\"data\",\"No\"") << QByteArray("\"No\"") << false << false;
    QTest::newRow("lower case") << QByteArray("\"data\",\"yes\"") << QByteArray("\"yes\"") << false << false;
    QTest::newRow("empty flags") << QByteArray("\"data\",\"\"") << QByteArray("\"\"") << false << false;
}

void StartupSequenceTest::readsTheFlagsAsExactText()
{
    QFETCH(QByteArray, init);
    QFETCH(QByteArray, version);
    QFETCH(bool, allowChange);
    QFETCH(bool, usePasswords);

    // The data directory is never made, which shows readConfiguration only reads the two files and
    // does not check the data set.
    Installation install("No", false);
    // Written without a line ending, so reading does not depend on a trailing CRLF.
    writeFile(install.dir.filePath("aldmere.dat"), init);
    writeFile(install.dir.filePath("Version.dat"), version);
    StartupSequence startup(install.session);
    QVERIFY(startup.readConfiguration());
    QCOMPARE(install.session.dataDirectory, install.dataPath());
    QCOMPARE(install.session.allowChangeRefs, allowChange);
    QCOMPARE(install.session.usePasswords, usePasswords);
}

void StartupSequenceTest::withoutPasswordsNobodyIsAdministrator_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::newRow("No") << QByteArray("No");
    QTest::newRow("yes in lower case") << QByteArray("yes");
    QTest::newRow("empty") << QByteArray("");
}

void StartupSequenceTest::withoutPasswordsNobodyIsAdministrator()
{
    QFETCH(QByteArray, flag);

    // Every row writes a flag other than the exact Yes, so no row opens a login.
    Installation install(flag);
    // Stale values are set first so the checks prove that start-up resets them: no user name and
    // the Administrator level.
    install.session.userName = "left over";
    install.session.userLevel = "Add";
    install.splashWaits();
    QCOMPARE(install.run(), StartupSequence::Outcome::Ready);
    QCOMPARE(install.dialogs.opened(), 1); // the splash, no login
    QCOMPARE(install.session.userName, "");
    QCOMPARE(install.session.userLevel, "Administrator");
    QCOMPARE(install.messenger.texts(), QStringList());
}

void StartupSequenceTest::checksTheDataDirectory_data()
{
    // A full starter set has seven files; copying some of them gives a partial set.
    QTest::addColumn<QStringList>("present"); // files copied from a starter set; "none" for no directory
    QTest::addColumn<StartupSequence::Outcome>("outcome");
    QTest::addColumn<QStringList>("messageHas");

    // An empty directory is filled with the starter set and reported with an information message;
    // two of seven files stops, and the message names the five that are missing.
    QTest::newRow("no files: starter set made")
        << QStringList() << StartupSequence::Outcome::Ready << QStringList{"held no database files"};
    QTest::newRow("some files: stop") << QStringList{"Human.MDB", "User.mdb"} << StartupSequence::Outcome::Stopped
                                      << QStringList{"Risk.MDB", "COSHH.MDB", "Event.MDB", "Data.MDB", "Prt_Head.mdb"};
    QTest::newRow("no directory: stop") << QStringList{"none"} << StartupSequence::Outcome::Stopped
                                        << QStringList{"does not exist", "aldmere.dat"};
}

void StartupSequenceTest::checksTheDataDirectory()
{
    QFETCH(QStringList, present);
    QFETCH(StartupSequence::Outcome, outcome);
    QFETCH(QStringList, messageHas);

    Installation install("No", false);
    // A separate full set to copy individual files from.
    QTemporaryDir starter;
    test::makeStarterData(starter.path());
    // The none sentinel leaves the data directory unmade, which must stop start-up with a message
    // pointing at aldmere.dat.
    if (present != QStringList{"none"}) {
        QVERIFY(QDir().mkpath(install.dataPath()));
        for (const QString &file : present)
            QVERIFY(QFile::copy(starter.filePath(file), QDir(install.dataPath()).filePath(file)));
    }
    install.splashWaits();
    QCOMPARE(install.run(), outcome);

    // Exactly one message in every row, the successful one included.
    QCOMPARE(int(install.messenger.shown().size()), 1);
    const RecordingMessenger::Shown &shown = install.messenger.shown().front();
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(install.dataPath())), qPrintable(shown.text));
    for (const QString &part : messageHas)
        QVERIFY2(shown.text.contains(part), qPrintable(shown.text));
    QCOMPARE(shown.title, "Aldmere Manager");
    QCOMPARE(shown.icon,
             outcome == StartupSequence::Outcome::Ready ? Messenger::Icon::Information : Messenger::Icon::Critical);

    // A stop changes nothing: no directory made, no file added.
    const bool noDirectory = present == QStringList{"none"};
    QCOMPARE(QFileInfo::exists(install.dataPath()), !noDirectory);
    if (!noDirectory) {
        // A filled directory holds all seven starter files; after a stop the file count is
        // unchanged.
        const int files = outcome == StartupSequence::Outcome::Ready ? 7 : int(present.size());
        QCOMPARE(int(DataDirectory(install.dataPath()).presentFiles().size()), files);
    }
    // Only a Ready start reaches the splash; stops happen before any dialog.
    QCOMPARE(install.dialogs.opened(), outcome == StartupSequence::Outcome::Ready ? 1 : 0);
}

void StartupSequenceTest::dataDirectoryGivenReplacesTheNamedOne_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("a data set") << true;
    QTest::newRow("no such directory") << false;
}

void StartupSequenceTest::dataDirectoryGivenReplacesTheNamedOne()
{
    QFETCH(bool, exists);
    Installation install; // aldmere.dat names data/, which holds a data set
    QTemporaryDir other;
    // set is filled with a data set; missing is never created.
    const QString given = exists ? other.filePath("set") : other.filePath("missing");
    if (exists)
        test::makeStarterData(given);
    install.splashWaits();
    StartupSequence startup(install.session);
    startup.setSplashWait(0);
    // Overrides data/ from aldmere.dat, and the session keeps the given path even when that
    // directory is missing.
    startup.setDataDirectory(given);
    QCOMPARE(startup.run(), exists ? StartupSequence::Outcome::Ready : StartupSequence::Outcome::Stopped);
    QCOMPARE(install.session.dataDirectory, given);
    if (exists) {
        QCOMPARE(install.messenger.texts(), QStringList());
    } else {
        // The missing directory gives one message quoting --data-dir, and it is not created.
        QCOMPARE(install.messenger.texts().size(), 1);
        QVERIFY2(install.messenger.lastText().contains("given with --data-dir, does not exist"),
                 qPrintable(install.messenger.lastText()));
        QVERIFY(!QFileInfo::exists(given));
    }
}

void StartupSequenceTest::withPasswordsTheLoginDecides()
{
    // Yes in Version.dat turns on passwords, so a login view follows the splash.
    Installation install("Yes");
    // Adds Ann Reid with password abc and level Edit/Add/Delete to the data set; the later checks
    // confirm the name and the level.
    test::setUser(install.dataPath(), 2, "Ann Reid", "abc", "Edit/Add/Delete");
    install.splashWaits();
    // The handler's return value is taken as the dialog's exec() result, so it returns the result
    // the login view holds after the password is typed.
    install.dialogs.then([](QDialog &dialog) {
        LoginView &login = asLogin(dialog);
        login.nameBox()->setCurrentIndex(login.nameBox()->findText("Ann Reid"));
        QTest::keyClicks(login.passwordBox(), "abc");
        return login.result();
    });
    QCOMPARE(install.run(), StartupSequence::Outcome::Ready);
    // Two dialogs: the splash, then the login.
    QCOMPARE(install.dialogs.opened(), 2);
    QCOMPARE(install.session.userName, "Ann Reid");
    QCOMPARE(install.session.userLevel, "Edit/Add/Delete");
}

void StartupSequenceTest::exitInTheLoginEndsStartUp()
{
    Installation install("Yes");
    install.splashWaits();
    install.dialogs.then([](QDialog &dialog) {
        // Clicking Exit leaves the login with a result that start-up turns into Exited, and no
        // user is set.
        QTest::mouseClick(asLogin(dialog).exitButton(), Qt::LeftButton);
        return dialog.result();
    });
    QCOMPARE(install.run(), StartupSequence::Outcome::Exited);
    QCOMPARE(install.session.userName, "");
}

void StartupSequenceTest::applicationPathReadsUsersFromTheProgramDirectory()
{
    Installation install("Yes", false);
    // The data set and user table sit in the program directory itself.
    test::makeStarterData(install.dir.path());
    test::setUser(install.dir.path(), 2, "Local User", "pw", "Add");
    // Application Path as the first field points the data directory at the program directory; the
    // session stores its absolute path.
    writeFile(install.dir.filePath("aldmere.dat"), "\"Application Path\",\"No\"\r\n");
    install.splashWaits();
    QStringList offered;
    install.dialogs.then([&offered](QDialog &dialog) {
        LoginView &login = asLogin(dialog);
        // Records every name the login offers, so the order can be checked: Administrator first,
        // then the users in the data set.
        for (int k = 0; k < login.nameBox()->count(); ++k)
            offered << login.nameBox()->itemText(k);
        login.nameBox()->setCurrentIndex(0);
        QTest::keyClick(login.passwordBox(), Qt::Key_Return); // the administrator's empty password
        return login.result();
    });
    QCOMPARE(install.run(), StartupSequence::Outcome::Ready);
    QCOMPARE(install.session.dataDirectory, QDir(install.dir.path()).absolutePath());
    QCOMPARE(offered, QStringList({"Administrator", "Local User"}));
    QCOMPARE(install.session.userName, "Administrator");
    QCOMPARE(install.session.userLevel, "Administrator");
}

void StartupSequenceTest::splashShowsItsPictureWhenThere_data()
{
    QTest::addColumn<bool>("pictureThere");
    QTest::newRow("picture") << true;
    QTest::newRow("no picture") << false;
}

void StartupSequenceTest::splashShowsItsPictureWhenThere()
{
    QFETCH(bool, pictureThere);

    Installation install("No", false);
    // aldmere.svg in the program directory is the picture the splash shows; without it the picture
    // box reports no picture.
    if (pictureThere)
        writeFile(install.dir.filePath("aldmere.svg"), test::svgPicture("navy"));
    // The long wait keeps the timer from ending the splash on its own before finish() is called.
    SplashView splash(install.session, 60000);
    QCOMPARE(splash.objectName(), "intro");
    QCOMPARE(bool(splash.windowFlags() & Qt::FramelessWindowHint), true);
    // Equal minimum and maximum sizes give the splash a fixed size.
    QCOMPARE(splash.minimumSize(), splash.maximumSize());
    QCOMPARE(splash.picture()->hasPicture(0), pictureThere);
    // Stretched over the whole view.
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QCOMPARE(splash.picture()->geometry(), splash.rect());
    // Forces a paint, both with and without a picture.
    splash.grab();
    // finish() returns LoginView::LoggedIn as the dialog code and hides the splash.
    QCOMPARE(splash.finish(), int(LoginView::LoggedIn));
    QCOMPARE(splash.isVisible(), false);
}

void StartupSequenceTest::firstStartOffersADataSet_data()
{
    QTest::addColumn<QStringList>("buttons"); // pressed in turn
    QTest::addColumn<QStringList>("picked");  // folders the dialog returns; "" for Cancel
    QTest::addColumn<StartupSequence::Outcome>("outcome");
    QTest::addColumn<QString>("dataSet"); // where aldmere.dat points; empty when it is not written

    // Button texts come from StartupSequence, so the rows follow its wording.
    const QString create = StartupSequence::createButton();
    const QString choose = StartupSequence::chooseButton();
    // choose then empty still ends with a full data set, because a starter set is made in the
    // empty folder; cancel then create shows the offer again after the null folder; box closed
    // queues no answer and counts as exit.
    QTest::newRow("create") << QStringList{create} << QStringList() << StartupSequence::Outcome::Ready << "home/data";
    QTest::newRow("choose a data set") << QStringList{choose} << QStringList{"existing"}
                                       << StartupSequence::Outcome::Ready << "existing";
    QTest::newRow("choose an empty folder")
        << QStringList{choose} << QStringList{"empty"} << StartupSequence::Outcome::Ready << "empty";
    QTest::newRow("cancel the folder, then create")
        << QStringList{choose, create} << QStringList{""} << StartupSequence::Outcome::Ready << "home/data";
    QTest::newRow("exit") << QStringList{StartupSequence::exitButton()} << QStringList()
                          << StartupSequence::Outcome::Exited << "";
    QTest::newRow("box closed") << QStringList() << QStringList() << StartupSequence::Outcome::Exited << "";
}

void StartupSequenceTest::firstStartOffersADataSet()
{
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, picked);
    QFETCH(StartupSequence::Outcome, outcome);
    QFETCH(QString, dataSet);

    FirstStart start;
    test::makeStarterData(start.path("existing"));
    QVERIFY(QDir().mkpath(start.path("empty")));
    // Folder names become paths under root; an empty name stays a null QString, which the callback
    // returns as a cancel.
    for (const QString &folder : std::as_const(picked))
        start.picked << (folder.isEmpty() ? QString() : start.path(folder));
    // Each queued button answers one message box in turn.
    for (const QString &button : std::as_const(buttons))
        start.messenger.chooseNext(button);

    QCOMPARE(start.run(), outcome);
    // The first message is always the offer, whatever is chosen after it.
    const RecordingMessenger::Shown &offer = start.messenger.shown().front();
    QVERIFY2(offer.text.startsWith("No data set has been chosen yet.") &&
                 offer.text.contains(QDir::toNativeSeparators(start.path("home/data"))),
             qPrintable(offer.text));
    QCOMPARE(offer.choices, QStringList({StartupSequence::createButton(), StartupSequence::chooseButton(),
                                         StartupSequence::exitButton()}));
    // Every scripted folder was asked for; none is left over.
    QVERIFY(start.picked.isEmpty());

    // Exit rows write no aldmere.dat, create no home folder and open no splash.
    if (dataSet.isEmpty()) {
        QVERIFY(!QFileInfo::exists(start.initFile()));
        QVERIFY(!QFileInfo::exists(start.path("home")));
        QCOMPARE(start.dialogs.opened(), 0);
        return;
    }
    // The user's aldmere.dat names the data set, now complete, and start-up went on to the splash.
    QCOMPARE(readFile(start.initFile()), "\"" + start.path(dataSet).toUtf8() + "\",\"No\"\n");
    QCOMPARE(start.session.dataDirectory, start.path(dataSet));
    QCOMPARE(DataDirectory(start.path(dataSet)).state(), DataDirectory::State::AllFiles);
    QCOMPARE(start.dialogs.opened(), 1);
    // A new data set is reported as made; an existing one is simply used.
    const bool made = dataSet != u"existing";
    QCOMPARE(start.messenger.lastText().contains("a new set has been made there"), made);
}

void StartupSequenceTest::noOfferWhenTheSiteNamesTheDataSet()
{
    FirstStart start;
    test::makeStarterData(start.path("shared"));
    // A site aldmere.dat naming a full data set skips the offer entirely; its Yes flag sets
    // allowChangeRefs and no user aldmere.dat is written.
    writeFile(QDir(start.session.siteConfigDirectory).filePath("aldmere.dat"),
              "\"" + start.path("shared").toUtf8() + "\",\"Yes\"\n");
    QCOMPARE(start.run(), StartupSequence::Outcome::Ready);
    QCOMPARE(start.messenger.texts(), QStringList());
    QCOMPARE(start.session.dataDirectory, start.path("shared"));
    QVERIFY(start.session.allowChangeRefs);
    QVERIFY(!QFileInfo::exists(start.initFile()));
}

void StartupSequenceTest::theGraphsProgramOnlySaysThereIsNone()
{
    FirstStart start;
    // Even with create queued, the Corvane start shows only its notice and stops, making no home
    // folder and no aldmere.dat.
    start.messenger.chooseNext(StartupSequence::createButton());
    QCOMPARE(start.run(false), StartupSequence::Outcome::Stopped);
    QCOMPARE(start.messenger.texts(),
             QStringList{"No data set has been chosen yet. Start Aldmere once to make a new data set or to choose "
                         "the folder of an existing one.\n\nCorvane cannot start and will close now."});
    QVERIFY(!QFileInfo::exists(start.initFile()));
    QVERIFY(!QFileInfo::exists(start.path("home")));
}

// A server role that must give its password: the prompt is asked until the
// server takes one, and a cancelled prompt stops start-up in plain words.
void StartupSequenceTest::asksForTheServersPassword_data()
{
    QTest::addColumn<QStringList>("typed"); // one answer per prompt; the end of the list cancels
    QTest::addColumn<bool>("reached");
    QTest::addColumn<int>("prompts");
    QTest::newRow("right at once") << QStringList{"right pass"} << true << 1;
    QTest::newRow("wrong, then right") << QStringList{"wrong", "right pass"} << true << 2;
    // Cancelling at the first prompt means one prompt; a wrong answer adds one more prompt before
    // the right answer or the cancel.
    QTest::newRow("cancelled") << QStringList{} << false << 1;
    QTest::newRow("wrong, then cancelled") << QStringList{"wrong"} << false << 2;
}

void StartupSequenceTest::asksForTheServersPassword()
{
    QFETCH(QStringList, typed);
    QFETCH(bool, reached);
    QFETCH(int, prompts);
    // Needs a PostgreSQL server named by the environment; without one the test is skipped, not
    // failed.
    if (test::serverText().isEmpty())
        QSKIP("No server: ALDMERE_TEST_POSTGRESQL is not set (./dev test sets it)");
    test::ServerByHand server;
    // PostgreSQL reports the path of its client authentication file, pg_hba.conf.
    const QString hbaPath = server.value(QStringLiteral("SHOW hba_file")).toString();
    QFile hba(hbaPath);
    if (!hba.open(QIODevice::ReadWrite))
        QSKIP("The test server's client rules cannot be changed by this user");
    // The original rules are kept so the guard below can write them back.
    const QByteArray rules = hba.readAll();
    // Only this role must give a password; the rule goes before the others.
    const QString role = test::uniqueServerName(QStringLiteral("pw"));
    // A new role whose password is right pass; typed answers are checked against it.
    QVERIFY(server.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'right pass'").arg(role)));
    hba.resize(0);
    // pg_hba.conf uses the first matching line, so the prepended rule makes local connections by
    // this role need a scram-sha-256 password.
    hba.write("local all " + role.toLatin1() + " scram-sha-256\n" + rules);
    hba.close();
    // Makes the server read the changed rules without a restart.
    server.value(QStringLiteral("SELECT pg_reload_conf()"));
    // The guard runs on every exit, including a failed QCOMPARE that returns early; it writes back
    // the rules, reloads them and drops the role.
    const auto restore = qScopeGuard([&] {
        QFile back(hbaPath);
        if (back.open(QIODevice::WriteOnly))
            back.write(rules);
        back.close();
        server.value(QStringLiteral("SELECT pg_reload_conf()"));
        server.exec(QStringLiteral("DROP ROLE IF EXISTS ") + role);
    });
    // libpq would take a password from PGPASSWORD without prompting, so it is unset for the test;
    // the guard puts it back only if it was set, which isNull tells apart from an empty value.
    const QByteArray pgPassword = qgetenv("PGPASSWORD");
    qunsetenv("PGPASSWORD");
    const auto putBack = qScopeGuard([&] {
        if (!pgPassword.isNull())
            qputenv("PGPASSWORD", pgPassword);
    });

    QUrl url(test::serverText());
    QUrlQuery query(url);
    // Any user in the server URL is replaced with the new role.
    query.removeAllQueryItems(QStringLiteral("user"));
    query.addQueryItem(QStringLiteral("user"), role);
    url.setQuery(query);
    RecordingMessenger messenger;
    ScriptedDialogHost dialogs;
    Session session{messenger, dialogs};
    // Here the data directory holds the server URL, which reachServer connects to.
    session.dataDirectory = url.toString();
    StartupSequence startup(session);
    QStringList questions;
    // Each call records the question and returns the next typed answer; an empty list returns
    // nullopt, which stands for a cancelled prompt.
    startup.setPasswordPrompt([&](const QString &question) -> std::optional<QString> {
        questions << question;
        return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed.takeFirst());
    });
    QCOMPARE(startup.reachServer(), reached);
    QCOMPARE(questions.size(), prompts);
    // The first prompt asks for the password; each later one begins by saying the server refused
    // the name or password.
    QVERIFY2(questions.first().endsWith(QLatin1String("asks for your password:")), qPrintable(questions.first()));
    if (prompts > 1)
        QVERIFY2(questions.last().startsWith(QLatin1String("The server refused the user name or password")),
                 qPrintable(questions.last()));
    if (reached) {
        QVERIFY(messenger.shown().empty());
    } else {
        QVERIFY2(messenger.lastText().startsWith(QLatin1String("No password was given for ")),
                 qPrintable(messenger.lastText()));
        // The stop message names what was missing and does not repeat the wrong password that was
        // typed.
        QVERIFY(!messenger.lastText().contains(QLatin1String("wrong")));
    }
}

ALDMERE_TEST_CLASS(StartupSequenceTest);

#include "tst_startupsequence.moc"
