// The rating grid: choosing, clearing and redrawing ratings, the messages it
// answers with, and loading and saving each section's rating record.

#include "gridcell.h"
#include "gridfixture.h"
#include "ratinggrid.h"
#include "testclasses.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// "field=value" pairs, a data-table friendly form of Values.
Values values(const QStringList &pairs)
{
    // Splits each pair at its first '=': the field is the text before it and the value is
    // everything after. So "Radio_Button_2=" stores an empty string, not a null, and any later '='
    // stays in the value.
    Values v;
    for (const QString &p : pairs)
        v << QPair<QString, QVariant>{p.section('=', 0, 0), p.section('=', 1)};
    return v;
}

// The definition is written before it is read, so the grid is built from the changed
// configuration; an empty list leaves the starter configuration as it is.
std::unique_ptr<RatingGrid> makeGrid(GridFixture &f, Section s, const QStringList &definition = {})
{
    if (!definition.isEmpty())
        f.define(s, values(definition));
    return std::make_unique<RatingGrid>(f.session, f.definition(s));
}

// The letters on the grid, e.g. "G11=W G44=E".
QString letters(const RatingGrid &grid)
{
    // All 36 cells are scanned, row by row, whatever the grid's size and including hidden cells,
    // so "G12=E" is listed before "G33=A". Cells with no letter are left out, and an empty grid
    // gives an empty string.
    QStringList shown;
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c)
            if (!grid.letter(r, c).isEmpty())
                shown << GridDefinition::cellName(r, c) + '=' + grid.letter(r, c);
    return shown.join(' ');
}

// The section's rating record, current on its one row.
struct RatingRow {
    // db is declared before rs, so rs is destroyed first, while the database it reads still
    // exists; the record stays current on the row for as long as the RatingRow lives.
    std::unique_ptr<Database> db;
    std::unique_ptr<Recordset> rs;
    RatingRow(GridFixture &f, Section s) : db(f.open(ratingFile(s)))
    {
        rs = std::make_unique<Recordset>(*db);
        if (!rs->open(ratingTable(s)) || !rs->hasCurrent())
            qFatal("no rating row");
    }
};

// A field of the rating record each view writes besides the grid.
QString otherField(Section s)
{
    // untouchedGrid sets this field to show that a change made outside the grid is saved while the
    // grid's own stored fields stay as another writer left them.
    return s == Section::Risk ? "Authority" : s == Section::COSHH ? "Ecological" : "Risk_Removed";
}

} // namespace

// Each test makes its own GridFixture and RatingGrid and drives the grid through its methods or
// through mouse and key events on its widgets. It then reads the result back from the grid, the
// recorded messages or the stored rating record.
class RatingGridTest : public QObject
{
    Q_OBJECT

private slots:
    void builtFromDefinition_data();
    void builtFromDefinition();
    void slotsAndNames_data();
    void slotsAndNames();
    void choose_data();
    void choose();
    void laterSlotWinsAndClearingRevealsEarlier_data();
    void laterSlotWinsAndClearingRevealsEarlier();
    void coshhClearEmptiesGridAndBoxes();
    void noSlotSelectedPutsNothing();
    void loadShowsLettersAsStoredUntilRedrawn();
    void hiddenCellsTakePart();
    void emptyReferenceDrawsNothing();
    void gridChangedFlag_data();
    void gridChangedFlag();
    void saveWritesTheSectionsFields_data();
    void saveWritesTheSectionsFields();
    void untouchedGrid_data();
    void untouchedGrid();
    void typingChangesNothing_data();
    void typingChangesNothing();
    void otherButtons_data();
    void otherButtons();
    void clicksReachTheOperations();
    void columnDescriptionSummary_data();
    void columnDescriptionSummary();
};

void RatingGridTest::builtFromDefinition_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("mainGrid");
    QTest::addColumn<int>("n");
    // n is the number of rows and columns shown; an empty or unequal size falls back to all six.
    QTest::newRow("Risk 3 by 3") << Section::Risk << "3R x 3C" << 3;
    QTest::newRow("Event 4 by 4") << Section::Event << "4R x 4C" << 4;
    QTest::newRow("COSHH 5 by 5") << Section::COSHH << "5R x 5C" << 5;
    QTest::newRow("Risk, empty size") << Section::Risk << "" << 6;
    QTest::newRow("Event, odd size") << Section::Event << "5R x 4C" << 6;
}

