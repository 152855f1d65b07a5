// The report view: browsing, adding and deleting saved selections, and Print
// as the user drives it through the boxes.

#include "choicelistview.h"
#include "fixedlistbox.h"
#include "layoutreportengine.h"
#include "limitedtextedit.h"
#include "peoplelist.h"
#include "pickbox.h"
#include "reportrun.h"
#include "reportviewsfixture.h"
#include "viewlayout.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Shorter name for the view's drop-down bound to a field, used wherever a test picks from a list.
QComboBox *combo(PrintingView &view, const QString &field)
{
    return view.listBox(field);
}

// Presses and releases the left button at the button's centre, as a user does, so the handler on
// the button's clicked signal runs.
void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// QtTest runs each private slot as one test. A slot whose name ends in _data adds rows for the
// slot of the same name, and that test then runs once per row.
class PrintingViewTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleThroughTheBoxes();
    void riskRatingAliasSorts();
    void outputTo_data();
    void outputTo();
    void steppingStopsAtBothEnds();
    void steppingSavesTheShownSelection();
    void addStoresTheShownOneAndStartsWithDefaults_data();
    void addStoresTheShownOneAndStartsWithDefaults();
    void deleteRules_data();
    void deleteRules();
    void deletingTheLastRowShowsTheFirst();
    void badSelectionsEndInThePrintError_data();
    void badSelectionsEndInThePrintError();
    void secondSearchTextNeedsTheFirst();
    void closingKeysSaveFromATextBox_data();
    void closingKeysSaveFromATextBox();
    void reportByWritesTheHumanEntryFirst();
    void sectionWithoutSelectionsGetsOne();
    void savesMeetingAnotherUsersChangeAreSettled();
    void droppingChangesToTheOnlySelectionDeletedMeanwhile();
    void printAfterTakeTheirsPrintsWhatWasSaved();
    void missingPrinterIsNamed();
    void fitsASmallScreen();
};

void PrintingViewTest::workedExampleThroughTheBoxes()
{
    // The fixture starts with one saved selection per section, so the Human view opens on that
    // starter selection.
    ReportViewsFixture f;
    auto view = f.view(Section::Human);
    const qint64 id = f.ids(Section::Human).first();
    QCOMPARE(view->windowTitle(), "Aldmere Print Supervisor");
    QCOMPARE(view->objectName(), "Printing");

    // chooseItem opens the list and presses Enter on the item, so the box's own signals fire as
    // they do for a user. It returns false when the item is not offered.
    QVERIFY(chooseItem(combo(*view, "Report_Type"), "Human General Listing"));
    // The title is emptied through the binder first because the typed keys would otherwise join
    // the title already shown.
    view->binder().setText("Report_Title", QString());
    typeInto(box(*view, "Report_Title"), "Fitters in the north");
    typeInto(box(*view, "Report_Issue"), "Rev 2");
    QVERIFY(chooseItem(combo(*view, "Field01"), "LastName"));
    QVERIFY(chooseItem(combo(*view, "Option01"), "Like"));
    typeInto(box(*view, "Find01"), "Smi");
    QVERIFY(chooseItem(combo(*view, "Field02"), "Job_Title"));
    QVERIFY(chooseItem(combo(*view, "Option02"), "="));
    typeInto(box(*view, "Find02"), "Fitter");
    QVERIFY(chooseItem(combo(*view, "FieldOrder"), "Employee_Number"));
    QVERIFY(chooseItem(combo(*view, "Ass_Des"), "Ascending  1-9 A-Z"));
    QVERIFY(chooseItem(combo(*view, "Output"), "Screen"));
    typeInto(box(*view, "Company"), "Acme");
    typeInto(box(*view, "UserHead1"), "Site");
    typeInto(box(*view, "UserField1"), "North");
    click(view->printButton());

    // An empty message list means Print passed all its checks before calling the engine.
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.engine.requests().size(), 1);
    const ReportRequest r = f.engine.lastRequest();
    QCOMPARE(r.reportFile, QDir(f.session.dataDirectory).filePath("Human001.rpt"));
    // Each search row becomes one clause, and the clauses are joined with And. Like with "Smi" on
    // LastName gives lowercase('Smi') In lowercase({Details.LastName}). "=" with "Fitter" on
    // Job_Title gives an equality on {Post.Job_Title}. Each field is prefixed with its own table,
    // Details or Post.
    QCOMPARE(r.selectionFormula, "lowercase('Smi') In lowercase({Details.LastName}) And "
                                 "lowercase('Fitter') = lowercase({Post.Job_Title})");
    // The sort entry is the order field with its table, prefixed "+" for ascending.
    QCOMPARE(r.sortEntry, "+{Details.Employee_Number}");
    QCOMPARE(r.destination, ReportDestination::Window);
    // The title text is the chosen report type with " Report" appended.
    QCOMPARE(r.titleText, "Human General Listing Report");

    // The print header holds the headings as shown.
    QCOMPARE(f.header("Report_Title"), "Fitters in the north");
    QCOMPARE(f.header("Report_Issue"), "Rev 2");
    QCOMPARE(f.header("Company"), "Acme");
    // The header row names these fields Userhead1 and Userfield1, spelled differently from the
    // boxes UserHead1 and UserField1.
    QCOMPARE(f.header("Userhead1"), "Site");
    QCOMPARE(f.header("Userfield1"), "North");
    // The selection was stored as entered; boxes left empty as empty text.
    QCOMPARE(f.stored(id, "Find01").toString(), "Smi");
    QCOMPARE(f.stored(id, "Option02").toString(), "=");
    QCOMPARE(f.stored(id, "Find02").toString(), "Fitter");
    // Find03 was never typed into, yet it is stored as empty text, not NULL.
    QVERIFY(!f.stored(id, "Find03").isNull());
    // Printing leaves the view open on its rows.
    QVERIFY(view->isOpenOnRows());
}

