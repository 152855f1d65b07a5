// The COSHH substance view: its symbols, its one-slot grid, what it loads
// from and writes to its three rows, and how it opens.

#include "coshhfixture.h"
#include "fixedlistbox.h"
#include "gridcell.h"
#include "ratinggrid.h"
#include "viewlayout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// A double click as the window system delivers it: press, release, double click, release.
void doubleClick(QWidget *w)
{
    // The press point is the button's centre in its own coordinates, e.g. (20, 10) for a 40×20
    // button, and the same point mapped to the screen is passed as the global position.
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // Every event names the left button as the one acting, but a release reports no buttons
        // still held while the press and the double click report the left one held, as after a
        // real press.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
        // sendEvent delivers at once, so any toggle the button makes has happened before the next
        // event in the sequence is built.
        QApplication::sendEvent(w, &event);
    }
}

} // namespace

// Each test function builds its own CoshhFixture, so each works on a fresh copy of the starter
// data set and no rows carry over from one test to the next.
class TestCoshh : public QObject
{
    Q_OBJECT

private slots:
    void symbolsFollowTheirFields_data();
    void symbolsFollowTheirFields();
    void doubleClickTogglesTwice();
    void gridRatesOnceAndClears();
    void loadsAndWritesAllThreeRows();
    void listTextIsCutToItsWidth();
    void closingUnchangedLeavesOthersChanges();
    void untouchedMultiLineTextReadsBackAsStored_data();
    void untouchedMultiLineTextReadsBackAsStored();
    void conflictNamesThePageAndTakesTheirsByDefault();
    void unNumbersShowAirAndSea();
    void missingRowStopsOpening_data();
    void missingRowStopsOpening();
    void lastTabStaysInFront();
    void viewUsesTheWindowsWidth();
};

// Only the exact text "Yes" counts as set: null, empty, "No" and lower-case "yes" all show the
// unset picture, become "Yes" after one click and "No" after two.
void TestCoshh::symbolsFollowTheirFields_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("afterOneClick");
    QTest::addColumn<QString>("afterTwoClicks");
    QTest::newRow("null") << QVariant() << "ihfb.ico" << "Yes" << "No";
    QTest::newRow("empty") << QVariant("") << "ihfb.ico" << "Yes" << "No";
    QTest::newRow("No") << QVariant("No") << "ihfb.ico" << "Yes" << "No";
    QTest::newRow("lower-case yes is not set") << QVariant("yes") << "ihfb.ico" << "Yes" << "No";
    QTest::newRow("Yes") << QVariant("Yes") << "ihfc.ico" << "No" << "Yes";
}

void TestCoshh::symbolsFollowTheirFields()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, picture);
    QFETCH(QString, afterOneClick);
    QFETCH(QString, afterTwoClicks);
    // A new fixture for each click count, so the value written when the view closes is checked
    // once after one click and once after two, each from the same stored start.
    for (int clicks : {1, 2}) {
        CoshhFixture f;
        // Toxic is set so that the checks below can see a neighbouring symbol keep its own picture
        // while Highly_Flammable changes.
        f.write("Info_Hand", {{"Highly_Flammable", stored}, {"Toxic", "Yes"}});
        QVERIFY(f.inView([&](CoshhView &v) {
            QCOMPARE(v.symbolPicture("Highly_Flammable"), picture);
            QCOMPARE(v.text("Highly_Flammable"), stored.toString());
            QToolButton *symbol = v.symbolButton("Highly_Flammable");
            for (int i = 0; i < clicks; ++i)
                QTest::mouseClick(symbol, Qt::LeftButton);
            const QString expected = clicks == 1 ? afterOneClick : afterTwoClicks;
            QCOMPARE(v.text("Highly_Flammable"), expected);
            QCOMPARE(v.symbolPicture("Highly_Flammable"), expected == "Yes" ? "ihfc.ico" : "ihfb.ico");
            // The others keep theirs.
            QCOMPARE(v.symbolPicture("Toxic"), "itoc.ico");
            // Explosive is not written here, so its picture comes from what the starter set holds.
            QCOMPARE(v.symbolPicture("Explosive"), "iexb.ico");
        }));
        // Read after inView has closed the view, through a handle of the fixture's own, so this
        // shows what the view wrote on closing.
        QCOMPARE(f.stored("Info_Hand", "Highly_Flammable").toString(), clicks == 1 ? afterOneClick : afterTwoClicks);
        QCOMPARE(f.stored("Info_Hand", "Toxic").toString(), "Yes");
    }
}

