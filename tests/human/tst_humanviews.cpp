// The post and personal-details views: what they show and write, the Start
// Date that opens the calendar on a key, a missing row, the pick lists, and
// the details written into the entry row the Human panel shows.

#include "calendarview.h"
#include "entrycontroller.h"
#include "fieldbinder.h"
#include "humanfixture.h"
#include "listpicker.h"
#include "mainwindow.h"
#include "numberbox.h"
#include "pickbox.h"
#include "sectionpanel.h"
#include "testclasses.h"
#include "traininglist.h"
#include "viewlayout.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// A main window over the fixture's data set, with the binder open.
std::unique_ptr<MainWindow> openWindow(HumanFixture &f)
{
    auto w = std::make_unique<MainWindow>(f.session);
    QString error;
    // A failure to open the data files stops the whole run through qFatal instead of failing one
    // slot.
    if (!w->openDatabases(&error))
        qFatal("open databases: %s", qPrintable(error));
    w->openBinder();
    return w;
}

} // namespace

// Every slot works on a fresh HumanFixture; most open a view through HumanViews with a scripted
// step, others go through a MainWindow and its Human panel buttons.
class HumanViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void postViewShowsAndWritesThePostRow();
    void emptyNumbersStayEmpty();
    void startDateOpensTheCalendarOnATypedKey_data();
    void startDateOpensTheCalendarOnATypedKey();
    void missingRowStopsOpening_data();
    void missingRowStopsOpening();
    void detailsWriteOnlyTheirFields();
    void detailsPickButtonsOpenTheirLists_data();
    void detailsPickButtonsOpenTheirLists();
    void detailsKeepANameChangedInThePanel();
    void panelButtonsOpenTheirViews_data();
    void panelButtonsOpenTheirViews();
    void viewsUseTheWindowsWidth();
};

void HumanViewsTest::postViewShowsAndWritesThePostRow()
{
    HumanFixture f;
    // Start_Date holds the display form and Start_Date_ the sortable form of one date; the view
    // must show the display form.
    f.write("Post", {{"Job_Title", "Fitter"},
                     {"Appointment_Type", "Temporary"},
                     {"Annual_Leave", 12},
                     {"Annual_Leave_Allowed", 25},
                     {"Start_Salary", 18250.5},
                     {"Start_Date", "05,Mar,2001"},
                     {"Start_Date_", "2001,03,05"},
                     {"Medical", "Asthma"}});
    QString title;
    f.dialogs.then(thenClose<HumanPostView>([&](HumanPostView &v) {
        title = v.windowTitle();
        QCOMPARE(v.objectName(), QString("Human"));
        QCOMPARE(v.text("Job_Title"), QString("Fitter"));
        QCOMPARE(v.text("Appointment_Type"), QString("Temporary"));
        QCOMPARE(qobject_cast<QLineEdit *>(v.box("Annual_Leave"))->text(), QString("12"));
        QCOMPARE(qobject_cast<QLineEdit *>(v.box("Start_Salary"))->text(), QString("18250.5"));
        QCOMPARE(v.startDate()->display(), QString("05,Mar,2001"));
        QCOMPARE(v.tabs()->tabText(HumanPostView::developmentTab), QString("Development"));
        // Key clicks append to the shown 12, so the stored leave becomes 123.
        QTest::keyClicks(v.box("Annual_Leave"), "3");
        v.setText("Experience", "Ten years on presses");
        // setDate fills both forms of the date, and closing must write both.
        setDate(v.startDate(), QDate(1999, 12, 31));
    }));
    QVERIFY(f.views->openPost(f.entryId, "Mr A Smith H000000000001"));
    // The title wraps the name passed to openPost.
    QCOMPARE(title, QString("[ Human Post for :- Mr A Smith H000000000001 ]"));
    QCOMPARE(f.stored("Post", "Annual_Leave"), QVariant(qlonglong(123)));
    QCOMPARE(f.stored("Post", "Start_Salary").toDouble(), 18250.5);
    QCOMPARE(f.storedText("Post", "Experience"), QString("Ten years on presses"));
    QCOMPARE(f.storedText("Post", "Start_Date"), QString("31,Dec,1999"));
    QCOMPARE(f.storedText("Post", "Start_Date_"), QString("1999,12,31"));
    // Medical is not touched in the view and must survive the write unchanged.
    QCOMPARE(f.storedText("Post", "Medical"), QString("Asthma"));
    QCOMPARE(f.stored("Post", "ID").toLongLong(), f.entryId);
}

