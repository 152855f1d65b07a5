// The Risk section's assessment and hazard views: what they show, what they
// write on closing and when, the linked pick lists, the study clipboard and
// the goto to COSHH.

#include "datebox.h"
#include "fieldbinder.h"
#include "fixedlistbox.h"
#include "hazardview.h"
#include "listpicker.h"
#include "ratinggrid.h"
#include "riskassessmentview.h"
#include "riskfixture.h"
#include "activewindow.h"
#include "menushortcuts.h"
#include "saveresolver.h"
#include "testclasses.h"
#include "togglebox.h"
#include "viewlayout.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Opens the assessment of the fixture's entry and runs `step` in it before closing it.
bool inRiskView(RiskFixture &f, const std::function<void(RiskAssessmentView &)> &step, qint64 id = -1,
                const QString &reference = {})
{
    // Queues a handler for the next dialog. The handler runs step, closes the view and reports
    // Accepted whatever closeView returned.
    f.dialogs.then([step](QDialog &d) {
        auto &view = static_cast<RiskAssessmentView &>(d);
        step(view);
        view.closeView();
        return int(QDialog::Accepted);
    });
    // An id below zero or an empty reference falls back to the fixture's own entry. The return
    // value is whatever openRisk gives.
    return f.views->openRisk(id < 0 ? f.entryId : id, reference.isEmpty() ? f.reference : reference);
}

bool inHazardView(RiskFixture &f, const std::function<void(HazardView &)> &step, qint64 id = -1,
                  const QString &type = {})
{
    f.dialogs.then([step](QDialog &d) {
        auto &view = static_cast<HazardView &>(d);
        step(view);
        // A step such as a successful goto or Escape may already have closed the view, so
        // closeView is called only when the view is still visible or open on its rows.
        if (view.isVisible() || view.isOpenOnRows())
            view.closeView();
        return int(QDialog::Accepted);
    });
    // In these tests the result is true after a successful goto to COSHH and false after an
    // ordinary visit, which is why most callers compare it with false.
    return f.views->openHazard(id < 0 ? f.entryId : id, f.reference, type);
}

// Runs the picker the view opens next, noting what it offers and choosing `choice`.
void pickNext(RiskFixture &f, QStringList *offered, const QString &choice)
{
    // The picker's offered values are copied out before choosing. A choice that is not offered,
    // empty included, closes the list without picking. offered must outlive the queued handler.
    f.dialogs.then([offered, choice](QDialog &d) {
        auto &picker = static_cast<ListPicker &>(d);
        *offered = picker.values();
        const int row = offered->indexOf(choice);
        if (row >= 0)
            picker.chooseRow(row);
        else
            picker.closeList();
        return picker.result();
    });
}

QStringList storedList(RiskFixture &f, const QString &table, const QString &linkedTo)
{
    auto db = f.open(DbFile::Data);
    Recordset rs(*db);
    // An empty linkedTo reads the whole table. Otherwise only rows whose Description equals it are
    // read, with only their Data column requested.
    rs.open(table, linkedTo.isEmpty() ? Criteria() : Criteria::equals("Description", linkedTo), {"Data"});
    QStringList data;
    // The loop stops as soon as moveFirst or moveNext fails or the recordset reaches its end.
    for (bool more = rs.moveFirst(); more && !rs.isEof(); more = rs.moveNext())
        data << rs.text("Data");
    return data;
}

} // namespace

class TestRisk : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test in the class builds a view.
    void initTestCase() { MenuShortcuts::install(); }
    void gridRatesThroughTheView();
    void closingWritesTheGovernedFieldsOnlyWhenFlagged_data();
    void closingWritesTheGovernedFieldsOnlyWhenFlagged();
    void reducedLiabilityFollowsEveryKey_data();
    void reducedLiabilityFollowsEveryKey();
    void timeAndTaskToggle_data();
    void timeAndTaskToggle();
    void priorityIsCutAndEmptiedByDoubleClick();
    void missingRowStopsOpening_data();
    void missingRowStopsOpening();
    void notesFieldsSharedBetweenViews();

    void guideWordsFollowTheEntryType_data();
    void guideWordsFollowTheEntryType();
    void deviationsFollowTheGuideWord();
    void studyCopiedAcrossEntries();
    void gotoWithoutReference();
    void gotoFindsCoshhEntry();
    void gotoMissesCoshhEntry();
    void gotoWritesRiskEntryRowsThenCoshhEntry_data();
    void gotoWritesRiskEntryRowsThenCoshhEntry();
    void pasteFollowsTheClipboardWithinAVisit();
    void hazardDateBoxesGiveNoHint();
    void toggleKeepsItsValueOnCommandKeys_data();
    void toggleKeepsItsValueOnCommandKeys();
    void escapeClosesAndWrites();
    void viewsUseTheWindowsWidth();
    void ctrlEClosesFromATextBox_data();
    void rowDeletedUnderTheView_data();
    void rowDeletedUnderTheView();
    void fieldChangedByAnotherUser_data();
    void fieldChangedByAnotherUser();
    void ctrlEClosesFromATextBox();
};

