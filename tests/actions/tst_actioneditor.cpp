// The action editor: required fields, the Closed prompt, numbering, the summary and Cancel.

#include "actionsfixture.h"
#include "testclasses.h"
#include "viewlayout.h"
#include "listpicker.h"
#include "numberbox.h"

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Every test builds its own Editing, so each case starts from a fresh starter data set. Members
// are initialised in declaration order, so id and working can use f, and the editor is made last,
// over the same Recordset that working names.
struct Editing {
    ActionsFixture f;
    qint64 id = f.entryId(Section::Risk);
    Recordset working{*f.risk};
    std::unique_ptr<ActionEditor> editor;

    Editing()
    {
        // Holds only this entry's actions. Since the editor works on this Recordset, working shows
        // what the editor saves.
        working.open(QStringLiteral("Action"), Criteria::equals(QStringLiteral("ID"), id),
                     {QStringLiteral("Action_By_Date_")});
        editor = std::make_unique<ActionEditor>(f.session, working, id);
    }
    // An editor on a stored action, as Edit opens it.
    void editStored(qint64 id1)
    {
        // requery picks up rows that addAction stored after the set was opened; findFirst then
        // moves to the action, and loadCurrent copies it into the fields.
        working.requery();
        working.findFirst(Criteria::equals(QStringLiteral("ID1"), id1));
        editor->loadCurrent();
    }
};

} // namespace

class ActionEditorTest : public QObject
{
    Q_OBJECT

private slots:
    void newActionStartsOpenAndEmpty();
    void everyRequiredFieldBlocksSaving_data();
    void everyRequiredFieldBlocksSaving();
    void updateAsksAboutClosedStatus_data();
    void updateAsksAboutClosedStatus();
    void newActionIsNumberedByTheCounter();
    void editRewritesTheSummary();
    void updateOnAnActionGoneSavesNothing();
    void valueShownOnlyAboveZero_data();
    void valueShownOnlyAboveZero();
    void cancelAsksFirst_data();
    void cancelAsksFirst();
    void statusButtonOpensTheStatusList();
    void peopleButtonWritesTheHumanEntryFirst_data();
    void peopleButtonWritesTheHumanEntryFirst();
    void everyControlIsNamed();
    void usesTheWindowsWidth();
};

void ActionEditorTest::newActionStartsOpenAndEmpty()
{
    Editing e;
    // An action with a title, a date and a value is loaded first, so the loop shows that startNew
    // clears what loadCurrent filled, not merely fields that were never set.
    const qint64 stored = ActionsFixture::addAction(*e.f.risk, e.id, QStringLiteral("Old"), QDate(2001, 2, 3), 4.0);
    e.editStored(stored);
    e.editor->startNew();
    for (const FieldSpec &s : e.editor->binder().specs()) {
        // Only Action_Status has a default, Open; every other field and every date's sortable
        // companion must be empty.
        const QString expected = s.field == QLatin1String("Action_Status") ? QStringLiteral("Open") : QString();
        QCOMPARE(e.editor->text(s.field), expected);
        QCOMPARE(e.editor->binder().companion(s.field), QString());
    }
}

void ActionEditorTest::everyRequiredFieldBlocksSaving_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("Action By") << "Action_By";
    QTest::newRow("Action By Date") << "Action_By_Date";
    QTest::newRow("Action Title") << "Action_Title";
    QTest::newRow("Action Required") << "Action_Required";
    QTest::newRow("Date Raised") << "Action_Raised_Date";
}

void ActionEditorTest::everyRequiredFieldBlocksSaving()
{
    QFETCH(QString, field);
    Editing e;
    e.editor->startNew();
    fillRequired(*e.editor);
    // Date fields are cleared through the DateBox so that both halves go empty; any other field
    // gets empty text.
    if (qobject_cast<DateBox *>(e.editor->binder().widget(field)))
        setDate(e.editor->binder(), field, {});
    else
        e.editor->setText(field, QString());
    // A refusal is proven four ways: the message is shown, wasSaved is false, no row is stored,
    // and ID1 stays blank.
    QVERIFY(!e.editor->updateButton());
    QCOMPARE(e.f.lastMessage(), e.f.said(" - Enter Details in all fields first"));
    QVERIFY(!e.editor->wasSaved());
    QCOMPARE(ActionsFixture::actionCount(*e.f.risk, e.id), 0);
    QCOMPARE(e.editor->text("ID1"), QString());
}