void HumanViewsTest::emptyNumbersStayEmpty()
{
    HumanFixture f;
    // Null numbers must show as empty boxes, not 0.
    f.write("Post", {{"Annual_Leave", QVariant()}, {"Start_Salary", QVariant()}, {"Annual_Leave_Allowed", 20}});
    f.dialogs.then(thenClose<HumanPostView>([](HumanPostView &v) {
        QCOMPARE(qobject_cast<QLineEdit *>(v.box("Annual_Leave"))->text(), QString());
        QCOMPARE(qobject_cast<QLineEdit *>(v.box("Start_Salary"))->text(), QString());
        // Emptied by the user: stays empty rather than becoming nought.
        auto *allowed = qobject_cast<QLineEdit *>(v.box("Annual_Leave_Allowed"));
        allowed->selectAll();
        QTest::keyClick(allowed, Qt::Key_Backspace);
    }));
    QVERIFY(f.views->openPost(f.entryId, {}));
    QVERIFY(f.stored("Post", "Annual_Leave").isNull());
    QVERIFY(f.stored("Post", "Start_Salary").isNull());
    // An emptied box is written as null, like the fields that were null to begin with.
    QVERIFY(f.stored("Post", "Annual_Leave_Allowed").isNull());
}

void HumanViewsTest::startDateOpensTheCalendarOnATypedKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    // Digits, shifted letters and space open the calendar; Tab, arrows and a lone Shift leave the
    // box as it is.
    QTest::newRow("digit") << int(Qt::Key_5) << int(Qt::NoModifier) << true;
    QTest::newRow("letter") << int(Qt::Key_J) << int(Qt::ShiftModifier) << true;
    QTest::newRow("blank") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << false;
    QTest::newRow("arrow") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false;
}

void HumanViewsTest::startDateOpensTheCalendarOnATypedKey()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    HumanFixture f;
    QString shown;
    QString calendarKey;
    f.dialogs.then(thenClose<HumanPostView>([&](HumanPostView &v) {
        v.show();
        v.startDate()->setFocus();
        // Queued inside the post view's step, so it is the next dialog the host runs: the one the
        // key click opens.
        f.dialogs.then(onView<CalendarView>([&](CalendarView &c) {
            // The session records which field asked for the calendar; it must name the post view's
            // Start_Date.
            calendarKey = f.session.calendarCallerKey;
            c.showDate(QDate(2001, 3, 5));
            // Choosing 5 March 2001 and accepting puts that date in the box and, after closing, in
            // Start_Date_.
            c.ok();
            return int(QDialog::Accepted);
        }));
        QTest::keyClick(v.startDate(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        shown = v.startDate()->display();
    }));
    QVERIFY(f.views->openPost(f.entryId, {}));
    // The post view, and the calendar when it opened.
    QCOMPARE(f.dialogs.opened(), opens ? 2 : 1);
    // With no calendar opened the box shows no date, the key having been taken by neither box nor
    // calendar.
    QCOMPARE(shown, opens ? QString("05,Mar,2001") : QString());
    if (opens) {
        QCOMPARE(calendarKey, QString("Human.Start_Date"));
        QCOMPARE(f.storedText("Post", "Start_Date_"), QString("2001,03,05"));
    }
}

void HumanViewsTest::missingRowStopsOpening_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("post") << "Post";
    QTest::newRow("assessment") << "Assess";
}

void HumanViewsTest::missingRowStopsOpening()
{
    QFETCH(QString, table);
    HumanFixture f;
    // With the entry's Post or Assess row deleted, opening must fail before any dialog is shown.
    f.removeRow(table);
    const bool opened = table == "Post" ? f.views->openPost(f.entryId, {}) : f.views->openCompetence(f.entryId, {});
    QVERIFY(!opened);
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(f.lastMessage(), f.said(" - Human Database Relation Missing"));
    // The message box carries the program's title, not the view's.
    QCOMPARE(f.messages.shown().back().title, QString("Aldmere Manager"));
}