void PrintingViewTest::riskRatingAliasSorts()
{
    ReportViewsFixture f;
    auto view = f.view(Section::Risk);
    // The sort entry carries the table field behind the offered name Risk_Grid_01_Grid_Ref, not
    // the offered name itself. Descending gives the "-" prefix.
    QVERIFY(chooseItem(combo(*view, "FieldOrder"), "Risk_Grid_01_Grid_Ref"));
    QVERIFY(chooseItem(combo(*view, "Ass_Des"), "Descending  9-1 Z-A"));
    click(view->printButton());
    QCOMPARE(f.engine.requests().size(), 1);
    QCOMPARE(f.engine.lastRequest().sortEntry, "-{Risk_Tbl.Risk_Rating_Without_Controls_Grid_Ref}");
    // The starter Risk selection's report type resolves to the Risk009.rpt layout in the data
    // directory.
    QCOMPARE(f.engine.lastRequest().reportFile, QDir(f.session.dataDirectory).filePath("Risk009.rpt"));
}

void PrintingViewTest::outputTo_data()
{
    // Each row either picks an item from the Output list or types free text into its edit box, and
    // gives the destination expected.
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<ReportDestination>("destination");
    QTest::newRow("screen picked") << "Screen"
                                   << "" << ReportDestination::Window;
    QTest::newRow("printer picked") << "Printer"
                                    << "" << ReportDestination::Printer;
    // Any typed text that is not a listed item, such as a printer name, sends the report to the
    // printer.
    QTest::newRow("typed") << ""
                           << "Desk 4" << ReportDestination::Printer;
}

