// Date boxes: filled through the calendar; a box made to take typing takes
// only a date it can read, written with its sortable companion.

#include "calendarview.h"
#include "datebox.h"
#include "session.h"
#include "testclasses.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

using namespace aldmere;

namespace {

// A step that shows a date on the calendar and takes it with Ok.
ScriptedDialogHost::Step pick(const QDate &date)
{
    // The step casts the dialog to CalendarView, so it suits only a box that opens a CalendarView.
    // It shows the date, presses Ok and gives back the dialog's result code as the step's outcome.
    return [date](QDialog &dialog) {
        auto &view = static_cast<CalendarView &>(dialog);
        view.showDate(date);
        view.ok();
        return view.QDialog::result();
    };
}

// Turns any no-argument CalendarView command, such as erase or cancel, into a step. The command
// runs through the member pointer, and the step returns the dialog's result afterwards.
ScriptedDialogHost::Step press(void (CalendarView::*command)())
{
    return [command](QDialog &dialog) {
        auto &view = static_cast<CalendarView &>(dialog);
        (view.*command)();
        return view.QDialog::result();
    };
}

// Members are built in the order they are declared, so messenger and dialogs exist before session
// takes references to them; reordering these members would hand session unbuilt objects. The user
// name set here is the name otherButtons expects inside the message text.
struct Fixture {
    RecordingMessenger messenger;
    ScriptedDialogHost dialogs;
    Session session{messenger, dialogs};
    Fixture() { session.userName = QStringLiteral("Jo Bloggs"); }
};

} // namespace

class DateBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void calendarFillsTheBox_data();
    void calendarFillsTheBox();
    void boxWithoutCompanionNeverGetsOne();
    void leftClickOpensTheCalendarForThisBox();
    void keysOpenTheCalendar_data();
    void keysOpenTheCalendar();
    void keysChangeNothing_data();
    void keysChangeNothing();
    void otherButtons_data();
    void otherButtons();
    void typedDateIsWrittenAsAPair_data();
    void typedDateIsWrittenAsAPair();
};

// Column "written" is both the expected return of openCalendar and whether dateChanged fires once.
// Display and companion hold the pair expected afterwards, for example Ok on 5 March 2001 gives
// "05,Mar,2001" with the year-first companion "2001,03,05". The Cancel and "none" rows expect the
// starting pair back unchanged.
void DateBoxTest::calendarFillsTheBox_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("companion");
    QTest::newRow("Ok on 5 March 2001") << "ok" << true << "05,Mar,2001"
                                        << "2001,03,05";
    QTest::newRow("Ok on 31 December 1999") << "ok" << true << "31,Dec,1999"
                                            << "1999,12,31";
    QTest::newRow("Erase empties both") << "erase" << true << ""
                                        << "";
    QTest::newRow("Cancel leaves both") << "cancel" << false << "14,Jul,1998"
                                        << "1998,07,14";
    QTest::newRow("closed without a command") << "none" << false << "14,Jul,1998"
                                              << "1998,07,14";
}

void DateBoxTest::calendarFillsTheBox()
{
    QFETCH(QString, command);
    QFETCH(bool, written);
    QFETCH(QString, display);
    QFETCH(QString, companion);
    Fixture f;
    // The Ok row builds its picked date from the expected display text through
    // DatePair::parseDisplay, so the date picked and the text checked come from one string. For
    // "none" no step is queued at all.
    if (command == "ok")
        f.dialogs.then(pick(DatePair::parseDisplay(display)));
    else if (command == "erase")
        f.dialogs.then(press(&CalendarView::erase));
    else if (command == "cancel")
        f.dialogs.then(press(&CalendarView::cancel));
    // The third argument true makes a box that keeps a companion; boxWithoutCompanionNeverGetsOne
    // passes false.
    DateBox box(f.session, "Event_Date", true);
    // This starting pair is what the Cancel and "none" rows expect to find afterwards.
    box.setPair("14,Jul,1998", "1998,07,14");
    QSignalSpy changed(&box, &DateBox::dateChanged);

    QCOMPARE(box.openCalendar(), written);
    QCOMPARE(box.display(), display);
    QCOMPARE(box.companion(), companion);
    QCOMPARE(changed.count(), written ? 1 : 0);
    // Confirms the queued step really ran, so the result was not produced without the calendar.
    QVERIFY(f.dialogs.allStepsUsed());
    QVERIFY(f.messenger.shown().empty());
}

