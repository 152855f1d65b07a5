// The grid definition view: what it shows, what picking a size empties, and
// that every way out writes the row.

#include "gridfixture.h"
#include "setgridview.h"
#include "sizelistbox.h"
#include "testclasses.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Builds a field name by appending the decimal index to the stem, e.g. ("Top_Ref_", 6) gives
// "Top_Ref_6"; the tests use it to walk each numbered field family by row, column or slot.
QString fieldName(const char *stem, int k)
{
    return QLatin1String(stem) + QString::number(k);
}

// The starter grids are 5 by 5; these fill row and column 6 as well.
const Values sixBySix = {
    {"Main_Grid", "6R x 6C"}, {"Top_Ref_6", "6"}, {"Side_Ref_6", "F Fatal"}, {"Column_Desc_6", "Daily"}};

} // namespace

// Each private slot is a Qt Test case, and each _data slot feeds rows that QFETCH reads back in
// the test of the same name. Every test builds its own GridFixture, so no stored row carries over
// from one case to the next.
class SetGridViewTest : public QObject
{
    Q_OBJECT

private slots:
    void opensForEachSection_data();
    void opensForEachSection();
    void showsTheFirstRow();
    void oddMainGridShowsEverything_data();
    void oddMainGridShowsEverything();
    void pickingASize_data();
    void pickingASize();
    void emptiedValuesAreStoredAndNotRestored();
    void pickingFromTheListRunsUpdateGrid();
    void everyWayOutStores_data();
    void everyWayOutStores();
    void coshhStoresNotApplicable();
    void nothingIsValidated();
    void untouchedFieldsAreLeftAlone();
    void typingIntoASizeListChangesNothing_data();
    void typingIntoASizeListChangesNothing();
    void defineLayoutWarnsAfterClosing();
    void noRowAddsOne();
};

// One row per section: the expected window title, the warning text, whether the quickfold widgets
// show, and whether slots 2 and 3 show. COSHH is the only row that hides slots 2 and 3, and Event
// is the only row that shows quickfold.
void SetGridViewTest::opensForEachSection_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("quickfold");
    QTest::addColumn<bool>("threeSlots");
    // QCOMPARE matches strings exactly, so the run of spaces after the dash must equal the label
    // text character for character.
    QTest::newRow("Risk") << Section::Risk << "User Define Risk Grid"
                          << "Warning !! -               Do not change these settings once data has been entered "
                             "in the Risk section."
                          << false << true;
    QTest::newRow("COSHH") << Section::COSHH << "User Define COSHH Grid"
                           << "Warning !! -               Do not change these settings once data has been entered "
                              "in the COSHH section."
                           << false << false;
    QTest::newRow("Event") << Section::Event << "User Define Event Grid"
                           << "Warning !! -               Do not change these settings once data has been entered "
                              "in the Events section."
                           << true << true;
}