void PrintingViewTest::outputTo()
{
    QFETCH(QString, picked);
    QFETCH(QString, typed);
    QFETCH(ReportDestination, destination);
    ReportViewsFixture f;
    auto view = f.view(Section::Human);
    QComboBox *output = combo(*view, "Output");
    if (!picked.isEmpty())
        QVERIFY(chooseItem(output, picked));
    if (!typed.isEmpty()) {
        // The box is cleared key by key: focus, End, then one Backspace per character shown. The
        // edit goes through the box's own handling, as a user's would.
        QVERIFY(focusInActiveWindow(output));
        QTest::keyClick(output, Qt::Key_End);
        for (qsizetype n = output->currentText().size(); n > 0; --n)
            QTest::keyClick(output, Qt::Key_Backspace);
        QTest::keyClicks(output, typed);
        QCOMPARE(output->currentText(), typed);
    }
    click(view->printButton());
    QCOMPARE(f.engine.requests().size(), 1);
    QCOMPARE(f.engine.lastRequest().destination, destination);
    // Print stores the shown selection first. The stored Output is the picked item or, when
    // nothing was picked, the typed text.
    QCOMPARE(f.stored(f.ids(Section::Human).first(), "Output").toString(), picked.isEmpty() ? typed : picked);
}

void PrintingViewTest::steppingStopsAtBothEnds()
{
    ReportViewsFixture f;
    // The Risk selection is added between the two Human ones, so the Human IDs are not
    // consecutive. Stepping must still pass from the second to the third.
    const qint64 second = f.addSelection(Section::Human, "Second");
    // Another section's selections are not stepped through.
    f.addSelection(Section::Risk, "Risk one");
    const qint64 third = f.addSelection(Section::Human, "Third");
    const qint64 first = f.ids(Section::Human).first();
    auto view = f.view(Section::Human);
    auto shownId = [&] { return view->binder().text("ID").toLongLong(); };
    // The view opens on the section's first stored selection, the starter one.
    QCOMPARE(shownId(), first);

    // Stepping back from the first selection shows an information message and leaves the shown
    // selection unchanged.
    click(view->previousArrow());
    QCOMPARE(f.lastMessage(), f.said(" - No Previous Print Entries"));
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Information);
    QCOMPARE(f.messages.shown().back().title, "Aldmere Manager");
    QCOMPARE(shownId(), first);

    // Cleared so that the later comparison of texts sees only messages shown after this point.
    f.messages.clear();
    click(view->nextArrow());
    QCOMPARE(shownId(), second);
    QCOMPARE(view->binder().text("Report_Title"), "Second");
    // The menu action steps exactly as the arrow does, with no message between selections.
    view->entriesAction("actionNextEntry")->trigger();
    QCOMPARE(shownId(), third);
    QCOMPARE(f.messages.texts(), QStringList());
    // Stepping past the last selection is refused with its own information message.
    click(view->nextArrow());
    QCOMPARE(f.lastMessage(), f.said(" - No Further Print Entries"));
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Information);
    QCOMPARE(shownId(), third);
    view->entriesAction("actionPreviousEntry")->trigger();
    QCOMPARE(shownId(), second);
}

void PrintingViewTest::steppingSavesTheShownSelection()
{
    ReportViewsFixture f;
    f.addSelection(Section::Human, "Second");
    const qint64 first = f.ids(Section::Human).first();
    auto view = f.view(Section::Human);
    // The typed text lives only in the box until a step or save writes it.
    typeInto(box(*view, "Report_Issue"), "A1");
    // Ctrl+N from inside the box steps, as the menu item does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    // Stepping wrote the typed issue into the first selection's row before showing the second one.
    QCOMPARE(view->binder().text("Report_Title"), "Second");
    QCOMPARE(f.stored(first, "Report_Issue").toString(), "A1");
    // Stepping back shows the issue read from the stored row, proving the write happened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(view->binder().text("Report_Issue"), "A1");
}

void PrintingViewTest::addStoresTheShownOneAndStartsWithDefaults_data()
{
    // Each row gives a section, the report type a new selection starts with, and the key field
    // that fills every search and order field.
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("key");
    QTest::newRow("Human") << Section::Human << "Human General Listing"
                           << "Employee_Number";
    QTest::newRow("Risk") << Section::Risk << "Risk Assessment Listing"
                          << "Risk_Reference";
    QTest::newRow("COSHH") << Section::COSHH << "COSHH General Listing"
                           << "COSHH_Reference";
    QTest::newRow("Event") << Section::Event << "Event General Listing"
                           << "Event_Reference";
}