// Row 4 is labelled "Unlikely" and column 4 "4", and slot 2 carries the letter "E". Choosing cell
// (4, 4) in slot 2 stores the number 16, the grid reference U4 and the letter E in field G44.
void TestRisk::gridRatesThroughTheView()
{
    RiskFixture f;
    f.defineGrid({{"Side_Ref_4", "Unlikely"}, {"Top_Ref_4", "4"}, {"Radio_Button_Letter_2", "E"}});
    // The views must be rebuilt after defineGrid, because they read the grid definition when they
    // are first built.
    f.makeViews();
    QVERIFY(inRiskView(f, [](RiskAssessmentView &v) {
        v.grid().selectSlot(2);
        v.grid().choose(4, 4);
        QVERIFY(v.gridChanged());
    }));
    QCOMPARE(f.stored("Risk_Tbl", "Risk_Rating_With_Existing_Controls_Number"), QString("16"));
    QCOMPARE(f.stored("Risk_Tbl", "Risk_Rating_With_Existing_Controls_Grid_Ref"), QString("U4"));
    QCOMPARE(f.stored("Risk_Tbl", "G44"), QString("E"));
}

// Covers every combination of touching the grid and visiting the check list tab, the two flags
// that decide whether the governed fields are written.
void TestRisk::closingWritesTheGovernedFieldsOnlyWhenFlagged_data()
{
    QTest::addColumn<bool>("touchGrid");
    QTest::addColumn<bool>("visitCheckList");
    QTest::newRow("neither") << false << false;
    QTest::newRow("grid only") << true << false;
    QTest::newRow("check list only") << false << true;
    QTest::newRow("both") << true << true;
}

void TestRisk::closingWritesTheGovernedFieldsOnlyWhenFlagged()
{
    QFETCH(bool, touchGrid);
    QFETCH(bool, visitCheckList);
    RiskFixture f;
    // Stored values for the grid fields and the check list field, set before the view opens.
    f.write("Risk_Tbl", {{"G11", "W"}, {"Risk_Rating_Without_Controls_Number", "01"}, {"Check_01", "as stored"}});
    // Writing a governed field another user changed meanwhile asks first; this user keeps theirs.
    const bool conflict = touchGrid || visitCheckList;
    // The conflict prompt appears only when some governed field is written; it is answered in
    // advance with keep mine.
    if (conflict)
        f.messages.chooseNext(SaveResolver::keepMineButton());
    QVERIFY(inRiskView(f, [&](RiskAssessmentView &v) {
        QCOMPARE(v.grid().letter(1, 1), QString("W"));
        QCOMPARE(v.text("Check_01"), QString("as stored"));
        QVERIFY(!v.gridChanged());
        QVERIFY(!v.checkListVisited());
        v.setText("Existing_Controls", "Guard rails");
        v.setText("Check_01", "edited");
        if (touchGrid)
            v.grid().clearSlot(1);
        if (visitCheckList)
            v.tabs()->setCurrentIndex(RiskAssessmentView::checkListTab);
        // Another program changes the governed fields meanwhile.
        f.write("Risk_Tbl", {{"G11", "Z"}, {"Risk_Rating_Without_Controls_Number", "09"}, {"Check_01", "other"}});
    }));
    // Exactly one message, even when both the grid and the check list are written.
    QCOMPARE(f.messages.texts().size(), conflict ? 1 : 0);
    QCOMPARE(f.stored("Risk_Tbl", "Existing_Controls"), QString("Guard rails"));
    // An untouched governed field is not written, so the other program's "Z" and "09" stand.
    // Clearing slot 1 writes both fields empty over them.
    QCOMPARE(f.stored("Risk_Tbl", "G11"), touchGrid ? QString() : QString("Z"));
    QCOMPARE(f.stored("Risk_Tbl", "Risk_Rating_Without_Controls_Number"), touchGrid ? QString() : QString("09"));
    // Check_01 was edited in every row, but the edit is stored only when the check list tab was
    // visited. Otherwise "other" remains.
    QCOMPARE(f.stored("Risk_Tbl", "Check_01"), visitCheckList ? QString("edited") : QString("other"));

    // The next opening starts with both flags down again.
    QVERIFY(inRiskView(f, [](RiskAssessmentView &v) {
        QVERIFY(!v.gridChanged());
        QVERIFY(!v.checkListVisited());
    }));
}

