// File > Print of the main window: the report view of the chosen section,
// whichever section the window shows.

#include "../shell/shellfixture.h"
#include "choicelistview.h"
#include "fixedlistbox.h"
#include "peoplelist.h"
#include "pickbox.h"
#include "reportviewsfixture.h"
#include "testclasses.h"

#include <QAction>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

class PrintMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void printItemOpensItsSection_data();
    void printItemOpensItsSection();
    void reportByWritesTheHumanEntryFirst();
};

// Each row shows one section and prints a different one. It also names a field of the shown
// section's panel that is typed into but not saved, so the last check can prove the print item
// writes that panel before it opens the report view.
void PrintMenuTest::printItemOpensItsSection_data()
{
    QTest::addColumn<Section>("shown");
    QTest::addColumn<Section>("printed");
    QTest::addColumn<QString>("typedField"); // a field of the shown panel
    QTest::newRow("Human from Risk") << Section::Risk << Section::Human << "Risk_Description";
    QTest::newRow("Risk from Human") << Section::Human << Section::Risk << "WorkTelNo";
    QTest::newRow("COSHH from Event") << Section::Event << Section::COSHH << "Job_Number";
    QTest::newRow("Event from COSHH") << Section::COSHH << Section::Event << "Supplier_Telephone";
}

void PrintMenuTest::printItemOpensItsSection()
{
    QFETCH(Section, shown);
    QFETCH(Section, printed);
    QFETCH(QString, typedField);
    ShellFixture f;
    f.window->switchSection(shown);
    const SectionInfo &info = sectionInfo(shown);
    // In the panel, not yet saved: the print item saves it first.
    const QString reference = f.shown(shown, info.referenceField);
    f.panel(shown).binder().setText(typedField, QStringLiteral("typed before printing"));

    Section opened = shown;
    QString title;
    QStringList reports;
    // The scripted handler records the section, title and Report_Type items of the report view
    // that the print item opens, then closes it. The list is cleared first so that a second run of
    // the handler cannot append duplicate titles.
    f.dialogs.then(onView<PrintingView>([&](PrintingView &view) {
        opened = view.section();
        title = view.windowTitle();
        reports.clear();
        for (int i = 0; i < view.listBox("Report_Type")->count(); ++i)
            reports << view.listBox("Report_Type")->itemText(i);
        view.closeView();
        return view.result();
    }));
    // Both the action's object name and its text are built from the printed section's name, and
    // the text gets a leading ampersand for its mnemonic.
    QAction *item = f.window->action(QStringLiteral("actionPrint") + sectionInfo(printed).name);
    QVERIFY(item->isEnabled());
    QCOMPARE(item->text(), QLatin1Char('&') + sectionInfo(printed).name);
    item->trigger();

    // The print item must open exactly one view, for the printed section, and record that section
    // in the session. The window must stay on the section it showed, with the typed field already
    // stored.
    QCOMPARE(f.dialogs.opened(), 1);
    QCOMPARE(opened, printed);
    QCOMPARE(title, "Aldmere Print Supervisor");
    QCOMPARE(reports, reports::catalogueTitles(printed));
    QCOMPARE(f.session.reportSection, printed);
    QCOMPARE(f.window->currentSection(), shown);
    QCOMPARE(f.stored(info.file, info.entryTable, typedField, reference, info.referenceField), "typed before printing");
}

// The window shows Risk, yet an unsaved edit sits in the Human panel. Pressing the Reply_to pick
// box's button inside the printing view opens a PeopleList, which is the second scripted dialog
// and has its first row chosen.
void PrintMenuTest::reportByWritesTheHumanEntryFirst()
{
    ShellFixture f;
    f.window->switchSection(Section::Risk);
    // The Human reference is read from the Human panel even though the window shows Risk; it finds
    // the stored row checked at the end.
    const QString reference = f.shown(Section::Human, "Employee_Number");
    f.panel(Section::Human).binder().setText("WorkTelNo", "555 0101");
    QString picked;
    f.dialogs.then(onView<PrintingView>([&](PrintingView &view) {
        QTest::mouseClick(static_cast<PickBox *>(view.binder().widget("Reply_to"))->button(), Qt::LeftButton);
        picked = view.binder().text("Reply_to");
        view.closeView();
        return view.result();
    }));
    QString offered;
    f.dialogs.then(onView<PeopleList>([&](PeopleList &list) {
        offered = list.listView()->value(0);
        list.chooseRow(0);
        return list.result();
    }));
    f.window->action("actionPrintRisk")->trigger();
    QCOMPARE(f.dialogs.opened(), 2);
    // The non-empty check stops the next comparison from passing only because both strings were
    // left empty.
    QVERIFY(!offered.isEmpty());
    QCOMPARE(picked, offered);
    // The Human panel's typed phone number is stored by the time printing Risk has finished.
    QCOMPARE(f.stored(DbFile::Human, "Details", "WorkTelNo", reference, "Employee_Number"), "555 0101");
}

ALDMERE_TEST_CLASS(PrintMenuTest);

#include "tst_printmenu.moc"