// Opens a view on the starter row, with nothing defined beforehand, and checks that no error is
// reported, the section texts, which widgets show, slot 1 picked, the fixed entries of both size
// lists and a sample of accessible names.
void SetGridViewTest::opensForEachSection()
{
    QFETCH(Section, section);
    QFETCH(QString, title);
    QFETCH(QString, warning);
    QFETCH(bool, quickfold);
    QFETCH(bool, threeSlots);
    GridFixture f;
    SetGridView view(f.session, section);
    QCOMPARE(view.lastError(), "");
    QCOMPARE(view.windowTitle(), title);
    QCOMPARE(view.warningLabel()->text(), warning);
    // isHidden reports the widget's own hide flag, so these checks hold even though the dialog
    // itself is never shown.
    QCOMPARE(!view.quickfoldLabel()->isHidden(), quickfold);
    QCOMPARE(!view.quickfoldSizeList()->isHidden(), quickfold);
    for (int slot = 2; slot <= 3; ++slot) {
        QCOMPARE(!view.slotOption(slot)->isHidden(), threeSlots);
        QCOMPARE(!view.box(fieldName("Radio_Button_", slot))->isHidden(), threeSlots);
        QCOMPARE(!view.box(fieldName("Radio_Button_Letter_", slot))->isHidden(), threeSlots);
    }
    QVERIFY(view.slotOption(1)->isChecked());
    QStringList mainItems, quickfoldItems;
    for (int i = 0; i < view.mainSizeList()->count(); ++i)
        mainItems << view.mainSizeList()->itemText(i);
    for (int i = 0; i < view.quickfoldSizeList()->count(); ++i)
        quickfoldItems << view.quickfoldSizeList()->itemText(i);
    QCOMPARE(mainItems, QStringList({"3R x 3C", "4R x 4C", "5R x 5C", "6R x 6C"}));
    // The quickfold list holds one more entry than the main list, "5R x 4C", its only size with
    // unequal rows and columns.
    QCOMPARE(quickfoldItems, QStringList({"3R x 3C", "4R x 4C", "5R x 4C", "5R x 5C", "6R x 6C"}));
    QCOMPARE(view.okButton()->text(), "&Ok");
    QCOMPARE(view.columnDescLabel(3)->text(), "Column 3 Desc.");
    QCOMPARE(view.box("Column_Desc_3")->accessibleName(), "Column 3 Desc.");
    QCOMPARE(view.mainSizeList()->accessibleName(), "No Rows/Cols in Main Application");
}

// Reads back the Event starter row. Side_Title_6 is defined first to show that a title beyond the
// five-row size stays visible and keeps its stored text.
void SetGridViewTest::showsTheFirstRow()
{
    GridFixture f;
    f.define(Section::Event, {{"Side_Title_6", "Z"}});
    SetGridView view(f.session, Section::Event);
    QCOMPARE(view.text("Top_Title"), "LIKELIHOOD");
    QCOMPARE(view.text("Side_Title_1"), "I");
    QCOMPARE(view.text("Side_Ref_1"), "A Negligible");
    QCOMPARE(view.text("Top_Ref_5"), "5");
    QCOMPARE(view.text("Radio_Button_2"), "Actual Rating");
    QCOMPARE(view.text("Radio_Button_Letter_3"), "R");
    QCOMPARE(view.text("Column_Desc_2"), "Unlikely");
    QCOMPARE(view.text("Main_Grid"), "5R x 5C");
    QCOMPARE(view.text("QF_Grid"), "5R x 5C");
    QCOMPARE(view.shownSize(), 5);
    // The side title is never cut to the size.
    QVERIFY(!view.box("Side_Title_6")->isHidden());
    QCOMPARE(view.text("Side_Title_6"), "Z");
}

// Main_Grid values that match no entry in the main list, including empty and null. Each is
// expected to leave all six rows and columns on show.
void SetGridViewTest::oddMainGridShowsEverything_data()
{
    QTest::addColumn<QVariant>("mainGrid");
    QTest::newRow("6R x 6C") << QVariant("6R x 6C");
    QTest::newRow("empty") << QVariant("");
    QTest::newRow("null") << QVariant();
    QTest::newRow("any text") << QVariant("7R x 7C");
}

void SetGridViewTest::oddMainGridShowsEverything()
{
    QFETCH(QVariant, mainGrid);
    GridFixture f;
    Values values = sixBySix;
    // Only the first pair of sixBySix, Main_Grid, is replaced, so the row 6 and column 6 values
    // stay defined.
    values.front().second = mainGrid;
    f.define(Section::Risk, values);
    SetGridView view(f.session, Section::Risk);
    QCOMPARE(view.shownSize(), 6);
    // A null QVariant converts to an empty QString, so the null row expects "" here.
    QCOMPARE(view.text("Main_Grid"), mainGrid.toString());
    // Every field family up to index 6 is expected visible, and none of the 36 preview cells
    // hatched.
    for (int k = 1; k <= 6; ++k) {
        for (const char *stem : {"Top_Ref_", "Side_Ref_", "Column_Desc_"})
            QVERIFY2(!view.box(fieldName(stem, k))->isHidden(), qPrintable(fieldName(stem, k)));
        QVERIFY(!view.columnDescLabel(k)->isHidden());
        for (int j = 1; j <= 6; ++j)
            QVERIFY(!view.previewHatched(k, j));
    }
    QCOMPARE(view.text("Top_Ref_6"), "6");
    QCOMPARE(view.text("Side_Ref_6"), "F Fatal");
    QCOMPARE(view.text("Column_Desc_6"), "Daily");
}