void RatingGridTest::builtFromDefinition()
{
    QFETCH(Section, section);
    QFETCH(QString, mainGrid);
    QFETCH(int, n);
    GridFixture f;
    // Row 6 gets a heading and column 6 a reference, so their labels have text even where the size
    // hides them.
    auto grid = makeGrid(f, section, {"Main_Grid=" + mainGrid, "Side_Ref_6=F Fatal", "Top_Ref_6=6"});
    // Column references and row headings up to n are shown; side title labels always are, each
    // holding letter k of "IMPACT". A cell is shown only when both its row and its column are
    // within n.
    for (int k = 1; k <= 6; ++k) {
        const bool used = k <= n;
        QCOMPARE(!grid->columnReferenceLabel(k)->isHidden(), used);
        QCOMPARE(!grid->rowHeadingLabel(k)->isHidden(), used);
        QVERIFY(!grid->sideTitleLabel(k)->isHidden());
        QCOMPARE(grid->sideTitleLabel(k)->text(), QString("IMPACT").mid(k - 1, 1));
        for (int j = 1; j <= 6; ++j)
            QCOMPARE(!grid->cell(k, j)->isHidden(), used && j <= n);
    }
    QCOMPARE(grid->topTitle()->text(), "LIKELIHOOD");
    QCOMPARE(grid->columnReferenceLabel(2)->text(), "2");
    QCOMPARE(grid->rowHeadingLabel(5)->text(), "E Catastrophic");
    QCOMPARE(grid->rowHeadingLabel(6)->text(), "F Fatal");
    // Every one of the 36 cells, hidden or not, is named by cellName, e.g. "G23" for row 2, column
    // 3.
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(grid->cell(r, c)->accessibleName(), GridDefinition::cellName(r, c));
}

void RatingGridTest::slotsAndNames_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<QStringList>("numberFields");
    QTest::newRow("Risk") << Section::Risk
                          << QStringList{"Risk Rating Without Controls", "Unknown Description ?",
                                         "Risk Rating With Additional Controls"}
                          << QStringList{"W", "E", "Unknown Description ?"}
                          << QStringList{"Risk_Rating_Without_Controls_Number",
                                         "Risk_Rating_With_Existing_Controls_Number",
                                         "Risk_Rating_With_Additional_Controls_Number"};
    QTest::newRow("Event") << Section::Event
                           << QStringList{"Potential Rating", "Unknown Description ?", "Residual Rating"}
                           << QStringList{"P", "A", "Unknown Description ?"}
                           << QStringList{"Event_Potential_Number", "Event_Actual_Number", "Event_Residual_Number"};
    QTest::newRow("COSHH") << Section::COSHH << QStringList{"Accident Rating"} << QStringList{"X"}
                           << QStringList{"Accident_Rating_Number"};
}

void RatingGridTest::slotsAndNames()
{
    QFETCH(Section, section);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, letters);
    QFETCH(QStringList, numberFields);
    GridFixture f;
    auto grid = makeGrid(f, section, {"Radio_Button_2=", "Radio_Button_Letter_3="});
    QCOMPARE(grid->slotCount(), int(captions.size()));
    // Slot 1 is selected as soon as the grid is built.
    QCOMPARE(grid->selectedSlot(), 1);
    for (int slot = 1; slot <= grid->slotCount(); ++slot) {
        const QString caption = captions.at(slot - 1);
        QCOMPARE(grid->slotOption(slot)->text(), caption);
        QCOMPARE(grid->slotOption(slot)->accessibleName(), caption);
        QCOMPARE(grid->letterLabel(slot)->text(), letters.at(slot - 1));
        // The letter label is named for clearing its slot, and the two boxes are named after the
        // caption. The number field's name comes from the section and slot alone.
        QCOMPARE(grid->letterLabel(slot)->accessibleName(), "Clear " + caption);
        QCOMPARE(grid->numberBox(slot)->accessibleName(), caption + " Number");
        QCOMPARE(grid->gridRefBox(slot)->accessibleName(), caption + " Grid Reference");
        QCOMPARE(RatingGrid::numberField(section, slot), numberFields.at(slot - 1));
    }
}

