// What Is Due and File > History in the main window: the notice after
// start-up, the list's filters, Enter going to the entry and opening its
// action or training record, and the history of the entry shown.

#include "testclasses.h"
#include "detailview.h"
#include "dueview.h"
#include "history.h"
#include "historyview.h"
#include "shellfixture.h"
#include "userinfoview.h"
#include "viewlayout.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace aldmere;

namespace {

// Gives the date daysFromToday days away as "yyyy,MM,dd". For example, -3 is three days ago, and
// text in this form sorts in date order.
QString sortable(int daysFromToday) { return QDate::currentDate().addDays(daysFromToday).toString("yyyy,MM,dd"); }

void saveShot(QWidget &view, const QString &name)
{
    // Screenshots are taken only when ALDMERE_SHOTS names a folder. Otherwise the view is neither
    // resized nor shown.
    const QString shots = qEnvironmentVariable("ALDMERE_SHOTS");
    if (shots.isEmpty())
        return;
    // The view is shrunk to fit the small screen and never enlarged. If the window is never
    // exposed, nothing is saved.
    view.resize(test::smallScreen().boundedTo(view.size()));
    view.show();
    if (QTest::qWaitForWindowExposed(&view))
        view.grab().save(QDir(shots).filePath(name + ".png"));
}

// A main window over a data set holding an overdue Risk action, a Human
// course due soon and a COSHH review beyond the horizon, written before the
// window opened its entry sets.
struct DueFixture : test::ShellFixture {
    // The reference of the added Risk entry, used later to go back to it and to compare with what
    // the panel shows.
    QString riskReference;

    DueFixture()
    {
        // The window made by the base constructor is dropped, and a new one is built once the rows
        // below are written. The inner scope closes these connections before the new window opens
        // the files.
        window.reset();
        {
            auto risk = open(DbFile::Risk);
            Recordset entries(*risk);
            QString error;
            QVERIFY(openEntries(entries, Section::Risk));
            const AddedEntry r = addEntry(entries, Section::Risk, &error);
            riskReference = r.reference;
            QVERIFY(entries.setValue("Risk_Description", "Ladder work") && entries.update());
            // This action was due three days ago, so the list shows "Overdue 3 days".
            addChild(*risk, "Action", r.id, {{"Action_Title", "Fit rails"}, {"Action_By", "Bob Hart"},
                                             {"Action_By_Date_", sortable(-3)}});
            auto human = open(DbFile::Human);
            Recordset people(*human);
            QVERIFY(openEntries(people, Section::Human));
            const AddedEntry h = addEntry(people, Section::Human, &error);
            QVERIFY(people.setValue("Title_Init_Surname", "Mr J Smith") && people.update());
            // Due in five days, which falls inside the default horizon, so it is listed as a
            // course due.
            addChild(*human, "Training", h.id, {{"Training_Course_Title", "First aid"}, {"Trained_By_Date_", sortable(5)}});
            auto coshh = open(DbFile::COSHH);
            Recordset substances(*coshh);
            QVERIFY(openEntries(substances, Section::COSHH));
            addEntry(substances, Section::COSHH, &error);
            // A review 40 days ahead is beyond the horizon, so it appears neither in the notice
            // nor in the list.
            QVERIFY(substances.setValue("Next_Review_Date_", sortable(40)) && substances.update());
        }
        window = std::make_unique<MainWindow>(session);
        QString error;
        if (!window->openDatabases(&error))
            qFatal("open databases: %s", qPrintable(error));
        window->openBinder();
    }

    // Adds one detail row tied to the entry through its ID field. A failing step leaves the
    // function early through QVERIFY.
    static void addChild(Database &db, const QString &table, qint64 entryId, const QList<QPair<QString, QString>> &values)
    {
        Recordset rs(db);
        QVERIFY(rs.openForAdding(table) && rs.addNew() && rs.setValue("ID", entryId));
        for (const auto &[field, value] : values)
            QVERIFY(rs.setValue(field, value));
        QVERIFY(rs.update());
    }
};

} // namespace

class DueTest : public QObject
{
    Q_OBJECT

private slots:
    void noticeAfterStartUpOpensTheList();
    void filtersBySectionAndPerson();
    void enterGoesToTheEntryAndOpensTheAction();
    void doubleClickOpensTheTrainingRecord();
    void sectionChosenByKeysThenEnterGoesToItsLine();
    void userSetupKeepsTheHorizonInTheDataSet();
    void historyOfTheCurrentEntryNewestFirstByField();
    void detailViewsOfferTheirEntrysHistory();
};