void TestCoshh::doubleClickTogglesTwice()
{
    CoshhFixture f;
    // QWidget's default double-click handling acts as a press, so the four events make two
    // press-release clicks and the field passes through two changes; the checks expect "No" in the
    // box, on the picture and in the row.
    QVERIFY(f.inView([](CoshhView &v) {
        doubleClick(v.symbolButton("Corrosive"));
        QCOMPARE(v.text("Corrosive"), "No");
        QCOMPARE(v.symbolPicture("Corrosive"), "icob.ico");
    }));
    QCOMPARE(f.stored("Info_Hand", "Corrosive").toString(), "No");
}

void TestCoshh::gridRatesOnceAndClears()
{
    CoshhFixture f;
    // With this definition the expected values fit row times column padded to two digits (2×3
    // gives "06", 4×4 gives "16") and the grid ref is the side caption's first letter and the top
    // caption ("Low" and "3" give "L3").
    f.defineGrid({{"Side_Ref_2", "Low"}, {"Top_Ref_3", "3"}, {"Side_Ref_4", "High"}, {"Top_Ref_4", "4"},
                  {"Radio_Button_Letter_1", "C"}});
    // The views built by the fixture's constructor read the old definition, so they are made again
    // after defineGrid.
    f.makeViews();
    QVERIFY(f.inView([](CoshhView &v) {
        RatingGrid &g = v.grid();
        QCOMPARE(g.slotCount(), 1);
        QTest::mouseClick(g.cell(2, 3), Qt::LeftButton);
        QCOMPARE(g.number(1), "06");
        QCOMPARE(g.gridRef(1), "L3");
        QCOMPARE(g.letter(2, 3), "C");
        // The one slot moves: the earlier cell is blanked.
        QTest::mouseClick(g.cell(4, 4), Qt::LeftButton);
        QCOMPARE(g.letter(2, 3), "");
        QCOMPARE(g.letter(4, 4), "C");
        QCOMPARE(g.number(1), "16");
        QCOMPARE(g.gridRef(1), "H4");
    }));
    // Each cell is stored in a field named G plus its row and column digits, so cell (4, 4) is G44
    // and the blanked cell (2, 3) is G23.
    QCOMPARE(f.stored("Acc_Med", "G44").toString(), "C");
    QCOMPARE(f.stored("Acc_Med", "G23").toString(), "");
    QCOMPARE(f.stored("Acc_Med", "Accident_Rating_Number").toString(), "16");
    QCOMPARE(f.stored("Acc_Med", "Accident_Rating_Grid_Ref").toString(), "H4");

    // Loaded as stored; the letter label clears the grid and both boxes.
    QVERIFY(f.inView([](CoshhView &v) {
        RatingGrid &g = v.grid();
        QCOMPARE(g.letter(4, 4), "C");
        QCOMPARE(g.number(1), "16");
        // The letter label of slot 1 is the control that clears the slot.
        QTest::mouseClick(g.letterLabel(1), Qt::LeftButton);
        QCOMPARE(g.letter(4, 4), "");
        QCOMPARE(g.number(1), "");
        QCOMPARE(g.gridRef(1), "");
    }));
    QCOMPARE(f.stored("Acc_Med", "G44").toString(), "");
    QCOMPARE(f.stored("Acc_Med", "Accident_Rating_Number").toString(), "");
    QCOMPARE(f.stored("Acc_Med", "Accident_Rating_Grid_Ref").toString(), "");
}