void RatingGridTest::choose_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QStringList>("definition");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("gridRef");
    QTest::addColumn<QString>("shown");
    // number is row times column; gridRef is the first characters of the row heading and column
    // reference; shown is the letters then on the grid. For example, row 4 heading "Unlikely" and
    // column reference "4" give "U4", number 4 × 4 = 16, and slot 2's letter E at G44.
    QTest::newRow("Risk G44, slot 2, headings U and 4")
        << Section::Risk << QStringList{"Side_Ref_4=Unlikely", "Top_Ref_4=4"} << 2 << 4 << 4 << "16"
        << "U4"
        << "G44=E";
    QTest::newRow("Event G11, slot 1") << Section::Event << QStringList() << 1 << 1 << 1 << "01"
                                       << "A1"
                                       << "G11=P";
    QTest::newRow("Event G53, slot 3") << Section::Event << QStringList() << 3 << 5 << 3 << "15"
                                       << "E3"
                                       << "G53=R";
    QTest::newRow("COSHH G25") << Section::COSHH << QStringList() << 1 << 2 << 5 << "10"
                               << "B5"
                               << "G25=X";
    QTest::newRow("empty row heading") << Section::Risk << QStringList{"Side_Ref_2="} << 1 << 2 << 3 << "06"
                                       << "3"
                                       << "G23=W";
    // Trimmed headings give an empty reference, and a slot with an empty reference draws nothing
    // even though its number is set.
    QTest::newRow("headings trimmed") << Section::Event << QStringList{"Side_Ref_2= Blank first", "Top_Ref_3= "} << 2
                                      << 2 << 3 << "06"
                                      << ""
                                      << "";
    // Row 4's heading now starts with "A", like row 1's. Choosing row 4, column 2 gives "A2", and
    // the letter is drawn in G12, the lower-numbered cell with that reference. The Event row does
    // the same with columns 2 and 5.
    QTest::newRow("equal row headings: first cell drawn")
        << Section::Risk << QStringList{"Side_Ref_4=A Again"} << 1 << 4 << 2 << "08"
        << "A2"
        << "G12=W";
    QTest::newRow("equal column references: first cell drawn")
        << Section::Event << QStringList{"Top_Ref_5=2"} << 1 << 3 << 5 << "15"
        << "C2"
        << "G32=P";
    // COSHH draws where clicked, so G42 gets the letter even though G12 has the same reference.
    QTest::newRow("COSHH draws where clicked, equal headings or not")
        << Section::COSHH << QStringList{"Side_Ref_4=A Again"} << 1 << 4 << 2 << "08"
        << "A2"
        << "G42=X";
    // A letter of one blank is trimmed to nothing, so no cell is listed though the number and
    // reference are set.
    QTest::newRow("COSHH, letter trimmed")
        << Section::COSHH << QStringList{"Radio_Button_Letter_1= "} << 1 << 1 << 1 << "01"
        << "A1"
        << "";
}

void RatingGridTest::choose()
{
    QFETCH(Section, section);
    QFETCH(QStringList, definition);
    QFETCH(int, slot);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, number);
    QFETCH(QString, gridRef);
    QFETCH(QString, shown);
    GridFixture f;
    auto grid = makeGrid(f, section, definition);
    grid->selectSlot(slot);
    grid->choose(row, column);
    QCOMPARE(grid->number(slot), number);
    QCOMPARE(grid->gridRef(slot), gridRef);
    QCOMPARE(letters(*grid), shown);
    // Choosing fills only the selected slot; every other slot's number stays empty.
    for (int other = 1; other <= grid->slotCount(); ++other) {
        if (other != slot)
            QCOMPARE(grid->number(other), "");
    }
}

void RatingGridTest::laterSlotWinsAndClearingRevealsEarlier_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("last");
    QTest::newRow("Risk") << Section::Risk << "W"
                          << "E"
                          << "A";
    QTest::newRow("Event") << Section::Event << "P"
                           << "A"
                           << "R";
}

