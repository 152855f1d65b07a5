// The action list: by-date order, New, Edit and Delete, on either file.

#include "actionlist.h"
#include "actionsfixture.h"
#include "testclasses.h"

#include <QTreeWidget>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// A step that fills a new action and saves it through the menu item.
ScriptedDialogHost::Step saveNew(const QString &title, const QDate &byDate)
{
    // Captures title and byDate by value because the step runs later, when the list opens its
    // editor. It returns the editor's result, the code the dialog closes with.
    return onView<ActionEditor>([title, byDate](ActionEditor &editor) {
        fillRequired(editor, title, byDate);
        // save() is the menu-item path, which never asks about a Closed status.
        editor.save();
        return editor.result();
    });
}

} // namespace

class ActionListTest : public QObject
{
    Q_OBJECT

private slots:
    void listsTheEntrysActionsByDate();
    void newActionIsListedInOrder();
    void editChangesTheSelectedAction();
    void doubleClickEdits();
    void editAndDeleteNeedASelection_data();
    void editAndDeleteNeedASelection();
    void deleteNeedsRightsAndConfirmation_data();
    void deleteNeedsRightsAndConfirmation();
    void eventListSavesIntoTheEventFile();
    void titleWithQuoteAndPatternIsPlainText();
};

void ActionListTest::listsTheEntrysActionsByDate()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    const qint64 late = ActionsFixture::addAction(*f.risk, id, "Late", QDate(1997, 1, 5));
    const qint64 undated = ActionsFixture::addAction(*f.risk, id, "Undated");
    const qint64 early = ActionsFixture::addAction(*f.risk, id, "Early", QDate(1996, 12, 1));
    // The entry's three actions, one of them undated, and a dated action of another entry that
    // must not be listed.
    ActionsFixture::addAction(*f.risk, id + 1, "Other entry", QDate(1990, 1, 1));
    ActionList list(f.session);
    QVERIFY(list.setEntry(*f.risk, id));
    // The undated action sorts first, then the others by by-date, earliest first; the other
    // entry's action is left out though its date is earliest.
    QCOMPARE(list.references(), QStringList({QString::number(undated), QString::number(early), QString::number(late)}));
    // Columns are by-date, completed date, reference (ID1) and title; with no completion date the
    // second column is empty.
    QCOMPARE(list.row(2), QStringList({"05,Jan,1997", "", QString::number(late), "Late"}));
    // setEntry leaves no row selected.
    QCOMPARE(list.selectedReference(), QString());
    QCOMPARE(ActionList::headingLine(), "By Date              Completed Date     Action Ref     Action Title");
}

void ActionListTest::newActionIsListedInOrder()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    ActionsFixture::addAction(*f.risk, id, "Late", QDate(1997, 1, 5));
    ActionList list(f.session);
    list.setEntry(*f.risk, id);
    f.dialogs.then(saveNew("Early", QDate(1996, 12, 1)));
    // newAction runs the queued saveNew step; Early, dated before Late, goes to row 0, and the
    // list's working set now holds both.
    list.newAction();
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.row(0).at(3), "Early");
    QCOMPARE(list.workingSet()->count(), 2);
    // An abandoned editor adds nothing.
    f.dialogs.then(onView<ActionEditor>([](ActionEditor &editor) {
        editor.cancel();
        return editor.result();
    }));
    list.newAction();
    QCOMPARE(list.rowCount(), 2);
}

void ActionListTest::editChangesTheSelectedAction()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    ActionsFixture::addAction(*f.risk, id, "First", QDate(1996, 1, 1));
    const qint64 second = ActionsFixture::addAction(*f.risk, id, "Second", QDate(1997, 1, 1));
    ActionList list(f.session);
    list.setEntry(*f.risk, id);
    // Row 1 is Second, since rows run in by-date order.
    list.selectRow(1);
    QString loaded;
    f.dialogs.then(onView<ActionEditor>([&](ActionEditor &editor) {
        loaded = editor.text("Action_Title");
        fillRequired(editor, "Second, changed", QDate(1995, 6, 1));
        editor.updateButton();
        return editor.result();
    }));
    list.editAction();
    QCOMPARE(loaded, "Second");
    QCOMPARE(ActionsFixture::actionCount(*f.risk, id), 2);
    // The new by-date, in 1995, moves Second to row 0 with its reference unchanged, and the entry
    // still has two actions.
    QCOMPARE(list.row(0), QStringList({"01,Jun,1995", "", QString::number(second), "Second, changed"}));
}

void ActionListTest::doubleClickEdits()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    ActionsFixture::addAction(*f.risk, id, "Only");
    ActionList list(f.session);
    list.setEntry(*f.risk, id);
    list.selectRow(0);
    // Emitting the tree's own signal acts as a double click; one opened dialog shows that an edit
    // began.
    emit list.listView()->itemDoubleClicked(list.listView()->topLevelItem(0), 0);
    QCOMPARE(f.dialogs.opened(), 1);
}

void ActionListTest::editAndDeleteNeedASelection_data()
{
    QTest::addColumn<bool>("remove");
    QTest::newRow("edit") << false;
    QTest::newRow("delete") << true;
}