void TestCoshh::loadsAndWritesAllThreeRows()
{
    CoshhFixture f;
    // Flash_Point_oC and Stability are written as null so that the view is seen to show an empty
    // box for a null field.
    f.write("Acc_Med", {{"First_Aid_Medical_Notes_Full", "Rinse with water"}, {"Flash_Point_oC", QVariant()},
                        {"G11", "C"}, {"Accident_Rating_Number", "01"}});
    f.write("Comp_Stab", {{"Colour", "Amber"}, {"Ingredient_3_Cas_No", "64-17-5"}, {"Stability", QVariant()}});
    f.write("Info_Hand", {{"Phrases", "R11"}, {"Other_Protection", "Gloves"}});
    QVERIFY(f.inView([](CoshhView &v) {
        QCOMPARE(v.text("First_Aid_Medical_Notes_Full"), "Rinse with water");
        QCOMPARE(v.text("Flash_Point_oC"), "");
        QCOMPARE(v.grid().letter(1, 1), "C");
        QCOMPARE(v.grid().number(1), "01");
        QCOMPARE(v.text("Colour"), "Amber");
        QCOMPARE(v.text("Ingredient_3_Cas_No"), "64-17-5");
        QCOMPARE(v.text("Stability"), "");
        QCOMPARE(v.text("Phrases"), "R11");
        QCOMPARE(v.text("Other_Protection"), "Gloves");
        // Typed as a user types, one box of each row.
        QTest::keyClicks(v.box("Flash_Point_oC"), "12");
        QTest::keyClicks(v.box("Ingredient_4_Name"), "Water");
        QTest::keyClicks(v.box("Sea_UN_Number"), "1170");
    }));
    // Each of the three rows gets its typed field, while the fields written before opening and not
    // typed into keep their values.
    QCOMPARE(f.stored("Acc_Med", "Flash_Point_oC").toString(), "12");
    QCOMPARE(f.stored("Acc_Med", "First_Aid_Medical_Notes_Full").toString(), "Rinse with water");
    QCOMPARE(f.stored("Comp_Stab", "Ingredient_4_Name").toString(), "Water");
    QCOMPARE(f.stored("Comp_Stab", "Colour").toString(), "Amber");
    QCOMPARE(f.stored("Info_Hand", "Sea_UN_Number").toString(), "1170");
    QCOMPARE(f.stored("Info_Hand", "Phrases").toString(), "R11");
    QCOMPARE(f.stored("Acc_Med", "G11").toString(), "C");
}

void TestCoshh::listTextIsCutToItsWidth()
{
    CoshhFixture f;
    // Cut to 30 characters, this text becomes "Ambulance, Fire, Police and th"; the acidity text
    // is cut to its first 20.
    const QString longText = "Ambulance, Fire, Police and the Coastguard";
    f.write("Acc_Med", {{"Notify_Emergency_Services", longText}});
    f.write("Comp_Stab", {{"Acidity_Alkalinity", "Strongly alkaline, pH above twelve"}});
    QVERIFY(f.inView([&](CoshhView &v) {
        QCOMPARE(v.text("Notify_Emergency_Services"), longText.left(30));
        QCOMPARE(v.text("Acidity_Alkalinity"), QString("Strongly alkaline, pH above twelve").left(20));
    }));
    // The stored row holds the cut text after closing, so the view writes back what its box shows
    // and not the longer original.
    QCOMPARE(f.stored("Acc_Med", "Notify_Emergency_Services").toString(), longText.left(30));
}

