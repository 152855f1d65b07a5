// The pick-list view: filling, the prefix, Auto Select, choosing, the levels,
// the linked and reference lists, and values that look like patterns.

#include "choicelistview.h"
#include "listeditor.h"
#include "listpicker.h"
#include "listsfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace aldmere;
using namespace aldmere::test;

// Qt Test runs each private slot as one test case, and a slot ending in _data fills the table of
// rows for the slot with the same name minus that suffix, which then runs once per row. The class
// is declared only in this file, so the moc include at the end supplies its meta-object code.
class ListPickerTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheCallersListSortedByValue();
    void prefixNarrowsTheList_data();
    void prefixNarrowsTheList();
    void autoSelectChoosesASingleMatchAtOnce_data();
    void autoSelectChoosesASingleMatchAtOnce();
    void autoSelectIsReadFromAutoDat_data();
    void autoSelectIsReadFromAutoDat();
    void clickingAutoSelectWritesAutoDat();
    void choosingNeedsARow();
    void choiceReplacesTheFieldText();
    void eventCategoryAddsToTheField_data();
    void eventCategoryAddsToTheField();
    void editListFollowsTheLevel_data();
    void editListFollowsTheLevel();
    void linkedListIsNarrowedToItsLink_data();
    void linkedListIsNarrowedToItsLink();
    void viewAllShowsTheWholeLinkedList();
    void referenceListsShowCodesOfAnotherFile_data();
    void referenceListsShowCodesOfAnotherFile();
    void referenceColumnsAreReadable_data();
    void referenceColumnsAreReadable();
    void patternCharactersInAPrefixAreThemselves_data();
    void patternCharactersInAPrefixAreThemselves();
    void editListRereadsTheFilteredList();
    void pickValueRunsThePickerModally();
    void missingDataFileIsReported();
    void unknownKeyShowsTheStatusList();
    void everyControlIsNamed();
};

// Opens the picker for the event category key over an unsorted, mixed-case Category list, with
// empty current text, and checks the form it starts in.
void ListPickerTest::showsTheCallersListSortedByValue()
{
    ListsFixture f;
    f.setList(QStringLiteral("Category"), {"near miss", "Accident", "Injury", "fatality"});
    // The key picks which stored list is shown; the title check below confirms that this key reads
    // the Category list set just above.
    ListPicker picker(f.session, QStringLiteral("FE.Event.Event_Category"), QString());
    // error() is passed as the failure text, so a picker that could not open reports its own
    // reason.
    QVERIFY2(picker.isReady(), qPrintable(picker.error()));
    QCOMPARE(picker.objectName(), "ListD");
    QCOMPARE(picker.windowTitle(), "Category");
    // Letter case does not decide the order.
    QCOMPARE(picker.values(), (QStringList{"Accident", "fatality", "Injury", "near miss"}));
    QVERIFY(picker.prefixBox()->text().isEmpty());
    // The prefix box refuses input past 20 characters.
    QCOMPARE(picker.prefixBox()->maxLength(), 20);
    // No link is passed, so View All stays hidden and the prefix box is shown;
    // linkedListIsNarrowedToItsLink checks the reverse.
    QVERIFY(picker.viewAllButton()->isHidden());
    QVERIFY(!picker.prefixBox()->isHidden());
}

// Each row pairs a prefix with the values left from Cab, Abbot and Abbey. In the "ab" row, Cab
// holds "ab" but not at its start and drops out, so only a match at the beginning counts.
void ListPickerTest::prefixNarrowsTheList_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("ab") << "ab" << QStringList{"Abbey", "Abbot"};
    QTest::newRow("letter case ignored") << "ABB" << QStringList{"Abbey", "Abbot"};
    QTest::newRow("beginning only") << "c" << QStringList{"Cab"};
    QTest::newRow("no match") << "x" << QStringList{};
    // An empty prefix is applied by deleting the selected text, which brings back the whole sorted
    // list.
    QTest::newRow("emptied") << "" << QStringList{"Abbey", "Abbot", "Cab"};
}