void ActionListTest::editAndDeleteNeedASelection()
{
    QFETCH(bool, remove);
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    ActionsFixture::addAction(*f.risk, id, "Only");
    ActionList list(f.session);
    list.setEntry(*f.risk, id);
    // With no row selected, both refuse with the same message, open no dialog and delete nothing.
    remove ? list.deleteAction() : list.editAction();
    QCOMPARE(f.messages.texts(), QStringList({f.said(" - Select item from the list first")}));
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(ActionsFixture::actionCount(*f.risk, id), 1);
}

void ActionListTest::deleteNeedsRightsAndConfirmation_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<Messenger::Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("left");
    const QString confirm = " - Delete selected item from the Action List";
    const QString refused = " - Your password does not allow deletions";
    // Only the Administrator and Edit/Add/Delete levels may delete, and only after OK. The other
    // levels get just the refusal, with no confirmation, since the texts must be that single
    // message. left counts the two actions that remain.
    QTest::newRow("administrator, ok") << Session::levelAdministrator() << Messenger::Answer::Ok << confirm << 1;
    QTest::newRow("edit/add/delete, ok") << Session::levelEditAddDelete() << Messenger::Answer::Ok << confirm << 1;
    QTest::newRow("cancelled") << Session::levelAdministrator() << Messenger::Answer::Cancel << confirm << 2;
    QTest::newRow("edit/add") << Session::levelEditAdd() << Messenger::Answer::Ok << refused << 2;
    QTest::newRow("add") << Session::levelAdd() << Messenger::Answer::Ok << refused << 2;
}

void ActionListTest::deleteNeedsRightsAndConfirmation()
{
    QFETCH(QString, level);
    QFETCH(Messenger::Answer, answer);
    QFETCH(QString, message);
    QFETCH(int, left);
    // The fixture's session is built at the row's access level.
    ActionsFixture f(level);
    const qint64 id = f.entryId(Section::Risk);
    const qint64 kept = ActionsFixture::addAction(*f.risk, id, "Kept", QDate(1996, 1, 1));
    ActionsFixture::addAction(*f.risk, id, "Doomed", QDate(1997, 1, 1));
    ActionList list(f.session);
    list.setEntry(*f.risk, id);
    // Row 1 is Doomed, dated after Kept.
    list.selectRow(1);
    f.messages.answerNext(answer);
    list.deleteAction();
    QCOMPARE(f.messages.texts(), QStringList({f.said(message)}));
    QCOMPARE(ActionsFixture::actionCount(*f.risk, id), left);
    QCOMPARE(list.rowCount(), left);
    // Kept is first in every row, since Doomed is the only action that can be removed.
    QCOMPARE(list.references().first(), QString::number(kept));
    if (message.contains("Delete selected")) {
        QCOMPARE(f.messages.shown().front().icon, Messenger::Icon::Question);
        QCOMPARE(f.messages.shown().front().buttons, Messenger::Buttons::OkCancel);
    }
}

void ActionListTest::eventListSavesIntoTheEventFile()
{
    ActionsFixture f;
    const qint64 riskId = f.entryId(Section::Risk);
    const qint64 eventId = f.entryId(Section::Event);
    ActionList riskList(f.session);
    riskList.setEntry(*f.risk, riskId);
    f.dialogs.then(saveNew("Risk action", QDate(1997, 1, 5)));
    riskList.newAction();

    // Both lists share one session, yet each saves into the file its entry came from.
    ActionList eventList(f.session);
    eventList.setEntry(*f.event, eventId);
    f.dialogs.then(saveNew("Event action", QDate(1997, 1, 5)));
    eventList.newAction();
    eventList.selectRow(0);
    f.dialogs.then(onView<ActionEditor>([](ActionEditor &editor) {
        editor.setText("Action_Title", "Event action, edited");
        editor.save();
        return editor.result();
    }));
    // The second event step edits the saved action through save(); the checks below show it
    // changed that row, did not add one, and left the risk list alone.
    eventList.editAction();

    QCOMPARE(ActionsFixture::actionCount(*f.risk, riskId), 1);
    QCOMPARE(ActionsFixture::actionCount(*f.event, eventId), 1);
    QCOMPARE(eventList.row(0).at(3), "Event action, edited");
    QCOMPARE(eventList.workingSet()->count(), 1);
    QCOMPARE(riskList.row(0).at(3), "Risk action");
}

void ActionListTest::titleWithQuoteAndPatternIsPlainText()
{
    ActionsFixture f;
    const qint64 id = f.entryId(Section::Risk);
    ActionList list(f.session);
    list.setEntry(*f.risk, id);
    // A quote, square brackets, an asterisk, a percent sign and a question mark, all of which SQL
    // quoting or wildcard patterns treat specially; the title must come back unchanged in the list
    // and in the summary.
    const QString title = "O'Neil's [guard] * 100% ?";
    f.dialogs.then(saveNew(title, QDate(1997, 1, 5)));
    list.newAction();
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.row(0).at(3), title);
    // The new action's ID1 is the list's only reference.
    const qint64 id1 = list.references().first().toLongLong();
    QCOMPARE(ActionsFixture::storedAction(*f.risk, id1, "RefNo_Date_Action_Title"),
             QStringLiteral("05,Jan,1997 - %1 - %2 - ").arg(id1).arg(title));
}

ALDMERE_TEST_CLASS(ActionListTest);

#include "tst_actionlist.moc"
