// Reading a section's grid definition back from User.mdb.

#include "gridfixture.h"
#include "testclasses.h"

using namespace aldmere;
using namespace aldmere::test;

// Each test builds a fresh GridFixture, writes fields of a section's configuration row through
// define() and reads them back with definition(), so no test sees another's data.
class GridDefinitionTest : public QObject
{
    Q_OBJECT

private slots:
    void sizeFromMainGrid_data();
    void sizeFromMainGrid();
    void labelsAsStored();
    void emptyFieldsGiveStandIns_data();
    void emptyFieldsGiveStandIns();
    void coshhReadsSlotOneOnly();
    void eachSectionReadsItsOwnTable();
    void firstRowCounts();
    void noRowGivesTheEmptyDefinition();
    void ratingNumber_data();
    void ratingNumber();
    void gridReference_data();
    void gridReference();
};

// Only the exact form "NR x NC" with N from 3 to 6 gives N; empty, null, unequal counts, lowercase
// letters, a leading blank or any other text all fall back to 6.
void GridDefinitionTest::sizeFromMainGrid_data()
{
    QTest::addColumn<QVariant>("mainGrid");
    QTest::addColumn<int>("size");
    QTest::newRow("3R x 3C") << QVariant("3R x 3C") << 3;
    QTest::newRow("4R x 4C") << QVariant("4R x 4C") << 4;
    QTest::newRow("5R x 5C") << QVariant("5R x 5C") << 5;
    QTest::newRow("6R x 6C") << QVariant("6R x 6C") << 6;
    QTest::newRow("empty") << QVariant("") << 6;
    QTest::newRow("null") << QVariant() << 6;
    QTest::newRow("Quickfold only size") << QVariant("5R x 4C") << 6;
    QTest::newRow("other letter case") << QVariant("3r x 3c") << 6;
    QTest::newRow("blanks around") << QVariant(" 3R x 3C") << 6;
    QTest::newRow("any text") << QVariant("small") << 6;
}

void GridDefinitionTest::sizeFromMainGrid()
{
    QFETCH(QVariant, mainGrid);
    QFETCH(int, size);
    GridFixture f;
    f.define(Section::Event, {{"Main_Grid", mainGrid}});
    // The size is checked twice, through the stored Main_Grid field and definition() and straight
    // from the text with sizeFromText, so both paths must agree.
    QCOMPARE(f.definition(Section::Event).size(), size);
    QCOMPARE(GridDefinition::sizeFromText(mainGrid.toString()), size);
}

void GridDefinitionTest::labelsAsStored()
{
    GridFixture f;
    // Only some fields are written and the rest keep their starter values. For example column
    // reference 1 stays "1", side title 1 "I", slot 1's caption and letter "Risk Rating Without
    // Controls" and "W", and column description 1 "Rare". Written text comes back unchanged,
    // including "&" and lower case.
    f.define(Section::Risk, {{"Top_Title", "SEVERITY"},
                             {"Top_Ref_2", "b"},
                             {"Side_Title_3", "Q"},
                             {"Side_Ref_4", "Under control"},
                             {"Radio_Button_2", "Second & last"},
                             {"Radio_Button_Letter_3", "Z"},
                             {"Column_Desc_5", "Weekly"}});
    const GridDefinition def = f.definition(Section::Risk);
    QCOMPARE(def.section(), Section::Risk);
    QCOMPARE(def.size(), 5);
    QCOMPARE(def.topTitle(), "SEVERITY");
    QCOMPARE(def.columnReference(1), "1");
    QCOMPARE(def.columnReference(2), "b");
    QCOMPARE(def.sideTitle(1), "I");
    QCOMPARE(def.sideTitle(3), "Q");
    QCOMPARE(def.rowHeading(4), "Under control");
    // The Risk section reads three slots.
    QCOMPARE(def.slotCount(), 3);
    QCOMPARE(def.slotCaption(1), "Risk Rating Without Controls");
    QCOMPARE(def.slotCaption(2), "Second & last");
    QCOMPARE(def.slotLetter(1), "W");
    QCOMPARE(def.slotLetter(3), "Z");
    QCOMPARE(def.columnDescription(1), "Rare");
    QCOMPARE(def.columnDescription(5), "Weekly");
}

void GridDefinitionTest::emptyFieldsGiveStandIns_data()
{
    // An empty string and a null are expected to read the same way.
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("empty") << QVariant("");
    QTest::newRow("null") << QVariant();
}

void GridDefinitionTest::emptyFieldsGiveStandIns()
{
    QFETCH(QVariant, stored);
    GridFixture f;
    f.define(Section::Risk, {{"Top_Title", stored},
                             {"Top_Ref_1", stored},
                             {"Side_Title_1", stored},
                             {"Side_Ref_1", stored},
                             {"Radio_Button_2", stored},
                             {"Radio_Button_Letter_3", stored},
                             {"Column_Desc_1", stored}});
    const GridDefinition def = f.definition(Section::Risk);
    // Labels simply stay empty ...
    QCOMPARE(def.topTitle(), "");
    QCOMPARE(def.columnReference(1), "");
    QCOMPARE(def.sideTitle(1), "");
    QCOMPARE(def.rowHeading(1), "");
    // ... captions and letters say they are unknown, descriptions unused.
    QCOMPARE(def.slotCaption(2), "Unknown Description ?");
    QCOMPARE(def.slotLetter(3), "Unknown Description ?");
    // Slot 3's caption was not written, so it keeps its starter caption beside the emptied slot 2.
    QCOMPARE(def.slotCaption(3), "Risk Rating With Additional Controls");
    QCOMPARE(def.columnDescription(1), "Not Used");
    // Beyond the 5 by 5 starter grid the descriptions were never filled.
    QCOMPARE(def.columnDescription(6), "Not Used");
}

