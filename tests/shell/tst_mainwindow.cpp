// The main window: cover and binder, menus by state, sections, boxes, keys, closing.

#include "activewindow.h"
#include "calendarview.h"
#include "datebox.h"
#include "fieldbinder.h"
#include "fixedlistbox.h"
#include "hazardview.h"
#include "riskassessmentview.h"
#include "listpicker.h"
#include "peoplelist.h"
#include "limitedtextedit.h"
#include "pickbox.h"
#include "shellfixture.h"
#include "testclasses.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace aldmere;

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void menusFollowTheBinderState();
    void coverShowsInitialsAndCaptions();
    void leavingTheInitialsOpensTheBinder_data();
    void leavingTheInitialsOpensTheBinder();
    void switchingSectionSavesAndLaysOutTabs();
    void protectedReferenceRefusesAndMovesOn();
    void menuKeysWorkInsideTextBoxes();
    void titlesAndStatusAreFixedLists();
    void datePairGoesThroughTheCalendar();
    void closingSavesEverySection();
    void derivedNamesFollowTheBoxes();
    void listButtonsFillTheirBoxes();
    void riskButtonsOpenTheirViews();
};

// A fixture built with false leaves the binder closed. Only actions such as Open, Exit and About
// work until openBinder runs; after it, Open turns off and the entry and section actions turn on.
void MainWindowTest::menusFollowTheBinderState()
{
    test::ShellFixture f(false);
    QVERIFY(f.window->action("actionOpen")->isEnabled());
    for (const char *name : {"actionAddEntry", "actionNextEntry", "actionSectionRisk", "actionSearchForward"})
        QVERIFY2(!f.window->action(name)->isEnabled(), name);
    QVERIFY(f.window->action("actionExit")->isEnabled());
    QVERIFY(f.window->action("actionAbout")->isEnabled());

    f.window->openBinder();
    QVERIFY(f.window->isBinderOpen());
    QVERIFY(!f.window->action("actionOpen")->isEnabled());
    for (const char *name : {"actionAddEntry", "actionPreviousEntry", "actionNextEntry", "actionDeleteEntry",
                             "actionSectionHuman", "actionSectionEvent"})
        QVERIFY2(f.window->action(name)->isEnabled(), name);
    // Searching forward or back waits for a successful search.
    QVERIFY(!f.window->action("actionSearchForward")->isEnabled());
    QVERIFY(!f.window->action("actionSearchBackwards")->isEnabled());
    QCOMPARE(f.window->currentSection(), Section::Human);
}

// The window title already reads "Risk Assessment" while the binder is closed.
void MainWindowTest::coverShowsInitialsAndCaptions()
{
    test::ShellFixture f(false);
    QCOMPARE(f.window->coverInitials()->text(), "H&S");
    QCOMPARE(f.window->userCaption(), "Cost Centre");
    // Each section starts on its last entry.
    QCOMPARE(f.shown(Section::Risk, "Risk_Reference"), "R000000000001");
    QCOMPARE(f.window->windowTitle(), "Risk Assessment");
}

// Tab, Shift+Tab and both Enter keys leave the initials box and open the binder; an ordinary
// letter does not.
void MainWindowTest::leavingTheInitialsOpensTheBinder_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Tab") << int(Qt::Key_Tab) << true;
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("a letter") << int(Qt::Key_K) << false;
}

void MainWindowTest::leavingTheInitialsOpensTheBinder()
{
    QFETCH(int, key);
    QFETCH(bool, opens);
    test::ShellFixture f(false);
    QLineEdit *initials = f.window->coverInitials();
    // The key only reaches the initials box if it has focus inside an active window.
    QVERIFY(test::focusInActiveWindow(initials));
    QTest::keyClick(initials, Qt::Key(key));
    QCOMPARE(f.window->isBinderOpen(), opens);
    // Open stays enabled exactly when the binder is still closed.
    QCOMPARE(f.window->action("actionOpen")->isEnabled(), !opens);
}

