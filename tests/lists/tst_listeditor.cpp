// The list editor: limits, linked lists, moving, writing, adding and deleting.

#include "activewindow.h"
#include "choicelistview.h"
#include "limitedtextedit.h"
#include "linklist.h"
#include "listcalls.h"
#include "listeditor.h"
#include "listpicker.h"
#include "listquery.h"
#include "listsfixture.h"
#include "testclasses.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// An editor as the picker opens it on the whole list of a caller key.
struct EditorRig {
    // Declared before the editor, so it is built first and destroyed last; the editor is given *db
    // and must not outlive it.
    std::unique_ptr<Database> db;
    std::unique_ptr<ListEditor> editor;

    // shownWhere narrows the picker's query as a filtered picker would; the empty default shows
    // the whole list.
    EditorRig(ListsFixture &f, const QString &key, const Criteria &shownWhere = {}) : db(f.open(DbFile::Data))
    {
        const ListCall call = ListCalls::find(key);
        editor = std::make_unique<ListEditor>(f.session, *db, call, ListQuery::pickList(call.table, shownWhere));
    }
    // Lets a test call the editor's members directly on the rig.
    ListEditor *operator->() const { return editor.get(); }
};

} // namespace

class ListEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void dataBoxTakesTheCallersLimit_data();
    void dataBoxTakesTheCallersLimit();
    void longerStoredValueIsShownButCannotGrow();
    void linkedListsAreLabelledAndEditedWhole_data();
    void linkedListsAreLabelledAndEditedWhole();
    void linkButtonFillsTheDescription_data();
    void linkButtonFillsTheDescription();
    void movingPastTheEndsSaysSo();
    void editsAreWrittenWhenTheRowChangesOrTheEditorCloses_data();
    void editsAreWrittenWhenTheRowChangesOrTheEditorCloses();
    void addedRowIsWrittenAtOnce();
    void menuKeysWorkInTheDataBox();
    void addingStopsAtTheMaximum_data();
    void addingStopsAtTheMaximum();
    void deletingFollowsTheLevelAndAsks_data();
    void deletingFollowsTheLevelAndAsks();
    void valuesWithQuotesAndPatternCharactersAreKeptAsTyped();
    void everyControlIsNamed();
};

void ListEditorTest::dataBoxTakesTheCallersLimit_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("limit");
    QTest::newRow("report") << "FE.Risk.Report"
                            << "Report Data List Editor" << 80;
    QTest::newRow("main window location") << "FE.Risk.Location_Area"
                                          << "Location / Area Data List Editor" << 30;
    QTest::newRow("event details location") << "EDetail.Location"
                                            << "Location Data List Editor" << 40;
    QTest::newRow("period") << "FE.Human.Assessed_Period"
                            << "Assess Period Data List Editor" << 10;
}

void ListEditorTest::dataBoxTakesTheCallersLimit()
{
    QFETCH(QString, key);
    QFETCH(QString, title);
    QFETCH(int, limit);
    ListsFixture f;
    EditorRig editor(f, key);
    QCOMPARE(editor->objectName(), "EDITOR");
    // The title is the call's title with " Editor" added, for example "Report Data List" becomes
    // "Report Data List Editor".
    QCOMPARE(editor->windowTitle(), title);
    QCOMPARE(editor->limitNote()->text(), QString::number(limit) + " (Maximum Characters Allowed)");
    editor->addEntry();
    // Of the 120 characters typed, only the caller's limit is kept, for example 40 for
    // EDetail.Location.
    QTest::keyClicks(editor->dataBox(), QString(120, QLatin1Char('x')));
    QCOMPARE(editor->dataBox()->text(), QString(limit, QLatin1Char('x')));
}

void ListEditorTest::longerStoredValueIsShownButCannotGrow()
{
    ListsFixture f;
    const QString wide(35, QLatin1Char('w'));
    {
        // The Event details view allows 40 characters.
        EditorRig editor(f, QStringLiteral("EDetail.Location"));
        editor->addEntry();
        // 35 characters fit the 40 allowed here, and closing the editor writes them.
        QTest::keyClicks(editor->dataBox(), wide);
        editor->closeEditor();
    }
    QVERIFY(f.stored(QStringLiteral("Location_Area")).contains(wide));

    // The main window allows 30: the value is shown whole and never grows.
    EditorRig editor(f, QStringLiteral("FE.Risk.Location_Area"), Criteria::equals(QStringLiteral("Data"), wide));
    QCOMPARE(editor->rowCount(), 1);
    QCOMPARE(editor->dataBox()->text(), wide);
    editor->dataBox()->end(false);
    // At 35 characters, above the 30 allowed, typing adds nothing.
    QTest::keyClicks(editor->dataBox(), QStringLiteral("y"));
    QCOMPARE(editor->dataBox()->text(), wide);
    QTest::keyClick(editor->dataBox(), Qt::Key_Backspace);
    QTest::keyClicks(editor->dataBox(), QStringLiteral("yy"));
    // After Backspace the text is 34 characters; typing "yy" still adds nothing, so an over-long
    // value may shrink but never grow.
    QCOMPARE(editor->dataBox()->text(), QString(34, QLatin1Char('w')));
    editor->closeEditor();
    QVERIFY(f.stored(QStringLiteral("Location_Area")).contains(QString(34, QLatin1Char('w'))));
}