// Reduced_Liability is before minus after: 1000 − 400 = 600, 5 − 12 = −7, 2.5 − 1 = 1.5, and an
// empty after counts as zero, so 300 − 0 = 300.
void TestRisk::reducedLiabilityFollowsEveryKey_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("reduced");
    QTest::newRow("whole") << "1000"
                           << "400"
                           << "600";
    QTest::newRow("more after than before") << "5"
                                            << "12"
                                            << "-7";
    QTest::newRow("fractions") << "2.5"
                               << "1"
                               << "1.5";
    QTest::newRow("after left empty") << "300"
                                      << ""
                                      << "300";
}

void TestRisk::reducedLiabilityFollowsEveryKey()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, reduced);
    RiskFixture f;
    QVERIFY(inRiskView(f, [&](RiskAssessmentView &v) {
        QTest::keyClicks(v.amountBox("Exposure_Liability_Before"), before);
        QTest::keyClicks(v.amountBox("Exposure_Liability_After"), after);
        // Checked straight after typing, with no focus change, so the result must follow each key.
        QCOMPARE(v.text("Reduced_Liability"), reduced);
    }));
    QCOMPARE(f.stored("Notes", "Exposure_Liability_Before"), before);
    QCOMPARE(f.stored("Notes", "Reduced_Liability"), reduced);
}

// Columns: the toggle box, its stored starting text, keys typed, left clicks, then the text
// expected. Each printable key and each click flips the box between "" and "X". So "ab" flips
// twice back to "", and "q" flips once to "X".
void TestRisk::timeAndTaskToggle_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Task: two keys") << "Task"
                                    << ""
                                    << "ab" << 0 << "";
    QTest::newRow("Task: one key") << "Task"
                                   << ""
                                   << "q" << 0 << "X";
    QTest::newRow("Time: click on X") << "Time"
                                      << "X"
                                      << "" << 1 << "";
    QTest::newRow("Time: key then click") << "Time"
                                          << ""
                                          << "1" << 1 << "";
    // Stored "Y" is not "X", so one click turns it into "X".
    QTest::newRow("Time: stored odd text") << "Time"
                                           << "Y"
                                           << "" << 1 << "X";
}

void TestRisk::timeAndTaskToggle()
{
    QFETCH(QString, box);
    QFETCH(QString, stored);
    QFETCH(QString, keys);
    QFETCH(int, clicks);
    QFETCH(QString, shown);
    RiskFixture f;
    f.write("Risk_Tbl", {{box, stored}});
    QVERIFY(inRiskView(f, [&](RiskAssessmentView &v) {
        ToggleBox *t = box == "Time" ? v.timeBox() : v.taskBox();
        QTest::keyClicks(t, keys);
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(t, Qt::LeftButton);
        QCOMPARE(t->text(), shown);
    }));
    // Whatever the box ends up showing is what closing stores.
    QCOMPARE(f.stored("Risk_Tbl", box), shown);
}

void TestRisk::priorityIsCutAndEmptiedByDoubleClick()
{
    RiskFixture f;
    f.write("Notes", {{"Priority", "4-High-and-urgent"}});
    QVERIFY(inRiskView(f, [](RiskAssessmentView &v) {
        QCOMPARE(v.text("Priority"), QString("4-High-and"));
        QCOMPARE(v.listBox("Managed_by")->count(), 24);
        QCOMPARE(v.listBox("Risk_Management")->itemText(2), QString("Independant Verification"));
    }));
    QCOMPARE(f.stored("Notes", "Priority"), QString("4-High-and"));

    QVERIFY(inRiskView(f, [](RiskAssessmentView &v) {
        // A double click on the Priority box's line edit empties it, and that empty value is
        // stored.
        QTest::mouseDClick(v.listBox("Priority")->lineEdit(), Qt::LeftButton);
        QCOMPARE(v.text("Priority"), QString());
    }));
    QCOMPARE(f.stored("Notes", "Priority"), QString());
}