void PrintingViewTest::addStoresTheShownOneAndStartsWithDefaults()
{
    QFETCH(Section, section);
    QFETCH(QString, report);
    QFETCH(QString, key);
    ReportViewsFixture f;
    const qint64 first = f.ids(section).first();
    auto view = f.view(section);
    // The shown one is not a copy source: change what Add must not keep.
    QVERIFY(chooseItem(combo(*view, "Option01"), ">"));
    QVERIFY(chooseItem(combo(*view, "Output"), "Printer"));
    typeInto(box(*view, "Barriers"), "Fence");
    typeInto(box(*view, "Find01"), "x");
    // Add first stores the shown selection with its edits, then starts a new one from defaults.
    click(view->addCaption());

    QCOMPARE(f.stored(first, "Barriers").toString(), "Fence");
    QCOMPARE(f.stored(first, "Option01").toString(), ">");
    // The new selection shows "New" in place of a number until it is shown again.
    QCOMPARE(view->binder().text("ID"), "New");
    QCOMPARE(view->binder().text("Report_Type"), report);
    for (const char *field : {"Field01", "Field02", "Field03", "Field04", "FieldOrder"})
        QCOMPARE(view->binder().text(field), key);
    for (const char *field : {"Option01", "Option02", "Option03", "Option04"})
        QCOMPARE(view->binder().text(field), "Like");
    QCOMPARE(view->binder().text("Ass_Des"), "Ascending  1-9 A-Z");
    QCOMPARE(view->binder().text("Output"), "Screen");
    for (const char *field : {"Report_Title", "Report_Issue", "Reply_to", "Find01", "Barriers", "UserHead1", "Company"})
        QCOMPARE(view->binder().text(field), QString());

    // Add stored a row at once: the section now has two selections, and the added one is last in
    // stored order.
    const QList<qint64> ids = f.ids(section);
    QCOMPARE(ids.size(), 2);
    const qint64 added = ids.last();
    QCOMPARE(f.stored(added, "Report_Section").toString(), sectionInfo(section).name);
    QCOMPARE(f.stored(added, "Report_Type").toString(), report);
    QCOMPARE(f.stored(added, "FieldOrder").toString(), key);
    // Every field written as text, the empty ones as empty text.
    QCOMPARE(f.prtHead->count("Report_Selections", Criteria::isNull("Barriers") || Criteria::isNull("Find01") ||
                                                       Criteria::isNull("UserField2")),
             std::optional<qint64>(0));

    // Typing after Add goes into the added row; it shows its number when shown again.
    typeInto(box(*view, "Report_Issue"), "new one");
    // Stepping away saves the typing into the added row, not into the first one.
    view->entriesAction("actionPreviousEntry")->trigger();
    QCOMPARE(f.stored(added, "Report_Issue").toString(), "new one");
    view->entriesAction("actionNextEntry")->trigger();
    // Shown again, the added selection displays its stored ID rather than "New".
    QCOMPARE(view->binder().text("ID").toLongLong(), added);
    // The first selection's edits, stored by Add, were not overwritten by the later saves.
    QCOMPARE(f.stored(first, "Option01").toString(), ">");
}

void PrintingViewTest::deleteRules_data()
{
    // Each row gives the password level, how many Human selections exist, the answer to any
    // confirmation, the one message expected, its icon, and how many selections remain.
    QTest::addColumn<QString>("level");
    QTest::addColumn<int>("selections");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Messenger::Icon>("icon");
    QTest::addColumn<int>("left");
    // Levels without delete rights are refused before any question is asked, and nothing is
    // deleted.
    QTest::newRow("Add level") << Session::levelAdd() << 2 << true << " - Your password does not allow deletions"
                               << Messenger::Icon::Information << 2;
    QTest::newRow("Edit/Add level") << Session::levelEditAdd() << 2 << true
                                    << " - Your password does not allow deletions" << Messenger::Icon::Information << 2;
    // The only selection of a section is never deleted, even at Administrator level.
    QTest::newRow("only selection") << Session::levelAdministrator() << 1 << true
                                    << " - Last record cannot be deleted - change details" << Messenger::Icon::Critical
                                    << 1;
    // With delete rights, a question is asked. Cancel keeps both selections and OK deletes one.
    QTest::newRow("cancelled") << Session::levelEditAddDelete() << 2 << false << " - Delete Entry"
                               << Messenger::Icon::Question << 2;
    QTest::newRow("confirmed") << Session::levelEditAddDelete() << 2 << true << " - Delete Entry"
                               << Messenger::Icon::Question << 1;
}