void ListPickerTest::prefixNarrowsTheList()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, shown);
    ListsFixture f;
    f.setList(QStringLiteral("Report"), {"Cab", "Abbot", "Abbey"});
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Report"), QString());
    QTest::keyClicks(picker.prefixBox(), QStringLiteral("zz")); // typed, then replaced
    // Zero rows after "zz" shows the list is narrowed as each key is typed; the rows below then
    // show it widens again when that text is replaced.
    QCOMPARE(picker.rowCount(), 0);
    // Selecting all first makes the next keys replace "zz" instead of adding to it, and makes
    // Delete clear the box in the empty row.
    picker.prefixBox()->selectAll();
    if (prefix.isEmpty())
        QTest::keyClick(picker.prefixBox(), Qt::Key_Delete);
    else
        QTest::keyClicks(picker.prefixBox(), prefix);
    QCOMPARE(picker.values(), shown);
}

// auto.dat holds one quoted item. "abbe" matches only Abbey, while "abb" matches both Abbey and
// Abbot, so it must not choose.
void ListPickerTest::autoSelectChoosesASingleMatchAtOnce_data()
{
    QTest::addColumn<QByteArray>("autoDat");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("chosen");
    QTest::newRow("ticked, one match") << QByteArray("\"True\"\n") << "abbe" << true;
    QTest::newRow("ticked, two matches") << QByteArray("\"True\"\n") << "abb" << false;
    QTest::newRow("not ticked") << QByteArray("\"False\"\n") << "abbe" << false;
}

void ListPickerTest::autoSelectChoosesASingleMatchAtOnce()
{
    QFETCH(QByteArray, autoDat);
    QFETCH(QString, prefix);
    QFETCH(bool, chosen);
    ListsFixture f;
    f.writeAutoDat(autoDat);
    f.setList(QStringLiteral("Report"), {"Abbey", "Abbot", "Cab"});
    // A current text of "old" is given so a choice can be told apart from no choice: with no
    // choice, newText has no value at all rather than echoing it.
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Report"), QStringLiteral("old"));
    QTest::keyClicks(picker.prefixBox(), prefix);
    QCOMPARE(picker.newText().has_value(), chosen);
    QCOMPARE(picker.newText() == QStringLiteral("Abbey"), chosen);
    // Without a choice the dialog has not been accepted, so its result stays at QDialog's starting
    // value, Rejected.
    QCOMPARE(picker.result(), chosen ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // Auto Select raises no message in any of the rows.
    QVERIFY(f.messages.shown().empty());
}

void ListPickerTest::autoSelectIsReadFromAutoDat_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: no file
    QTest::addColumn<bool>("ticked");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("True") << QByteArray("\"True\"\n") << true;
    QTest::newRow("False") << QByteArray("\"False\"\n") << false;
    // Only the exact item "True" ticks the box; a lower-case value with a trailing space counts as
    // unticked.
    QTest::newRow("anything else") << QByteArray("\"true \"\n") << false;
}

void ListPickerTest::autoSelectIsReadFromAutoDat()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, ticked);
    ListsFixture f;
    // The file is written only for non-empty contents, so the "missing" row opens a picker with no
    // auto.dat at all.
    if (!contents.isEmpty())
        f.writeAutoDat(contents);
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Type"), QString());
    QCOMPARE(picker.autoSelectBox()->isChecked(), ticked);
}

void ListPickerTest::clickingAutoSelectWritesAutoDat()
{
    ListsFixture f;
    // The file does not exist yet, so the first click has to create it.
    QVERIFY(!QFile::exists(f.autoDatPath()));
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Type"), QString());
    // Each click flips the box and rewrites the file with the new state as its only item.
    picker.autoSelectBox()->click();
    QCOMPARE(f.autoDatItems(), QStringList{"True"});
    picker.autoSelectBox()->click();
    QCOMPARE(f.autoDatItems(), QStringList{"False"});
    // A picker opened next reads what was written.
    picker.autoSelectBox()->click();
    ListPicker next(f.session, QStringLiteral("FE.Risk.Report"), QString());
    QVERIFY(next.autoSelectBox()->isChecked());
}