void GridDefinitionTest::coshhReadsSlotOneOnly()
{
    GridFixture f;
    f.define(Section::COSHH, {{"Radio_Button_2", "Second"}, {"Radio_Button_Letter_2", "S"}});
    const GridDefinition def = f.definition(Section::COSHH);
    QCOMPARE(def.slotCount(), 1);
    QCOMPARE(def.slotCaption(1), "Accident Rating");
    QCOMPARE(def.slotLetter(1), "X");
    QCOMPARE(def.slotCaption(2), "");
    QCOMPARE(def.slotLetter(2), "");
}

void GridDefinitionTest::eachSectionReadsItsOwnTable()
{
    GridFixture f;
    // Each section gets a different title in its own table; reading them back in turn shows that
    // no section picks up another's row, and Event's slot 2 letter keeps its starter value "A".
    f.define(Section::Risk, {{"Top_Title", "RISK"}});
    f.define(Section::COSHH, {{"Top_Title", "COSHH"}});
    f.define(Section::Event, {{"Top_Title", "EVENTS"}});
    QCOMPARE(f.definition(Section::Risk).topTitle(), "RISK");
    QCOMPARE(f.definition(Section::COSHH).topTitle(), "COSHH");
    QCOMPARE(f.definition(Section::Event).topTitle(), "EVENTS");
    QCOMPARE(f.definition(Section::Event).slotLetter(2), "A");
}

void GridDefinitionTest::firstRowCounts()
{
    GridFixture f;
    {
        auto db = f.open(DbFile::User);
        Recordset rs(*db);
        QVERIFY(rs.open("Config_Risk"));
        // A second row with another title and size is appended; the read still returns the first
        // row's "LIKELIHOOD" and size 5.
        QVERIFY(rs.addNew());
        rs.setValue("Top_Title", "SECOND ROW");
        rs.setValue("Main_Grid", "3R x 3C");
        QVERIFY(rs.update());
    }
    const GridDefinition def = f.definition(Section::Risk);
    QCOMPARE(def.topTitle(), "LIKELIHOOD");
    QCOMPARE(def.size(), 5);
}

void GridDefinitionTest::noRowGivesTheEmptyDefinition()
{
    GridFixture f;
    {
        auto db = f.open(DbFile::User);
        Recordset rs(*db);
        QVERIFY(rs.open("Config_Events"));
        QVERIFY(rs.deleteCurrent());
    }
    const GridDefinition def = f.definition(Section::Event);
    QCOMPARE(def.size(), 6);
    QCOMPARE(def.topTitle(), "");
    QCOMPARE(def.rowHeading(1), "");
    QCOMPARE(def.slotCaption(1), "Unknown Description ?");
    QCOMPARE(def.slotLetter(3), "Unknown Description ?");
    QCOMPARE(def.columnDescription(6), "Not Used");
}

void GridDefinitionTest::ratingNumber_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("number");
    // The number is row times column, zero-padded to two digits. Row 2, column 3 gives 6, written
    // "06"; row 5, column 6 gives "30". Swapping row and column gives the same number.
    QTest::newRow("G11") << 1 << 1 << "01";
    QTest::newRow("G23") << 2 << 3 << "06";
    QTest::newRow("G32") << 3 << 2 << "06";
    QTest::newRow("G44") << 4 << 4 << "16";
    QTest::newRow("G56") << 5 << 6 << "30";
    QTest::newRow("G66") << 6 << 6 << "36";
}

void GridDefinitionTest::ratingNumber()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, number);
    QCOMPARE(GridDefinition::ratingNumber(row, column), number);
}

void GridDefinitionTest::gridReference_data()
{
    QTest::addColumn<QVariant>("heading");
    QTest::addColumn<QVariant>("reference");
    QTest::addColumn<QString>("gridRef");
    // The reference is the first character of row heading 2 followed by the first character of
    // column reference 3. A leading blank, or an empty or null value, adds nothing, so " Likely"
    // with "4" gives "4". Letter case is kept.
    QTest::newRow("first letter and digit") << QVariant("Likely") << QVariant("1") << "L1";
    QTest::newRow("empty heading") << QVariant("") << QVariant("4") << "4";
    QTest::newRow("null heading") << QVariant() << QVariant("4") << "4";
    QTest::newRow("heading starting with a blank") << QVariant(" Likely") << QVariant("4") << "4";
    QTest::newRow("blank reference") << QVariant("Likely") << QVariant(" ") << "L";
    QTest::newRow("both empty") << QVariant("") << QVariant("") << "";
    QTest::newRow("letter case kept") << QVariant("unlikely") << QVariant("x") << "ux";
}

void GridDefinitionTest::gridReference()
{
    QFETCH(QVariant, heading);
    QFETCH(QVariant, reference);
    QFETCH(QString, gridRef);
    GridFixture f;
    // Only row 2's heading and column 3's reference are written, the two values that
    // gridReference(2, 3) is checked against.
    f.define(Section::Risk, {{"Side_Ref_2", heading}, {"Top_Ref_3", reference}});
    const GridDefinition def = f.definition(Section::Risk);
    QCOMPARE(def.gridReference(2, 3), gridRef);
}

ALDMERE_TEST_CLASS(GridDefinitionTest);

#include "tst_griddefinition.moc"
