// User Setup: organisation rows, captions, titles, data directory, password
// flag, the user list, and the access levels.

#include "activewindow.h"
#include "configfiles.h"
#include "testclasses.h"
#include "viewlayout.h"
#include "fixedlistbox.h"
#include "loginlogic.h"
#include "loginview.h"
#include "passwordeditor.h"
#include "passwordhash.h"
#include "serverdataset.h"
#include "shellfixture.h"
#include "titlesview.h"
#include "userinfoview.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace aldmere;

namespace {

void writeConfig(test::ShellFixture &f)
{
    const ConfigFiles config(f.session.programDirectory);
    QString error;
    QVERIFY(config.writeInit(f.session.dataDirectory, "No", &error));
    QVERIFY(config.writePasswordFlag("No", &error));
}

// Opens User Setup and runs `step` against the view before it closes.
void userSetup(test::ShellFixture &f, std::function<void(UserInfoView &)> step)
{
    f.dialogs.then([step](QDialog &d) {
        auto &view = static_cast<UserInfoView &>(d);
        step(view);
        return view.result();
    });
    f.window->userSetup();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString storedPassword(test::ShellFixture &f, int id)
{
    auto db = f.open(DbFile::User);
    Recordset rs(*db);
    rs.open("Passwords", Criteria::equals("ID", id));
    return rs.text("User_Password");
}

} // namespace

class UserSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void levels_data();
    void levels();
    void userSetupIsForTheAdministrator();
    void closingWritesRowsFilesAndCaptionsAtOnce();
    void closeKeyWorksInEveryBox_data();
    void closeKeyWorksInEveryBox();
    void changedDataDirectoryEndsTheProgram();
    void directoryWithoutFilesNeedsConfirmation();
    void connectionTextIsCheckedLikeAtStart_data();
    void connectionTextIsCheckedLikeAtStart();
    void titlesRoundTrip();
    void passwordEditorNeedsTheFirstName();
    void passwordEditorClosesByKeyFromABox();
    void untouchedPasswordsStayAndChangedOnesLogIn();
    void usesTheWindowsWidth();
    void userAddedWithoutPasswordLogsInByEnter();
    void theSitesSettingsStayTheSitesUntilChanged();
};

void UserSetupTest::levels_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("setup");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("lists");
    QTest::newRow("Administrator") << "Administrator" << true << true << true;
    QTest::newRow("Edit/Add/Delete") << "Edit/Add/Delete" << false << true << true;
    QTest::newRow("Edit/Add") << "Edit/Add" << false << false << true;
    QTest::newRow("Add") << "Add" << false << false << false;
    QTest::newRow("other text acts as Edit/Add") << "administrator" << false << false << true;
    QTest::newRow("empty acts as Edit/Add") << "" << false << false << true;
}

void UserSetupTest::levels()
{
    QFETCH(QString, level);
    QTEST(Session::levelAllows(level, Session::Permission::UserSetup), "setup");
    QTEST(Session::levelAllows(level, Session::Permission::Delete), "remove");
    QTEST(Session::levelAllows(level, Session::Permission::EditLists), "lists");
}

void UserSetupTest::userSetupIsForTheAdministrator()
{
    test::ShellFixture admin;
    QVERIFY(admin.window->action("actionUserSetup")->isEnabled());
    test::ShellFixture deleter(true, Session::levelEditAddDelete());
    QVERIFY(!deleter.window->action("actionUserSetup")->isEnabled());
    test::ShellFixture closed(false);
    QVERIFY(!closed.window->action("actionUserSetup")->isEnabled()); // not before the binder opens
}

void UserSetupTest::closingWritesRowsFilesAndCaptionsAtOnce()
{
    test::ShellFixture f;
    writeConfig(f);
    userSetup(f, [](UserInfoView &view) {
        view.userBinder().setText("Human_User1", "Depot");
        view.userBinder().setText("Initials", "KWS");
        view.addressBinder().setText("Fire_Authority_Officer", "Station Officer Reed");
        view.allowChangeBox()->setText("Yes");
        view.usePasswordsBox()->setText("Yes");
        QVERIFY(view.closeView());
    });
    QCOMPARE(f.window->userCaption(), "Depot");
    QCOMPARE(f.window->coverInitials()->text(), "KWS");
    QVERIFY(f.session.allowChangeRefs);
    auto *reference = qobject_cast<QLineEdit *>(f.panel(Section::Human).box("Employee_Number"));
    QVERIFY(!reference->isReadOnly()); // the flag took effect at once
    const ConfigFiles config(f.session.programDirectory);
    QCOMPARE(config.readInit().allowChangeRefs, "Yes");
    QCOMPARE(config.readInit().dataDirectory, f.session.dataDirectory);
    QCOMPARE(config.readPasswordFlag().usePasswords, "Yes");
    auto db = f.open(DbFile::User);
    Recordset user(*db);
    QVERIFY(user.open("User"));
    QCOMPARE(user.text("Human_User1"), "Depot");
    Recordset addresses(*db);
    QVERIFY(addresses.open("Addresses"));
    QCOMPARE(addresses.text("Fire_Authority_Officer"), "Station Officer Reed");
    QVERIFY(f.window->usable()); // the databases stay open
    f.window->nextEntry();
    QVERIFY(f.messages.lastText().contains("No Further Human Entries"));
}