// Pressing OK with no row selected gives one information message and no new text. This relies on
// the fixture's own list for this key having at least one row.
void ListPickerTest::choosingNeedsARow()
{
    ListsFixture f;
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Type"), QStringLiteral("Fire"));
    picker.ok();
    QCOMPARE(f.messages.shown().size(), size_t(1));
    QCOMPARE(f.lastMessage(), f.said(" - Select item from the List first"));
    QCOMPARE(f.messages.shown().back().title, "Aldmere Manager");
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Information);
    QVERIFY(!picker.newText());
    // The picker stays open for another try.
    picker.selectRow(0);
    picker.ok();
    QCOMPARE(picker.newText(), picker.values().first());
}

// For the Risk Type key a choice replaces the current text outright: choosing Chemical while the
// field holds Fire gives just Chemical, unlike the event category field, which adds to it.
void ListPickerTest::choiceReplacesTheFieldText()
{
    ListsFixture f;
    f.setList(QStringLiteral("TypesData"), {"Chemical", "Fire"});
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Type"), QStringLiteral("Fire"));
    // chooseRow alone is enough to set newText, without a separate ok().
    picker.chooseRow(0);
    QCOMPARE(picker.newText(), QStringLiteral("Chemical"));
}

// The event category field gets ", " and the value added to its end. The rows pin the cut-off on
// the current length: 210 x's plus ", Injury" gives 218 characters and is still taken, while 211
// x's are refused.
void ListPickerTest::eventCategoryAddsToTheField_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("expected");
    // An empty field takes the value alone, with no leading comma.
    QTest::newRow("empty field takes the value") << "" << true << "Injury";
    QTest::newRow("value added after a comma") << "Accident" << true << "Accident, Injury";
    const QString at210(210, QLatin1Char('x'));
    QTest::newRow("210 characters still take one") << at210 << true << at210 + ", Injury";
    QTest::newRow("211 characters are full") << QString(211, QLatin1Char('x')) << false << "";
}

void ListPickerTest::eventCategoryAddsToTheField()
{
    QFETCH(QString, current);
    QFETCH(bool, changed);
    QFETCH(QString, expected);
    ListsFixture f;
    f.setList(QStringLiteral("Category"), {"Injury"});
    ListPicker picker(f.session, QStringLiteral("FE.Event.Event_Category"), current);
    picker.chooseRow(0);
    QCOMPARE(picker.result(), int(QDialog::Accepted)); // closes in every case
    if (changed) {
        QCOMPARE(picker.newText(), expected);
        QVERIFY(f.messages.shown().empty());
    } else {
        // A full field is left unchanged and a message reports that nothing was added.
        QVERIFY(!picker.newText());
        QCOMPARE(f.lastMessage(), f.said(" - Maximum Length of Field Reached - Data Not Added to field"));
    }
}

// Each row gives a Session access level and whether Edit List is offered at it; Add alone is the
// one level without it.
void ListPickerTest::editListFollowsTheLevel_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("offered");
    QTest::newRow("Administrator") << Session::levelAdministrator() << true;
    QTest::newRow("Edit/Add/Delete") << Session::levelEditAddDelete() << true;
    QTest::newRow("Edit/Add") << Session::levelEditAdd() << true;
    QTest::newRow("Add") << Session::levelAdd() << false;
}

void ListPickerTest::editListFollowsTheLevel()
{
    QFETCH(QString, level);
    QFETCH(bool, offered);
    // The fixture's session is opened at the level from the row.
    ListsFixture f(level);
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Type"), QString());
    QCOMPARE(!picker.editButton()->isHidden(), offered);
    // The command itself is refused too, not just its button hidden.
    picker.editList();
    // dialogs.opened counts dialogs run through the fixture: one editor when the level allows it,
    // none when the command is refused.
    QCOMPARE(f.dialogs.opened(), offered ? 1 : 0);
}