void ListEditorTest::linkedListsAreLabelledAndEditedWhole_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("linked");
    QTest::newRow("guide words") << "Hazard.Guide_Word"
                                 << "Link to Type/Category of Risk" << true;
    QTest::newRow("deviations") << "Hazard.Deviation"
                                << "Link to Guideword" << true;
    QTest::newRow("any other list") << "FE.Risk.Type"
                                    << "Description / Notes for Entry" << false;
}

void ListEditorTest::linkedListsAreLabelledAndEditedWhole()
{
    QFETCH(QString, key);
    QFETCH(QString, label);
    QFETCH(bool, linked);
    ListsFixture f;
    const QString table = ListCalls::find(key).table;
    // Two of the three rows have the description Chemical, so the filter below matches two of
    // them.
    f.setList(table, {"More", "Less", "Corrosion"}, {"Chemical", "Process", "Chemical"});
    // The picker may be narrowed to a link; the editor of a linked list is not.
    EditorRig editor(f, key, Criteria::equals(QStringLiteral("Description"), QStringLiteral("Chemical")));
    QCOMPARE(editor->descriptionLabel()->text(), label);
    QCOMPARE(editor->descriptionBox()->accessibleName(), label);
    QCOMPARE(!editor->linkButton()->isHidden(), linked);
    // A linked list ignores the narrowing and shows all 3 rows, while the plain list shows the 2
    // that match. The description box allows 250 characters in every case.
    QCOMPARE(editor->rowCount(), linked ? 3 : 2);
    QCOMPARE(editor->descriptionBox()->maxLength(), 250);
}

void ListEditorTest::linkButtonFillsTheDescription_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("offered");
    QTest::newRow("guide words link to types") << "Hazard.Guide_Word"
                                               << "TypesData";
    QTest::newRow("deviations link to guide words") << "Hazard.Deviation"
                                                    << "Guideword";
}

void ListEditorTest::linkButtonFillsTheDescription()
{
    QFETCH(QString, key);
    QFETCH(QString, offered);
    ListsFixture f;
    const QString table = ListCalls::find(key).table;
    f.setList(table, {"Alpha"}, {""});
    const QStringList links = f.stored(offered);
    // Needs more than two link values so that row 2 exists.
    QVERIFY(links.size() > 2);
    EditorRig editor(f, key);
    QStringList shown;
    QString title;
    f.dialogs.then(onView<LinkList>([&](LinkList &list) {
        title = list.windowTitle();
        shown = list.listView()->values();
        // Ok with nothing chosen shows a message and leaves the list open; choosing row 2 then
        // closes it with the third value.
        list.ok(); // nothing selected yet
        list.chooseRow(2);
        return list.result();
    }));
    editor->linkButton()->click();
    QCOMPARE(title, "Possible Links");
    QCOMPARE(shown, links);
    QCOMPARE(f.lastMessage(), f.said(" - Select item from the List first"));
    QCOMPARE(editor->descriptionBox()->text(), links.at(2));
    editor->closeEditor();
    // Closing the editor writes the chosen link as the row's description.
    QCOMPARE(f.stored(table, Criteria::equals(QStringLiteral("Description"), links.at(2))), QStringList{"Alpha"});
}

void ListEditorTest::movingPastTheEndsSaysSo()
{
    ListsFixture f;
    f.setList(QStringLiteral("Shift"), {"Night", "Day", "Late"});
    EditorRig editor(f, QStringLiteral("EInjury.Shift"));
    // Rows are ordered by value (Day, Late, Night), so the editor opens on Day.
    QCOMPARE(editor->dataBox()->text(), "Day");
    editor->nextEntry();
    QCOMPARE(editor->dataBox()->text(), "Late");
    QVERIFY(f.messages.shown().empty());

    editor->lastEntry();
    // Next from the last row stays on Night and shows an information message; Previous from the
    // first row stays on Day. Moving still works after either message.
    editor->nextEntry();
    QCOMPARE(editor->dataBox()->text(), "Night");
    QCOMPARE(f.lastMessage(), f.said(" - No Further Entries"));
    QCOMPARE(f.messages.shown().back().title, "Info");
    QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Information);

    editor->firstEntry();
    editor->previousEntry();
    QCOMPARE(editor->dataBox()->text(), "Day");
    QCOMPARE(f.lastMessage(), f.said(" - No Previous Entries"));
    QCOMPARE(f.messages.shown().back().title, "Info");
    editor->nextEntry();
    QCOMPARE(editor->dataBox()->text(), "Late");
}