void UserSetupTest::closeKeyWorksInEveryBox_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::newRow("line box") << "User"
                              << "User_Name";
    QTest::newRow("multi-line box") << "User"
                                    << "Notes";
    QTest::newRow("address line box") << "Addresses"
                                      << "Fire_Authority_Officer";
}

void UserSetupTest::closeKeyWorksInEveryBox()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    test::ShellFixture f;
    writeConfig(f);
    f.window->show();
    bool typed = false;
    userSetup(f, [&](UserInfoView &view) {
        FieldBinder &binder = table == "User" ? view.userBinder() : view.addressBinder();
        QWidget *box = binder.widget(field);
        QVERIFY(box);
        binder.setText(field, "");
        QVERIFY(test::focusInActiveWindow(box));
        QTest::keyClicks(box, "Kept");
        typed = binder.text(field) == "Kept";
        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier); // File > Close, not the end of the line
        QVERIFY(!view.isVisible());
    });
    QVERIFY(typed);
    QCOMPARE(f.dialogs.opened(), 1);
    auto db = f.open(DbFile::User);
    Recordset rs(*db);
    QVERIFY(rs.open(table));
    QCOMPARE(rs.text(field), "Kept");
}

void UserSetupTest::changedDataDirectoryEndsTheProgram()
{
    test::ShellFixture f;
    writeConfig(f);
    const QString other = f.dir.filePath("other");
    QString error;
    QVERIFY(StarterData::create(other, &error));
    userSetup(f, [&](UserInfoView &view) {
        view.setFileChooser([&] { return QDir(other).filePath("Aldmere.dat"); });
        view.browse();
        QCOMPARE(QDir::fromNativeSeparators(view.pathToData()->text()), other);
        QVERIFY(view.closeView());
    });
    QCOMPARE(f.messages.texts().first(),
             "Warning - Changing Network options can effect the running of the application");
    QCOMPARE(f.messages.lastText(), " Ann - You must restarted Aldmere after changing Network options");
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Critical);
    QVERIFY(f.window->waitsForRestart());
    QVERIFY(!f.window->action("actionNextEntry")->isEnabled());
    f.window->nextEntry(); // nothing touches the closed files
    QCOMPARE(ConfigFiles(f.session.programDirectory).readInit().dataDirectory, other);
}

void UserSetupTest::directoryWithoutFilesNeedsConfirmation()
{
    test::ShellFixture f;
    writeConfig(f);
    const QString empty = f.dir.filePath("empty");
    QDir().mkpath(empty);
    userSetup(f, [&](UserInfoView &view) {
        view.setFileChooser([&] { return QDir(empty).filePath("Aldmere.dat"); });
        f.messages.answerNext(Messenger::Answer::Ok); // the network warning
        f.messages.answerNext(Messenger::Answer::No); // keep the old directory
        view.browse();
        QCOMPARE(QDir::fromNativeSeparators(view.pathToData()->text()), f.session.dataDirectory);
        QVERIFY(view.closeView());
    });
    QVERIFY(f.window->usable());
    QCOMPARE(ConfigFiles(f.session.programDirectory).readInit().dataDirectory, f.session.dataDirectory);
}

void UserSetupTest::connectionTextIsCheckedLikeAtStart_data()
{
    QTest::addColumn<QString>("typed"); // "SERVER": a data set on the test server, "EMPTY": an empty database there
    QTest::addColumn<QString>("said");  // part of the message; empty: taken without a word
    QTest::addColumn<bool>("taken");
    QTest::addRow("a password") << "postgresql://ann:secret@dbhost/aldmere" << "must not hold a password" << false;
    QTest::addRow("a password as an item") << "postgresql://dbhost/aldmere?password=secret"
                                           << "must not hold a password" << false;
    QTest::addRow("a password in a broken text") << "postgresql://ann:secret@dbhost:port/aldmere"
                                                 << "is not a connection text" << false;
    QTest::addRow("no database") << "postgresql://dbhost" << "names no database" << false;
    QTest::addRow("a folder of files not in full") << "postgresql://dbhost/aldmere?files=layouts"
                                                   << "is not a full path" << false;
    QTest::addRow("a data set on the server") << "SERVER" << "" << true;
    QTest::addRow("an empty database") << "EMPTY" << "holds no data set. Use it anyway?" << true;
}