// The list set up below is More, Less, Corrosion, More, each stored under the matching entry of
// the links column. Under "Chemical" in types, Corrosion and the first More remain. Under "More"
// in guideWords, More and Corrosion remain.
void ListPickerTest::linkedListIsNarrowedToItsLink_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QStringList>("shown");
    // A value may stand under two links: the link, not the value, decides.
    const QStringList types{"Chemical", "Process", "Chemical", "Process"};
    const QStringList guideWords{"More", "Less", "More", "Less"};
    QTest::newRow("guide words of Chemical") << "Hazard.Guide_Word"
                                             << "Guideword" << types << "Chemical" << QStringList{"Corrosion", "More"};
    QTest::newRow("link letter case ignored") << "Hazard.Guide_Word"
                                              << "Guideword" << types << "chemical" << QStringList{"Corrosion", "More"};
    // An empty link leaves all four values, and the duplicate More appears twice.
    QTest::newRow("guide words of no type")
        << "Hazard.Guide_Word"
        << "Guideword" << types << "" << QStringList{"Corrosion", "Less", "More", "More"};
    QTest::newRow("deviations of More") << "Hazard.Deviation"
                                        << "Deviation" << guideWords << "More" << QStringList{"Corrosion", "More"};
    // "M*" is compared literally, so it matches no stored link and nothing is shown.
    QTest::newRow("a link that looks like a pattern") << "Hazard.Deviation"
                                                      << "Deviation" << guideWords << "M*" << QStringList{};
}

void ListPickerTest::linkedListIsNarrowedToItsLink()
{
    QFETCH(QString, key);
    QFETCH(QString, table);
    QFETCH(QStringList, links);
    QFETCH(QString, link);
    QFETCH(QStringList, shown);
    ListsFixture f;
    f.setList(table, {"More", "Less", "Corrosion", "More"}, links);
    // The fourth argument is the link value that narrows the list.
    ListPicker picker(f.session, key, QString(), link);
    QCOMPARE(picker.values(), shown);
    // A non-empty link narrows the list. Then View All is shown, and the prefix box, its label and
    // Auto Select are hidden. Edit List stays visible either way.
    const bool narrowed = !link.isEmpty();
    QCOMPARE(picker.isShownFiltered(), narrowed);
    QCOMPARE(!picker.viewAllButton()->isHidden(), narrowed);
    QCOMPARE(picker.prefixBox()->isHidden(), narrowed);
    QCOMPARE(picker.prefixLabel()->isHidden(), narrowed);
    QCOMPARE(picker.autoSelectBox()->isHidden(), narrowed);
    QVERIFY(!picker.editButton()->isHidden());
}

// viewAll drops the link: the whole list comes back sorted, View All hides itself, and the prefix
// box returns.
void ListPickerTest::viewAllShowsTheWholeLinkedList()
{
    ListsFixture f;
    f.setList(QStringLiteral("Guideword"), {"More", "Less", "Corrosion"}, {"Process", "Process", "Chemical"});
    ListPicker picker(f.session, QStringLiteral("Hazard.Guide_Word"), QString(), QStringLiteral("Chemical"));
    QCOMPARE(picker.values(), QStringList{"Corrosion"});
    picker.viewAll();
    QCOMPARE(picker.values(), (QStringList{"Corrosion", "Less", "More"}));
    QVERIFY(picker.viewAllButton()->isHidden());
    QVERIFY(!picker.prefixBox()->isHidden());
    // Whole again, the list takes a prefix like any other.
    picker.setPrefix(QStringLiteral("m"));
    QCOMPARE(picker.values(), QStringList{"More"});
}

// Each row names a key, the Section whose entries supply the codes, the field holding each entry's
// description, and the expected title. Two different keys both reach COSHH.
void ListPickerTest::referenceListsShowCodesOfAnotherFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("describing");
    QTest::addColumn<QString>("title");
    QTest::newRow("Risk from the Event details") << "EDetail.Risk_Reference" << int(Section::Risk) << "Risk_Description"
                                                 << "Risk Listing";
    QTest::newRow("COSHH from the Event details")
        << "EDetail.COSHH_Reference" << int(Section::COSHH) << "Substance_Name"
        << "COSHH Listing";
    QTest::newRow("COSHH from the Hazard study") << "Hazard.COSHH_Reference" << int(Section::COSHH) << "Substance_Name"
                                                 << "COSHH Listing";
}