void ListEditorTest::editsAreWrittenWhenTheRowChangesOrTheEditorCloses_data()
{
    QTest::addColumn<bool>("byWindow");
    QTest::newRow("closed by the command") << false;
    QTest::newRow("closed by the window") << true;
}

void ListEditorTest::editsAreWrittenWhenTheRowChangesOrTheEditorCloses()
{
    QFETCH(bool, byWindow);
    ListsFixture f;
    f.setList(QStringLiteral("Region"), {"North", "South"});
    EditorRig editor(f, QStringLiteral("EDetail.Region"));
    editor->dataBox()->setText(QStringLiteral("North East"));
    editor->descriptionBox()->setText(QStringLiteral("was North"));
    // Moving to another row writes the edited value and description; the stored list stays sorted
    // by value.
    editor->nextEntry();
    QCOMPARE(f.stored(QStringLiteral("Region")), (QStringList{"North East", "South"}));
    QCOMPARE(f.stored(QStringLiteral("Region"), Criteria::equals(QStringLiteral("Description"), "was North")),
             QStringList{"North East"});

    editor->dataBox()->setText(QStringLiteral("South West"));
    // reject stands for closing the window. It writes the pending edit just as the close command
    // does.
    if (byWindow)
        editor->reject();
    else
        editor->closeEditor();
    QCOMPARE(f.stored(QStringLiteral("Region")), (QStringList{"North East", "South West"}));
}

void ListEditorTest::addedRowIsWrittenAtOnce()
{
    ListsFixture f;
    f.setList(QStringLiteral("Building"), {"Main"});
    EditorRig editor(f, QStringLiteral("EDetail.Building"));
    editor->addEntry();
    QCOMPARE(editor->rowCount(), 2);
    // The new row starts empty and ready for typing.
    QVERIFY(editor->dataBox()->text().isEmpty());
    QVERIFY(editor->dataBox()->isEnabled());
    editor->closeEditor();
    // Left empty, it is still a row of the list, marked as added.
    QCOMPARE(f.stored(QStringLiteral("Building")), (QStringList{"", "Main"}));
    QCOMPARE(f.ostrelOf(QStringLiteral("Building"), QString()), "Add");
}

void ListEditorTest::menuKeysWorkInTheDataBox()
{
    ListsFixture f;
    f.setList(QStringLiteral("Building"), {"Main"});
    EditorRig editor(f, QStringLiteral("EDetail.Building"));
    QLineEdit *data = editor->dataBox();
    // The data box must have focus in the active window for the shortcut keys to reach it.
    QVERIFY(focusInActiveWindow(data));
    QTest::keyClick(data, Qt::Key_A, Qt::ControlModifier); // adds a row, rather than selecting the text
    QCOMPARE(editor->rowCount(), 2);
    QCOMPARE(data->text(), "");
    // Keys go to whatever has focus after the add, not to the data box pointer held above.
    QTest::keyClicks(QApplication::focusWidget(), "Annex");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier); // closes and writes
    QVERIFY(!editor->isVisible());
    QCOMPARE(f.stored(QStringLiteral("Building")), (QStringList{"Annex", "Main"}));
}

void ListEditorTest::addingStopsAtTheMaximum_data()
{
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("prefix"); // the picker's filter when the editor opened
    QTest::addColumn<bool>("added");
    // The limit is 3000 rows: with 2999 held, one more is added; with 3000, the add is refused
    // with a message.
    QTest::newRow("one below") << 2999 << "" << true;
    QTest::newRow("at the maximum") << 3000 << "" << false;
    // The prefix matches no value, yet the refusal still counts every row of the table.
    QTest::newRow("filtered, the whole list counts") << 3000 << "zzz" << false;
}

void ListEditorTest::addingStopsAtTheMaximum()
{
    QFETCH(int, held);
    QFETCH(QString, prefix);
    QFETCH(bool, added);
    ListsFixture f;
    QStringList values;
    for (int i = 0; i < held; ++i)
        values << QStringLiteral("Course %1").arg(i, 4, 10, QLatin1Char('0'));
    f.setList(QStringLiteral("Training_Course"), values);
    const Criteria shown =
        prefix.isEmpty() ? Criteria() : Criteria::like(QStringLiteral("Data"), JetPattern::startsWith(prefix));
    EditorRig editor(f, QStringLiteral("Training.Training_Course_Title"), shown);
    editor->addEntry();
    QCOMPARE(f.stored(QStringLiteral("Training_Course")).size(), added ? held + 1 : held);
    if (added) {
        QVERIFY(f.messages.shown().empty());
    } else {
        QCOMPARE(f.lastMessage(), f.said(" - Maximum Number of Entries of 3000 Reached"));
        QCOMPARE(f.messages.shown().back().title, "Aldmere Manager");
    }
}