void RatingGridTest::laterSlotWinsAndClearingRevealsEarlier()
{
    QFETCH(Section, section);
    QFETCH(QString, first);
    QFETCH(QString, middle);
    QFETCH(QString, last);
    GridFixture f;
    auto grid = makeGrid(f, section);
    // Slots 3 and 1 both choose G33, slot 1 last, yet slot 3's letter shows: the higher slot is
    // drawn over the lower one, whatever the order of choosing.
    grid->selectSlot(3);
    grid->choose(3, 3);
    grid->selectSlot(1);
    grid->choose(3, 3);
    QCOMPARE(letters(*grid), "G33=" + last);
    grid->selectSlot(2);
    grid->choose(1, 2);
    QCOMPARE(letters(*grid), "G12=" + middle + " G33=" + last);

    // Clearing slot 3 empties its boxes and uncovers slot 1's letter, whose number 3 × 3 = "09"
    // and reference "C3" are untouched.
    grid->clearSlot(3);
    QCOMPARE(grid->number(3), "");
    QCOMPARE(grid->gridRef(3), "");
    QCOMPARE(letters(*grid), "G12=" + middle + " G33=" + first);
    QCOMPARE(grid->number(1), "09");
    QCOMPARE(grid->gridRef(1), "C3");
    // Clearing slot 1 as well leaves only slot 2's letter at G12, with number 1 × 2 = "02".
    grid->clearSlot(1);
    QCOMPARE(letters(*grid), "G12=" + middle);
    QCOMPARE(grid->number(2), "02");
}

void RatingGridTest::coshhClearEmptiesGridAndBoxes()
{
    GridFixture f;
    // The stored grid holds slot 1's letter at G11 and a stray Q at G55; loading shows both.
    f.write(DbFile::COSHH, "Acc_Med", values({"G11=X", "G55=Q", "Accident_Rating_Number=01"}));
    auto grid = makeGrid(f, Section::COSHH);
    RatingRow row(f, Section::COSHH);
    grid->load(*row.rs);
    // Choosing blanks what was there before, whatever it was.
    grid->choose(2, 2);
    QCOMPARE(letters(*grid), "G22=X");
    // Clearing COSHH's only slot empties the grid as well as both boxes.
    grid->clearSlot(1);
    QCOMPARE(letters(*grid), "");
    QCOMPARE(grid->number(1), "");
    QCOMPARE(grid->gridRef(1), "");
}

void RatingGridTest::noSlotSelectedPutsNothing()
{
    GridFixture f;
    auto grid = makeGrid(f, Section::Risk);
    grid->choose(1, 1);
    // The first choose went into slot 1, which was selected when the grid was built. Selecting
    // slot 0 leaves no slot selected, so the next choose changes nothing, while the changed flag
    // set by the first choose stays.
    grid->selectSlot(0);
    QCOMPARE(grid->selectedSlot(), 0);
    grid->choose(2, 2);
    QCOMPARE(grid->number(1), "01");
    QCOMPARE(grid->gridRef(1), "A1");
    QCOMPARE(grid->number(2), "");
    QCOMPARE(letters(*grid), "G11=W");
    QVERIFY(grid->gridChanged());
}

void RatingGridTest::loadShowsLettersAsStoredUntilRedrawn()
{
    GridFixture f;
    // Stored before the headings changed: Z9 names no cell any more.
    f.write(
        DbFile::Risk, "Risk_Tbl",
        values({"G11=W", "G34=Q", "Risk_Rating_Without_Controls_Number=12", "Risk_Rating_Without_Controls_Grid_Ref=Z9",
                "Risk_Rating_With_Additional_Controls_Number=04", "Risk_Rating_With_Additional_Controls_Grid_Ref=B2"}));
    auto grid = makeGrid(f, Section::Risk);
    RatingRow row(f, Section::Risk);
    // Loading shows the stored letters as they are, Q included, and the boxes as stored; slot 2's
    // empty number stays empty.
    grid->load(*row.rs);
    QCOMPARE(letters(*grid), "G11=W G34=Q");
    QCOMPARE(grid->number(1), "12");
    QCOMPARE(grid->gridRef(1), "Z9");
    QCOMPARE(grid->number(2), "");
    QCOMPARE(grid->gridRef(3), "B2");

    // Choosing redraws the whole grid from the slots. The stored G11 and G34 letters go, and slot
    // 1's "Z9" matches no cell, so nothing is drawn for it. Slot 3's "B2" puts A at G22, slot 2
    // puts E at G55, and slot 1's boxes keep their stored text.
    grid->selectSlot(2);
    grid->choose(5, 5);
    QCOMPARE(letters(*grid), "G22=A G55=E");
    QCOMPARE(grid->number(1), "12");
    QCOMPARE(grid->gridRef(1), "Z9");
}