void SetGridViewTest::pickingASize_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("n");
    QTest::newRow("3R x 3C") << "3R x 3C" << 3;
    QTest::newRow("4R x 4C") << "4R x 4C" << 4;
    QTest::newRow("5R x 5C") << "5R x 5C" << 5;
    QTest::newRow("6R x 6C") << "6R x 6C" << 6;
}

// Starts from a full six-by-six grid and picks each size in turn. Fields and column-description
// labels above n are expected hidden and emptied, and side titles stay put. Preview cell (k, j) is
// hatched when either index exceeds n; for n = 4, cell (5, 2) is hatched and cell (4, 4) is not.
void SetGridViewTest::pickingASize()
{
    QFETCH(QString, size);
    QFETCH(int, n);
    GridFixture f;
    f.define(Section::Risk, sixBySix);
    SetGridView view(f.session, Section::Risk);
    QCOMPARE(view.shownSize(), 6);

    view.setMainSize(size);
    QCOMPARE(view.text("Main_Grid"), size);
    QCOMPARE(view.shownSize(), n);
    for (int k = 1; k <= 6; ++k) {
        const bool used = k <= n;
        for (const char *stem : {"Top_Ref_", "Side_Ref_", "Column_Desc_"}) {
            const QString name = fieldName(stem, k);
            QCOMPARE(!view.box(name)->isHidden(), used);
            if (!used)
                QCOMPARE(view.text(name), "");
        }
        QCOMPARE(!view.columnDescLabel(k)->isHidden(), used);
        QVERIFY(!view.box(fieldName("Side_Title_", k))->isHidden());
        // The starter side titles spell "IMPACT" one letter per row, so k = 3 expects "P".
        QCOMPARE(view.text(fieldName("Side_Title_", k)), QString("IMPACT").mid(k - 1, 1));
        for (int j = 1; j <= 6; ++j)
            QCOMPARE(view.previewHatched(k, j), k > n || j > n);
    }
    QCOMPARE(view.text("Top_Ref_1"), "1");
    QCOMPARE(view.text("Side_Ref_3"), "C Moderate");
    QCOMPARE(view.text("Top_Title"), "LIKELIHOOD");
}

// Shrinking to 3 and growing back to 6 leaves rows 4 to 6 empty in the view. After Ok, the emptied
// fields are stored as empty strings, fields within the kept size keep their values, and a fresh
// view grown to six finds nothing to bring back.
void SetGridViewTest::emptiedValuesAreStoredAndNotRestored()
{
    GridFixture f;
    f.define(Section::Risk, sixBySix);
    {
        SetGridView view(f.session, Section::Risk);
        view.setMainSize("3R x 3C");
        view.setMainSize("6R x 6C");
        QVERIFY(!view.box("Top_Ref_4")->isHidden());
        QCOMPARE(view.text("Top_Ref_4"), "");
        view.setMainSize("3R x 3C");
        view.ok();
        QCOMPARE(view.result(), int(QDialog::Accepted));
    }
    QCOMPARE(f.defined(Section::Risk, "Main_Grid").toString(), "3R x 3C");
    for (int k = 4; k <= 6; ++k) {
        for (const char *stem : {"Top_Ref_", "Side_Ref_", "Column_Desc_"})
            QCOMPARE(f.defined(Section::Risk, fieldName(stem, k)).toString(), "");
    }
    QCOMPARE(f.defined(Section::Risk, "Top_Ref_3").toString(), "3");
    // Side titles are never emptied by a size pick, so the sixth starter letter of "IMPACT"
    // survives.
    QCOMPARE(f.defined(Section::Risk, "Side_Title_6").toString(), "T");

    SetGridView again(f.session, Section::Risk);
    again.setMainSize("6R x 6C");
    QCOMPARE(again.text("Side_Ref_5"), "");
    QCOMPARE(again.text("Column_Desc_6"), "");
}