void PrintingViewTest::deleteRules()
{
    QFETCH(QString, level);
    QFETCH(int, selections);
    QFETCH(bool, confirm);
    QFETCH(QString, message);
    QFETCH(Messenger::Icon, icon);
    QFETCH(int, left);
    ReportViewsFixture f(level);
    // The fixture already holds one selection per section, so selections minus one are added.
    for (int n = 1; n < selections; ++n)
        f.addSelection(Section::Human, "More");
    auto view = f.view(Section::Human);
    // The answer is queued before the key so that the confirmation, if one is shown, gets it. Rows
    // that ask nothing leave it unused.
    f.messages.answerNext(confirm ? Messenger::Answer::Ok : Messenger::Answer::Cancel);
    // Ctrl+D is sent to a focused text box to show that the shortcut works while typing.
    QVERIFY(focusInActiveWindow(box(*view, "Report_Issue")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(f.messages.texts(), QStringList{f.said(message)});
    QCOMPARE(f.messages.shown().back().icon, icon);
    QCOMPARE(f.messages.shown().back().title, "Aldmere Manager");
    QCOMPARE(f.ids(Section::Human).size(), left);
    // After a deletion, and equally after a refusal, the view shows the section's first stored
    // selection.
    QCOMPARE(view->binder().text("ID").toLongLong(), f.ids(Section::Human).first());
}

void PrintingViewTest::deletingTheLastRowShowsTheFirst()
{
    ReportViewsFixture f;
    f.addSelection(Section::Human, "Second");
    const qint64 third = f.addSelection(Section::Human, "Third");
    auto view = f.view(Section::Human);
    // Two steps from the starter selection reach the third, last selection.
    view->nextEntry();
    view->nextEntry();
    QCOMPARE(view->binder().text("ID").toLongLong(), third);
    view->deleteEntry();
    QCOMPARE(f.ids(Section::Human).size(), 2);
    QVERIFY(!f.ids(Section::Human).contains(third));
    // Deleting the last selection shows the first one, not the one before it.
    QCOMPARE(view->binder().text("ID").toLongLong(), f.ids(Section::Human).first());
}

void PrintingViewTest::badSelectionsEndInThePrintError_data()
{
    // Each row names a fault to plant and the reason that must end the error message.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("field not offered") << "field"
                                       << "The Human reports offer no field named \"Shoe_Size\"";
    QTest::newRow("order field not offered") << "order"
                                             << "The Human reports offer no field named \"Shoe_Size\"";
    QTest::newRow("empty print header table") << "header"
                                              << "The print header row of Prt_Head.mdb is missing";
    QTest::newRow("no report file") << "file"
                                    << "Human001.rpt: the file is not there";
    QTest::newRow("engine fails") << "engine"
                                  << "The printer is on fire";
}

void PrintingViewTest::badSelectionsEndInThePrintError()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    ReportViewsFixture f;
    const qint64 id = f.ids(Section::Human).first();
    // The faults are planted in the stored data before the view opens, so they reach Print as they
    // would after another session's change.
    if (fault == "field")
        f.write(id, "Field01", "Shoe_Size");
    if (fault == "order")
        f.write(id, "FieldOrder", "Shoe_Size");
    if (fault == "header")
        QVERIFY(f.prtHead->exec("DELETE FROM Printing"));
    if (fault == "file")
        QVERIFY(QFile::remove(QDir(f.session.dataDirectory).filePath("Human001.rpt")));
    if (fault == "engine")
        f.engine.failWith("The printer is on fire");
    // A missing layout is found by the program's own engine, which gets that far.
    auto view = fault == "file" ? std::make_unique<PrintingView>(f.session, Section::Human) : f.view(Section::Human);
    // This view is not opened by the fixture, so its selections are opened here.
    if (fault == "file")
        QVERIFY(view->openSelections());

    typeInto(box(*view, "Find01"), "Smi");
    typeInto(box(*view, "Report_Issue"), "kept");
    // Typing in both boxes checks what survives the failed Print: the search text and a stored
    // heading.
    click(view->printButton());
    // The message, then on a line of its own why.
    QCOMPARE(f.messages.texts().size(), 1);
    // The error is one message of two lines: the fixed text, then the reason.
    const QStringList lines = f.lastMessage().split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), f.said(" - Error Printing Report - Please try Again"));
    QVERIFY2(lines.last().endsWith(reason), qPrintable(lines.last()));
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
    QCOMPARE(f.messages.shown().back().title, "Aldmere Manager");
    if (fault != "header") // the header is written first, the selection after it
        QCOMPARE(f.stored(id, "Report_Issue").toString(), "kept");
    // Nothing typed is lost, and the view goes on working.
    QCOMPARE(view->binder().text("Find01"), "Smi");
    QCOMPARE(view->binder().text("Report_Issue"), "kept");
    // Clearing the messages lets the next check prove that Add itself shows none.
    f.messages.clear();
    view->addEntry();
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.stored(id, "Report_Issue").toString(), "kept");
    // Add both saved the shown selection and stored a new one, so the view still works after the
    // failure.
    QCOMPARE(f.ids(Section::Human).size(), 2);
}