// Each row removes one row the named view needs and gives the exact message expected. The Hazard
// and Actions views both depend on the Notes row as well.
void TestRisk::missingRowStopsOpening_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("risk: Risk_Tbl") << "Risk"
                                    << "Risk_Tbl"
                                    << " Ann - Risk Database Relation Missing";
    QTest::newRow("risk: Notes") << "Risk"
                                 << "Notes"
                                 << " Ann - Risk 'Notes' Database Relation Missing";
    QTest::newRow("hazard: Hazard") << "Hazard"
                                    << "Hazard"
                                    << " Ann - Risk 'Hazard' Database Relation Missing";
    QTest::newRow("hazard: Notes") << "Hazard"
                                   << "Notes"
                                   << " Ann - Risk 'Notes' Database Relation Missing";
    QTest::newRow("actions: Notes") << "Action"
                                    << "Notes"
                                    << " Ann - Risk 'Notes' Database Relation Missing";
}

void TestRisk::missingRowStopsOpening()
{
    QFETCH(QString, view);
    QFETCH(QString, table);
    QFETCH(QString, message);
    RiskFixture f;
    f.removeRow(table);
    const bool opened = view == "Risk"     ? f.views->openRisk(f.entryId, f.reference)
                        : view == "Action" ? f.views->openActions(f.entryId, f.reference)
                                           : f.views->openHazard(f.entryId, f.reference, {});
    // Opening fails before any dialog is shown. The only sign is an information message titled
    // "Aldmere Manager".
    QVERIFY(!opened);
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(f.messages.texts(), QStringList{message});
    QCOMPARE(f.messages.shown().back().title, QString("Aldmere Manager"));
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Information);
}

// Person_Property_Env_at_Risk is a Notes field shown in both views, so an edit in either appears
// in the other. Possible_Cause, edited only in the Hazard view, survives the Risk view's close.
void TestRisk::notesFieldsSharedBetweenViews()
{
    RiskFixture f;
    QVERIFY(inHazardView(f, [&](HazardView &v) {
                QCOMPARE(v.windowTitle(), "[ Risk Hazard Details for :- " + f.reference + " ]");
                v.setText("Person_Property_Env_at_Risk", "Operators on line 2");
                v.setText("Possible_Cause", "Worn seal");
            }) == false);
    QVERIFY(inRiskView(f, [&](RiskAssessmentView &v) {
        QCOMPARE(v.windowTitle(), "[ Risk Assessment for :- " + f.reference + " ]");
        QCOMPARE(v.text("Person_Property_Env_at_Risk"), QString("Operators on line 2"));
        v.setText("Person_Property_Env_at_Risk", "Operators and visitors");
    }));
    QVERIFY(inHazardView(f, [](HazardView &v) {
                QCOMPARE(v.text("Person_Property_Env_at_Risk"), QString("Operators and visitors"));
            }) == false);
    // The Risk view leaves the hazard's own Notes fields alone.
    QCOMPARE(f.stored("Notes", "Possible_Cause"), QString("Worn seal"));
}

void TestRisk::guideWordsFollowTheEntryType_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("typed entry") << "Electrical";
    QTest::newRow("no type") << "";
    QTest::newRow("type with apostrophe") << "Operator's error";
}

// Guide words are offered from the Guideword rows whose Description equals the entry type; an
// empty type offers the whole table, as storedList reads it.
void TestRisk::guideWordsFollowTheEntryType()
{
    QFETCH(QString, type);
    RiskFixture f;
    const QStringList expected = storedList(f, "Guideword", type);
    // The data set has guide words for the typed and untyped rows but none for the type with an
    // apostrophe. There, the empty choice closes the picker with nothing picked, and Guide_Word is
    // stored empty.
    QVERIFY(!type.contains('\'') ? !expected.isEmpty() : expected.isEmpty());
    QStringList offered;
    const QString choice = expected.value(0);
    QVERIFY(inHazardView(
                f,
                [&](HazardView &v) {
                    pickNext(f, &offered, choice);
                    v.pick("Guide_Word");
                    QCOMPARE(v.text("Guide_Word"), choice);
                },
                -1, type) == false);
    QCOMPARE(offered, expected);
    QCOMPARE(f.stored("Hazard", "Guide_Word"), choice);
}