// Tabs for the current section and every section before it lie on the left, and later sections lie
// on the right. With COSHH current, Human, Risk and COSHH are on the left and Event is on the
// right. Switching back to Human leaves only Human on the left.
void MainWindowTest::switchingSectionSavesAndLaysOutTabs()
{
    test::ShellFixture f;
    f.window->switchSection(Section::COSHH);
    QCOMPARE(f.session.currentSection, Section::COSHH);
    QVERIFY(f.window->tabOnLeft(Section::Human));
    QVERIFY(f.window->tabOnLeft(Section::Risk));
    QVERIFY(f.window->tabOnLeft(Section::COSHH));
    QVERIFY(!f.window->tabOnLeft(Section::Event));

    auto *supplier = qobject_cast<QLineEdit *>(f.panel(Section::COSHH).box("Supplier_Telephone"));
    QTest::keyClicks(supplier, "0161 496 0000");
    f.window->switchSection(Section::COSHH); // the same tab saves too
    QCOMPARE(f.stored(DbFile::COSHH, "Details", "Supplier_Telephone", "C000000000001", "COSHH_Reference"),
             "0161 496 0000");
    f.window->switchSection(Section::Human);
    QVERIFY(f.window->tabOnLeft(Section::Human));
    QVERIFY(!f.window->tabOnLeft(Section::Risk));
}

// The window is shown and activated so that setFocus actually moves focus, which is what triggers
// the refusal.
void MainWindowTest::protectedReferenceRefusesAndMovesOn()
{
    test::ShellFixture f;
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.window->switchSection(Section::Risk);
    auto *reference = qobject_cast<QLineEdit *>(f.panel(Section::Risk).box("Risk_Reference"));
    QTest::keyClicks(reference, "X");
    QCOMPARE(reference->text(), "R000000000001"); // typing changes nothing
    reference->setFocus(Qt::MouseFocusReason);
    // QTRY_COMPARE keeps polling because the refusal is shown only after the focus event has been
    // handled.
    QTRY_COMPARE(f.lastMessage(), " Ann - The system setup does not allow changes to this information");
    QVERIFY(!reference->hasFocus());
}

// Ctrl+A adds an entry and first saves "Ladder" into entry 1. The add moves focus, so the later
// keys go to whatever widget has focus. Ctrl+P steps back to entry 1, and F8 switches to the Event
// section.
void MainWindowTest::menuKeysWorkInsideTextBoxes()
{
    test::ShellFixture f;
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.window->switchSection(Section::Risk);
    auto *description = qobject_cast<QLineEdit *>(f.panel(Section::Risk).box("Risk_Description"));
    description->setFocus();
    QTest::keyClicks(description, "Ladder");
    QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier); // adds, rather than selecting all
    QCOMPARE(f.entries(Section::Risk).count(), 2);
    QCOMPARE(f.stored(DbFile::Risk, "Detail", "Risk_Description", "R000000000001", "Risk_Reference"), "Ladder");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(f.shown(Section::Risk, "Risk_Reference"), "R000000000001");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QCOMPARE(f.session.currentSection, Section::Event);
}

// Title offers three items, and letters that match none of them leave it empty. setText keeps only
// as many characters as the box allows. Title takes four, so "Misses" becomes "Miss". Status takes
// ten, so "UnActive and more" becomes "UnActive a".
void MainWindowTest::titlesAndStatusAreFixedLists()
{
    test::ShellFixture f;
    auto *title = qobject_cast<FixedListBox *>(f.panel(Section::Human).box("Title"));
    QVERIFY(title);
    QStringList items;
    for (int i = 0; i < title->count(); ++i)
        items << title->itemText(i);
    QCOMPARE(items, QStringList({"Mr", "Mrs", "Dr"}));
    QTest::keyClicks(title, "Zz");
    QCOMPARE(title->text(), "");
    title->setText("Misses"); // an old, longer title shows its first four characters
    QCOMPARE(title->text(), "Miss");
    auto *status = qobject_cast<FixedListBox *>(f.panel(Section::Human).box("Status"));
    QCOMPARE(status->text(), "Active");
    status->setText("UnActive and more");
    QCOMPARE(status->text(), "UnActive a");
}

