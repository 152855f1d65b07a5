// The login view as the user meets it: keys sent to its boxes, the focus,
// the messages and the result it gives its caller.

#include "loginview.h"
#include "session.h"
#include "startupfixture.h"
#include "testclasses.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace aldmere;

// One data directory is made for the whole class in initTestCase. init resets the messages and the
// session before each slot, so every slot starts with nobody logged in.
class LoginViewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void showsItselfAsTheProgramDoes();
    void typingThePasswordLogsIn();
    void keysBeforeANameTurnTheFocusBack();
    void aWrongPasswordEmptiesBothBoxes();
    void keysNeverReachTheBox_data();
    void keysNeverReachTheBox();
    void theNameListTakesNoTyping();
    void arrowKeysMoveInTheListAndDeleteMovesOn();
    void exitEndsWithoutAUser();
    void escapeDoesNotClose();

private:
    void showAndActivate(LoginView &view);

    QTemporaryDir m_dir;
    RecordingMessenger m_messenger;
    ScriptedDialogHost m_dialogs;
    Session m_session{m_messenger, m_dialogs};
};

void LoginViewTest::initTestCase()
{
    test::makeStarterData(m_dir.path());
    // With the starter administrator, the name list holds these users in id order: index 0
    // Administrator, 1 Ann Reid, 2 Bob Hale.
    test::setUser(m_dir.path(), 2, "Ann Reid", "abc", "Edit/Add");
    test::setUser(m_dir.path(), 3, "Bob Hale", "x1", "Add");
}

void LoginViewTest::init()
{
    m_messenger.clear();
    m_session.dataDirectory = m_dir.path();
    m_session.userName.clear();
    // The level starts as it would before any login, so the checks of the level after a login
    // prove the view changed it.
    m_session.userLevel = Session::levelAdministrator();
}

void LoginViewTest::showAndActivate(LoginView &view)
{
    view.show();
    // Slots that check QApplication::focusWidget need an active window, and this fails the slot if
    // the window never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(&view));
}

void LoginViewTest::showsItselfAsTheProgramDoes()
{
    LoginView view(m_session);
    QCOMPARE(view.objectName(), "Password");
    QCOMPARE(view.windowTitle(), "Aldmere User Password");
    // The title bar offers no close button, so Exit is the only way out.
    QCOMPARE(bool(view.windowFlags() & Qt::WindowCloseButtonHint), false);
    QCOMPARE(view.nameBox()->accessibleName(), "User Name");
    QCOMPARE(view.passwordBox()->accessibleName(), "Password");
    QCOMPARE(view.exitButton()->accessibleName(), "Exit");
    QCOMPARE(view.exitButton()->text(), "Exit");
    // The limit of twenty agrees with the twenty X the logic shows at most.
    QCOMPARE(view.passwordBox()->maxLength(), 20);
    QCOMPARE(view.nameBox()->isEditable(), false);
    QCOMPARE(view.nameBox()->count(), 3);
    QCOMPARE(view.nameBox()->itemText(1), "Ann Reid");
    // Nobody is chosen and nothing typed until the user acts.
    QCOMPARE(view.nameBox()->currentIndex(), -1);
    QCOMPARE(view.passwordBox()->text(), "");
    QCOMPARE(m_messenger.texts(), QStringList());
}

void LoginViewTest::typingThePasswordLogsIn()
{
    LoginView view(m_session);
    // Setting the index without keys or a shown window still passes the choice on to the logic.
    view.nameBox()->setCurrentIndex(1);
    QTest::keyClicks(view.passwordBox(), "ab");
    QCOMPARE(view.passwordBox()->text(), "XX");
    // Until a login the result reads Exited, so Exited is also what the view gives if nothing
    // happens.
    QCOMPARE(view.result(), int(LoginView::Exited));
    QTest::keyClick(view.passwordBox(), Qt::Key_C);
    QCOMPARE(view.result(), int(LoginView::LoggedIn));
    QCOMPARE(view.passwordBox()->text(), "Loading ..");
    QCOMPARE(m_session.userName, "Ann Reid");
    QCOMPARE(m_session.userLevel, "Edit/Add");
    QCOMPARE(m_messenger.texts(), QStringList());
}

void LoginViewTest::keysBeforeANameTurnTheFocusBack()
{
    LoginView view(m_session);
    showAndActivate(view);
    view.passwordBox()->setFocus();
    // The key reaches no box, a message says to pick a name, and the focus moves back to the name
    // list.
    QTest::keyClick(view.passwordBox(), Qt::Key_A);
    QCOMPARE(m_messenger.texts(), QStringList({"Select a Users Name First"}));
    QCOMPARE(QApplication::focusWidget(), view.nameBox());
    QCOMPARE(view.passwordBox()->text(), "");
    // Shift alone types nothing, so it says nothing.
    QTest::keyClick(view.passwordBox(), Qt::Key_Shift);
    QCOMPARE(int(m_messenger.shown().size()), 1);
}