void RatingGridTest::hiddenCellsTakePart()
{
    GridFixture f;
    // Row and column 4 hidden, but their headings were left behind.
    auto grid = makeGrid(f, Section::Event, {"Main_Grid=3R x 3C"});
    QVERIFY(grid->cell(4, 4)->isHidden());
    grid->selectSlot(2);
    grid->choose(4, 4);
    QCOMPARE(grid->gridRef(2), "D4");
    QCOMPARE(letters(*grid), "G44=A");
}

void RatingGridTest::emptyReferenceDrawsNothing()
{
    GridFixture f;
    // Row and column 6 of the 5 by 5 grid have empty headings: the cell G66
    // has an empty reference, which must not catch the empty slots.
    auto grid = makeGrid(f, Section::Risk);
    grid->choose(1, 1);
    QCOMPARE(letters(*grid), "G11=W");
    // With slot 1 cleared, all three slots have empty references and the grid shows no letter at
    // all.
    grid->clearSlot(1);
    QCOMPARE(letters(*grid), "");
}

void RatingGridTest::gridChangedFlag_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("changed");
    // Only the Risk grid sets the changed flag. Choosing, clearing, or even clearing an already
    // empty slot sets it; a redraw by fillGrid alone does not; choosing in Event or COSHH leaves
    // it unset.
    QTest::newRow("Risk, choose") << Section::Risk << "choose" << true;
    QTest::newRow("Risk, clear") << Section::Risk << "clear" << true;
    QTest::newRow("Risk, clear of an empty slot") << Section::Risk << "clear empty" << true;
    QTest::newRow("Risk, redraw only") << Section::Risk << "fill" << false;
    QTest::newRow("Event, choose") << Section::Event << "choose" << false;
    QTest::newRow("COSHH, choose") << Section::COSHH << "choose" << false;
}

void RatingGridTest::gridChangedFlag()
{
    QFETCH(Section, section);
    QFETCH(QString, operation);
    QFETCH(bool, changed);
    GridFixture f;
    // Each section's record starts with W at G11 and "A1" as slot 1's reference, and it is loaded
    // before the operation runs.
    f.write(ratingFile(section), ratingTable(section), {{"G11", "W"}, {RatingGrid::gridRefField(section, 1), "A1"}});
    auto grid = makeGrid(f, section);
    RatingRow row(f, section);
    grid->load(*row.rs);
    QVERIFY(!grid->gridChanged());
    if (operation == "choose")
        grid->choose(2, 2);
    else if (operation == "clear")
        grid->clearSlot(1);
    else if (operation == "clear empty")
        grid->clearSlot(2);
    else
        grid->fillGrid();
    QCOMPARE(grid->gridChanged(), changed);
    // Every opening starts the visit afresh.
    grid->load(*row.rs);
    QVERIFY(!grid->gridChanged());
}

void RatingGridTest::saveWritesTheSectionsFields_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("numberField");
    QTest::addColumn<QString>("gridRefField");
    QTest::newRow("Risk slot 2") << Section::Risk << 2 << "Risk_Rating_With_Existing_Controls_Number"
                                 << "Risk_Rating_With_Existing_Controls_Grid_Ref";
    QTest::newRow("Risk slot 3") << Section::Risk << 3 << "Risk_Rating_With_Additional_Controls_Number"
                                 << "Risk_Rating_With_Additional_Controls_Grid_Ref";
    QTest::newRow("Event slot 1") << Section::Event << 1 << "Event_Potential_Number"
                                  << "Event_Potential_Grid_Ref";
    QTest::newRow("Event slot 2") << Section::Event << 2 << "Event_Actual_Number"
                                  << "Event_Actual_Grid_Ref";
    QTest::newRow("Event slot 3") << Section::Event << 3 << "Event_Residual_Number"
                                  << "Event_Residual_Grid_Ref";
    QTest::newRow("COSHH") << Section::COSHH << 1 << "Accident_Rating_Number"
                           << "Accident_Rating_Grid_Ref";
}