void ActionEditorTest::updateAsksAboutClosedStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("viaButton");
    QTest::addColumn<Messenger::Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("stored");
    // The question comes only from the Update button, only when a completion date is set, and only
    // when the status is not exactly Closed, so a status typed as lower-case closed still asks.
    // Yes stores Closed; No keeps the typed status.
    QTest::newRow("open, completed, yes") << "Open" << true << true << Messenger::Answer::Yes << true << "Closed";
    QTest::newRow("open, completed, no") << "Open" << true << true << Messenger::Answer::No << true << "Open";
    QTest::newRow("lower-case closed") << "closed" << true << true << Messenger::Answer::Yes << true << "Closed";
    QTest::newRow("already closed") << "Closed" << true << true << Messenger::Answer::No << false << "Closed";
    QTest::newRow("not completed") << "Open" << false << true << Messenger::Answer::Yes << false << "Open";
    QTest::newRow("menu item never asks") << "Open" << true << false << Messenger::Answer::Yes << false << "Open";
}

void ActionEditorTest::updateAsksAboutClosedStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, completed);
    QFETCH(bool, viaButton);
    QFETCH(Messenger::Answer, answer);
    QFETCH(bool, asked);
    QFETCH(QString, stored);
    Editing e;
    e.editor->startNew();
    fillRequired(*e.editor);
    e.editor->setText("Action_Status", status);
    if (completed)
        setDate(e.editor->binder(), "Action_Date_Completed", QDate(1997, 2, 1));
    // The queued answer goes to the next message box; in rows where no question is asked it is
    // never used.
    e.f.messages.answerNext(answer);
    // save() is the menu-item path. Both paths must return true, because every row saves.
    QVERIFY(viaButton ? e.editor->updateButton() : e.editor->save());
    const QString question = e.f.said(" - You have entered a Date Action Completed but the Status is not Closed. "
                                      "Do you want to change the status to Closed ?");
    QCOMPARE(e.f.messages.texts().contains(question), asked);
    if (asked) {
        // front() is checked, so the question must be the first message shown.
        const auto &shown = e.f.messages.shown().front();
        QCOMPARE(shown.icon, Messenger::Icon::Question);
        QCOMPARE(shown.buttons, Messenger::Buttons::YesNo);
        QCOMPARE(shown.title, "Aldmere Manager");
    }
    // After saving, the editor shows the new ID1, which is used to read the stored status.
    const qint64 id1 = e.editor->text("ID1").toLongLong();
    QCOMPARE(ActionsFixture::storedAction(*e.f.risk, id1, "Action_Status"), stored);
}

void ActionEditorTest::newActionIsNumberedByTheCounter()
{
    Editing e;
    // Eleven numbers used and given up: the counter never hands them out again.
    for (int i = 0; i < 11; ++i)
        ActionsFixture::addAction(*e.f.risk, e.id + 1000, QStringLiteral("gone"));
    // With every action deleted, a 12 below can come only from the counter and not from the
    // highest stored ID1.
    QVERIFY(e.f.risk->exec(QStringLiteral("DELETE FROM Action")));

    e.editor->startNew();
    fillRequired(*e.editor, QStringLiteral("T"), QDate(1997, 1, 5));
    // A new action shows no ID1 until it is saved.
    QCOMPARE(e.editor->text("ID1"), QString());
    QVERIFY(e.editor->save());
    QVERIFY(e.editor->wasSaved());
    QCOMPARE(e.editor->result(), int(QDialog::Accepted));
    QCOMPARE(e.editor->text("ID1"), "12");
    // The summary joins the by-date, ID1, title and completion date with " - "; with no completion
    // date it ends in " - ".
    QCOMPARE(ActionsFixture::storedAction(*e.f.risk, 12, "RefNo_Date_Action_Title"), "05,Jan,1997 - 12 - T - ");
    QCOMPARE(ActionsFixture::storedAction(*e.f.risk, 12, "ID"), QString::number(e.id));
    QCOMPARE(ActionsFixture::storedAction(*e.f.risk, 12, "Action_By_Date_"), "1997,01,05");
    // No value was entered, and the action is stored with 0.
    QCOMPARE(ActionsFixture::storedAction(*e.f.risk, 12, "Action_Value"), "0");
    // The working set is opened again, so it holds the new action.
    QCOMPARE(e.working.count(), 1);
}