// A connection text typed as the data directory is read as at start: a bad
// one is refused in plain words (never showing a password) and changes
// nothing; a good one goes into aldmere.dat exactly as typed.
void UserSetupTest::connectionTextIsCheckedLikeAtStart()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    QFETCH(bool, taken);
    std::unique_ptr<test::ServerDataSet> server;
    if (typed == "SERVER" || typed == "EMPTY") {
        if (test::serverText().isEmpty())
            QSKIP("No server: ALDMERE_TEST_POSTGRESQL is not set (./dev test sets it)");
        server = std::make_unique<test::ServerDataSet>(typed == "SERVER");
        typed = server->text;
    }
    test::ShellFixture f;
    writeConfig(f);
    const QString before = f.session.dataDirectory;
    // An empty database is taken when the user says Yes, the recorded answer.
    userSetup(f, [&](UserInfoView &view) {
        view.pathToData()->clear();
        QTest::keyClicks(view.pathToData(), typed);
        QCOMPARE(view.closeView(), taken);
        if (!taken) {
            view.pathToData()->setText(f.session.dataDirectory);
            QVERIFY(view.closeView());
        }
    });
    QStringList texts = f.messages.texts();
    texts.removeAll("Warning - Changing Network options can effect the running of the application");
    QVERIFY2(!texts.join('\n').contains("secret"), qPrintable(texts.join('\n')));
    if (said.isEmpty()) {
        QCOMPARE(texts, QStringList{" Ann - You must restarted Aldmere after changing Network options"});
    } else {
        QVERIFY2(texts.size() >= 1 && texts.first().contains(said), qPrintable(texts.join('\n')));
        if (!taken)
            QVERIFY(texts.first().endsWith(". The data directory is not changed."));
    }
    const ConfigFiles::InitSettings init = ConfigFiles(f.session.programDirectory).readInit();
    QCOMPARE(init.dataDirectory, taken ? typed : before);
    QCOMPARE(f.window->waitsForRestart(), taken);
}

void UserSetupTest::titlesRoundTrip()
{
    test::ShellFixture f;
    TitlesView cancelled(f.session);
    cancelled.box(0)->setText("Sir");
    cancelled.reject(); // Cancel writes nothing
    QCOMPARE(ConfigFiles(f.session.programDirectory).titles(), QStringList({"Mr", "Mrs", "Dr"}));
    TitlesView titles(f.session);
    QCOMPARE(titles.box(3)->text(), "Dr");
    titles.box(2)->setText("Prof");
    titles.box(11)->setText("Mx");
    QVERIFY(titles.ok());
    QCOMPARE(ConfigFiles(f.session.programDirectory).titles(), QStringList({"Mr", "Mrs", "Prof", "Dr", "Mx"}));
}

void UserSetupTest::passwordEditorNeedsTheFirstName()
{
    test::ShellFixture f;
    PasswordEditor editor(f.session);
    QVERIFY(editor.load());
    QCOMPARE(editor.nameBox(0)->text(), "Administrator");
    QCOMPARE(editor.level(0), "Administrator");
    editor.nameBox(0)->clear();
    QVERIFY(!editor.closeEditor());
    QCOMPARE(f.messages.lastText(), " Ann - A name is required on entry number 01");
    QCOMPARE(f.messages.shown().back().title, "Tenmoor Plan Information Manager");
}

void UserSetupTest::passwordEditorClosesByKeyFromABox()
{
    test::ShellFixture f;
    PasswordEditor editor(f.session);
    QVERIFY(editor.load());
    QVERIFY(test::focusInActiveWindow(editor.nameBox(1)));
    QTest::keyClicks(editor.nameBox(1), "Bob");
    QVERIFY(test::focusInActiveWindow(editor.passwordBox(1)));
    QTest::keyClicks(editor.passwordBox(1), "Pw7");
    QTest::keyClick(editor.passwordBox(1), Qt::Key_E, Qt::ControlModifier); // File > Close writes the rows
    QVERIFY(!editor.isVisible());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    auto db = f.open(DbFile::User);
    Recordset rs(*db);
    rs.open("Passwords", Criteria::equals("ID", 2));
    QCOMPARE(rs.text("User_Name"), "Bob");
    QVERIFY(PasswordHash::verify(rs.text("User_Password"), "Pw7"));
}