// The Deviation list follows the current Guide_Word text: "More" gives its own deviations, and an
// empty guide word gives the whole table. The second pick chooses nothing, so "More Flow" stays.
void TestRisk::deviationsFollowTheGuideWord()
{
    RiskFixture f;
    QStringList offered;
    QVERIFY(inHazardView(f, [&](HazardView &v) {
                v.setText("Guide_Word", "More");
                pickNext(f, &offered, "More Flow");
                v.pick("Deviation");
                QCOMPARE(offered, storedList(f, "Deviation", "More"));
                v.setText("Guide_Word", "");
                pickNext(f, &offered, {});
                v.pick("Deviation");
                QCOMPARE(offered, storedList(f, "Deviation", {}));
            }) == false);
    QCOMPARE(f.stored("Hazard", "Deviation"), QString("More Flow"));
}

// A study copied in one entry's hazard view is pasted into a second entry's view. That takes nine
// text fields and two dates, each date with its underscore companion holding the yyyymmdd form.
void TestRisk::studyCopiedAcrossEntries()
{
    RiskFixture f;
    const AddedEntry second = f.addRiskEntry();
    const QStringList texts{"Guide_Word", "Deviation",    "Project_Title",    "Drawing_Prog_Ref", "Drawing_Prog_Rev",
                            "Team",       "Line_Section", "Design_Intention", "SubTask_Component"};
    // The dates and their companions are stored before the view opens, so the copy must take them
    // from what the view loaded.
    f.write("Hazard", {{"Meeting_Date", "01-Mar-2026"},
                       {"Meeting_Date_", "20260301"},
                       {"Drawing_Prog_Date", "15-Feb-2026"},
                       {"Drawing_Prog_Date_", "20260215"}});
    QVERIFY(inHazardView(f, [&](HazardView &v) {
                QVERIFY(v.pasteButton()->isHidden());
                for (const QString &field : texts)
                    v.setText(field, field + " of the first");
                v.copyStudy();
                QVERIFY(!v.pasteButton()->isHidden());
            }) == false);
    // The paste button shows in the second entry because the clipboard now holds a study, although
    // that entry's own guide word is empty.
    QVERIFY(inHazardView(
                f,
                [&](HazardView &v) {
                    QVERIFY(!v.pasteButton()->isHidden());
                    QCOMPARE(v.text("Guide_Word"), QString());
                    v.pasteStudy();
                    QCOMPARE(v.dateBox("Meeting_Date")->companion(), QString("20260301"));
                },
                second.id) == false);
    for (const QString &field : texts)
        QCOMPARE(f.stored("Hazard", field, second.id), field + " of the first");
    QCOMPARE(f.stored("Hazard", "Meeting_Date", second.id), QString("01-Mar-2026"));
    QCOMPARE(f.stored("Hazard", "Meeting_Date_", second.id), QString("20260301"));
    QCOMPARE(f.stored("Hazard", "Drawing_Prog_Date", second.id), QString("15-Feb-2026"));
    QCOMPARE(f.stored("Hazard", "Drawing_Prog_Date_", second.id), QString("20260215"));
}

// With no COSHH reference, the goto fails without asking the finder and shows a question message.
void TestRisk::gotoWithoutReference()
{
    RiskFixture f;
    QVERIFY(inHazardView(f, [](HazardView &v) { QVERIFY(!v.gotoCoshh()); }) == false);
    QVERIFY(f.gotoAsked.isEmpty());
    QCOMPARE(f.messages.texts(), QStringList{" Ann - There is no COSHH Reference entered to goto"});
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
}

// The reference, apostrophe included, reaches the finder unchanged. A successful goto stores the
// hazard fields, closes the view and leaves RiskViews with no hazard view.
void TestRisk::gotoFindsCoshhEntry()
{
    RiskFixture f;
    f.coshhReferences << "C'0001";
    f.session.listCallerKey = HazardView::coshhFound(); // left by an earlier visit
    QVERIFY(inHazardView(f, [](HazardView &v) {
        v.setText("COSHH_Reference", "C'0001");
        v.setText("Team", "Day shift");
        QVERIFY(v.gotoCoshh());
        QVERIFY(!v.isOpenOnRows());
    }));
    QCOMPARE(f.gotoAsked, QStringList{"C'0001"});
    QCOMPARE(f.session.listCallerKey, QString("COSHH Found"));
    QCOMPARE(f.views->hazardView(), nullptr);
    QCOMPARE(f.stored("Hazard", "COSHH_Reference"), QString("C'0001"));
    QCOMPARE(f.stored("Hazard", "Team"), QString("Day shift"));
    QVERIFY(f.messages.texts().isEmpty());

    // A later visit without a goto does not report a find.
    QVERIFY(inHazardView(f, [](HazardView &) {}) == false);
    QVERIFY(f.session.listCallerKey != HazardView::coshhFound());
}