void PrintingViewTest::secondSearchTextNeedsTheFirst()
{
    ReportViewsFixture f;
    auto view = f.view(Section::Human);
    // Only the second search box holds text, and the first is left empty.
    typeInto(box(*view, "Find02"), "Fitter");
    click(view->printButton());
    // Print refuses with a question. No request reaches the engine, and the typed text stays in
    // the box.
    QCOMPARE(f.messages.texts(), QStringList{f.said(" - Enter Search String in Top Box First")});
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
    QCOMPARE(f.engine.requests().size(), 0);
    QCOMPARE(view->binder().text("Find02"), "Fitter");
}

void PrintingViewTest::closingKeysSaveFromATextBox_data()
{
    // Keys and modifiers are kept as int because QTest data columns need registered types, then
    // cast back when sent.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << int(Qt::ControlModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

void PrintingViewTest::closingKeysSaveFromATextBox()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    ReportViewsFixture f;
    const qint64 id = f.ids(Section::Human).first();
    auto view = f.view(Section::Human);
    typeInto(box(*view, "Report_Issue"), "Issue 7");
    // The key goes to the focused text box, so it must close the view from inside a box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!view->isVisible());
    QVERIFY(!view->isOpenOnRows());
    // Closing the view saved the typed issue before its rows were closed.
    QCOMPARE(f.stored(id, "Report_Issue").toString(), "Issue 7");
}

void PrintingViewTest::reportByWritesTheHumanEntryFirst()
{
    ReportViewsFixture f;
    auto view = f.view(Section::Human);
    int writes = 0;
    bool written = false;
    // The hook stands in for writing the Human entry before the people list opens. It counts each
    // call and returns whether the write succeeded.
    view->setBeforePeopleList([&] {
        ++writes;
        return written;
    });
    // Reply_to is bound to a box with a list button, whose button opens the people list.
    auto *reportBy = static_cast<PickBox *>(view->binder().widget("Reply_to"));
    // The Human entry could not be written: no list.
    click(reportBy->button());
    QCOMPARE(writes, 1);
    QCOMPARE(f.dialogs.opened(), 0);

    written = true;
    QString offered;
    // The handler is queued for the next PeopleList opened. It records row 0's value, chooses that
    // row, and returns the list's result.
    f.dialogs.then(onView<PeopleList>([&](PeopleList &list) {
        offered = list.listView()->value(0);
        list.chooseRow(0);
        return list.result();
    }));
    click(reportBy->button());
    QCOMPARE(writes, 2);
    QCOMPARE(f.dialogs.opened(), 1);
    // The caller key is the view's object name and the field, joined by a dot.
    QCOMPARE(f.session.listCallerKey, "Printing.Reply_to");
    QVERIFY(!offered.isEmpty());
    // The chosen person's value is written into the Reply_to box.
    QCOMPARE(view->binder().text("Reply_to"), offered);
}