void RatingGridTest::saveWritesTheSectionsFields()
{
    QFETCH(Section, section);
    QFETCH(int, slot);
    QFETCH(QString, numberField);
    QFETCH(QString, gridRefField);
    GridFixture f;
    // A stray Q at G55 shows that saving blanks cells that no slot draws on.
    f.write(ratingFile(section), ratingTable(section), {{"G55", "Q"}});
    auto grid = makeGrid(f, section);
    const QString letter = f.definition(section).slotLetter(slot);
    {
        RatingRow row(f, section);
        grid->load(*row.rs);
        grid->selectSlot(slot);
        // Row 4, column 3 gives 4 × 3 = "12" and, from the starter headings, "D3"; the slot's
        // letter is expected at G43.
        grid->choose(4, 3);
        QVERIFY(grid->save(*row.rs));
        QVERIFY(row.rs->update());
    }
    QCOMPARE(f.read(ratingFile(section), ratingTable(section), numberField).toString(), "12");
    QCOMPARE(f.read(ratingFile(section), ratingTable(section), gridRefField).toString(), "D3");
    QCOMPARE(f.read(ratingFile(section), ratingTable(section), "G43").toString(), letter);
    QCOMPARE(f.read(ratingFile(section), ratingTable(section), "G55").toString(), "");
    QVERIFY(RatingGrid::fieldNames(section).contains(numberField));
    // The field list is the 36 cell fields plus a number and a grid reference per slot: 42 for
    // Risk and Event, 38 for COSHH.
    QCOMPARE(RatingGrid::fieldNames(section).size(), 36 + 2 * grid->slotCount());
}

void RatingGridTest::untouchedGrid_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<bool>("writes");
    // An untouched grid never overwrites what another copy of the program stored:
    // the Risk grid is not written at all, and the record set leaves values
    // that did not change out of its writes.
    QTest::newRow("Risk leaves the stored grid") << Section::Risk << false;
    QTest::newRow("Event leaves the stored grid") << Section::Event << false;
    QTest::newRow("COSHH leaves the stored grid") << Section::COSHH << false;
}

void RatingGridTest::untouchedGrid()
{
    QFETCH(Section, section);
    QFETCH(bool, writes);
    GridFixture f;
    const QString numberField = RatingGrid::numberField(section, 1);
    // The record is loaded with W at G11 and "01" in slot 1's number, and the grid is then left
    // untouched.
    f.write(ratingFile(section), ratingTable(section), {{"G11", "W"}, {numberField, "01"}});
    auto grid = makeGrid(f, section);
    RatingRow row(f, section);
    grid->load(*row.rs);
    // Another copy of the program changes the ratings meanwhile.
    f.write(ratingFile(section), ratingTable(section), {{"G11", ""}, {"G22", "W"}, {numberField, "04"}});
    // Saving the untouched grid and then changing only otherField keeps the values written
    // meanwhile, empty G11, W at G22 and "04", while otherField becomes "No".
    QVERIFY(grid->save(*row.rs));
    row.rs->setValue(otherField(section), "No");
    QVERIFY(row.rs->update());
    QCOMPARE(f.read(ratingFile(section), ratingTable(section), "G11").toString(), writes ? "W" : "");
    QCOMPARE(f.read(ratingFile(section), ratingTable(section), "G22").toString(), writes ? "" : "W");
    QCOMPARE(f.read(ratingFile(section), ratingTable(section), numberField).toString(), writes ? "01" : "04");
    QCOMPARE(f.read(ratingFile(section), ratingTable(section), otherField(section)).toString(), "No");
}