void TestCoshh::closingUnchangedLeavesOthersChanges()
{
    CoshhFixture f;
    f.write("Info_Hand", {{"Notes", "first"}, {"Explosive", "No"}});
    QVERIFY(f.inView([&](CoshhView &v) {
        QCOMPARE(v.text("Notes"), "first");
        // Another user changes fields this user leaves alone.
        f.write("Info_Hand", {{"Notes", "second"}, {"Explosive", "Yes"}});
        f.write("Acc_Med", {{"Toxic_Dose", "5 mg"}});
    }));
    QCOMPARE(f.stored("Info_Hand", "Notes").toString(), "second");
    QCOMPARE(f.stored("Info_Hand", "Explosive").toString(), "Yes");
    QCOMPARE(f.stored("Acc_Med", "Toxic_Dose").toString(), "5 mg");
}

void TestCoshh::untouchedMultiLineTextReadsBackAsStored_data()
{
    QTest::addColumn<QString>("stored");
    // Line break forms other than a lone LF, which a plain text box may turn into its own breaks
    // on loading.
    QTest::newRow("CR LF") << "line1\r\nline2";
    QTest::newRow("CR LF at the end") << "line1\r\n";
    QTest::newRow("CR alone") << "line1\rline2";
    QTest::newRow("a paragraph separator") << QString("line1") + QChar(0x2029) + "line2";
}

void TestCoshh::untouchedMultiLineTextReadsBackAsStored()
{
    QFETCH(QString, stored);
    CoshhFixture f;
    f.write("Info_Hand", {{"Handling_Criterion", stored}});
    QVERIFY(f.inView([&](CoshhView &v) {
        QCOMPARE(v.text("Handling_Criterion"), stored);
        // The row now has a change to write, so the check below covers a write that must leave the
        // untouched multi-line field as the other user left it.
        QTest::keyClicks(v.box("IMDG_Code"), "3.1"); // the row is written, this field not
        // Another user changes the text this user only looked at.
        f.write("Info_Hand", {{"Handling_Criterion", "theirs\r\nline2"}});
    }));
    // No conflict message: the other user's change is to a field this user did not edit.
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.stored("Info_Hand", "Handling_Criterion").toString(), "theirs\r\nline2");
    QCOMPARE(f.stored("Info_Hand", "IMDG_Code").toString(), "3.1");

    // Typed into, the box hands back what it shows.
    QVERIFY(f.inView([](CoshhView &v) {
        auto *box = qobject_cast<QPlainTextEdit *>(v.box("Handling_Criterion"));
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, "3");
    }));
    // The stored "theirs\r\nline2" comes back as "theirs\nline2" once typed into, and the 3 lands
    // after line2, giving "theirs\nline23".
    QCOMPARE(f.stored("Info_Hand", "Handling_Criterion").toString(), "theirs\nline23");
}

void TestCoshh::conflictNamesThePageAndTakesTheirsByDefault()
{
    CoshhFixture f;
    f.write("Info_Hand", {{"IMDG_Code", "first"}});
    QVERIFY(f.inView([&](CoshhView &v) {
        QTest::keyClicks(v.box("IMDG_Code"), " mine");
        f.write("Info_Hand", {{"IMDG_Code", "theirs"}});
    }));
    // Closed without a choice: the view stays with what was typed.
    QCOMPARE(f.messages.texts(), QStringList{f.said(" - Another user changed the substance's information and "
                                                    "handling page while you were editing it:\n\n"
                                                    "IMDG Code\n    yours: \"first mine\"\n    theirs: \"theirs\"")});
    // The first button is the default: the one that loses nothing.
    QCOMPARE(f.messages.shown().back().choices, QStringList({"Take Theirs", "Copy Mine and Take Theirs", "Keep Mine"}));
    // The other user's value stays in the row, in line with Take Theirs being the first choice.
    QCOMPARE(f.stored("Info_Hand", "IMDG_Code").toString(), "theirs");
}