void PrintingViewTest::sectionWithoutSelectionsGetsOne()
{
    ReportViewsFixture f;
    // All saved COSHH selections are removed before the view opens.
    QVERIFY(f.prtHead->exec("DELETE FROM Report_Selections WHERE Report_Section = 'COSHH'"));
    auto view = f.view(Section::COSHH);
    const QList<qint64> ids = f.ids(Section::COSHH);
    // Opening a section that has no selections stores one new selection with Add's defaults and
    // shows it.
    QCOMPARE(ids.size(), 1);
    QCOMPARE(view->binder().text("ID").toLongLong(), ids.first());
    QCOMPARE(view->binder().text("Report_Type"), "COSHH General Listing");
    QCOMPARE(f.stored(ids.first(), "FieldOrder").toString(), "COSHH_Reference");
    click(view->printButton());
    QCOMPARE(f.messages.texts(), QStringList());
    // The new selection's key order field sorts ascending on its Details field.
    QCOMPARE(f.engine.lastRequest().sortEntry, "+{Details.COSHH_Reference}");
}

void PrintingViewTest::savesMeetingAnotherUsersChangeAreSettled()
{
    ReportViewsFixture f;
    f.addSelection(Section::Human, "Second");
    const qint64 first = f.ids(Section::Human).first();
    auto view = f.view(Section::Human);
    typeInto(box(*view, "Report_Issue"), "mine");
    typeInto(box(*view, "Company"), "Acme");
    // Another user changes the same field and another one meanwhile.
    f.write(first, "Report_Issue", "theirs");
    f.write(first, "Time", "Noon");

    // Cancel keeps the view on the selection with the typing.
    view->nextEntry();
    // One message is shown, and it names the conflicting field by its label.
    QCOMPARE(f.messages.shown().size(), size_t(1));
    QVERIFY(f.messages.lastText().contains("Report Issue"));
    QCOMPARE(view->binder().text("ID").toLongLong(), first);
    QCOMPARE(view->binder().text("Report_Issue"), "mine");

    // The answer queued for the next conflict message makes the step go ahead.
    f.messages.chooseNext("Take Theirs");
    view->nextEntry();
    QCOMPARE(view->binder().text("Report_Title"), "Second");
    // Take Theirs keeps the other user's value only for the conflicting field. The typed Company
    // and their Time are both kept, so the save settles field by field.
    QCOMPARE(f.stored(first, "Report_Issue").toString(), "theirs");
    QCOMPARE(f.stored(first, "Company").toString(), "Acme");
    QCOMPARE(f.stored(first, "Time").toString(), "Noon");

    // A selection deleted by another user: dropped, the view goes on.
    typeInto(box(*view, "Report_Issue"), "lost");
    const qint64 second = view->binder().text("ID").toLongLong();
    // The shown selection is deleted behind the view while its box holds unsaved typing.
    QVERIFY(f.prtHead->exec("DELETE FROM Report_Selections WHERE ID = ?", {second}));
    f.messages.chooseNext("Drop My Changes");
    view->previousEntry();
    // Dropping the changes lets the step go on to the first selection.
    QCOMPARE(view->binder().text("ID").toLongLong(), first);
}