// With false as the third argument, setPair drops the companion at once, as checked right after
// it. A picked date then fills only the display.
void DateBoxTest::boxWithoutCompanionNeverGetsOne()
{
    Fixture f;
    f.dialogs.then(pick(QDate(2001, 3, 5)));
    DateBox box(f.session, "Date_of_Birth", false);
    box.setPair("01,Jan,1970", "1970,01,01");
    QCOMPARE(box.companion(), "");
    QVERIFY(box.openCalendar());
    QCOMPARE(box.display(), "05,Mar,2001");
    QCOMPARE(box.companion(), "");
    QVERIFY(!box.hasCompanion());
}

// The step reads session.calendarCallerKey while the calendar is open. It must equal this box's
// key, so the session names the box that asked for the calendar.
void DateBoxTest::leftClickOpensTheCalendarForThisBox()
{
    Fixture f;
    QString keyWhileOpen;
    f.dialogs.then([&f, &keyWhileOpen](QDialog &dialog) {
        keyWhileOpen = f.session.calendarCallerKey;
        static_cast<CalendarView &>(dialog).showDate(QDate(2001, 3, 5));
        static_cast<CalendarView &>(dialog).ok();
        return dialog.result();
    });
    DateBox box(f.session, "Meeting_Date", true);
    QTest::mouseClick(&box, Qt::LeftButton);
    QCOMPARE(f.dialogs.opened(), 1);
    QCOMPARE(keyWhileOpen, "Meeting_Date");
    QCOMPARE(box.display(), "05,Mar,2001");
    QCOMPARE(box.companion(), "2001,03,05");
    QVERIFY(f.messenger.shown().empty());
}

// Modifiers decide the outcome as much as the key does: F4 alone opens the calendar, Ctrl+F4 does
// not, and Down opens it only together with Alt.
void DateBoxTest::keysOpenTheCalendar_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers() << true;
    QTest::newRow("Down alone") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false;
    QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
}

void DateBoxTest::keysOpenTheCalendar()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, opens);
    Fixture f;
    QString keyWhileOpen;
    // The step is queued for every row. For rows that must not open the calendar, opened() staying
    // at 0 shows the step was never used.
    f.dialogs.then([&f, &keyWhileOpen](QDialog &dialog) {
        keyWhileOpen = f.session.calendarCallerKey;
        return pick(QDate(2001, 3, 5))(dialog);
    });
    DateBox box(f.session, "Meeting_Date", true);
    box.setPair("14,Jul,1998", "1998,07,14");
    QSignalSpy changed(&box, &DateBox::dateChanged);
    // The key column stores an int, so it is cast back to Qt::Key here.
    QTest::keyClick(&box, Qt::Key(key), modifiers);
    QCOMPARE(f.dialogs.opened(), opens ? 1 : 0);
    QCOMPARE(box.display(), opens ? "05,Mar,2001" : "14,Jul,1998");
    QCOMPARE(box.companion(), opens ? "2001,03,05" : "1998,07,14");
    QCOMPARE(changed.count(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(keyWhileOpen, "Meeting_Date");
    QVERIFY(f.messenger.shown().empty());
}

// Each row either types text or sends a key sequence, and each must leave a box in its default
// state unchanged. The last row is a two-chord sequence, select all and then cut.
void DateBoxTest::keysChangeNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("typing a date") << "12,Jan,2000" << QKeySequence();
    QTest::newRow("Backspace") << "" << QKeySequence(Qt::Key_Backspace);
    QTest::newRow("Delete after Home") << "" << QKeySequence(Qt::Key_Home, Qt::Key_Delete);
    QTest::newRow("paste") << "" << QKeySequence(QKeySequence::Paste);
    QTest::newRow("select all and cut") << "" << QKeySequence(QStringLiteral("Ctrl+A, Ctrl+X"));
}

void DateBoxTest::keysChangeNothing()
{
    QFETCH(QString, typed);
    QFETCH(QKeySequence, keys);
    Fixture f;
    // The clipboard holds a readable date, so the paste row would change the box if pasting were
    // let through.
    QApplication::clipboard()->setText("01,Jan,2020");
    DateBox box(f.session, "Event_Date", true);
    box.setPair("05,Mar,2001", "2001,03,05");
    QSignalSpy changed(&box, &DateBox::dateChanged);
    // An empty typed string skips typing, and an empty key sequence skips sending keys, so each
    // row does only one of the two.
    if (!typed.isEmpty())
        QTest::keyClicks(&box, typed);
    if (!keys.isEmpty())
        QTest::keySequence(&box, keys);
    QCOMPARE(box.display(), "05,Mar,2001");
    QCOMPARE(box.companion(), "2001,03,05");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.dialogs.opened(), 0);
}

