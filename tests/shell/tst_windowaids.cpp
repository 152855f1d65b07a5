// What the main window tells and offers beside the data: the gauge that goes
// when its work ends, F1 on the view in front, and the status bar.

#include "testclasses.h"
#include "activewindow.h"
#include "detailview.h"
#include "eventpersonslist.h"
#include "helpwindow.h"
#include "listpicker.h"
#include "personview.h"
#include "pickbox.h"
#include "progressgauge.h"
#include "shellfixture.h"
#include "viewchecks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

using namespace aldmere;

namespace {

// Shows the widget and makes it the active window both through QApplication and through the window
// itself, then waits for activation. False means the wait timed out, and callers then skip key
// presses that would reach no active window.
bool showActive(QWidget &view)
{
    view.show();
    QApplication::setActiveWindow(&view);
    view.activateWindow();
    return QTest::qWaitForWindowActive(&view);
}

// Closes a scripted view the way its own Close would: a DetailView open on rows through
// closeView(), and any other dialog by reject(). hide() runs in both cases, so the step returns
// with nothing left on screen.
void closeView(QDialog &dialog)
{
    if (auto *view = qobject_cast<DetailView *>(&dialog); view && view->isOpenOnRows())
        view->closeView();
    else
        dialog.reject();
    dialog.hide();
}

// Finds the status bar label by accessible name, and only the first match counts. It returns
// "(hidden)" for a label not visible within the window and "(none)" when no label has that name,
// so a failed comparison shows which of the three cases happened.
QString statusText(MainWindow &window, const QString &name)
{
    const QList<QLabel *> labels = window.statusBar()->findChildren<QLabel *>();
    for (QLabel *l : labels) {
        if (l->accessibleName() == name)
            return l->isVisibleTo(&window) ? l->text() : QStringLiteral("(hidden)");
    }
    return QStringLiteral("(none)");
}

// Holds what pressF1 saw: whether the help window was visible, its page, whether its frame lay
// inside its screen's available area, and whether it was hidden after Escape. Every field stays
// false or empty when a step before it failed.
struct Help {
    bool opened = false;
    QString page;
    bool whole = false;
    bool escapes = false;
};

// F1 typed in the view in front; what the help window then shows; Escape.
void pressF1(MainWindow &window, QWidget &front, Help &help)
{
    if (!showActive(front))
        return;
    // Falls back to the view itself when nothing has focus, so the key always has a receiver.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &front, Qt::Key_F1);
    HelpWindow *w = window.help();
    help.opened = w && w->isVisible();
    if (!help.opened)
        return;
    help.page = w->page();
    // The frame geometry, title bar included, must lie wholly within the available area, which
    // leaves out the space the platform reserves for its own panels.
    help.whole = w->screen()->availableGeometry().contains(w->frameGeometry());
    // The offscreen platform leaves the activation to the test, as a window manager would not.
    if (showActive(*w) && QApplication::activeWindow() == w)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
    help.escapes = w->isHidden();
}

} // namespace

class WindowAidsTest : public QObject
{
    Q_OBJECT

private slots:
    void gaugeGoesWhenAPersonOpens_data();
    void gaugeGoesWhenAPersonOpens();
    void f1OpensTheHelpOnTheViewInFront_data();
    void f1OpensTheHelpOnTheViewInFront();
    void statusBarShowsThePlaceAndTheData();
};

void WindowAidsTest::gaugeGoesWhenAPersonOpens_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("gone"); // the person's row deleted by another user before Edit
    QTest::newRow("injured person") << "Injury" << false;
    QTest::newRow("witness") << "Witness" << false;
    QTest::newRow("injured person deleted meanwhile") << "Injury" << true;
    QTest::newRow("witness deleted meanwhile") << "Witness" << true;
}

void WindowAidsTest::gaugeGoesWhenAPersonOpens()
{
    QFETCH(QString, button);
    QFETCH(bool, gone);
    test::ShellFixture f;
    f.window->switchSection(Section::Event);
    bool hiddenWhileListed = false;
    f.dialogs.then(test::onView<EventPersonsList>([&](EventPersonsList &list) {
        f.dialogs.then([](QDialog &view) {
            closeView(view);
            return int(QDialog::Accepted);
        });
        list.addPerson();
        if (gone) {
            auto db = f.open(DbFile::Event);
            Recordset rows(*db);
            rows.open(PersonView::tableName(button == "Injury" ? PersonKind::Injured : PersonKind::Witness));
            rows.moveFirst();
            rows.deleteCurrent();
            list.selectLine(0);
            list.editPerson();
        }
        // Read while the list is still open, after the person view has come and gone.
        hiddenWhileListed = f.window->gauge().isHidden();
        return int(QDialog::Accepted);
    }));
    f.panel(Section::Event).button(button)->click();
    QVERIFY(f.dialogs.allStepsUsed());
    QVERIFY(hiddenWhileListed);
    QVERIFY(f.window->gauge().isHidden());
    if (gone)
        QVERIFY(f.lastMessage().contains("Database Entry Missing"));
}