void PrintingViewTest::droppingChangesToTheOnlySelectionDeletedMeanwhile()
{
    ReportViewsFixture f;
    const qint64 only = f.ids(Section::Human).first();
    auto view = f.view(Section::Human);
    typeInto(box(*view, "Report_Issue"), "lost");
    // Every Human selection is deleted behind the view, including the one shown.
    QVERIFY(f.prtHead->exec("DELETE FROM Report_Selections WHERE Report_Section = 'Human'"));
    f.messages.chooseNext("Drop My Changes");
    view->nextEntry();
    // A new selection with Add's defaults is stored and shown.
    const QList<qint64> ids = f.ids(Section::Human);
    QCOMPARE(ids.size(), 1);
    // A different ID shows that the shown selection was stored again as a new one, not restored.
    QVERIFY(ids.first() != only);
    QCOMPARE(view->binder().text("ID").toLongLong(), ids.first());
    QCOMPARE(view->binder().text("Report_Type"), "Human General Listing");
    QCOMPARE(view->binder().text("Report_Issue"), QString());
    // The view goes on: typing is stored, Close works.
    f.messages.clear();
    typeInto(box(*view, "Report_Issue"), "new");
    // closeView returns true when the close succeeds, and its save of the new typing shows no
    // message.
    QVERIFY(view->closeView());
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.stored(ids.first(), "Report_Issue").toString(), "new");
}

void PrintingViewTest::printAfterTakeTheirsPrintsWhatWasSaved()
{
    ReportViewsFixture f;
    const qint64 id = f.ids(Section::Human).first();
    auto view = f.view(Section::Human);
    typeInto(box(*view, "Find01"), "Smi");
    typeInto(box(*view, "Report_Issue"), "mine");
    // The other user's values are written directly, so Print's save meets conflicts on both
    // fields.
    f.write(id, "Find01", "Jon");
    f.write(id, "Report_Issue", "theirs");
    f.messages.chooseNext("Take Theirs");
    click(view->printButton());
    QCOMPARE(f.engine.requests().size(), 1);
    // The formula uses the taken search text "Jon". Its field is the starter selection's Field01,
    // the Employee_Number key.
    QCOMPARE(f.engine.lastRequest().selectionFormula,
             "lowercase('Jon') In lowercase({Details.Employee_Number})");
    QCOMPARE(f.header("Report_Issue"), "theirs");
    QCOMPARE(f.stored(id, "Find01").toString(), "Jon");
    // The box now shows the taken value, matching what was printed.
    QCOMPARE(view->binder().text("Find01"), "Jon");
}

void PrintingViewTest::missingPrinterIsNamed()
{
    ReportViewsFixture f;
    // The printer factory reports its error through the pointer and returns no printer.
    LayoutReportEngine engine(f.dialogs, [](QString *error) {
        *error = "No printer is installed";
        return std::unique_ptr<QPrinter>();
    });
    auto view = f.view(Section::Human, &engine);
    QVERIFY(chooseItem(combo(*view, "Output"), "Printer"));
    click(view->printButton());
    // The factory's error text becomes the second line of the print error.
    QCOMPARE(f.messages.texts(),
             QStringList{f.said(" - Error Printing Report - Please try Again") + "\nNo printer is installed"});
}

void PrintingViewTest::fitsASmallScreen()
{
    ReportViewsFixture f;
    auto view = f.view(Section::Event);
    // These checks come from viewchecks: the view fits a small screen, has no too-narrow
    // multi-line boxes, and names every control.
    QVERIFY(fitsSmallScreen(*view));
    QCOMPARE(narrowMultiLineBoxes(*view), QStringList());
    QCOMPARE(unnamedControls(*view), QStringList());
    // Each tab carries the section as its heading.
    const QList<QLabel *> labels = view->findChildren<QLabel *>();
    int headings = 0;
    for (QLabel *label : labels)
        headings += label->accessibleName() == "Report Section" && label->text() == "Event";
    // Three headings, one on each of the three tabs.
    QCOMPARE(headings, 3);
    QStringList tabs;
    for (int i = 0; i < view->tabs()->count(); ++i)
        tabs << view->tabs()->tabText(i);
    QCOMPARE(tabs, QStringList({"General", "Search/Order", "Advanced"}));
}

QObject *newPrintingViewTest()
{
    // main takes the object into a unique_ptr, which deletes it when main returns.
    return new PrintingViewTest;
}

#include "tst_printingview.moc"
