// The two lists of the report view: its saved selections (ListReports) and
// the site's own report files (PrintUser).

#include "choicelistview.h"
#include "reportlist.h"
#include "reportviewsfixture.h"
#include "userreportlist.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Shows a list as its modal run would and finds the screen point of a row.
QPoint rowPoint(ChoiceListView *view, int row)
{
    // The list is shown and exposed first, because visualRect gives no usable geometry for a
    // widget that was never laid out. If the window never appears, qFatal stops the whole run.
    view->window()->show();
    if (!QTest::qWaitForWindowExposed(view->window()))
        qFatal("list not shown");
    // The centre of the row's first cell, in viewport coordinates, which is why callers send their
    // clicks to viewport().
    return view->visualRect(view->model()->index(row, 0)).center();
}

void touchFile(const QString &path)
{
    // Creates the file, or empties an existing one. Only its name matters to the lists, and the
    // QFile closes it when it goes out of scope.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

class ReportListsTest : public QObject
{
    Q_OBJECT

private slots:
    void listShowsTheSectionsSelectionsByTitle();
    void listPicks_data();
    void listPicks();
    void listNeedsASelectedRow();
    void listPicksASelectionAddedMeanwhile();
    void userReportsOfTheSection_data();
    void userReportsOfTheSection();
    void userReportRunsItsFile();
    void longUserReportNameIsKeptWhole();
    void userReportListLeavesTheChoice_data();
    void userReportListLeavesTheChoice();
    void listsAreNamed();
};

// Only Human selections are listed; the Risk "Alpha risk" is left out. Each row is an id and a
// title, ordered by title without regard to case: "alpha" < "Human General Listing" < "Zeta",
// although "alpha" was added last.
void ReportListsTest::listShowsTheSectionsSelectionsByTitle()
{
    ReportViewsFixture f;
    const qint64 zeta = f.addSelection(Section::Human, "Zeta");
    f.addSelection(Section::Risk, "Alpha risk");
    const qint64 alpha = f.addSelection(Section::Human, "alpha");
    // The starter selection is the first Human id of the data set, titled "Human General Listing".
    const qint64 starter = f.ids(Section::Human).first();
    ReportList list(f.session, *f.prtHead, Section::Human);
    QCOMPARE(list.objectName(), "ListReports");
    QCOMPARE(list.windowTitle(), "Listing of Current Reports");
    QCOMPARE(list.listView()->rows(), QList<QStringList>({{QString::number(alpha), "alpha"},
                                                          {QString::number(starter), "Human General Listing"},
                                                          {QString::number(zeta), "Zeta"}}));
}

// Four ways to end the list. Ok and double click pick the row; Cancel and File Close leave the
// view on the starter selection.
void ReportListsTest::listPicks_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Ok") << "ok";
    QTest::newRow("double click") << "double";
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("File Close") << "close";
}

void ReportListsTest::listPicks()
{
    QFETCH(QString, how);
    ReportViewsFixture f;
    const qint64 starter = f.ids(Section::Human).first();
    const qint64 mid = f.addSelection(Section::Human, "Mid");
    f.addSelection(Section::Human, "Zulu");
    auto view = f.view(Section::Human);
    bool openAfterClick = false;
    f.dialogs.then(onView<ReportList>([&](ReportList &list) {
        ChoiceListView *rows = list.listView();
        // The row is found by its id text because rows are sorted by title, so "Mid" does not keep
        // the position it was added in.
        const int row = rows->values().indexOf(QString::number(mid));
        const QPoint at = rowPoint(rows, row);
        // A click only selects.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
        // After a single click the list must still be visible with no id picked.
        openAfterClick = list.isVisible() && !list.pickedId();
        if (how == "ok")
            QTest::mouseClick(list.okButton(), Qt::LeftButton);
        else if (how == "double")
            QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
        else if (how == "cancel")
            QTest::mouseClick(list.closeButton(), Qt::LeftButton);
        else if (focusInActiveWindow(rows))
            QTest::keyClick(rows, Qt::Key_E, Qt::ControlModifier);
        return list.result();
    }));
    typeInto(box(*view, "Report_Issue"), "before the list");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);

    QCOMPARE(f.dialogs.opened(), 1);
    QVERIFY(openAfterClick);
    QCOMPARE(f.stored(starter, "Report_Issue").toString(), "before the list");
    // Only Ok and double click switch the view to "Mid"; the other two leave the starter's id and
    // title in place.
    const bool picked = how == "ok" || how == "double";
    QCOMPARE(view->binder().text("ID").toLongLong(), picked ? mid : starter);
    QCOMPARE(view->binder().text("Report_Title"), picked ? "Mid" : "Human General Listing");
    QCOMPARE(f.messages.texts(), QStringList());
}