void HumanViewsTest::detailsWriteOnlyTheirFields()
{
    HumanFixture f;
    f.write("Details", {{"Nationality", "Welsh"}, {"Date_of_Birth", "01,Apr,1960"}, {"Sex", "Female"}});
    f.dialogs.then(thenClose<HumanDetailsView>([&](HumanDetailsView &v) {
        QCOMPARE(v.objectName(), QString("HDetail"));
        QCOMPARE(v.text("Nationality"), QString("Welsh"));
        QCOMPARE(v.text("Date_of_Birth"), QString("01,Apr,1960"));
        QCOMPARE(v.text("Sex"), QString("Female"));
        v.setText("NOK_Name", "B Smith");
        v.setText("Doctors_Address", "The Surgery\nHigh Street");
        // Another user changes the panel's fields meanwhile; the view leaves them be.
        f.write("Details", {{"WorkTelNo", "0123 456"}, {"LastName", "Other"}});
    }));
    QVERIFY(f.views->openDetails(f.entryId, "Ms B Smith H000000000001"));
    QCOMPARE(f.views->detailsView()->windowTitle(), QString("[ Human Details for :- Ms B Smith H000000000001 ]"));
    QCOMPARE(f.storedText("Details", "NOK_Name"), QString("B Smith"));
    QCOMPARE(f.storedText("Details", "Doctors_Address"), QString("The Surgery\nHigh Street"));
    QCOMPARE(f.storedText("Details", "Nationality"), QString("Welsh"));
    QCOMPARE(f.storedText("Details", "WorkTelNo"), QString("0123 456"));
    // WorkTelNo and LastName keep the other user's values, so closing wrote only the view's own
    // fields.
    QCOMPARE(f.storedText("Details", "LastName"), QString("Other"));
}

void HumanViewsTest::detailsPickButtonsOpenTheirLists_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("table");
    // Each row pairs a pick box with the picker's title and the Data-file table whose Data column
    // fills it; the next-of-kin fields use the same tables as the person's own.
    QTest::newRow("nationality") << "Nationality"
                                 << "Nationality"
                                 << "Nationality";
    QTest::newRow("interpreter") << "Interpreter_Required"
                                 << "Interpreter Required"
                                 << "Interpreter";
    QTest::newRow("language") << "Language"
                              << "Language"
                              << "Language";
    QTest::newRow("relationship") << "NOK_Relationship"
                                  << "Relationship"
                                  << "Relationship";
    QTest::newRow("next of kin nationality") << "NOK_Nationality"
                                             << "Nationality"
                                             << "Nationality";
    QTest::newRow("next of kin interpreter") << "NOK_Interpreter_Required"
                                             << "Interpreter"
                                             << "Interpreter";
    QTest::newRow("next of kin language") << "NOK_Language"
                                          << "Language"
                                          << "Language";
}

void HumanViewsTest::detailsPickButtonsOpenTheirLists()
{
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(QString, table);
    HumanFixture f;
    QStringList expected;
    {
        auto data = f.open(DbFile::Data);
        Recordset rs(*data);
        rs.open(table, {}, {"Data"});
        // Read in the table's order, stopping on a failed move or end of file; the picker must
        // offer the same values in the same order.
        for (bool more = rs.moveFirst(); more && !rs.isEof(); more = rs.moveNext())
            expected << rs.text("Data");
    }
    QVERIFY(!expected.isEmpty());
    QString pickerTitle;
    QStringList offered;
    f.dialogs.then(thenClose<HumanDetailsView>([&](HumanDetailsView &v) {
        f.dialogs.then(onView<ListPicker>([&](ListPicker &p) {
            pickerTitle = p.windowTitle();
            offered = p.values();
            // Choosing the last row gives a value the checks can find in the stored row.
            p.chooseRow(int(offered.size()) - 1);
            return p.result();
        }));
        // Clicking the pick box's button opens the picker queued above.
        qobject_cast<PickBox *>(v.box(field))->button()->click();
    }));
    QVERIFY(f.views->openDetails(f.entryId, {}));
    QCOMPARE(pickerTitle, title);
    QCOMPARE(offered, expected);
    QCOMPARE(f.storedText("Details", field), expected.last());
}