// The answers column is passed to setAnswersOtherButtons. With true, a right or middle click
// should show one information message; with false it should show nothing. In no row does the click
// open the calendar.
void DateBoxTest::otherButtons_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("answers");
    QTest::newRow("right") << Qt::RightButton << true;
    QTest::newRow("middle") << Qt::MiddleButton << true;
    QTest::newRow("right, silent box") << Qt::RightButton << false;
    QTest::newRow("middle, silent box") << Qt::MiddleButton << false;
}

void DateBoxTest::otherButtons()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, answers);
    Fixture f;
    DateBox box(f.session, "Event_Date", true);
    box.setPair("05,Mar,2001", "2001,03,05");
    box.setAnswersOtherButtons(answers);
    QTest::mouseClick(&box, button);

    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(box.display(), "05,Mar,2001");
    QCOMPARE(box.companion(), "2001,03,05");
    if (!answers) {
        QVERIFY(f.messenger.shown().empty());
        return;
    }
    QCOMPARE(f.messenger.shown().size(), size_t(1));
    const RecordingMessenger::Shown &shown = f.messenger.shown().front();
    // The text begins with a space, then the session's userName set in Fixture, then the fixed
    // advice.
    QCOMPARE(shown.text, " Jo Bloggs - Use the other mouse button to change settings");
    QCOMPARE(shown.title, "Aldmere Manager");
    QCOMPARE(shown.icon, Messenger::Icon::Information);
    QCOMPARE(shown.buttons, Messenger::Buttons::Ok);
}

// Readable rows come out as a "dd,Mon,yyyy" display and a "yyyy,mm,dd" companion. For example
// "1/2/2025" is read day first, so day 1 and month 2 give "01,Feb,2025" and "2025,02,01". An empty
// entry counts as readable and clears both. A non-leap 29 February, month 13, a two-digit year,
// mixed separators, an unknown month name and year 1899 are all refused.
void DateBoxTest::typedDateIsWrittenAsAPair_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("companion");
    QTest::newRow("as stored") << "01,Feb,2025" << true << "01,Feb,2025" << "2025,02,01";
    QTest::newRow("month in any case, one-digit day") << "1,fEB,2025" << true << "01,Feb,2025" << "2025,02,01";
    QTest::newRow("month in full, blanks") << " 3 March 1988 " << true << "03,Mar,1988" << "1988,03,03";
    QTest::newRow("day first with slashes") << "1/2/2025" << true << "01,Feb,2025" << "2025,02,01";
    QTest::newRow("day first with dots") << "31.12.1999" << true << "31,Dec,1999" << "1999,12,31";
    QTest::newRow("day first with dashes") << "13-2-2025" << true << "13,Feb,2025" << "2025,02,13";
    QTest::newRow("year first") << "2025-02-01" << true << "01,Feb,2025" << "2025,02,01";
    QTest::newRow("leap day") << "29/2/2024" << true << "29,Feb,2024" << "2024,02,29";
    QTest::newRow("emptied") << "" << true << "" << "";
    QTest::newRow("words") << "Next spring" << false << "" << "";
    QTest::newRow("a year alone") << "1997" << false << "" << "";
    QTest::newRow("no leap day") << "29/2/2023" << false << "" << "";
    QTest::newRow("month 13") << "1/13/2025" << false << "" << "";
    QTest::newRow("two-digit year") << "1/2/25" << false << "" << "";
    QTest::newRow("separators mixed") << "1/2-2025" << false << "" << "";
    QTest::newRow("unknown month") << "01,Fbr,2025" << false << "" << "";
    QTest::newRow("before the calendar's years") << "31,Dec,1899" << false << "" << "";
}

void DateBoxTest::typedDateIsWrittenAsAPair()
{
    QFETCH(QString, typed);
    QFETCH(bool, readable);
    QFETCH(QString, display);
    QFETCH(QString, companion);
    Fixture f;
    DateBox box(f.session, "Trained_By_Date", true);
    // Typing is enabled only here; a box left in its default state ignores keys, as
    // keysChangeNothing shows.
    box.setReadOnly(false);
    box.setPair("14,Jul,1998", "1998,07,14");
    // Selecting all and deleting removes the starting display first, so the box holds only the
    // typed text.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, typed);

    // settleTyped reports whether the text could be read. Only a readable entry writes both halves
    // of the pair.
    QCOMPARE(box.settleTyped(), readable);
    if (readable) {
        QCOMPARE(box.display(), display);
        QCOMPARE(box.companion(), companion);
    } else {
        // Left as typed for the user to mend; the editor writes nothing meanwhile.
        QCOMPARE(box.display(), typed);
        QCOMPARE(box.companion(), "1998,07,14");
    }
    QCOMPARE(f.dialogs.opened(), 0);
}


ALDMERE_TEST_CLASS(DateBoxTest);

#include "tst_datebox.moc"