void DueTest::noticeAfterStartUpOpensTheList()
{
    DueFixture f;
    QToolButton *notice = f.window->dueNotice();
    QVERIFY(notice);
    QTRY_COMPARE(notice->text(), "1 action overdue, 1 course due in 30 days"); // counted in the background
    QVERIFY(!notice->isHidden());
    int rows = -1;
    // Clicking the notice must open DueView. This step records how many lines it shows and closes
    // it. Two lines means the COSHH review stayed out.
    f.dialogs.then([&rows](QDialog &d) {
        rows = static_cast<DueView &>(d).visibleRowCount();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(notice, Qt::LeftButton);
    QCOMPARE(rows, 2);
    QVERIFY(f.dialogs.allStepsUsed());
}

void DueTest::filtersBySectionAndPerson()
{
    DueFixture f;
    // The inner lambda exists because QCOMPARE leaves with a bare return, which needs a void
    // function, while the dialog step must return an int.
    f.dialogs.then([](QDialog &d) {
        auto &view = static_cast<DueView &>(d);
        saveShot(view, "DueView");
        [&] {
            QCOMPARE(view.visibleRowCount(), 2);
            // Columns 2 to 4 hold the entry, the item and the person. The overdue action comes
            // first and the course second.
            QCOMPARE(view.visibleRow(0).mid(2, 3), QStringList({"Ladder work", "Fit rails", "Bob Hart"}));
            QCOMPARE(view.visibleRow(0).last(), "Overdue 3 days");
            QCOMPARE(view.visibleRow(1).mid(2, 3), QStringList({"Mr J Smith", "First aid", "Mr J Smith"}));
            QCOMPARE(view.visibleRow(1).last(), "5 days left");
            view.setSectionFilter("Human");
            QCOMPARE(view.visibleRowCount(), 1);
            QCOMPARE(view.visibleRow(0).at(3), "First aid");
            view.setSectionFilter({});
            view.setPersonFilter("Bob Hart");
            QCOMPARE(view.visibleRowCount(), 1);
            QCOMPARE(view.visibleRow(0).at(3), "Fit rails");
            // The section and person filters apply together. COSHH has no listed line, so zero
            // rows remain.
            view.setSectionFilter("COSHH");
            QCOMPARE(view.visibleRowCount(), 0);
        }();
        return int(QDialog::Rejected);
    });
    f.window->action("actionWhatIsDue")->trigger();
    QVERIFY(f.dialogs.allStepsUsed());
}

void DueTest::enterGoesToTheEntryAndOpensTheAction()
{
    DueFixture f;
    QString editorTitle, actionTitle;
    // Return on the first line closes the list with whatever result the view set. The second
    // scripted step then catches the action editor, which shows that one key both moved the main
    // window and opened the action.
    f.dialogs.then([](QDialog &d) {
        auto &view = static_cast<DueView &>(d);
        view.list()->setFocus();
        QTest::keyClick(view.list(), Qt::Key_Return); // the first line: the overdue action
        return view.result();
    });
    f.dialogs.then([&](QDialog &d) {
        auto &editor = static_cast<DetailView &>(d);
        editorTitle = editor.windowTitle();
        actionTitle = editor.text("Action_Title");
        return int(QDialog::Rejected);
    });
    f.window->action("actionWhatIsDue")->trigger();
    QVERIFY(f.dialogs.allStepsUsed());
    QCOMPARE(f.window->currentSection(), Section::Risk);
    QCOMPARE(f.shown(Section::Risk, "Risk_Reference"), f.riskReference);
    QCOMPARE(editorTitle, "Action Editor");
    QCOMPARE(actionTitle, "Fit rails");
}

void DueTest::doubleClickOpensTheTrainingRecord()
{
    DueFixture f;
    QString course;
    f.dialogs.then([](QDialog &d) {
        auto &view = static_cast<DueView &>(d);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return int(QDialog::Rejected);
        const QRect place = view.list()->visualRect(view.list()->model()->index(1, 0));
        // The first click of a double click picks the line, the second goes to it.
        QTest::mouseClick(view.list()->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(view.list()->viewport(), Qt::LeftButton, {}, place.center());
        return view.result();
    });
    f.dialogs.then([&](QDialog &d) {
        course = static_cast<DetailView &>(d).text("Training_Course_Title");
        return int(QDialog::Rejected);
    });
    f.window->action("actionWhatIsDue")->trigger();
    QVERIFY(f.dialogs.allStepsUsed());
    QCOMPARE(f.window->currentSection(), Section::Human);
    QCOMPARE(f.shown(Section::Human, "Title_Init_Surname"), "Mr J Smith");
    QCOMPARE(course, "First aid");
}

void DueTest::sectionChosenByKeysThenEnterGoesToItsLine()
{
    DueFixture f;
    QString shownSection, course;
    int rows = -1;
    f.dialogs.then([&](QDialog &d) {
        auto &view = static_cast<DueView &>(d);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return int(QDialog::Rejected);
        // The overdue Risk action is the current line; Alt+S, Down picks Human.
        QTest::keyClick(&view, Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // The combo box text is read back to confirm that the key moves changed the section
        // filter.
        shownSection = view.sectionFilter()->currentText();
        rows = view.visibleRowCount();
        view.list()->setFocus();
        QTest::keyClick(view.list(), Qt::Key_Return);
        return view.result();
    });
    f.dialogs.then([&](QDialog &d) {
        course = static_cast<DetailView &>(d).text("Training_Course_Title");
        return int(QDialog::Rejected);
    });
    f.window->action("actionWhatIsDue")->trigger();
    QVERIFY(f.dialogs.allStepsUsed());
    QCOMPARE(shownSection, "Human");
    QCOMPARE(rows, 1);
    QCOMPARE(f.window->currentSection(), Section::Human);
    QCOMPARE(course, "First aid");
}

void DueTest::userSetupKeepsTheHorizonInTheDataSet()
{
    DueFixture f;
    f.dialogs.then([](QDialog &d) {
        auto &view = static_cast<UserInfoView &>(d);
        QSpinBox *days = view.dueDaysBox();
        days->setFocus();
        days->selectAll();
        // Typing over the selected value replaces the 30-day horizon with 3.
        QTest::keyClicks(days, "3");
        view.closeView();
        return int(QDialog::Accepted);
    });
    f.window->userSetup();
    QVERIFY(f.dialogs.allStepsUsed());
    // The horizon is kept in the data directory, not in the program folder.
    QCOMPARE(dueHorizon::read(f.session.dataDirectory), 3);
    f.window->showDueNotice(); // perhaps while the start-up's count still runs: counted again after it
    QTRY_COMPARE(f.window->dueNotice()->text(), "1 action overdue"); // the course is due in 5 days
}

void DueTest::historyOfTheCurrentEntryNewestFirstByField()
{
    DueFixture f;
    // Changes are recorded under this user name, which appears in the newest history line.
    history::setUserName("Ann");
    f.window->switchSection(Section::Risk);
    QVERIFY(f.window->gotoReference(f.riskReference));
    // This change sits only in the binder until the History action saves it, and that save becomes
    // the newest history line.
    f.panel(Section::Risk).binder().setText("Location_Area", "Yard");
    QStringList newest, fields;
    int all = 0, filtered = 0;
    f.dialogs.then([&](QDialog &d) {
        auto &view = static_cast<HistoryView &>(d);
        saveShot(view, "HistoryView");
        all = view.visibleRowCount();
        newest = view.visibleRow(0);
        for (int i = 0; i < view.fieldFilter()->count(); ++i)
            fields << view.fieldFilter()->itemText(i);
        view.fieldFilter()->setCurrentIndex(view.fieldFilter()->findText("Risk_Description"));
        filtered = view.visibleRowCount();
        return int(QDialog::Rejected);
    });
    f.window->action("actionHistory")->trigger(); // saves the typing first
    QVERIFY(f.dialogs.allStepsUsed());
    // From column 2 on: user, table, kind of change, field, old value (empty) and new value.
    QCOMPARE(newest.mid(2), QStringList({"Ann", "Detail", "Change", "Location_Area", "", "Yard"}));
    // The add (ID, Ostrel, 3 detail rows), reference, description, the action's five, the location.
    QCOMPARE(all, 13);
    // The first item selects every field. The field names after it come in alphabetical order.
    QCOMPARE(fields, QStringList({HistoryView::allFields(), "Action_By", "Action_By_Date_", "Action_Title", "ID", "ID1",
                                  "Location_Area", "Ostrel", "Risk_Description", "Risk_Reference"}));
    // Risk_Description was written only once, when the entry was filled in.
    QCOMPARE(filtered, 1);
}

void DueTest::detailViewsOfferTheirEntrysHistory()
{
    DueFixture f;
    f.window->switchSection(Section::Risk);
    QVERIFY(f.window->gotoReference(f.riskReference));
    int lines = -1;
    bool historyEnabled = false;
    f.dialogs.then([&](QDialog &d) {
        auto &view = static_cast<DetailView &>(d);
        QAction *item = view.findChild<QAction *>("actionHistory");
        // Emitting aboutToShow lets the view set the item's visibility just as opening the menu
        // would. The nested step is queued before the trigger, so it catches the history dialog
        // opened from inside this one.
        emit view.fileMenu()->aboutToShow();
        historyEnabled = item && item->isVisible();
        if (item) {
            f.dialogs.then([&lines](QDialog &h) {
                lines = static_cast<HistoryView &>(h).visibleRowCount();
                return int(QDialog::Rejected);
            });
            item->trigger();
        }
        view.closeView();
        return int(QDialog::Accepted);
    });
    // The panel's "&Risk" button opens the detail view that the first scripted step handles.
    f.panel(Section::Risk).button("&Risk")->click();
    QVERIFY(historyEnabled);
    // Twelve lines: this test makes no location change, so there is one line fewer than the 13 in
    // the previous test.
    QCOMPARE(lines, 12);
}

ALDMERE_TEST_CLASS(DueTest);

#include "tst_due.moc"