// When the reference is not found, the goto has already stored the typed fields. The view stays
// open on its rows, and a later edit is stored by the normal close.
void TestRisk::gotoMissesCoshhEntry()
{
    RiskFixture f;
    QVERIFY(inHazardView(f, [&](HazardView &v) {
                v.setText("COSHH_Reference", "C9999");
                v.setText("Team", "Night shift");
                QVERIFY(!v.gotoCoshh());
                // Written by the goto already, and the view carries on over its rows.
                QCOMPARE(f.stored("Hazard", "Team"), QString("Night shift"));
                QVERIFY(v.isOpenOnRows());
                v.setText("Team", "Both shifts");
            }) == false);
    QCOMPARE(f.messages.texts(), QStringList{" Ann - COSHH entry not found with [ C9999 ]"});
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
    QVERIFY(f.views->hazardView() != nullptr);
    QCOMPARE(f.stored("Hazard", "Team"), QString("Both shifts"));
}

void TestRisk::gotoWritesRiskEntryRowsThenCoshhEntry_data()
{
    QTest::addColumn<bool>("riskEntrySaves");
    QTest::addColumn<bool>("coshhEntrySaves");
    QTest::newRow("both saved") << true << true;
    QTest::newRow("risk entry not saved") << false << true;
    QTest::newRow("coshh entry not saved") << true << false;
}

// The Risk entry is saved before the hazard rows are written, so the logged Team is still empty at
// that point. The COSHH finder runs after the rows are written. If the Risk save fails, the finder
// is never asked.
void TestRisk::gotoWritesRiskEntryRowsThenCoshhEntry()
{
    QFETCH(bool, riskEntrySaves);
    QFETCH(bool, coshhEntrySaves);
    RiskFixture f;
    QStringList order;
    // This finder logs the Team value stored at the moment it is called. std::nullopt stands for a
    // COSHH entry that could not be saved; true stands for one found and saved.
    f.views = std::make_unique<RiskViews>(f.session, *f.riskDb, f.clipboard,
                                          [&](const QString &) -> std::optional<bool> {
                                              order << "coshh entry, rows written: " + f.stored("Hazard", "Team");
                                              if (!coshhEntrySaves)
                                                  return std::nullopt;
                                              return true;
                                          });
    // Logs the stored Team at the moment the Risk entry is saved, and decides whether that save
    // succeeds.
    f.views->setSaveEntry([&] {
        order << "risk entry, rows written: " + f.stored("Hazard", "Team");
        return riskEntrySaves;
    });
    const bool found = inHazardView(f, [&](HazardView &v) {
        v.setText("COSHH_Reference", "C0001");
        v.setText("Team", "Day shift");
        QCOMPARE(v.gotoCoshh(), riskEntrySaves && coshhEntrySaves);
        // A failed save leaves the view open over its rows, nothing typed lost.
        QCOMPARE(v.isOpenOnRows(), !(riskEntrySaves && coshhEntrySaves));
    });
    QCOMPARE(found, riskEntrySaves && coshhEntrySaves);
    // When riskEntrySaves is false, expected holds only the Risk line with an empty Team, proving
    // the finder was skipped.
    QStringList expected{"risk entry, rows written: "};
    if (riskEntrySaves)
        expected << "coshh entry, rows written: Day shift";
    QCOMPARE(order, expected);
    // The writers report their own failures; the goto adds no "not found".
    QCOMPARE(f.messages.texts(), QStringList());
    // In every row Team ends up stored: by the goto, or by the fixture's close when the goto left
    // the view open.
    QCOMPARE(f.stored("Hazard", "Team"), QString("Day shift"));
}

// Copying shows the paste button even when the copied guide word is empty, and it stays shown when
// the view reopens in the same visit. After unload the clipboard is judged afresh by its guide
// word, which is empty, so the button is hidden.
void TestRisk::pasteFollowsTheClipboardWithinAVisit()
{
    RiskFixture f;
    // Nothing copied yet: hidden. Copy shows it, though the guide word copied is empty.
    QVERIFY(inHazardView(f, [](HazardView &v) {
                QVERIFY(v.pasteButton()->isHidden());
                v.copyStudy();
                QVERIFY(!v.pasteButton()->isHidden());
            }) == false);
    // Opened again in the same visit, it stays shown.
    QVERIFY(inHazardView(f, [](HazardView &v) { QVERIFY(!v.pasteButton()->isHidden()); }) == false);
    // A new visit tests the clipboard afresh: its guide word is empty.
    f.views->unload();
    QVERIFY(inHazardView(f, [](HazardView &v) { QVERIFY(v.pasteButton()->isHidden()); }) == false);
}