void ListPickerTest::referenceListsShowCodesOfAnotherFile()
{
    QFETCH(QString, key);
    QFETCH(int, section);
    QFETCH(QString, describing);
    QFETCH(QString, title);
    ListsFixture f;
    // sectionInfo gives the file and section. The block below adds two entries there, sets a
    // description on each, and keeps the reference code that addEntry returned for it.
    const SectionInfo &info = sectionInfo(Section(section));
    QStringList codes;
    {
        auto db = f.open(info.file);
        Recordset entries(*db);
        QVERIFY(openEntries(entries, info.section));
        // One description holds double quotes and the other an apostrophe, so the rows check that
        // both come through intact.
        for (const char *text : {"Zinc \"works\"", "Acid's store"}) {
            QString error;
            const AddedEntry added = addEntry(entries, info.section, &error);
            // A negative id means addEntry failed, and its error text becomes the failure message.
            QVERIFY2(added.id >= 0, qPrintable(error));
            entries.setValue(describing, QString::fromUtf8(text));
            QVERIFY(entries.update());
            codes << added.reference;
        }
    }
    ListPicker picker(f.session, key, QString());
    QVERIFY2(picker.isReady(), qPrintable(picker.error()));
    QCOMPARE(picker.windowTitle(), title);
    // Reference lists show two columns, the code and then the description.
    QCOMPARE(picker.listView()->model()->columnCount(), 2);
    // In order of description: the starter entry's is empty.
    const QList<QStringList> rows = picker.rows();
    // Three rows: the starter entry first, then "Acid's store" before "Zinc \"works\"", which
    // reverses the order the entries were added in.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(1), (QStringList{codes.at(1), "Acid's store"}));
    QCOMPARE(rows.at(2), (QStringList{codes.at(0), "Zinc \"works\""}));
    // Reference lists hide Edit List, the prefix box and its label, Auto Select and View All.
    QVERIFY(picker.editButton()->isHidden());
    QVERIFY(picker.prefixBox()->isHidden());
    QVERIFY(picker.prefixLabel()->isHidden());
    QVERIFY(picker.autoSelectBox()->isHidden());
    QVERIFY(picker.viewAllButton()->isHidden());
    picker.chooseRow(2);
    QCOMPARE(picker.newText(), codes.at(0)); // the code, not the description
}

// One key reaches the Risk listing and one the COSHH listing.
void ListPickerTest::referenceColumnsAreReadable_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Risk") << "EDetail.Risk_Reference";
    QTest::newRow("COSHH") << "Hazard.COSHH_Reference";
}

void ListPickerTest::referenceColumnsAreReadable()
{
    QFETCH(QString, key);
    ListsFixture f;
    ListPicker picker(f.session, key, QString());
    QVERIFY2(picker.isReady(), qPrintable(picker.error()));
    // The picker is shown and waited on until exposed, so the header sizes checked below come from
    // a real layout.
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // When ALDMERE_SHOTS is set, a picture of the picker is saved into that directory as
    // ListD-<key>.png; otherwise nothing is saved.
    if (!qEnvironmentVariableIsEmpty("ALDMERE_SHOTS"))
        picker.grab().save(QDir(qEnvironmentVariable("ALDMERE_SHOTS")).filePath("ListD-" + key + ".png"));
    ChoiceListView *view = picker.listView();
    QHeaderView *header = view->header();
    // The code column holds a whole reference (its letter and twelve digits) and its heading, uncut.
    const QString widest = QStringLiteral("R") + QString(12, QLatin1Char('8'));
    const QString heading = view->model()->headerData(0, Qt::Horizontal).toString();
    // The code column must fit the widest reference text plus 8 more pixels; on failure the actual
    // section size is printed.
    QVERIFY2(header->sectionSize(0) >= view->fontMetrics().horizontalAdvance(widest) + 8,
             qPrintable(QString::number(header->sectionSize(0))));
    // The column must also be at least the header's own size hint, so the heading fits as well.
    QVERIFY(header->sectionSize(0) >= header->sectionSizeHint(0));
    QVERIFY(!heading.isEmpty());
    // The first cell is exactly as wide as its header section, so the view does not clip the
    // column.
    QCOMPARE(view->visualRect(view->model()->index(0, 0)).width(), header->sectionSize(0));
    // The description column is shown, with room for a readable part of the text.
    QVERIFY(header->sectionSize(1) >= view->fontMetrics().averageCharWidth() * 30);
    // The whole picker must stay within 1366 pixels wide.
    QVERIFY(picker.width() <= 1366);
}