void HumanViewsTest::detailsKeepANameChangedInThePanel()
{
    HumanFixture f;
    auto w = openWindow(f);
    SectionPanel &panel = w->panel(Section::Human);
    // Editing LastName in the panel marks the session's name as changed before any view opens.
    auto *last = qobject_cast<QLineEdit *>(panel.box("LastName"));
    last->selectAll();
    QTest::keyClicks(last, "Zeller");
    QVERIFY(f.session.nameChanged);

    QString title;
    f.dialogs.then(thenClose<HumanDetailsView>([&](HumanDetailsView &v) {
        title = v.windowTitle();
        v.setText("Nationality", "Swiss");
    }));
    // The panel's Details button opens the view, so the panel's pending name change is in play
    // rather than a direct openDetails call.
    panel.button("&Details")->click();
    QCOMPARE(f.dialogs.opened(), 1);
    const QString name = f.storedText("Details", "Title_Init_Surname_Number");
    QVERIFY(name.contains("Zeller"));
    // The title uses the stored Title_Init_Surname_Number, which already holds the new surname.
    QCOMPARE(title, "[ Human Details for :- " + name + " ]");
    QCOMPARE(f.storedText("Details", "LastName"), QString("Zeller"));
    QCOMPARE(f.storedText("Details", "Nationality"), QString("Swiss"));
    // The panel shows the row as written, and the next move still re-sorts.
    QCOMPARE(panel.binder().text("LastName"), QString("Zeller"));
    // The entry controller's rows show the view's write as well as the panel's.
    QCOMPARE(w->controller(Section::Human).entries().text("Nationality"), QString("Swiss"));
    QVERIFY(f.session.nameChanged);
    w->nextEntry();
    // Moving to the next entry clears nameChanged, and the stored row keeps both the panel's and
    // the view's changes.
    QVERIFY(!f.session.nameChanged);
    QCOMPARE(f.storedText("Details", "LastName"), QString("Zeller"));
    QCOMPARE(f.storedText("Details", "Nationality"), QString("Swiss"));
}

void HumanViewsTest::panelButtonsOpenTheirViews_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("titleStart");
    // Each panel button opens its own view, told apart by object name and title prefix.
    QTest::newRow("details") << "&Details"
                             << "HDetail"
                             << "[ Human Details for :- ";
    QTest::newRow("post") << "&Post"
                          << "Human"
                          << "[ Human Post for :- ";
    QTest::newRow("competence") << "&Competence"
                                << "HAss"
                                << "[ Human Competence Assess for :- ";
}

void HumanViewsTest::panelButtonsOpenTheirViews()
{
    QFETCH(QString, button);
    QFETCH(QString, form);
    QFETCH(QString, titleStart);
    HumanFixture f;
    auto w = openWindow(f);
    QString shownForm;
    QString title;
    f.dialogs.then(thenClose<DetailView>([&](DetailView &v) {
        shownForm = v.objectName();
        title = v.windowTitle();
    }));
    QPushButton *b = w->panel(Section::Human).button(button);
    // A disabled button would make click do nothing and the checks below fail on empty strings.
    QVERIFY(b->isEnabled());
    b->click();
    QCOMPARE(shownForm, form);
    // Each title wraps the stored Title_Init_Surname_Number.
    QCOMPARE(title, titleStart + f.storedText("Details", "Title_Init_Surname_Number") + " ]");
}

void HumanViewsTest::viewsUseTheWindowsWidth()
{
    HumanFixture f;
    for (const QString &button : QStringList{"&Details", "&Post", "&Competence"}) {
        bool fits = false;
        // fits starts false and narrow non-empty, so a view that never opens fails both checks.
        QStringList narrow{"not opened"};
        f.dialogs.then(thenClose<DetailView>([&](DetailView &v) {
            fits = fitsSmallScreen(v);
            narrow = narrowMultiLineBoxes(v);
        }));
        // Opens each view by its button label through HumanViews::open, without a main window.
        f.views->open(button, EntryContext{f.entryId, {}, {}, {}});
        QVERIFY2(fits, qPrintable(button));
        // The competence criteria stand two texts to a row, each half the window.
        if (button != "&Competence")
            QCOMPARE(narrow, QStringList());
    }
}

ALDMERE_TEST_CLASS(HumanViewsTest);

#include "tst_humanviews.moc"