void MainWindowTest::datePairGoesThroughTheCalendar()
{
    test::ShellFixture f;
    f.window->switchSection(Section::Event);
    // The queued handler runs in place of the next dialog: it picks 5 March 2001 and accepts.
    f.dialogs.then([](QDialog &d) {
        auto &calendar = static_cast<CalendarView &>(d);
        calendar.showDate(QDate(2001, 3, 5));
        calendar.ok();
        return int(QDialog::Accepted);
    });
    auto *date = qobject_cast<DateBox *>(f.panel(Section::Event).box("Event_Date"));
    QVERIFY(date->openCalendar());
    QCOMPARE(date->display(), "05,Mar,2001");
    // The move saves the date twice: in the displayed day-first form, and in Event_Date_ in
    // year-first form.
    f.window->nextEntry();
    QCOMPARE(f.stored(DbFile::Event, "Details", "Event_Date", "E000000000001", "Event_Reference"), "05,Mar,2001");
    QCOMPARE(f.stored(DbFile::Event, "Details", "Event_Date_", "E000000000001", "Event_Reference"), "2001,03,05");
}

// The switch to Event writes "Patel". "J-77" is still only in the Event panel until closeDown
// saves it.
void MainWindowTest::closingSavesEverySection()
{
    test::ShellFixture f;
    auto *lastName = qobject_cast<QLineEdit *>(f.panel(Section::Human).box("LastName"));
    QTest::keyClicks(lastName, "Patel");
    f.window->switchSection(Section::Event);
    auto *job = qobject_cast<QLineEdit *>(f.panel(Section::Event).box("Job_Number"));
    QTest::keyClicks(job, "J-77");
    QVERIFY(f.window->closeDown());
    QCOMPARE(f.stored(DbFile::Human, "Details", "LastName", "H000000000001", "Employee_Number"), "Patel");
    QCOMPARE(f.stored(DbFile::Event, "Details", "Job_Number", "E000000000001", "Event_Reference"), "J-77");
}

// Typing sets nameChanged. The save then writes three derived names from Smith, John and Mr:
// surname first, title with initial "J", and the same with the employee number appended.
void MainWindowTest::derivedNamesFollowTheBoxes()
{
    test::ShellFixture f;
    SectionPanel &human = f.panel(Section::Human);
    QTest::keyClicks(qobject_cast<QLineEdit *>(human.box("LastName")), "Smith");
    QTest::keyClicks(qobject_cast<QLineEdit *>(human.box("FirstName")), "John");
    auto *title = qobject_cast<FixedListBox *>(human.box("Title"));
    title->setText("Mr");
    QVERIFY(f.session.nameChanged);
    QVERIFY(f.controller(Section::Human).save());
    QCOMPARE(f.stored(DbFile::Human, "Details", "Surname_Firstname_Title", "H000000000001", "Employee_Number"),
             "Smith John Mr");
    QCOMPARE(f.stored(DbFile::Human, "Details", "Title_Init_Surname", "H000000000001", "Employee_Number"),
             "Mr J Smith");
    QCOMPARE(f.stored(DbFile::Human, "Details", "Title_Init_Surname_Number", "H000000000001", "Employee_Number"),
             "Mr J Smith H000000000001");
}