// Emitting activated with the entry's index acts like a user pick from the list. It is expected to
// give the same result as setMainSize: the COSHH starter grid of five shrinks to four, and the
// index 5 fields are hidden and emptied.
void SetGridViewTest::pickingFromTheListRunsUpdateGrid()
{
    GridFixture f;
    SetGridView view(f.session, Section::COSHH);
    SizeListBox *list = view.mainSizeList();
    emit list->activated(list->findText("4R x 4C"));
    QCOMPARE(view.text("Main_Grid"), "4R x 4C");
    QCOMPARE(view.shownSize(), 4);
    QCOMPARE(view.text("Top_Ref_5"), "");
    QVERIFY(view.box("Top_Ref_5")->isHidden());
}

void SetGridViewTest::everyWayOutStores_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Ok") << "Ok";
    QTest::newRow("close box") << "close box";
    QTest::newRow("Escape") << "Escape";
}

// Ok, the close box and Escape must each store every edited field, including the quickfold size,
// leave Main_Grid at its starter value and show no message. The stored row is only read after the
// closing brace has destroyed the view.
void SetGridViewTest::everyWayOutStores()
{
    QFETCH(QString, way);
    GridFixture f;
    {
        SetGridView view(f.session, Section::Event);
        view.box("Top_Title")->setText("CHANCE");
        view.box("Radio_Button_2")->setText("What happened");
        view.box("Radio_Button_Letter_2")->setText("H");
        view.box("Side_Ref_2")->setText("Low");
        view.quickfoldSizeList()->setText("5R x 4C");
        if (way == "Ok")
            QTest::mouseClick(view.okButton(), Qt::LeftButton);
        else if (way == "close box")
            view.close();
        else
            QTest::keyClick(&view, Qt::Key_Escape);
        // The error is checked before the second close, so it reflects the first way out alone.
        QCOMPARE(view.lastError(), "");
        // Closing once more writes nothing twice.
        view.close();
    }
    QCOMPARE(f.defined(Section::Event, "Top_Title").toString(), "CHANCE");
    QCOMPARE(f.defined(Section::Event, "Radio_Button_2").toString(), "What happened");
    QCOMPARE(f.defined(Section::Event, "Radio_Button_Letter_2").toString(), "H");
    QCOMPARE(f.defined(Section::Event, "Side_Ref_2").toString(), "Low");
    QCOMPARE(f.defined(Section::Event, "QF_Grid").toString(), "5R x 4C");
    QCOMPARE(f.defined(Section::Event, "Main_Grid").toString(), "5R x 5C");
    QVERIFY(f.messages.shown().empty());
}