void ListPickerTest::patternCharactersInAPrefixAreThemselves_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("shown");
    // Each prefix is also a pattern that would match the other values.
    QTest::newRow("quote") << "O'B" << QStringList{"O'Brien"};
    QTest::newRow("double quote") << "\"q" << QStringList{"\"quoted\""};
    QTest::newRow("star") << "*" << QStringList{"*star"};
    QTest::newRow("question mark") << "?" << QStringList{"?query"};
    QTest::newRow("hash") << "#1" << QStringList{"#1 item"};
    QTest::newRow("bracket") << "[a" << QStringList{"[a] list"};
    QTest::newRow("percent") << "50%" << QStringList{"50% off"};
    QTest::newRow("underscore") << "a_" << QStringList{"a_b"};
    QTest::newRow("all of them") << "O'\"*?#[%_" << QStringList{"O'\"*?#[%_ mix"};
}

void ListPickerTest::patternCharactersInAPrefixAreThemselves()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, shown);
    ListsFixture f;
    // The values come in near-twins, such as O'Brien and OBrien, 50% off and 500 off, or a_b, axb
    // and ab. A prefix read as a pattern would also show a twin, so exactly one row shows that it
    // was matched literally.
    f.setList(QStringLiteral("Report"),
              {"O'Brien", "OBrien", "\"quoted\"", "quoted", "*star", "star", "?query", "query", "#1 item", "11 item",
               "[a] list", "a list", "50% off", "500 off", "a_b", "axb", "ab", "O'\"*?#[%_ mix"});
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Report"), QString());
    // setPrefix applies the text directly, without typing it.
    picker.setPrefix(prefix);
    // isReady is checked after the prefix is applied, so a prefix that broke reading the list
    // fails here with its error.
    QVERIFY2(picker.isReady(), qPrintable(picker.error()));
    QCOMPARE(picker.values(), shown);
    // Choosing the single row gives back the value unchanged, special characters included.
    picker.chooseRow(0);
    QCOMPARE(picker.newText(), shown.first());
}

// With the prefix "a" applied, the editor sees only Annex and Attic. After it adds Archive and
// Yard and closes, the picker reads the list again.
void ListPickerTest::editListRereadsTheFilteredList()
{
    ListsFixture f;
    f.setList(QStringLiteral("Location_Area"), {"Annex", "Attic", "Basement"});
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Location_Area"), QString());
    picker.setPrefix(QStringLiteral("a"));
    QStringList editorSaw;
    QString editorTitle;
    // dialogs.then queues a step that runs in place of the modal editor; onView hands it the
    // ListEditor, and the step's return value is taken as the dialog's result.
    f.dialogs.then(onView<ListEditor>([&](ListEditor &editor) {
        editorTitle = editor.windowTitle();
        // The loop reads the data box from the first entry onwards until it has as many texts as
        // the editor has rows, so each row is read once.
        for (editor.firstEntry(); editorSaw.size() < editor.rowCount(); editor.nextEntry())
            editorSaw << editor.dataBox()->text();
        editor.addEntry();
        editor.dataBox()->setText(QStringLiteral("Archive"));
        editor.addEntry();
        editor.dataBox()->setText(QStringLiteral("Yard"));
        editor.closeEditor();
        return int(QDialog::Accepted);
    }));
    picker.editList();
    // allStepsUsed confirms that the queued editor step really ran.
    QVERIFY(f.dialogs.allStepsUsed());
    QCOMPARE(editorTitle, "Location / Area Data List Editor");
    QCOMPARE(editorSaw, (QStringList{"Annex", "Attic"}));
    // Read again with the prefix still in force; both new values are in the whole list.
    QCOMPARE(picker.values(), (QStringList{"Annex", "Archive", "Attic"}));
    // Yard is stored even though it is not shown, because it does not begin with "a".
    QCOMPARE(f.stored(QStringLiteral("Location_Area")), (QStringList{"Annex", "Archive", "Attic", "Basement", "Yard"}));
}