void MainWindowTest::listButtonsFillTheirBoxes()
{
    test::ShellFixture f;
    f.window->switchSection(Section::Event);
    QString title;
    // The handler records the picker's title, applies the prefix, picks the first row and returns
    // the picker's own result, so the button sees the choice as it was made.
    auto pickFirstWith = [&](const QString &prefix) {
        f.dialogs.then([&title, prefix](QDialog &d) {
            auto &picker = static_cast<ListPicker &>(d);
            title = picker.windowTitle();
            picker.setPrefix(prefix);
            picker.chooseRow(0);
            return picker.QDialog::result();
        });
    };
    auto *category = qobject_cast<PickBox *>(f.panel(Section::Event).box("Event_Category"));
    QCOMPARE(category->button()->accessibleName(), "Category");
    // Its values run over several lines, up to 250 characters.
    auto *lines = qobject_cast<LimitedTextEdit *>(category->box());
    QVERIFY(lines);
    QCOMPARE(lines->maxLength(), 250);
    QCOMPARE(lines->accessibleName(), "Event Category");
    // A screenshot is saved only when ALDMERE_SHOTS names a folder.
    if (const QString shots = qEnvironmentVariable("ALDMERE_SHOTS"); !shots.isEmpty())
        f.window->grab().save(shots + "/FE-Event.png");
    pickFirstWith("");
    category->button()->click();
    QCOMPARE(title, "Category");
    const QString first = category->text();
    QVERIFY(!first.isEmpty());
    pickFirstWith("");
    // A second pick appends to the existing text with ", " instead of replacing it.
    category->button()->click(); // the category list adds to what is there
    QCOMPARE(category->text(), first + ", " + first);

    // The people list writes the person's name and number.
    f.window->switchSection(Section::Human);
    // The name is set through the binder, not typed. Because the entry is saved before the list
    // opens, the list already shows Okafor.
    f.panel(Section::Human).binder().setText("LastName", "Okafor");
    f.dialogs.then([](QDialog &d) {
        auto &people = static_cast<PeopleList &>(d);
        people.chooseRow(0);
        return people.QDialog::result();
    });
    auto *assessor = qobject_cast<PickBox *>(f.panel(Section::Human).box("Assessed_By"));
    QCOMPARE(assessor->button()->accessibleName(), "Human Data List");
    assessor->button()->click();
    // The empty title and initial leave two leading spaces before the surname and employee number.
    QCOMPARE(assessor->text(), "  Okafor H000000000001"); // saved first, so the list shows the new name
}

// Each button saves the entry, then opens its view with the entry's reference in the view's title.
void MainWindowTest::riskButtonsOpenTheirViews()
{
    test::ShellFixture f;
    f.window->switchSection(Section::Risk);
    f.panel(Section::Risk).binder().setText("Risk_Description", "Solvent store");
    QString title;
    f.dialogs.then([&title](QDialog &d) {
        title = d.windowTitle();
        static_cast<RiskAssessmentView &>(d).closeView();
        return int(QDialog::Accepted);
    });
    f.panel(Section::Risk).button("&Risk")->click();
    QCOMPARE(title, "[ Risk Assessment for :- R000000000001 ]");
    // The entry was saved before the view opened.
    QCOMPARE(f.stored(DbFile::Risk, "Detail", "Risk_Description", "R000000000001", "Risk_Reference"),
             "Solvent store");

    // The hazard view's goto finds a COSHH entry; the window then shows the COSHH section.
    f.dialogs.then([&title](QDialog &d) {
        auto &hazard = static_cast<HazardView &>(d);
        title = hazard.windowTitle();
        // The lowercase reference still finds the COSHH entry, and the hazard row stores it
        // exactly as typed.
        hazard.setText("COSHH_Reference", "c000000000001");
        hazard.gotoCoshh();
        return hazard.result();
    });
    f.panel(Section::Risk).button("&Hazard")->click();
    QCOMPARE(title, "[ Risk Hazard Details for :- R000000000001 ]");
    // The goto makes the window switch to the COSHH section after the hazard view closes.
    QCOMPARE(f.session.currentSection, Section::COSHH);
    QCOMPARE(f.stored(DbFile::Risk, "Hazard", "COSHH_Reference", "1", "ID"), "c000000000001");
}

ALDMERE_TEST_CLASS(MainWindowTest);

#include "tst_mainwindow.moc"