void ReportListsTest::listNeedsASelectedRow()
{
    ReportViewsFixture f;
    auto view = f.view(Section::Human);
    bool stayedOpen = false;
    f.dialogs.then(onView<ReportList>([&](ReportList &list) {
        // Called only to show and expose the list; the point it returns is not used, so no row is
        // selected when Ok is pressed.
        rowPoint(list.listView(), 0);
        QTest::mouseClick(list.okButton(), Qt::LeftButton);
        stayedOpen = list.isVisible();
        list.closeList();
        return list.result();
    }));
    QTest::mouseClick(view->listButton(), Qt::LeftButton);
    QCOMPARE(f.dialogs.opened(), 1);
    QVERIFY(stayedOpen);
    // Ok without a row shows this information message and leaves the list open; the handler then
    // closes it itself.
    QCOMPARE(f.messages.texts(), QStringList{f.said(" - Select item from the list below first")});
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Information);
    QCOMPARE(view->binder().text("ID").toLongLong(), f.ids(Section::Human).first());
}

// The list must offer a selection added after the view was built, and picking it moves the view
// onto it.
void ReportListsTest::listPicksASelectionAddedMeanwhile()
{
    ReportViewsFixture f;
    auto view = f.view(Section::Human);
    // Another user adds one while the view is open.
    const qint64 theirs = f.addSelection(Section::Human, "Added elsewhere");
    f.dialogs.then(onView<ReportList>([&](ReportList &list) {
        // The row is selected and Ok is called directly, with no mouse events.
        list.listView()->selectRow(list.listView()->values().indexOf(QString::number(theirs)));
        list.ok();
        return list.result();
    }));
    view->listReports();
    QCOMPARE(view->binder().text("ID").toLongLong(), theirs);
    QCOMPARE(view->binder().text("Report_Title"), "Added elsewhere");
}

// Each row gives a section, the list's heading and the files it must show in order. Human shows
// that the extension may be in any case and that order ignores case: "humansAll.RPT" comes before
// "HumansSite.rpt", though a case-sensitive order would put it second.
void ReportListsTest::userReportsOfTheSection_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("Human") << Section::Human << "User Defined Human Reports"
                           << QStringList{"humansAll.RPT", "HumansSite.rpt"};
    QTest::newRow("Risk") << Section::Risk << "User Defined Risk Reports" << QStringList{"RisksPlant.rpt"};
    QTest::newRow("COSHH") << Section::COSHH << "User Defined COSHH Reports" << QStringList{};
    QTest::newRow("Event") << Section::Event << "User Defined Events Reports" << QStringList{};
}

void ReportListsTest::userReportsOfTheSection()
{
    QFETCH(Section, section);
    QFETCH(QString, heading);
    QFETCH(QStringList, listed);
    ReportViewsFixture f;
    const QDir data(f.session.dataDirectory);
    // Catalogue files (Human001.rpt and the like are in the data set) and other files are not listed.
    for (const char *name : {"HumansSite.rpt", "humansAll.RPT", "RisksPlant.rpt", "HumansSite.txt", "Human2.rpt"})
        touchFile(data.filePath(QLatin1String(name)));
    UserReportList list(f.session, section);
    QCOMPARE(list.objectName(), "PrintUser");
    QCOMPARE(list.windowTitle(), "User Defined Reports");
    QCOMPARE(list.findChild<QLabel *>()->text(), heading);
    QCOMPARE(list.listView()->values(), listed);
    // Ok without a file does nothing and says nothing.
    list.ok();
    QVERIFY(!list.chosen());
    QCOMPARE(f.messages.texts(), QStringList());
}

// A single click on the file's row is enough to end the list; the handler presses no Ok.
void ReportListsTest::userReportRunsItsFile()
{
    ReportViewsFixture f;
    touchFile(QDir(f.session.dataDirectory).filePath("HumansSite.rpt"));
    const qint64 id = f.ids(Section::Human).first();
    auto view = f.view(Section::Human);
    f.dialogs.then(onView<UserReportList>([](UserReportList &list) {
        QTest::mouseClick(list.listView()->viewport(), Qt::LeftButton, {}, rowPoint(list.listView(), 0));
        return list.result();
    }));
    QTest::mouseClick(view->moreButton(), Qt::LeftButton);
    QCOMPARE(view->binder().text("Report_Type"), "HumansSite.rpt");
    QTest::mouseClick(view->printButton(), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), QStringList());
    // Printing asks the engine for the file's full path in the data directory, titled with the
    // file name followed by " Report". The file name is also stored as the selection's
    // Report_Type.
    QCOMPARE(f.engine.lastRequest().reportFile, QDir(f.session.dataDirectory).filePath("HumansSite.rpt"));
    QCOMPARE(f.engine.lastRequest().titleText, "HumansSite.rpt Report");
    QCOMPARE(f.stored(id, "Report_Type").toString(), "HumansSite.rpt");

    // A new selection starts again with the catalogue's default report.
    view->addEntry();
    QCOMPARE(view->binder().text("Report_Type"), "Human General Listing");
}

