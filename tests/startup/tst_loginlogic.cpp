// The key-by-key password check of the login, without any widget.

#include "loginlogic.h"
#include "passwordhash.h"
#include "session.h"
#include "startupfixture.h"
#include "testclasses.h"

#include <QTemporaryDir>
#include <QTest>

using namespace aldmere;

namespace {

// Presses the keys of `keys` one by one: \b is Backspace, \r Enter, \x7f the
// character 127; anything else is typed as itself. Returns the last outcome.
LoginLogic::Outcome press(LoginLogic &logic, const QString &keys)
{
    // With an empty `keys` no key is pressed and this starting value is returned.
    LoginLogic::Outcome last = LoginLogic::Outcome::Ignored;
    for (QChar c : keys) {
        // Key code 0 marks an ordinary character. Only Backspace, Enter and character 127 get a Qt
        // key code, and the text passed is always the character itself.
        int key = 0;
        if (c == u'\b')
            key = Qt::Key_Backspace;
        else if (c == u'\r')
            key = Qt::Key_Return;
        else if (c == QChar(127))
            key = Qt::Key_Delete;
        last = logic.keyPressed(key, QString(c));
    }
    return last;
}

// Members are built in the order they are declared, so the messenger and dialog host exist before
// the Session that takes them, and the session before the LoginLogic that takes it.
struct Fixture {
    RecordingMessenger messenger;
    ScriptedDialogHost dialogs;
    Session session{messenger, dialogs};
    LoginLogic logic{session};
};

} // namespace

// Without this declaration, addColumn and QFETCH could not hold an Outcome value.
Q_DECLARE_METATYPE(aldmere::LoginLogic::Outcome)

class LoginLogicTest : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void messagesAreInformationWithTheProgramsTitle();
    void aKeyBeforeANameIsChosen_data();
    void aKeyBeforeANameIsChosen();
    void loginSetsTheSessionsUserAndLevel();
    void keysAfterTheLoginAreIgnored();
    void offersRowsWithNameAndLevelInIdOrder();
    void choosingFindsTheFirstRowWithTheName();
    void unreadableUserFileOffersNobody();
};

void LoginLogicTest::keys_data()
{
    // This is the form as the user file would hold it: every row hashes it with PasswordHash::make
    // except the last two, which keep the password in the clear.
    QTest::addColumn<QString>("stored"); // the stored form
    QTest::addColumn<QString>("keys");
    QTest::addColumn<LoginLogic::Outcome>("outcome"); // of the last key
    // The masked text the box would show, one X for each key kept.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    // The number of messages shown while all the keys are pressed.
    QTest::addColumn<int>("messages");

    using O = LoginLogic::Outcome;
    const QString abc = PasswordHash::make("abc");
    const QString empty = PasswordHash::make("");
    const QString spaced = PasswordHash::make("a 1Z");
    const QString loading = LoginLogic::loadingText();

    // After "c" the typed "abc" matches the stored form, so the shown text turns into the loading
    // text.
    QTest::newRow("three right keys log in after the third") << abc << "abc" << O::LoggedIn << loading << "abc" << 0;
    QTest::newRow("two right keys: not yet") << abc << "ab" << O::Typed << "XX"
                                             << "ab" << 0;
    QTest::newRow("four keys, two wrong: no message") << abc << "abxy" << O::Typed << "XXXX"
                                                      << "abxy" << 0;
    // Both refusing rows refuse when the keys typed are two longer than the password. That is the
    // fifth key for "abc" and the second for the empty password, and it clears both shown and
    // typed text.
    QTest::newRow("five keys, three wrong: message") << abc << "abxyz" << O::Rejected << ""
                                                     << "" << 1;
    QTest::newRow("letter case counts") << abc << "ABC" << O::Typed << "XXX"
                                        << "ABC" << 0;
    // "abxyz" is refused at "z" with the one message. The next three keys start afresh and log in,
    // and the count stays 1.
    QTest::newRow("tries go on after the message") << abc << "abxyzabc" << O::LoggedIn << loading << "abc" << 1;
    // The hyphen is not kept, so typed stays "a" and the outcome is Unchanged rather than Typed.
    QTest::newRow("hyphen changes nothing") << abc << "a-" << O::Unchanged << "X"
                                            << "a" << 0;
    // The "!" is dropped and the "b" after it is kept, so the last outcome is Typed.
    QTest::newRow("exclamation mark changes nothing") << abc << "a!b" << O::Typed << "XX"
                                                      << "ab" << 0;
    QTest::newRow("accented letter changes nothing") << abc << "a\u00e9" << O::Unchanged << "X"
                                                     << "a" << 0;
    QTest::newRow("Enter adds nothing") << abc << "ab\r" << O::Unchanged << "XX"
                                        << "ab" << 0;
    // Backspace empties everything typed, not just the last key.
    QTest::newRow("Backspace after two empties all") << abc << "ab\b" << O::Cleared << ""
                                                     << "" << 0;
    QTest::newRow("character 127 empties all") << abc << "ab\x7f" << O::Cleared << ""
                                               << "" << 0;
    QTest::newRow("Backspace, then the password") << abc << "xy\babc" << O::LoggedIn << loading << "abc" << 0;
    QTest::newRow("blanks and digits count") << spaced << "a 1Z" << O::LoggedIn << loading << "a 1Z" << 0;
    QTest::newRow("empty password: Enter logs in") << empty << "\r" << O::LoggedIn << loading << "" << 0;
    // The match is tested after every key but Backspace, so any key will do.
    QTest::newRow("empty password: a hyphen logs in") << empty << "-" << O::LoggedIn << loading << "" << 0;
    QTest::newRow("empty password: one letter waits") << empty << "a" << O::Typed << "X"
                                                      << "a" << 0;
    QTest::newRow("empty password: second letter refused") << empty << "ab" << O::Rejected << ""
                                                           << "" << 1;
    // Twenty-one keys stay under the refusal point of twenty-two for a twenty-key password. The
    // box shows no more than twenty X, while typedText keeps all twenty-one keys.
    QTest::newRow("shows at most twenty X") << PasswordHash::make(QString(20, 'p')) << QString(21, 'q') << O::Typed
                                            << QString(20, 'X') << QString(21, 'q') << 0;
    // A password left in the clear is never accepted, not even when typed as it stands.
    QTest::newRow("password in the clear") << "abc"
                                           << "a" << O::Typed << "X"
                                           << "a" << 0;
    // The clear form is refused at "b", the second key, as the empty password would be. The "c"
    // then starts afresh, leaving "c" typed and one message.
    QTest::newRow("password in the clear, typed") << "abc"
                                                  << "abc" << O::Typed << "X"
                                                  << "c" << 1;
}