void RatingGridTest::typingChangesNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QKeySequence>("keys");
    // Each of the three targets gets seven inputs, 21 rows in all: a typed letter, a typed Space,
    // Return, Delete, Backspace, paste, and Ctrl+A followed by Ctrl+X.
    for (const char *target : {"cell", "number", "grid reference"}) {
        QTest::addRow("%s, a letter", target) << target << "Q" << QKeySequence();
        QTest::addRow("%s, Space", target) << target << " " << QKeySequence();
        QTest::addRow("%s, Return", target) << target << "" << QKeySequence(Qt::Key_Return);
        QTest::addRow("%s, Delete", target) << target << "" << QKeySequence(Qt::Key_Delete);
        QTest::addRow("%s, Backspace", target) << target << "" << QKeySequence(Qt::Key_Backspace);
        QTest::addRow("%s, paste", target) << target << "" << QKeySequence(QKeySequence::Paste);
        QTest::addRow("%s, cut all", target) << target << "" << QKeySequence(QStringLiteral("Ctrl+A, Ctrl+X"));
    }
}

void RatingGridTest::typingChangesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, typed);
    QFETCH(QKeySequence, keys);
    GridFixture f;
    // The clipboard holds "36", the number of G66, so a paste that got through would change the
    // box's text.
    QApplication::clipboard()->setText("36");
    f.write(DbFile::Risk, "Risk_Tbl",
            values({"G22=W", "Risk_Rating_Without_Controls_Number=04", "Risk_Rating_Without_Controls_Grid_Ref=B2"}));
    auto grid = makeGrid(f, Section::Risk);
    RatingRow row(f, Section::Risk);
    grid->load(*row.rs);
    // The keys go to cell G22, which holds the loaded letter, or to slot 1's number box or grid
    // reference box.
    QWidget *w = target == "cell"     ? static_cast<QWidget *>(grid->cell(2, 2))
                 : target == "number" ? grid->numberBox(1)
                                      : grid->gridRefBox(1);
    if (!typed.isEmpty())
        QTest::keyClicks(w, typed);
    if (!keys.isEmpty())
        QTest::keySequence(w, keys);
    // Letters, boxes, flag and messages must all be as loaded: no key edits the grid or its boxes,
    // and none shows a message.
    QCOMPARE(letters(*grid), "G22=W");
    QCOMPARE(grid->number(1), "04");
    QCOMPARE(grid->gridRef(1), "B2");
    QVERIFY(!grid->gridChanged());
    QVERIFY(f.messages.shown().empty());
}

void RatingGridTest::otherButtons_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("target");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("answers");
    // Three sections, three targets and two buttons give 18 rows; only a click on an Event cell
    // expects no message.
    for (Section s : {Section::Risk, Section::COSHH, Section::Event}) {
        const QByteArray name = s == Section::Risk ? "Risk" : s == Section::COSHH ? "COSHH" : "Event";
        for (const QString target : {"cell", "number", "grid reference"}) {
            const bool answers = s != Section::Event || target != "cell";
            const QByteArray row = name + ' ' + target.toLatin1();
            QTest::newRow(row + ", right") << s << target << Qt::RightButton << answers;
            QTest::newRow(row + ", middle") << s << target << Qt::MiddleButton << answers;
        }
    }
}

void RatingGridTest::otherButtons()
{
    QFETCH(Section, section);
    QFETCH(QString, target);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, answers);
    GridFixture f;
    auto grid = makeGrid(f, section);
    QWidget *w = target == "cell"     ? static_cast<QWidget *>(grid->cell(2, 3))
                 : target == "number" ? grid->numberBox(1)
                                      : grid->gridRefBox(1);
    // Cell G23, or one of slot 1's boxes, gets a right or middle click.
    QTest::mouseClick(w, button);
    // The other buttons never rate.
    QCOMPARE(letters(*grid), "");
    QCOMPARE(grid->number(1), "");
    if (!answers) {
        QVERIFY(f.messages.shown().empty());
        return;
    }
    // Exactly one message is expected: an information box with only an OK button.
    QCOMPARE(f.messages.shown().size(), size_t(1));
    const RecordingMessenger::Shown &shown = f.messages.shown().front();
    QCOMPARE(shown.text, " Ann - Use the other mouse button to change settings");
    QCOMPARE(shown.title, "Aldmere Manager");
    QCOMPARE(shown.icon, Messenger::Icon::Information);
    QCOMPARE(shown.buttons, Messenger::Buttons::Ok);
}