void UserSetupTest::untouchedPasswordsStayAndChangedOnesLogIn()
{
    test::ShellFixture f;
    const QString adminBefore = storedPassword(f, 1);
    PasswordEditor editor(f.session);
    QVERIFY(editor.load());
    QCOMPARE(editor.passwordBox(0)->text(), ""); // never shown
    editor.nameBox(1)->setText("Bob");
    editor.levelBox(1)->setText("Edit/Add");
    QTest::keyClicks(editor.passwordBox(1), "ab-c 1!");
    QCOMPARE(editor.passwordBox(1)->text(), "abc 1"); // only blanks, digits and letters
    QTest::keyClick(editor.passwordBox(1), Qt::Key_Backspace);
    QCOMPARE(editor.passwordBox(1)->text(), ""); // Backspace empties the whole box
    QTest::keyClicks(editor.passwordBox(1), "Pw7");
    QVERIFY(editor.closeEditor());

    QCOMPARE(storedPassword(f, 1), adminBefore); // untouched: kept as stored
    const QString bob = storedPassword(f, 2);
    QVERIFY(!bob.contains("Pw7"));
    QVERIFY(PasswordHash::verify(bob, "Pw7"));

    // Bob logs in with the new password.
    LoginLogic login(f.session);
    QString error;
    QVERIFY2(login.loadUsers(f.session.dataDirectory, &error), qPrintable(error));
    QVERIFY(login.userNames().contains("Bob"));
    QVERIFY(login.chooseUser("Bob"));
    login.keyPressed(Qt::Key_P, "P");
    login.keyPressed(Qt::Key_W, "w");
    login.keyPressed(Qt::Key_7, "7");
    QVERIFY(login.isLoggedIn());
    QCOMPARE(f.session.userName, "Bob");
    QCOMPARE(f.session.userLevel, "Edit/Add");
}

void UserSetupTest::usesTheWindowsWidth()
{
    test::ShellFixture f;
    UserInfoView view(f.session);
    QVERIFY(view.load());
    QVERIFY(test::fitsSmallScreen(view));
    QCOMPARE(test::narrowMultiLineBoxes(view), QStringList());
}

void UserSetupTest::userAddedWithoutPasswordLogsInByEnter()
{
    test::ShellFixture f;
    PasswordEditor editor(f.session);
    QVERIFY(editor.load());
    editor.nameBox(2)->setText("Cal");
    editor.levelBox(2)->setText("Add");
    QVERIFY(editor.closeEditor());
    QCOMPARE(PasswordHash::storedLength(storedPassword(f, 3)), 0); // a salted hash, not an empty text
    QCOMPARE(storedPassword(f, 4), "");                            // free rows stay free

    LoginView view(f.session);
    view.nameBox()->setCurrentIndex(view.nameBox()->findText("Cal"));
    QTest::keyClick(view.passwordBox(), Qt::Key_Return);
    QCOMPARE(view.result(), int(LoginView::LoggedIn));
    QCOMPARE(f.session.userName, "Cal");
    QCOMPARE(f.session.userLevel, "Add");
}

void UserSetupTest::theSitesSettingsStayTheSitesUntilChanged()
{
    test::ShellFixture f;
    f.session.configDirectory = f.dir.filePath("user");
    f.session.siteConfigDirectory = f.dir.filePath("site");
    QVERIFY(QDir().mkpath(f.session.configDirectory) && QDir().mkpath(f.session.siteConfigDirectory));
    const QDir site(f.session.siteConfigDirectory);
    const QDir user(f.session.configDirectory);
    // Relative, as the site's folder sees the data set.
    writeBytes(site.filePath("aldmere.dat"), "\"../data\",\"No\"\n");
    writeBytes(site.filePath("Version.dat"), "\"No\"\n");

    userSetup(f, [](UserInfoView &view) { QVERIFY(view.closeView()); });
    QCOMPARE(user.entryList(QDir::Files), QStringList());

    userSetup(f, [](UserInfoView &view) {
        view.allowChangeBox()->setText("Yes");
        QVERIFY(view.closeView());
    });
    // Only the changed file becomes the user's, naming the same data set from anywhere.
    QCOMPARE(user.entryList(QDir::Files), QStringList{"aldmere.dat"});
    QCOMPARE(readBytes(user.filePath("aldmere.dat")), "\"" + f.session.dataDirectory.toUtf8() + "\",\"Yes\"\n");
    QCOMPARE(readBytes(site.filePath("aldmere.dat")), QByteArray("\"../data\",\"No\"\n"));
    QCOMPARE(ConfigFiles::of(f.session).readInit().dataDirectory, f.session.dataDirectory);
}

ALDMERE_TEST_CLASS(UserSetupTest);

#include "tst_usersetup.moc"