// Slots 2 and 3 start from a mix of real, null and empty values. Whatever the row held, they are
// expected to show "N/A -" and "-" and be disabled, and closing writes that forced text back. Slot
// 1 stays enabled and keeps its starter text.
void SetGridViewTest::coshhStoresNotApplicable()
{
    GridFixture f;
    f.define(Section::COSHH, {{"Radio_Button_2", "Second"},
                              {"Radio_Button_3", QVariant()},
                              {"Radio_Button_Letter_2", "S"},
                              {"Radio_Button_Letter_3", ""}});
    {
        SetGridView view(f.session, Section::COSHH);
        for (int slot = 2; slot <= 3; ++slot) {
            QCOMPARE(view.text(fieldName("Radio_Button_", slot)), "N/A -");
            QCOMPARE(view.text(fieldName("Radio_Button_Letter_", slot)), "-");
            QVERIFY(!view.box(fieldName("Radio_Button_", slot))->isEnabled());
            QVERIFY(!view.box(fieldName("Radio_Button_Letter_", slot))->isEnabled());
        }
        QVERIFY(view.box("Radio_Button_1")->isEnabled());
        view.close();
    }
    for (int slot = 2; slot <= 3; ++slot) {
        QCOMPARE(f.defined(Section::COSHH, fieldName("Radio_Button_", slot)).toString(), "N/A -");
        QCOMPARE(f.defined(Section::COSHH, fieldName("Radio_Button_Letter_", slot)).toString(), "-");
    }
    QCOMPARE(f.defined(Section::COSHH, "Radio_Button_1").toString(), "Accident Rating");
}

// Duplicate top refs and empty refs, slot text and slot letters are all stored as entered, with no
// message shown. With the slot 1 letter empty, the stored definition is expected to report
// "Unknown Description ?" as that slot's letter.
void SetGridViewTest::nothingIsValidated()
{
    GridFixture f;
    {
        SetGridView view(f.session, Section::Risk);
        view.box("Top_Ref_1")->setText("X");
        view.box("Top_Ref_2")->setText("X");
        view.box("Side_Ref_1")->clear();
        view.box("Radio_Button_1")->clear();
        view.box("Radio_Button_Letter_1")->clear();
        view.ok();
    }
    QVERIFY(f.messages.shown().empty());
    QCOMPARE(f.defined(Section::Risk, "Top_Ref_1").toString(), "X");
    QCOMPARE(f.defined(Section::Risk, "Top_Ref_2").toString(), "X");
    QCOMPARE(f.defined(Section::Risk, "Side_Ref_1").toString(), "");
    QCOMPARE(f.defined(Section::Risk, "Radio_Button_1").toString(), "");
    QCOMPARE(f.defined(Section::Risk, "Radio_Button_Letter_1").toString(), "");
    QCOMPARE(f.definition(Section::Risk).slotLetter(1), "Unknown Description ?");
}

// Only fields edited in the view are written. The null Column_Desc_2 stays null instead of
// becoming an empty string, and a Top_Title changed in the row while the view is open survives the
// view's Ok.
void SetGridViewTest::untouchedFieldsAreLeftAlone()
{
    GridFixture f;
    f.define(Section::Risk, {{"Column_Desc_2", QVariant()}});
    {
        SetGridView view(f.session, Section::Risk);
        // Meanwhile another copy of the program renames the title.
        f.define(Section::Risk, {{"Top_Title", "ELSEWHERE"}});
        view.box("Top_Ref_1")->setText("Q");
        view.ok();
    }
    QCOMPARE(f.defined(Section::Risk, "Top_Ref_1").toString(), "Q");
    QVERIFY(f.defined(Section::Risk, "Column_Desc_2").isNull());
    QCOMPARE(f.defined(Section::Risk, "Top_Title").toString(), "ELSEWHERE");
}

// Each row types text or sends one navigation or deletion key. Every row is expected to leave both
// sizes and the shown grid as they were defined.
void SetGridViewTest::typingIntoASizeListChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("a size typed") << "3R x 3C" << QKeySequence();
    QTest::newRow("a digit") << "4" << QKeySequence();
    QTest::newRow("Down") << "" << QKeySequence(Qt::Key_Down);
    QTest::newRow("Up") << "" << QKeySequence(Qt::Key_Up);
    QTest::newRow("Home") << "" << QKeySequence(Qt::Key_Home);
    QTest::newRow("PageDown") << "" << QKeySequence(Qt::Key_PageDown);
    QTest::newRow("Backspace") << "" << QKeySequence(Qt::Key_Backspace);
    QTest::newRow("Delete") << "" << QKeySequence(Qt::Key_Delete);
}