void RatingGridTest::clicksReachTheOperations()
{
    GridFixture f;
    auto grid = makeGrid(f, Section::Event);
    // Real left clicks go to slot 3's option to select it, then to cell G24 to rate it (2 × 4 =
    // "08", Event slot 3's letter R). Next comes slot 3's letter label to clear the slot, then the
    // top title to list the column descriptions.
    QTest::mouseClick(grid->slotOption(3), Qt::LeftButton);
    QCOMPARE(grid->selectedSlot(), 3);
    QTest::mouseClick(grid->cell(2, 4), Qt::LeftButton);
    QCOMPARE(grid->number(3), "08");
    QCOMPARE(letters(*grid), "G24=R");
    QTest::mouseClick(grid->letterLabel(3), Qt::LeftButton);
    QCOMPARE(grid->number(3), "");
    QCOMPARE(letters(*grid), "");
    QVERIFY(f.messages.shown().empty());
    QTest::mouseClick(grid->topTitle(), Qt::LeftButton);
    QCOMPARE(f.messages.shown().size(), size_t(1));
    QVERIFY(f.messages.lastText().startsWith("Events Grid Column Descriptions :-"));
}

void RatingGridTest::columnDescriptionSummary_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QStringList>("definition");
    QTest::addColumn<QString>("text");
    // The text is the heading, 30 blanks, a blank line, then one "Column n :- " line per column,
    // joined by CR LF with none after the last. All six columns are always listed, an empty
    // description reads "Not Used", and the Event heading says "Events".
    const QString blanks(30, ' ');
    QTest::newRow("Risk, 5 by 5") << Section::Risk << QStringList()
                                  << "Risk Grid Column Descriptions :-" + blanks +
                                         "\r\n\r\nColumn 1 :- Rare\r\nColumn 2 :- Unlikely\r\nColumn 3 :- "
                                         "Possible\r\nColumn 4 :- Likely\r\nColumn 5 :- Almost Certain\r\n"
                                         "Column 6 :- Not Used";
    // Column descriptions 2, 4 and 5 are emptied and column 6 was never filled, so four columns
    // read "Not Used" even in a 3 by 3 grid.
    QTest::newRow("Event, 3 by 3 lists all six")
        << Section::Event << QStringList{"Main_Grid=3R x 3C", "Column_Desc_4=", "Column_Desc_5=", "Column_Desc_2="}
        << "Events Grid Column Descriptions :-" + blanks +
               "\r\n\r\nColumn 1 :- Rare\r\nColumn 2 :- Not Used\r\nColumn 3 :- Possible\r\n"
               "Column 4 :- Not Used\r\nColumn 5 :- Not Used\r\nColumn 6 :- Not Used";
    QTest::newRow("COSHH") << Section::COSHH << QStringList{"Column_Desc_6=Always"}
                           << "COSHH Grid Column Descriptions :-" + blanks +
                                  "\r\n\r\nColumn 1 :- Rare\r\nColumn 2 :- Unlikely\r\nColumn 3 :- "
                                  "Possible\r\nColumn 4 :- Likely\r\nColumn 5 :- Almost Certain\r\n"
                                  "Column 6 :- Always";
}

void RatingGridTest::columnDescriptionSummary()
{
    QFETCH(Section, section);
    QFETCH(QStringList, definition);
    QFETCH(QString, text);
    GridFixture f;
    auto grid = makeGrid(f, section, definition);
    // A single call shows one message with the text above and only an OK button.
    grid->showColumnDescriptions();
    QCOMPARE(f.messages.shown().size(), size_t(1));
    const RecordingMessenger::Shown &shown = f.messages.shown().front();
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.title, "Aldmere Manager");
    QCOMPARE(shown.icon, Messenger::Icon::Information);
    QCOMPARE(shown.buttons, Messenger::Buttons::Ok);
}

ALDMERE_TEST_CLASS(RatingGridTest);

#include "tst_ratinggrid.moc"