// pickValue builds the picker and runs it through the fixture's dialogs. It returns the chosen
// text when the picker is accepted, and no value when it is closed. It also records the caller's
// key in the session.
void ListPickerTest::pickValueRunsThePickerModally()
{
    ListsFixture f;
    f.setList(QStringLiteral("Period"), {"12 Months", "6 Months"});
    // The step picks the second row, presses OK, and returns the picker's result as the dialog's
    // exit code.
    f.dialogs.then(onView<ListPicker>([](ListPicker &picker) {
        picker.selectRow(1);
        picker.ok();
        return picker.result();
    }));
    const auto chosen = pickValue(f.session, QStringLiteral("FE.Human.Assessed_Period"), QStringLiteral("x"), nullptr);
    QCOMPARE(chosen, QStringLiteral("6 Months"));
    QCOMPARE(f.session.listCallerKey, "FE.Human.Assessed_Period");

    // Closing without a choice gives no value and shows no message.
    f.dialogs.then(onView<ListPicker>([](ListPicker &picker) {
        picker.closeList();
        return picker.result();
    }));
    QVERIFY(!pickValue(f.session, QStringLiteral("FE.Human.Assessed_Period"), QStringLiteral("x"), nullptr));
    QVERIFY(f.messages.shown().empty());
}

// With the data file gone, pickValue opens no dialog and shows one critical message that names the
// file.
void ListPickerTest::missingDataFileIsReported()
{
    ListsFixture f;
    // QFile::remove returns true only if the file existed and was removed, so this also confirms
    // the fixture created it.
    QVERIFY(QFile::remove(DataDirectory(f.session.dataDirectory).find(DbFile::Data)));
    QVERIFY(!pickValue(f.session, QStringLiteral("FE.Risk.Type"), QString(), nullptr));
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(f.messages.shown().size(), size_t(1));
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Critical);
    QVERIFY(f.lastMessage().contains(QLatin1String("Data.MDB")));
}

// A key that no list is tied to falls back to the Status list, titled "Data List".
void ListPickerTest::unknownKeyShowsTheStatusList()
{
    ListsFixture f;
    f.setList(QStringLiteral("Status"), {"Open", "Closed"});
    ListPicker picker(f.session, QStringLiteral("Somewhere.Else"), QString());
    QCOMPARE(picker.windowTitle(), "Data List");
    QCOMPARE(picker.values(), (QStringList{"Closed", "Open"}));
}

// Checks a plain, a reference and a linked picker for controls without a name, printing any it
// finds. It also checks the prefix box's accessible name and the tooltips of the buttons.
void ListPickerTest::everyControlIsNamed()
{
    ListsFixture f;
    for (const char *key : {"FE.Risk.Type", "EDetail.Risk_Reference", "Hazard.Guide_Word"}) {
        // "Chemical" is passed as the link for all three keys.
        ListPicker picker(f.session, QLatin1String(key), QString(), QStringLiteral("Chemical"));
        const QStringList unnamed = unnamedControls(picker);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QCOMPARE(picker.prefixBox()->accessibleName(), "or Limit List to Items beginning With  :-");
        QCOMPARE(picker.okButton()->toolTip(), "Transfer the selected item");
        QCOMPARE(picker.editButton()->toolTip(), "Edit current list");
        QCOMPARE(picker.closeButton()->toolTip(), "Close the data list window");
    }
}

// Returns a new ListPickerTest on the heap; since the class is declared only in this file, this
// function is how code outside it gets an instance.
QObject *newListPickerTest()
{
    return new ListPickerTest;
}

#include "tst_listpicker.moc"