void ActionEditorTest::editRewritesTheSummary()
{
    Editing e;
    const qint64 id1 = ActionsFixture::addAction(*e.f.risk, e.id, QStringLiteral("Fence"), QDate(1997, 1, 5));
    e.editStored(id1);
    QCOMPARE(e.editor->text("Action_Title"), "Fence");
    QCOMPARE(e.editor->text("ID1"), QString::number(id1));
    fillRequired(*e.editor, QStringLiteral("Fence it"), QDate(1998, 3, 9));
    setDate(e.editor->binder(), "Action_Date_Completed", QDate(1998, 4, 1));
    e.editor->setText("Action_Status", "Closed");
    QVERIFY(e.editor->updateButton());
    // Updating a loaded action rewrites that row; it does not add a second one.
    QCOMPARE(ActionsFixture::actionCount(*e.f.risk, e.id), 1);
    // The summary is rebuilt from the new by-date and title and the completion date, with the same
    // ID1.
    QCOMPARE(ActionsFixture::storedAction(*e.f.risk, id1, "RefNo_Date_Action_Title"),
             QStringLiteral("09,Mar,1998 - %1 - Fence it - 01,Apr,1998").arg(id1));
    QCOMPARE(ActionsFixture::storedAction(*e.f.risk, id1, "Action_Date_Completed_"), "1998,04,01");
}

void ActionEditorTest::updateOnAnActionGoneSavesNothing()
{
    Editing e;
    const qint64 gone = ActionsFixture::addAction(*e.f.risk, e.id, QStringLiteral("Gone"), QDate(1997, 1, 5));
    // A second action of the same entry, checked at the end to show that the failed save did not
    // land on it.
    const qint64 kept = ActionsFixture::addAction(*e.f.risk, e.id, QStringLiteral("Kept"), QDate(1998, 1, 5));
    e.editStored(gone);
    fillRequired(*e.editor, QStringLiteral("Edited"), QDate(1998, 3, 9));
    {
        // Another user deletes it while the editor is open.
        auto db = e.f.open(DbFile::Risk);
        // A separate handle on the Risk file deletes the row while the editor still holds it, as
        // another user's session would.
        Recordset rs(*db);
        rs.open("Action", Criteria::equals("ID1", gone));
        rs.deleteCurrent();
    }
    // The save must fail, show deletedMessage, and neither re-add the action nor write onto kept.
    QVERIFY(!e.editor->save());
    QVERIFY(!e.editor->wasSaved());
    QCOMPARE(e.f.messages.lastText(), e.f.said(ActionEditor::deletedMessage()));
    QCOMPARE(ActionsFixture::actionCount(*e.f.risk, e.id), 1);
    QCOMPARE(ActionsFixture::storedAction(*e.f.risk, kept, "Action_Title"), QString("Kept"));
}

void ActionEditorTest::valueShownOnlyAboveZero_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");
    // Zero, negative and null values all show as 0; only a value above zero is shown as stored.
    QTest::newRow("positive") << QVariant(12.5) << "12.5";
    QTest::newRow("zero") << QVariant(0.0) << "0";
    QTest::newRow("negative") << QVariant(-3.0) << "0";
    QTest::newRow("null") << QVariant() << "0";
}

void ActionEditorTest::valueShownOnlyAboveZero()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    Editing e;
    // No by-date is given, since only the value matters here.
    e.editStored(ActionsFixture::addAction(*e.f.risk, e.id, QStringLiteral("V"), {}, stored));
    QCOMPARE(qobject_cast<NumberBox *>(e.editor->binder().widget("Action_Value"))->text(), shown);
}

void ActionEditorTest::cancelAsksFirst_data()
{
    QTest::addColumn<Messenger::Answer>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("ok") << Messenger::Answer::Ok << true;
    QTest::newRow("cancel") << Messenger::Answer::Cancel << false;
}