void TestCoshh::unNumbersShowAirAndSea()
{
    CoshhFixture f;
    QVERIFY(f.inView([&](CoshhView &v) {
        // Shown at the small screen's size so that the visibility and position checks below mean
        // what a user would see.
        v.resize(smallScreen());
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // Index 3 is the Handling tab in the order checked at the end of this file.
        v.tabs()->setCurrentIndex(3);
        QCoreApplication::processEvents();
        for (const auto &[field, caption] :
             {std::pair{"Air_UN_Number", "by air"}, std::pair{"Sea_UN_Number", "by sea"}}) {
            QWidget *box = v.box(field);
            QVERIFY(box->isVisible());
            // The label keeps its text; a caption on the box's line, right of it, tells the two apart.
            auto *label = qobject_cast<QLabel *>(v.findChildren<QLabel *>().at(0));
            for (QLabel *l : v.findChildren<QLabel *>()) {
                if (l->buddy() == box)
                    label = l;
            }
            QCOMPARE(label->buddy(), box);
            QCOMPARE(label->text(), QString("UN Number"));
            QLabel *shown = nullptr;
            for (QLabel *l : box->parentWidget()->findChildren<QLabel *>()) {
                if (l->text() == caption)
                    shown = l;
            }
            QVERIFY2(shown && shown->isVisible(), field);
            // Both rectangles are mapped into the view's coordinates, since the box and its
            // caption may sit in different parent widgets.
            const QRect boxRect(box->mapTo(&v, QPoint()), box->size());
            const QRect captionRect(shown->mapTo(&v, QPoint()), shown->size());
            QVERIFY(captionRect.left() >= boxRect.right());
            // The caption's vertical span must overlap the box's, i.e. lie on the same line.
            QVERIFY(captionRect.top() < boxRect.bottom() && captionRect.bottom() > boxRect.top());
        }
    }));
}

void TestCoshh::missingRowStopsOpening_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("Acc_Med") << "Acc_Med";
    QTest::newRow("Comp_Stab") << "Comp_Stab";
    QTest::newRow("Info_Hand") << "Info_Hand";
}

void TestCoshh::missingRowStopsOpening()
{
    QFETCH(QString, table);
    CoshhFixture f;
    f.removeRow(table);
    // With any one of the three rows gone, openDetails fails before any view is shown as a dialog,
    // and only one message is given.
    QVERIFY(!f.views->openDetails(f.entryId, f.reference));
    QCOMPARE(f.dialogs.opened(), 0);
    // The message text takes the form said() builds: a space, the user name, then the program's
    // text.
    QCOMPARE(f.messages.texts(), QStringList{" Ann - COSHH Database Relation Missing"});
    QCOMPARE(f.messages.shown().back().title, "Aldmere Manager");
}

void TestCoshh::lastTabStaysInFront()
{
    CoshhFixture f;
    QString title;
    QVERIFY(f.inView([&](CoshhView &v) {
        title = v.windowTitle();
        QCOMPARE(v.tabs()->currentIndex(), 0);
        // Index 4 is the Accident tab, which the next visit is expected to open on.
        v.tabs()->setCurrentIndex(4);
    }));
    QCOMPARE(title, "[ COSHH Details for Entry :- " + f.reference + " ]");
    CoshhView *first = f.views->detailsView();
    QVERIFY(f.inView([](CoshhView &v) { QCOMPARE(v.tabs()->tabText(v.tabs()->currentIndex()), "Accident"); }));
    // One view for the visit.
    QCOMPARE(f.views->detailsView(), first);
    f.views->unload();
    QVERIFY(!f.views->detailsView());
}

void TestCoshh::viewUsesTheWindowsWidth()
{
    CoshhFixture f;
    QStringList tabs;
    QVERIFY(f.inView([&](CoshhView &v) {
        for (int i = 0; i < v.tabs()->count(); ++i)
            tabs << v.tabs()->tabText(i);
        QVERIFY(fitsSmallScreen(v));
        // Some tabs hold two columns of multi-line boxes.
        QCOMPARE(narrowMultiLineBoxes(v, 2), QStringList());
    }));
    // The captions are collected inside the visit and compared once the view has closed.
    QCOMPARE(tabs, (QStringList{"Information", "Composition", "Stability", "Handling", "Accident", "Medical"}));
}

QTEST_MAIN(TestCoshh)
#include "tst_coshh.moc"