void SetGridViewTest::typingIntoASizeListChangesNothing()
{
    QFETCH(QString, typed);
    QFETCH(QKeySequence, keys);
    GridFixture f;
    f.define(Section::Event, sixBySix);
    SetGridView view(f.session, Section::Event);
    // The same input goes to the main list and then to the quickfold list of one view, so a change
    // made through either list would fail the checks below.
    for (SizeListBox *list : {view.mainSizeList(), view.quickfoldSizeList()}) {
        list->setFocus();
        if (!typed.isEmpty())
            QTest::keyClicks(list, typed);
        if (!keys.isEmpty())
            QTest::keySequence(list, keys);
    }
    QCOMPARE(view.text("Main_Grid"), "6R x 6C");
    QCOMPARE(view.text("QF_Grid"), "5R x 5C");
    QCOMPARE(view.shownSize(), 6);
    QCOMPARE(view.text("Top_Ref_6"), "6");
}

// The handler receives the dialog that defineLayout opens. It records the title and the message
// count while the dialog is open, edits the title, presses Ok and returns the result code. The
// test then expects exactly one critical restart warning, shown only after the dialog, and the
// edit stored.
void SetGridViewTest::defineLayoutWarnsAfterClosing()
{
    GridFixture f;
    QString titleWhileOpen;
    // -1 shows whether the handler ran at all, since a run sets a count of zero or more.
    int messagesWhileOpen = -1;
    f.dialogs.then([&](QDialog &dialog) {
        auto &view = static_cast<SetGridView &>(dialog);
        titleWhileOpen = view.windowTitle();
        messagesWhileOpen = int(f.messages.shown().size());
        view.box("Top_Title")->setText("OCCURRENCE");
        view.ok();
        return view.result();
    });
    SetGridView::defineLayout(f.session, Section::Event);
    QCOMPARE(f.dialogs.opened(), 1);
    QCOMPARE(titleWhileOpen, "User Define Event Grid");
    QCOMPARE(messagesWhileOpen, 0);
    QCOMPARE(f.messages.shown().size(), size_t(1));
    const RecordingMessenger::Shown &shown = f.messages.shown().front();
    QCOMPARE(shown.text, "Warning - You must close aldmere and restart for changes to take effect");
    QCOMPARE(shown.title, "Aldmere Manager");
    QCOMPARE(shown.icon, Messenger::Icon::Critical);
    QCOMPARE(shown.buttons, Messenger::Buttons::Ok);
    QCOMPARE(f.defined(Section::Event, "Top_Title").toString(), "OCCURRENCE");
}

// Deletes the current Config_Risk row, then expects the view to open with an empty title and six
// shown. Ok must add exactly one row, holding both the picked size and the typed title.
void SetGridViewTest::noRowAddsOne()
{
    GridFixture f;
    {
        // The block ends the lifetimes of the handle and the recordset before the view is created.
        auto db = f.open(DbFile::User);
        Recordset rs(*db);
        QVERIFY(rs.open("Config_Risk"));
        QVERIFY(rs.deleteCurrent());
    }
    {
        SetGridView view(f.session, Section::Risk);
        QCOMPARE(view.text("Top_Title"), "");
        QCOMPARE(view.shownSize(), 6);
        view.setMainSize("4R x 4C");
        view.box("Top_Title")->setText("NEW");
        view.ok();
        QCOMPARE(view.lastError(), "");
    }
    auto db = f.open(DbFile::User);
    // value_or(-1) turns a failed count into a mismatch instead of a crash.
    QCOMPARE(db->count("Config_Risk").value_or(-1), qint64(1));
    QCOMPARE(f.defined(Section::Risk, "Top_Title").toString(), "NEW");
    QCOMPARE(f.defined(Section::Risk, "Main_Grid").toString(), "4R x 4C");
}

ALDMERE_TEST_CLASS(SetGridViewTest);

#include "tst_setgridview.moc"