void ActionEditorTest::cancelAsksFirst()
{
    QFETCH(Messenger::Answer, answer);
    QFETCH(bool, closes);
    Editing e;
    e.editor->startNew();
    fillRequired(*e.editor);
    e.f.messages.answerNext(answer);
    // cancel returns whether the editor closes. OK closes it and Cancel keeps it open; either way
    // exactly one prompt is shown and nothing is stored.
    QCOMPARE(e.editor->cancel(), closes);
    QCOMPARE(e.f.messages.shown().size(), size_t(1));
    const auto &shown = e.f.messages.shown().front();
    QCOMPARE(shown.text, e.f.said(" - Close Without Saving Changes"));
    QCOMPARE(shown.title, "Aldmere Information Manager");
    QCOMPARE(shown.icon, Messenger::Icon::Question);
    QCOMPARE(shown.buttons, Messenger::Buttons::OkCancel);
    QVERIFY(!e.editor->wasSaved());
    QCOMPARE(ActionsFixture::actionCount(*e.f.risk, e.id), 0);
}

void ActionEditorTest::statusButtonOpensTheStatusList()
{
    Editing e;
    e.editor->startNew();
    QString key;
    QString first;
    // The scripted host runs this step when a ListPicker opens: it records the caller key and the
    // first value, then chooses row 0.
    e.f.dialogs.then(onView<ListPicker>([&](ListPicker &picker) {
        key = picker.call().key;
        first = picker.values().value(0);
        picker.chooseRow(0);
        return picker.result();
    }));
    e.editor->pickFor("Action_Status");
    QCOMPARE(key, "ActionEdit.Action_Status");
    // The session also keeps the key, in the form objectName.field.
    QCOMPARE(e.f.session.listCallerKey, "ActionEdit.Action_Status");
    // first must be non-empty, so the last check proves a value was written and not that two empty
    // strings matched.
    QVERIFY(!first.isEmpty());
    QCOMPARE(e.editor->text("Action_Status"), first);
}

void ActionEditorTest::peopleButtonWritesTheHumanEntryFirst_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("writeBackSucceeds");
    QTest::newRow("action by") << "Action_By" << true;
    QTest::newRow("reply by") << "Action_Reply_By" << true;
    QTest::newRow("review by") << "Action_Review_By" << true;
    QTest::newRow("write-back fails") << "Action_By" << false;
}

void ActionEditorTest::peopleButtonWritesTheHumanEntryFirst()
{
    QFETCH(QString, field);
    QFETCH(bool, writeBackSucceeds);
    Editing e;
    e.editor->startNew();
    int writeBacks = 0;
    int listsOpenAtWriteBack = -1;
    // Replaces the write-back of the typed person with a counter and records how many dialogs were
    // open when it ran.
    e.editor->setBeforePeopleList([&] {
        ++writeBacks;
        listsOpenAtWriteBack = e.f.dialogs.opened();
        return writeBackSucceeds;
    });
    e.editor->pickFor(field);
    QCOMPARE(writeBacks, 1);
    // 0 proves the write-back runs before the people list opens; when it returns false, no list
    // opens at all.
    QCOMPARE(listsOpenAtWriteBack, 0);
    QCOMPARE(e.f.dialogs.opened(), writeBackSucceeds ? 1 : 0);
    if (writeBackSucceeds)
        QCOMPARE(e.f.session.listCallerKey, "ActionEdit." + field);
}

void ActionEditorTest::everyControlIsNamed()
{
    Editing e;
    QCOMPARE(e.editor->objectName(), "ActionEdit");
    QCOMPARE(e.editor->windowTitle(), "Action Editor");
    // An empty list means every control has a name.
    QCOMPARE(unnamedControls(*e.editor), QStringList());
    // ID1 is disabled, so the number can never be typed.
    QCOMPARE(e.editor->binder().widget("ID1")->isEnabled(), false);
    QCOMPARE(e.editor->binder().widget("Action_Raised_Date")->accessibleName(), "Date Raised");
}

void ActionEditorTest::usesTheWindowsWidth()
{
    Editing e;
    e.editor->startNew();
    QVERIFY(fitsSmallScreen(*e.editor));
    QCOMPARE(narrowMultiLineBoxes(*e.editor), QStringList());
}

ALDMERE_TEST_CLASS(ActionEditorTest);

#include "tst_actioneditor.moc"