void ListEditorTest::deletingFollowsTheLevelAndAsks_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("left");
    const QStringList three{"Alder", "Birch", "Cedar"};
    const QString ask = QStringLiteral(" Ann - Delete Current Record");
    // Each row gives a level, the seeded values, the answer to the question, the messages the test
    // expects, and the values left afterwards.
    QTest::newRow("Edit/Add may not") << Session::levelEditAdd() << three << true
                                      << QStringList{" Ann - Your password does not allow deletions"} << three;
    QTest::newRow("Edit/Add/Delete, OK") << Session::levelEditAddDelete() << three << true << QStringList{ask}
                                         << QStringList{"Alder", "Cedar"};
    QTest::newRow("Administrator, Cancel")
        << Session::levelAdministrator() << three << false << QStringList{ask} << three;
    // A list with a single row refuses the delete and never asks.
    QTest::newRow("last row") << Session::levelAdministrator() << QStringList{"Birch"} << true
                              << QStringList{" Ann - Last entry cannot be deleted - change details"}
                              << QStringList{"Birch"};
}

void ListEditorTest::deletingFollowsTheLevelAndAsks()
{
    QFETCH(QString, level);
    QFETCH(QStringList, values);
    QFETCH(bool, confirm);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, left);
    ListsFixture f(level);
    f.setList(QStringLiteral("Nature"), values);
    EditorRig editor(f, QStringLiteral("EInjury.Nature"));
    if (values.size() > 1)
        editor->nextEntry();
    f.messages.answerNext(confirm ? Messenger::Answer::Ok : Messenger::Answer::Cancel);
    editor->deleteEntry();
    QCOMPARE(f.messages.texts(), messages);
    if (messages.first().endsWith(QLatin1String("Delete Current Record"))) {
        QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
        QCOMPARE(f.messages.shown().back().buttons, Messenger::Buttons::OkCancel);
    }
    QCOMPARE(f.stored(QStringLiteral("Nature")), left);
    // A deletion moves to the first row; otherwise the row stays current.
    QCOMPARE(editor->dataBox()->text(), left.size() < values.size() ? left.first() : values.value(1, values.first()));
}

void ListEditorTest::valuesWithQuotesAndPatternCharactersAreKeptAsTyped()
{
    ListsFixture f;
    const QString odd = QStringLiteral("O'Brien \"50%\" *?#[_");
    // Each seeded value differs from odd only in its quotes or pattern characters, so the picker's
    // prefix below must match odd alone.
    f.setList(QStringLiteral("Report"), {"O'Brien 50", "OBrien \"50%\" x"});
    {
        EditorRig editor(f, QStringLiteral("FE.Risk.Report"));
        editor->addEntry();
        QTest::keyClicks(editor->dataBox(), odd);
        editor->closeEditor();
    }
    QVERIFY(f.stored(QStringLiteral("Report")).contains(odd));
    ListPicker picker(f.session, QStringLiteral("FE.Risk.Report"), QString());
    // The prefix holds both an apostrophe and a double quote, so it must be taken as literal text.
    picker.setPrefix(QStringLiteral("O'Brien \"5"));
    QCOMPARE(picker.values(), QStringList{odd});
}

void ListEditorTest::everyControlIsNamed()
{
    ListsFixture f;
    // Covers a plain list and a linked one; unnamedControls lists any control that has no name.
    for (const char *key : {"FE.Risk.Type", "Hazard.Deviation"}) {
        EditorRig editor(f, QLatin1String(key));
        const QStringList unnamed = unnamedControls(*editor.editor);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QCOMPARE(editor->dataBox()->accessibleName(), "Data");
    }
    QStringList buttons;
    EditorRig editor(f, QStringLiteral("FE.Risk.Type"));
    const QList<QToolButton *> all = editor->findChildren<QToolButton *>();
    for (QToolButton *b : all) {
        // The link button and Qt's own qt_-named buttons are left out; the remaining buttons must
        // have these accessible names, in this order.
        if (b != editor->linkButton() && !b->objectName().startsWith(QLatin1String("qt_")))
            buttons << b->accessibleName();
    }
    QCOMPARE(buttons, (QStringList{"Close", "Add a Entry", "First Entry", "Previous Entry", "Next Entry", "Last Entry",
                                   "Delete Entry"}));
}

ALDMERE_TEST_CLASS(ListEditorTest);

#include "tst_listeditor.moc"