void LoginViewTest::aWrongPasswordEmptiesBothBoxes()
{
    LoginView view(m_session);
    showAndActivate(view);
    view.nameBox()->setCurrentIndex(2); // "x1"
    view.passwordBox()->setFocus();
    // "abc" against Bob Hale's two-key "x1" stays below the refusal point of four keys, so no
    // message appears yet.
    QTest::keyClicks(view.passwordBox(), "abc");
    QCOMPARE(view.passwordBox()->text(), "XXX");
    QCOMPARE(m_messenger.texts(), QStringList());
    // The fourth key reaches the refusal point, and both the box and the logic's typed keys are
    // emptied.
    QTest::keyClick(view.passwordBox(), Qt::Key_D);
    QCOMPARE(m_messenger.texts(), QStringList({"  - Incorrect Password Try Again"}));
    QCOMPARE(view.passwordBox()->text(), "");
    QCOMPARE(view.logic().typedText(), "");
    // The focus stays in the password box, so the user can type again at once.
    QCOMPARE(QApplication::focusWidget(), view.passwordBox());
    QTest::keyClicks(view.passwordBox(), "x1");
    QCOMPARE(view.result(), int(LoginView::LoggedIn));
    QCOMPARE(m_session.userLevel, "Add");
}

void LoginViewTest::keysNeverReachTheBox_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");

    // Each row types "ab" and then the one key. Only Backspace and Delete empty both the box and
    // the logic, and every other key leaves both unchanged.
    QTest::newRow("hyphen") << "ab" << int(Qt::Key_Minus) << 0 << "XX";
    QTest::newRow("exclamation mark") << "ab" << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << "XX";
    QTest::newRow("Backspace empties") << "ab" << int(Qt::Key_Backspace) << 0 << "";
    QTest::newRow("Delete empties") << "ab" << int(Qt::Key_Delete) << 0 << "";
    QTest::newRow("Left arrow") << "ab" << int(Qt::Key_Left) << 0 << "XX";
    QTest::newRow("Ctrl+A") << "ab" << int(Qt::Key_A) << int(Qt::ControlModifier) << "XX";
    QTest::newRow("Ctrl+V") << "ab" << int(Qt::Key_V) << int(Qt::ControlModifier) << "XX";
    QTest::newRow("Enter") << "ab" << int(Qt::Key_Return) << 0 << "XX";
}

void LoginViewTest::keysNeverReachTheBox()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);

    // The clipboard holds text, so the Ctrl+V row would show a change if a paste reached the box.
    QApplication::clipboard()->setText("pasted");
    LoginView view(m_session);
    view.nameBox()->setCurrentIndex(1);
    QTest::keyClicks(view.passwordBox(), before);
    QTest::keyClick(view.passwordBox(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(view.passwordBox()->text(), shown);
    // Where the box was emptied the logic must hold nothing either; otherwise it still holds "ab".
    QCOMPARE(view.logic().typedText(), shown.isEmpty() ? QString() : before);
    QCOMPARE(view.result(), int(LoginView::Exited));
    // None of these keys gives a message or a result other than Exited, Enter with "ab" included.
    QCOMPARE(m_messenger.texts(), QStringList());
}

void LoginViewTest::theNameListTakesNoTyping()
{
    LoginView view(m_session);
    // The list is not editable, and typing a name's letters picks no one: the index stays -1 and
    // the logic has no chosen user.
    QTest::keyClicks(view.nameBox(), "Bob");
    QCOMPARE(view.nameBox()->currentIndex(), -1);
    QCOMPARE(view.logic().hasChosenUser(), false);
}

void LoginViewTest::arrowKeysMoveInTheListAndDeleteMovesOn()
{
    LoginView view(m_session);
    showAndActivate(view);
    view.nameBox()->setFocus();
    // From index -1 the first Down lands on Administrator and the second on Ann Reid, and each
    // move reaches the logic.
    QTest::keyClick(view.nameBox(), Qt::Key_Down);
    QTest::keyClick(view.nameBox(), Qt::Key_Down);
    QCOMPARE(view.nameBox()->currentText(), "Ann Reid");
    QCOMPARE(view.logic().chosenName(), "Ann Reid");
    QCOMPARE(QApplication::focusWidget(), view.nameBox());
    QTest::keyClick(view.nameBox(), Qt::Key_Down);
    // The second Down lands on Bob Hale, the last, and this one stays there, so the Up goes back
    // to Ann Reid.
    QTest::keyClick(view.nameBox(), Qt::Key_Down); // stays on the last
    QTest::keyClick(view.nameBox(), Qt::Key_Up);
    QCOMPARE(view.logic().chosenName(), "Ann Reid");
    // Delete in the name list edits nothing and moves the focus to the password box.
    QTest::keyClick(view.nameBox(), Qt::Key_Delete);
    QCOMPARE(QApplication::focusWidget(), view.passwordBox());
    // Typing into whatever has the focus proves the password box is ready for the chosen user.
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    QCOMPARE(m_session.userName, "Ann Reid");
}

void LoginViewTest::exitEndsWithoutAUser()
{
    LoginView view(m_session);
    // A name is chosen first, to show that Exit leaves the session without a user even then.
    view.nameBox()->setCurrentIndex(0);
    QTest::mouseClick(view.exitButton(), Qt::LeftButton);
    QCOMPARE(view.result(), int(LoginView::Exited));
    QCOMPARE(m_session.userName, "");
    QCOMPARE(m_messenger.texts(), QStringList());
}

void LoginViewTest::escapeDoesNotClose()
{
    LoginView view(m_session);
    showAndActivate(view);
    // Escape leaves the view shown.
    QTest::keyClick(&view, Qt::Key_Escape);
    QCOMPARE(view.isVisible(), true);
    // Enter in the name list must not press Exit.
    view.nameBox()->setFocus();
    QTest::keyClick(view.nameBox(), Qt::Key_Return);
    QCOMPARE(view.isVisible(), true);
}

ALDMERE_TEST_CLASS(LoginViewTest);

#include "tst_loginview.moc"