void LoginLogicTest::keys()
{
    QFETCH(QString, stored);
    QFETCH(QString, keys);
    QFETCH(LoginLogic::Outcome, outcome);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(int, messages);

    Fixture f;
    // Each user row holds a name, the stored password form and a level.
    f.logic.setUsers({{"Ann Reid", stored, "Edit/Add"}});
    QVERIFY(f.logic.chooseUser("Ann Reid"));
    QCOMPARE(press(f.logic, keys), outcome);
    QCOMPARE(f.logic.shownText(), shown);
    QCOMPARE(f.logic.typedText(), typed);
    // In these rows the logic counts as logged in exactly when the last key gave LoggedIn.
    QCOMPARE(f.logic.isLoggedIn(), outcome == LoginLogic::Outcome::LoggedIn);
    QCOMPARE(int(f.messenger.shown().size()), messages);
    // Every refusal message has the same text.
    for (const QString &text : f.messenger.texts())
        QCOMPARE(text, "  - Incorrect Password Try Again");
}

void LoginLogicTest::messagesAreInformationWithTheProgramsTitle()
{
    Fixture f;
    f.logic.setUsers({{"Ann Reid", PasswordHash::make("abc"), "Add"}});
    // A key pressed before any name is chosen gives the first of the two messages.
    press(f.logic, "a");
    QVERIFY(f.logic.chooseUser("Ann Reid"));
    // Five wrong keys against the three-key "abc" reach the refusal point, giving the second
    // message.
    press(f.logic, "vwxyz");
    QCOMPARE(f.messenger.texts(), QStringList({"Select a Users Name First", "  - Incorrect Password Try Again"}));
    for (const RecordingMessenger::Shown &shown : f.messenger.shown()) {
        QCOMPARE(shown.title, "Aldmere Manager");
        QCOMPARE(shown.icon, Messenger::Icon::Information);
        QCOMPARE(shown.buttons, Messenger::Buttons::Ok);
    }
}

void LoginLogicTest::aKeyBeforeANameIsChosen_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<LoginLogic::Outcome>("outcome");

    QTest::newRow("letter") << 0 << "a" << LoginLogic::Outcome::NoUser;
    QTest::newRow("hyphen") << 0 << "-" << LoginLogic::Outcome::NoUser;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << LoginLogic::Outcome::NoUser;
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << LoginLogic::Outcome::NoUser;
    // Keys that type nothing are no key presses at all.
    QTest::newRow("Shift") << int(Qt::Key_Shift) << "" << LoginLogic::Outcome::Ignored;
    QTest::newRow("arrow") << int(Qt::Key_Left) << "" << LoginLogic::Outcome::Ignored;
}