void WindowAidsTest::f1OpensTheHelpOnTheViewInFront_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("button"); // empty: F1 in the main window; "setup", "print", "list editor"
    QTest::addColumn<QString>("page");
    QTest::newRow("main window: contents") << int(Section::Human) << "" << "";
    QTest::newRow("Human details") << int(Section::Human) << "&Details" << "human";
    QTest::newRow("competence") << int(Section::Human) << "&Competence" << "human";
    QTest::newRow("hazard") << int(Section::Risk) << "&Hazard" << "risk";
    QTest::newRow("action tracking") << int(Section::Risk) << "&Action" << "actions";
    QTest::newRow("substance") << int(Section::COSHH) << "&Details" << "coshh";
    QTest::newRow("event details") << int(Section::Event) << "Detail" << "event";
    QTest::newRow("investigation") << int(Section::Event) << "Investigate" << "event";
    QTest::newRow("object") << int(Section::Event) << "Object" << "objects";
    QTest::newRow("User Setup") << int(Section::Human) << "setup" << "setup";
    QTest::newRow("report view") << int(Section::Risk) << "print" << "reports";
    QTest::newRow("list editor") << int(Section::Risk) << "list editor" << "lists";
}

void WindowAidsTest::f1OpensTheHelpOnTheViewInFront()
{
    QFETCH(int, section);
    QFETCH(QString, button);
    QFETCH(QString, page);
    test::ShellFixture f;
    QVERIFY(showActive(*f.window));
    f.window->switchSection(Section(section));
    Help help;
    // Serves as the step for whichever view the branch below brings to the front: it presses F1
    // there, then closes the view.
    auto inFront = [&](QDialog &view) {
        pressF1(*f.window, view, help);
        closeView(view);
        return int(QDialog::Accepted);
    };
    if (button.isEmpty()) {
        pressF1(*f.window, *f.window, help);
    } else if (button == QLatin1String("setup")) {
        f.dialogs.then(inFront);
        f.window->userSetup();
    } else if (button == QLatin1String("print")) {
        f.dialogs.then(inFront);
        f.window->printReports(Section(section));
    } else if (button == QLatin1String("list editor")) {
        // The list editor sits behind the Report box's picker. The picker's step queues inFront
        // before editList() opens the editor, then hides the picker and rejects it, so nothing is
        // picked.
        f.dialogs.then(test::onView<ListPicker>([&](ListPicker &picker) {
            f.dialogs.then(inFront);
            showActive(picker);
            picker.editList();
            picker.hide();
            return int(QDialog::Rejected);
        }));
        qobject_cast<PickBox *>(f.panel(Section::Risk).box("Report"))->button()->click();
    } else {
        f.dialogs.then(inFront);
        f.panel(Section(section)).button(button)->click();
    }
    QVERIFY(f.dialogs.allStepsUsed());
    QVERIFY(help.opened);
    QCOMPARE(help.page, page);
    QVERIFY(help.whole);
    QVERIFY(help.escapes);
}

// Traces the entry counter: one entry at the start; two adds in Risk give 3 of 3, and Previous
// gives 2 of 3; COSHH shows its own 1 of 1, and Risk comes back at 2 of 3. After the delete the
// total is 2, and the position is read from the fixture, so the test leaves open which neighbour
// becomes current.
void WindowAidsTest::statusBarShowsThePlaceAndTheData()
{
    test::ShellFixture f;
    QCOMPARE(statusText(*f.window, "Data directory"), QDir::toNativeSeparators(f.session.dataDirectory));
    QCOMPARE(statusText(*f.window, "Entry"), "Entry 1 of 1");
    f.window->switchSection(Section::Risk);
    f.window->addEntry();
    f.window->addEntry();
    QCOMPARE(statusText(*f.window, "Entry"), "Entry 3 of 3");
    f.window->previousEntry();
    QCOMPARE(statusText(*f.window, "Entry"), "Entry 2 of 3");
    // Each section tells its own place.
    f.window->switchSection(Section::COSHH);
    QCOMPARE(statusText(*f.window, "Entry"), "Entry 1 of 1");
    f.window->switchSection(Section::Risk);
    QCOMPARE(statusText(*f.window, "Entry"), "Entry 2 of 3");
    f.window->deleteEntry();
    QCOMPARE(statusText(*f.window, "Entry"), QStringLiteral("Entry %1 of 2").arg(f.entries(Section::Risk).position() + 1));
    QCOMPARE(f.window->windowTitle(), "Risk Assessment");
    // Saves a picture of the window into the folder named by ALDMERE_SHOTS, when that variable is
    // set.
    if (const QString shots = qEnvironmentVariable("ALDMERE_SHOTS"); !shots.isEmpty())
        f.window->grab().save(shots + "/main-statusbar.png");
}

ALDMERE_TEST_CLASS(WindowAidsTest);

#include "tst_windowaids.moc"