// A file name longer than 60 characters must survive the pick, the print request and storage
// without being cut. The QVERIFY confirms that the name really is that long.
void ReportListsTest::longUserReportNameIsKeptWhole()
{
    ReportViewsFixture f;
    const QString picked = "Humans quarterly training and competence review of the north site.rpt";
    QVERIFY(picked.size() > 60);
    touchFile(QDir(f.session.dataDirectory).filePath(picked));
    const qint64 id = f.ids(Section::Human).first();
    auto view = f.view(Section::Human);
    f.dialogs.then(onView<UserReportList>([](UserReportList &list) {
        QTest::mouseClick(list.listView()->viewport(), Qt::LeftButton, {}, rowPoint(list.listView(), 0));
        return list.result();
    }));
    QTest::mouseClick(view->moreButton(), Qt::LeftButton);
    QCOMPARE(view->binder().text("Report_Type"), picked);
    QTest::mouseClick(view->printButton(), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.engine.lastRequest().reportFile, QDir(f.session.dataDirectory).filePath(picked));
    QCOMPARE(f.stored(id, "Report_Type").toString(), picked);
    view->closeView();

    // A longer name already stored is shown whole and written back whole.
    const QString stored = "Humans" + QString(80, QLatin1Char('x')) + ".rpt";
    f.write(id, "Report_Type", stored);
    auto again = f.view(Section::Human);
    QCOMPARE(again->binder().text("Report_Type"), stored);
    // Editing another field makes closing write the row, so the check below shows Report_Type is
    // written back at its full 90 characters.
    typeInto(box(*again, "Report_Issue"), "2");
    QVERIFY(again->closeView());
    QCOMPARE(f.stored(id, "Report_Issue").toString(), "2");
    QCOMPARE(f.stored(id, "Report_Type").toString(), stored);
}

// Three ways out of the file list, each of which must leave the catalogue default as Report_Type.
void ReportListsTest::userReportListLeavesTheChoice_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("File Cancel") << "menu";
    QTest::newRow("Ok without a file") << "ok";
}

void ReportListsTest::userReportListLeavesTheChoice()
{
    QFETCH(QString, how);
    ReportViewsFixture f;
    touchFile(QDir(f.session.dataDirectory).filePath("HumansSite.rpt"));
    auto view = f.view(Section::Human);
    f.dialogs.then(onView<UserReportList>([how](UserReportList &list) {
        if (how == "button") {
            QTest::mouseClick(list.closeButton(), Qt::LeftButton);
        } else {
            const QList<QAction *> items = list.findChild<QMenu *>()->actions();
            (how == "menu" ? items.at(1) : items.at(0))->trigger();
        }
        return list.result();
    }));
    // Opens the same file list as the More button, called directly.
    view->moreReports();
    QCOMPARE(f.dialogs.opened(), 1);
    QCOMPARE(view->binder().text("Report_Type"), "Human General Listing");
}

void ReportListsTest::listsAreNamed()
{
    ReportViewsFixture f;
    f.addSelection(Section::Risk, "Plant room walk-round");
    touchFile(QDir(f.session.dataDirectory).filePath("RisksPlant.rpt"));
    ReportList reports(f.session, *f.prtHead, Section::Risk);
    UserReportList files(f.session, Section::Risk);
    // With ALDMERE_SHOTS set, pictures of both lists to look at.
    const QString shots = qEnvironmentVariable("ALDMERE_SHOTS");
    // Each list is shown and exposed so that grab() has something drawn, then hidden again before
    // the checks.
    for (QDialog *list : {static_cast<QDialog *>(&reports), static_cast<QDialog *>(&files)}) {
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        if (!shots.isEmpty())
            list->grab().save(QDir(shots).filePath(list->objectName() + ".png"));
        list->hide();
    }
    // unnamedControls must find no unnamed control in either list.
    QCOMPARE(unnamedControls(reports), QStringList());
    QCOMPARE(unnamedControls(files), QStringList());
    QCOMPARE(reports.closeButton()->text(), "&Cancel");
    QCOMPARE(files.closeButton()->text(), "&Cancel");
    QCOMPARE(files.findChild<QMenu *>()->title(), "&File");
    QStringList items;
    for (QAction *a : files.findChild<QMenu *>()->actions())
        items << a->text();
    QCOMPARE(items, QStringList({"&Ok", "&Cancel"}));
}

// Returns a new heap-allocated test object with no QObject parent, so whoever calls this must
// delete it.
QObject *newReportListsTest()
{
    return new ReportListsTest;
}

#include "tst_reportlists.moc"