void LoginLogicTest::aKeyBeforeANameIsChosen()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(LoginLogic::Outcome, outcome);

    Fixture f;
    // Even a user with the empty password needs choosing first.
    f.logic.setUsers({{"Administrator", PasswordHash::make(""), "Administrator"}});
    // Keys with empty text give Ignored and no message. Every other key gives NoUser and the one
    // message. In neither case is anything typed or logged in.
    QCOMPARE(f.logic.keyPressed(key, text), outcome);
    QCOMPARE(f.logic.typedText(), "");
    QCOMPARE(f.logic.shownText(), "");
    QCOMPARE(f.logic.isLoggedIn(), false);
    const QStringList expected =
        outcome == LoginLogic::Outcome::NoUser ? QStringList{"Select a Users Name First"} : QStringList();
    QCOMPARE(f.messenger.texts(), expected);
}

void LoginLogicTest::loginSetsTheSessionsUserAndLevel()
{
    Fixture f;
    // The session starts at the Administrator level, so the check below proves that the login
    // overwrote it.
    f.session.userLevel = "Administrator"; // as before any login
    f.logic.setUsers(
        {{"Ann Reid", PasswordHash::make("ab"), "Edit/Add"}, {"Bob Hale", PasswordHash::make("cd"), "Add"}});
    QVERIFY(f.logic.chooseUser("Bob Hale"));
    press(f.logic, "c");
    // Choosing a name and typing part of the password leave the session's user unset. It is set
    // only by the login.
    QCOMPARE(f.session.userName, "");
    press(f.logic, "d");
    QCOMPARE(f.session.userName, "Bob Hale");
    QCOMPARE(f.session.userLevel, "Add");
}

void LoginLogicTest::keysAfterTheLoginAreIgnored()
{
    Fixture f;
    f.logic.setUsers({{"Ann Reid", PasswordHash::make("ab"), "Edit/Add"}});
    QVERIFY(f.logic.chooseUser("Ann Reid"));
    QCOMPARE(press(f.logic, "ab"), LoginLogic::Outcome::LoggedIn);
    // Once logged in, every key gives Ignored, Backspace too. The loading text stays and no
    // refusal follows.
    QCOMPARE(press(f.logic, "xyz\b"), LoginLogic::Outcome::Ignored);
    QCOMPARE(f.logic.shownText(), LoginLogic::loadingText());
    QCOMPARE(f.messenger.texts(), QStringList());
}

void LoginLogicTest::offersRowsWithNameAndLevelInIdOrder()
{
    QTemporaryDir dir;
    // The starter data gives the Administrator row, which is offered first.
    test::makeStarterData(dir.path());
    test::setUser(dir.path(), 2, "Zoe Hart", "z", "Edit/Add");
    test::setUser(dir.path(), 3, "Nameless", "", ""); // no level: not offered
    test::setUser(dir.path(), 4, "", "", "Add");      // no name: not offered
    test::setUser(dir.path(), 5, "Al Burn", "a", "Add");

    Fixture f;
    QString error;
    QVERIFY2(f.logic.loadUsers(dir.path(), &error), qPrintable(error));
    // Rows without a level or without a name are left out. The rest follow their ids, 1, 2 and 5,
    // rather than the order of their names.
    QCOMPARE(f.logic.userNames(), QStringList({"Administrator", "Zoe Hart", "Al Burn"}));
    // A name that is not offered cannot be chosen, and the failed choice leaves no user chosen.
    QCOMPARE(f.logic.chooseUser("Nameless"), false);
    QCOMPARE(f.logic.hasChosenUser(), false);

    // The starter administrator has the empty password.
    QVERIFY(f.logic.chooseUser("Administrator"));
    QCOMPARE(press(f.logic, "\r"), LoginLogic::Outcome::LoggedIn);
    QCOMPARE(f.session.userLevel, "Administrator");
}

void LoginLogicTest::choosingFindsTheFirstRowWithTheName()
{
    Fixture f;
    f.logic.setUsers(
        {{"Ann Reid", PasswordHash::make("one"), "Add"}, {"ANN REID", PasswordHash::make("two"), "Administrator"}});
    // Choosing ignores letter case and takes the first matching row. chosenName gives that row's
    // spelling, and only its password "one" and its level Add apply.
    QVERIFY(f.logic.chooseUser("ann reid"));
    QCOMPARE(f.logic.chosenName(), "Ann Reid");
    QCOMPARE(press(f.logic, "one"), LoginLogic::Outcome::LoggedIn);
    QCOMPARE(f.session.userLevel, "Add");
}

void LoginLogicTest::unreadableUserFileOffersNobody()
{
    QTemporaryDir dir;
    Fixture f;
    // This row is set before the load. The failed load clears it, so no one is offered afterwards.
    f.logic.setUsers({{"Ann Reid", "", "Add"}});
    QString error;
    QCOMPARE(f.logic.loadUsers(dir.path(), &error), false);
    // The error names the user file that could not be read.
    QVERIFY2(error.contains("User.mdb"), qPrintable(error));
    QCOMPARE(f.logic.userNames(), QStringList());
}

ALDMERE_TEST_CLASS(LoginLogicTest);

#include "tst_loginlogic.moc"