void TestRisk::hazardDateBoxesGiveNoHint()
{
    RiskFixture f;
    QVERIFY(inHazardView(f, [&](HazardView &v) {
                // Right and middle clicks on either date box must show no message and open no
                // calendar.
                for (const char *field : {"Meeting_Date", "Drawing_Prog_Date"}) {
                    DateBox *box = v.dateBox(field);
                    QTest::mouseClick(box, Qt::RightButton);
                    QTest::mouseClick(box, Qt::MiddleButton);
                }
            }) == false);
    QCOMPARE(f.messages.texts(), QStringList());
    // The one dialog counted is the hazard view itself.
    QCOMPARE(f.dialogs.opened(), 1); // no calendar either
}

// Modifier, navigation, copy and function keys must leave the toggle's value alone.
void TestRisk::toggleKeepsItsValueOnCommandKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("shift") << int(Qt::Key_Shift) << int(Qt::ShiftModifier);
    QTest::newRow("control") << int(Qt::Key_Control) << int(Qt::ControlModifier);
    QTest::newRow("alt") << int(Qt::Key_Alt) << int(Qt::AltModifier);
    QTest::newRow("left") << int(Qt::Key_Left) << int(Qt::NoModifier);
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier);
    QTest::newRow("home") << int(Qt::Key_Home) << int(Qt::NoModifier);
    QTest::newRow("ctrl+c") << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("f4") << int(Qt::Key_F4) << int(Qt::NoModifier);
}

void TestRisk::toggleKeepsItsValueOnCommandKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    RiskFixture f;
    QVERIFY(inRiskView(f, [&](RiskAssessmentView &v) {
        QTest::mouseClick(v.timeBox(), Qt::LeftButton);
        QCOMPARE(v.timeBox()->text(), QString("X"));
        QTest::keyClick(v.timeBox(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(v.timeBox()->text(), QString("X"));
        // A letter flips "X" off and Space flips it back on, so "X" is what gets stored.
        QTest::keyClick(v.timeBox(), Qt::Key_A);
        QCOMPARE(v.timeBox()->text(), QString());
        QTest::keyClick(v.timeBox(), Qt::Key_Space);
        QCOMPARE(v.timeBox()->text(), QString("X"));
    }));
    QCOMPARE(f.stored("Risk_Tbl", "Time"), QString("X"));
}

// The view is shown so that the key event reaches it. Escape from Order_No must both close the
// view and write Team.
void TestRisk::escapeClosesAndWrites()
{
    RiskFixture f;
    f.dialogs.then([](QDialog &d) {
        auto &v = static_cast<HazardView &>(d);
        v.setText("Team", "Escaped");
        v.show();
        QTest::keyClick(v.box("Order_No"), Qt::Key_Escape);
        return d.result();
    });
    f.views->openHazard(f.entryId, f.reference, {});
    QVERIFY(!f.views->hazardView()->isVisible());
    QVERIFY(!f.views->hazardView()->isOpenOnRows());
    QCOMPARE(f.stored("Hazard", "Team"), QString("Escaped"));
}

void TestRisk::viewsUseTheWindowsWidth()
{
    RiskFixture f;
    for (bool hazard : {true, false}) {
        bool fits = false;
        // Starts as a non-empty sentinel, so a handler that never runs fails the comparison with
        // the empty list.
        QStringList narrow{"not opened"};
        f.dialogs.then([&](QDialog &d) {
            auto &v = static_cast<DetailView &>(d);
            fits = fitsSmallScreen(v);
            narrow = narrowMultiLineBoxes(v);
            v.closeView();
            return int(QDialog::Accepted);
        });
        if (hazard)
            f.views->openHazard(f.entryId, f.reference, {});
        else
            f.views->openRisk(f.entryId, f.reference);
        QVERIFY(fits);
        QCOMPARE(narrow, QStringList());
    }
}

// One text box from each table of each view: Order_No and Team in the Hazard view,
// Existing_Controls_Ref in Risk_Tbl and Barriers in Notes.
void TestRisk::ctrlEClosesFromATextBox_data()
{
    QTest::addColumn<bool>("hazard");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    QTest::newRow("hazard: order number") << true << "Order_No" << "Hazard";
    QTest::newRow("hazard: team") << true << "Team" << "Hazard";
    QTest::newRow("risk: reference") << false << "Existing_Controls_Ref" << "Risk_Tbl";
    QTest::newRow("risk: barriers") << false << "Barriers" << "Notes";
}

void TestRisk::ctrlEClosesFromATextBox()
{
    QFETCH(bool, hazard);
    QFETCH(QString, field);
    QFETCH(QString, table);
    RiskFixture f;
    bool closed = false;
    f.dialogs.then([&](QDialog &d) {
        auto &v = static_cast<DetailView &>(d);
        // If focus cannot be put in the box, the handler rejects and closed stays false, so the
        // test fails instead of typing into the wrong widget.
        if (!focusInActiveWindow(v.box(field)))
            return int(QDialog::Rejected);
        QTest::keyClicks(QApplication::focusWidget(), "E1");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        closed = !v.isVisible();
        return d.result();
    });
    if (hazard)
        f.views->openHazard(f.entryId, f.reference, {});
    else
        f.views->openRisk(f.entryId, f.reference);
    QVERIFY(closed);
    // The stored text is exactly "E1", so Ctrl+E closes the view without adding an "e".
    QCOMPARE(f.stored(table, field), QString("E1"));
}

// Answers to the prompt about a deleted row. Add as new closes and stores the typed text; drop
// closes and stores nothing. No choice refuses the close, keeping the view open.
void TestRisk::rowDeletedUnderTheView_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("add it again") << SaveResolver::addAsNewButton() << true << "typed";
    QTest::newRow("drop it") << SaveResolver::dropButton() << true << "";
    QTest::newRow("no choice") << QString() << false << "";
}

void TestRisk::rowDeletedUnderTheView()
{
    QFETCH(QString, choice);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    RiskFixture f;
    if (!choice.isEmpty())
        f.messages.chooseNext(choice);
    // Set to the opposite of what is expected, so the final comparison fails if closeView never
    // runs.
    bool result = !closed;
    QVERIFY(inHazardView(f, [&](HazardView &v) {
                v.setText("Team", "typed");
                f.removeRow("Hazard");
                result = v.closeView();
                QCOMPARE(v.isOpenOnRows(), !closed);
                if (!closed)
                    QCOMPARE(v.text("Team"), QString("typed")); // nothing typed is lost
                // In the no-choice row the view is still open, and this answer serves the prompt
                // raised by inHazardView's own close.
                f.messages.chooseNext(SaveResolver::dropButton()); // the fixture's own close
            }) == false);
    QCOMPARE(result, closed);
    QVERIFY(f.messages.texts().first().contains("This entry was deleted by another user"));
    QCOMPARE(f.stored("Hazard", "Team"), stored);
}

void TestRisk::fieldChangedByAnotherUser_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("keep mine") << SaveResolver::keepMineButton() << "mine" << "mine";
    QTest::newRow("take theirs") << SaveResolver::takeTheirsButton() << "theirs" << "theirs";
}

// After the prompt, the stored and shown Barriers follow the choice. Benefit, changed only by the
// other user, is never written over, and Existing_Controls_Ref in Risk_Tbl is stored regardless.
void TestRisk::fieldChangedByAnotherUser()
{
    QFETCH(QString, choice);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    RiskFixture f;
    f.messages.chooseNext(choice);
    QString after;
    QVERIFY(inRiskView(f, [&](RiskAssessmentView &v) {
        v.setText("Barriers", "mine");
        v.setText("Existing_Controls_Ref", "R1");
        f.write("Notes", {{"Barriers", "theirs"}, {"Benefit", "7"}});
        QVERIFY(v.closeView());
        after = v.text("Barriers");
    }));
    // The conflict message names the field in dispute.
    QVERIFY(f.messages.texts().first().contains("Barriers"));
    QCOMPARE(f.stored("Notes", "Barriers"), stored);
    QCOMPARE(f.stored("Notes", "Benefit"), QString("7")); // not this user's change: never touched
    QCOMPARE(f.stored("Risk_Tbl", "Existing_Controls_Ref"), QString("R1"));
    QCOMPARE(after, shown);
}

ALDMERE_TEST_CLASS(TestRisk);
#include "tst_risk.moc"
