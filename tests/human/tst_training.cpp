// Training records: the list in by-date order, the editor's numbering and
// summary, its required boxes and Cancel, the 20-record limit, Edit and
// Delete with a record gone, and course titles holding an apostrophe.

#include "activewindow.h"
#include "humanfixture.h"
#include "listpicker.h"
#include "pickbox.h"
#include "testclasses.h"
#include "trainingeditor.h"
#include "traininglist.h"
#include "viewlayout.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// The list of the fixture's entry, filled.
std::unique_ptr<TrainingList> listOf(HumanFixture &f)
{
    auto list = std::make_unique<TrainingList>(f.session);
    list->setEntry(*f.humanDb, f.entryId);
    return list;
}

// A step that fills the editor and presses Ok; `reference` gets what the
// reference box shows afterwards.
ScriptedDialogHost::Step fillAndOk(const QString &title, const QDate &byDate, const QDate &completed = {},
                                   QString *reference = nullptr)
{
    // Captures by value, so the step keeps its own copies of the arguments after this function
    // returns. A null title or an invalid date leaves that box as the editor set it, which lets a
    // test leave a required box empty.
    return onView<TrainingEditor>([=](TrainingEditor &e) {
        if (!title.isNull())
            e.setText("Training_Course_Title", title);
        if (byDate.isValid())
            setDate(e.dateBox("Trained_By_Date"), byDate);
        if (completed.isValid())
            setDate(e.dateBox("Training_Date_Completed"), completed);
        e.okButton()->click();
        // Read after Ok, so for a new record it holds the number the editor gave it; the caller
        // can then find the stored row by that number.
        if (reference)
            *reference = e.text("ID1");
        return e.result();
    });
}

} // namespace

// Each private slot is a QtTest case; a slot ending in _data supplies the rows that the case of
// the same name fetches with QFETCH.
class TrainingTest : public QObject
{
    Q_OBJECT

private slots:
    void newRecordIsNumberedAndListedByDate_data();
    void newRecordIsNumberedAndListedByDate();
    void recordsWithoutSummaryAreNotListed();
    void editChangesTheLine_data();
    void editChangesTheLine();
    void okNeedsCourseAndByDate_data();
    void okNeedsCourseAndByDate();
    void cancelAsksButTheCloseBoxDoesNot();
    void typedDatesAreWrittenAsPairs_data();
    void typedDatesAreWrittenAsPairs();
    void coursePickList();
    void twentyRecordsAtMost();
    void editAndDeleteNeedALine_data();
    void editAndDeleteNeedALine();
    void deleteNeedsRightsAndConfirmation_data();
    void deleteNeedsRightsAndConfirmation();
    void lineOfARecordGoneIsRemoved_data();
    void lineOfARecordGoneIsRemoved();
    void okOnARecordGoneSavesNothing_data();
    void okOnARecordGoneSavesNothing();
    void postViewListsTheTraining();
    void editorFitsItsFixedSize();
};

// With no completed date the summary ends in " - " and nothing follows; with one, it ends in the
// date written as dd,Mon,yyyy, for example " - 10,Feb,1997".
void TrainingTest::newRecordIsNumberedAndListedByDate_data()
{
    QTest::addColumn<QDate>("completed");
    QTest::addColumn<QString>("ending");
    QTest::newRow("not completed") << QDate() << " - ";
    QTest::newRow("completed") << QDate(1997, 2, 10) << " - 10,Feb,1997";
}

void TrainingTest::newRecordIsNumberedAndListedByDate()
{
    QFETCH(QDate, completed);
    QFETCH(QString, ending);
    HumanFixture f;
    // Added newest first, so an order by insertion would put 1998 first; the check below expects
    // 1990, then the new 1997 record, then 1998.
    const qint64 late = f.addTraining("Late course", QDate(1998, 6, 1));
    const qint64 early = f.addTraining("Early course", QDate(1990, 6, 1));
    auto list = listOf(f);
    QString reference;
    // Queued before newRecord, because newRecord opens the editor through the fixture's dialog
    // host, which runs the next queued step.
    f.dialogs.then(fillAndOk("T", QDate(1997, 1, 5), completed, &reference));
    list->newRecord();
    QVERIFY(!reference.isEmpty());
    // The new number must be above every existing one; here late is the larger of the two
    // references already used.
    QVERIFY(reference.toLongLong() > late);
    // Summary layout is by-date, reference, title, completed, each joined by " - "; with reference
    // 3 and no completed date it reads "05,Jan,1997 - 3 - T - ".
    const QString summary = "05,Jan,1997 - " + reference + " - T" + ending;
    QCOMPARE(f.storedTraining(reference.toLongLong(), "RefNo_Date_Training"), summary);
    // The companion field keeps the by-date as yyyy,MM,dd, so 5 Jan 1997 is stored as
    // "1997,01,05".
    QCOMPARE(f.storedTraining(reference.toLongLong(), "Trained_By_Date_"), QString("1997,01,05"));
    QCOMPARE(f.storedTraining(reference.toLongLong(), "ID"), QString::number(f.entryId));
    QCOMPARE(list->lines(), QStringList({"01,Jun,1990 - " + QString::number(early) + " - Early course - ", summary,
                                         "01,Jun,1998 - " + QString::number(late) + " - Late course - "}));
}

void TrainingTest::recordsWithoutSummaryAreNotListed()
{
    HumanFixture f;
    f.addTraining("Listed", QDate(1997, 1, 5));
    {
        // The record is written straight through a Recordset with no RefNo_Date_Training value.
        // The block closes its database before the list is opened.
        auto db = f.open(DbFile::Human);
        Recordset rs(*db);
        rs.openForAdding("Training");
        rs.addNew();
        rs.setValue("ID", f.entryId);
        rs.setValue("Training_Course_Title", "No summary");
        QVERIFY(rs.update());
    }
    auto list = listOf(f);
    // Only the record that has a summary is listed, so the list's lines come from that field.
    QCOMPARE(list->lineCount(), 1);
    QVERIFY(list->lines().first().contains("Listed"));
}

void TrainingTest::editChangesTheLine_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The apostrophe and the [ ] * % ? characters check that the title is kept as text: the edit
    // must find and rewrite this one record, with none added.
    QTest::newRow("plain") << "First Aid"
                           << "First Aid Refresher";
    QTest::newRow("apostrophe") << "Manager's Course"
                                << "Driver's Course";
    QTest::newRow("pattern characters") << "Level [1] * 100%"
                                        << "Level 2 ?";
}

void TrainingTest::editChangesTheLine()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    HumanFixture f;
    f.addTraining("Other", QDate(1996, 1, 1));
    const qint64 id1 = f.addTraining(before, QDate(1997, 1, 5), QDate(1997, 3, 1));
    auto list = listOf(f);
    list->selectLine(1);
    QString loaded;
    QString reference;
    QString completed;
    // The editor's loaded values are captured before the title is changed. The completed date is
    // expected back in dd,Mon,yyyy form.
    f.dialogs.then(onView<TrainingEditor>([&](TrainingEditor &e) {
        loaded = e.text("Training_Course_Title");
        reference = e.text("ID1");
        completed = e.text("Training_Date_Completed");
        e.setText("Training_Course_Title", after);
        e.okButton()->click();
        return e.result();
    }));
    list->editRecord();
    QCOMPARE(loaded, before);
    QCOMPARE(reference, QString::number(id1));
    QCOMPARE(completed, QString("01,Mar,1997"));
    const QString line = "05,Jan,1997 - " + QString::number(id1) + " - " + after + " - 01,Mar,1997";
    QCOMPARE(list->lines().at(1), line);
    QCOMPARE(f.storedTraining(id1, "RefNo_Date_Training"), line);
    // Two records remain, so Ok on an edit rewrites the record in place.
    QCOMPARE(f.trainingCount(), 2);
}

void TrainingTest::okNeedsCourseAndByDate_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QDate>("byDate");
    QTest::newRow("no course") << QString() << QDate(1997, 1, 5);
    QTest::newRow("no by-date") << "First Aid" << QDate();
}

void TrainingTest::okNeedsCourseAndByDate()
{
    QFETCH(QString, title);
    QFETCH(QDate, byDate);
    HumanFixture f;
    auto list = listOf(f);
    bool stillOpen = false;
    // The editor is shown first so that isVisible tells whether Ok closed it. The step made by
    // fillAndOk is called here directly on the same editor.
    f.dialogs.then(onView<TrainingEditor>([&](TrainingEditor &e) {
        e.show();
        fillAndOk(title, byDate, QDate(1997, 2, 1))(e);
        stillOpen = e.isVisible();
        return e.result();
    }));
    list->newRecord();
    QVERIFY(stillOpen);
    QCOMPARE(f.lastMessage(), f.said(" - Enter Details in all fields first"));
    QCOMPARE(f.trainingCount(), 0);
    // A refused Ok writes nothing and adds no line.
    QCOMPARE(list->lineCount(), 0);
}

void TrainingTest::cancelAsksButTheCloseBoxDoesNot()
{
    HumanFixture f;
    auto list = listOf(f);
    bool openAfterNo = false;
    bool openAfterOk = true;
    // The first Cancel answers the close question with Cancel and must leave the editor open. The
    // second Cancel leaves the question to the messenger's default answer, which the test expects
    // to close the editor without writing.
    f.dialogs.then(onView<TrainingEditor>([&](TrainingEditor &e) {
        e.show();
        e.setText("Training_Course_Title", "Dropped");
        setDate(e.dateBox("Trained_By_Date"), QDate(1997, 1, 5));
        f.messages.answerNext(Messenger::Answer::Cancel);
        e.cancelButton()->click();
        openAfterNo = e.isVisible();
        e.cancelButton()->click();
        openAfterOk = e.isVisible();
        return e.result();
    }));
    list->newRecord();
    QVERIFY(openAfterNo);
    QVERIFY(!openAfterOk);
    QCOMPARE(f.messages.shown().back().text, f.said(" - Close Without Saving Changes"));
    QCOMPARE(f.messages.shown().back().title, QString("Aldmere Manager"));
    QCOMPARE(f.messages.shown().back().buttons, Messenger::Buttons::OkCancel);
    QCOMPARE(f.trainingCount(), 0);

    // The window's close box leaves at once, without asking and without writing.
    f.messages.clear();
    bool closed = false;
    f.dialogs.then(onView<TrainingEditor>([&](TrainingEditor &e) {
        e.show();
        e.setText("Training_Course_Title", "Dropped");
        setDate(e.dateBox("Trained_By_Date"), QDate(1997, 1, 5));
        // close() returns true when the close is accepted.
        closed = e.close();
        return e.result();
    }));
    list->newRecord();
    QVERIFY(closed);
    QVERIFY(f.messages.shown().empty());
    QCOMPARE(f.trainingCount(), 0);
}

void TrainingTest::typedDatesAreWrittenAsPairs_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("byTyped");
    QTest::addColumn<QString>("completedTyped");
    QTest::addColumn<bool>("readable");
    // Each row types a by-date and a completed date, then lists the four stored values the test
    // expects: the date as dd,Mon,yyyy and its companion as yyyy,MM,dd.
    QTest::addColumn<QStringList>("stored"); // by-date, its companion, completed, its companion
    QTest::newRow("new, as stored") << true << "01,Feb,2025" << "" << true
                                    << QStringList{"01,Feb,2025", "2025,02,01", "", ""};
    // "1/2/2025" is read day first as 1 Feb 2025, and "2025-03-04" year first as 4 Mar 2025.
    QTest::newRow("new, day first and year first")
        << true << "1/2/2025" << "2025-03-04" << true << QStringList{"01,Feb,2025", "2025,02,01", "04,Mar,2025", "2025,03,04"};
    // Dotted input is accepted and a lower-case month name is stored capitalised: "15,jun,2024"
    // becomes "15,Jun,2024" and "2024,06,15".
    QTest::newRow("retyped over calendar dates")
        << false << "13.2.2024" << "15,jun,2024" << true << QStringList{"13,Feb,2024", "2024,02,13", "15,Jun,2024", "2024,06,15"};
    // An emptied completed box stores empty text in both of its fields.
    QTest::newRow("completed emptied") << false << "05,Jan,1997" << "" << true
                                       << QStringList{"05,Jan,1997", "1997,01,05", "", ""};
    QTest::newRow("new, words") << true << "Next spring" << "" << false << QStringList();
    // When the typed text cannot be read on an edit, the record keeps the dates it was given when
    // added: 5 Jan 1997 and 1 Mar 1997.
    QTest::newRow("retyped, a year alone")
        << false << "05,Jan,1997" << "1997" << false << QStringList{"05,Jan,1997", "1997,01,05", "01,Mar,1997", "1997,03,01"};
}

void TrainingTest::typedDatesAreWrittenAsPairs()
{
    QFETCH(bool, adding);
    QFETCH(QString, byTyped);
    QFETCH(QString, completedTyped);
    QFETCH(bool, readable);
    QFETCH(QStringList, stored);
    HumanFixture f;
    // -1 is never used; when adding, the number is read from the reference box instead.
    const qint64 existing = adding ? -1 : f.addTraining("Typed", QDate(1997, 1, 5), QDate(1997, 3, 1));
    auto list = listOf(f);
    QString reference;
    bool stillOpen = false;
    f.dialogs.then(onView<TrainingEditor>([&](TrainingEditor &e) {
        e.setText("Training_Course_Title", "Typed");
        for (const auto &[field, typed] : {std::pair{QString("Trained_By_Date"), byTyped},
                                           std::pair{QString("Training_Date_Completed"), completedTyped}}) {
            DateBox *box = e.dateBox(field);
            focusInActiveWindow(box);
            // The box is emptied first, by selecting all and pressing Delete, so the typed text
            // replaces the date the calendar put there rather than joining it.
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, typed);
        }
        e.okButton()->click();
        stillOpen = e.isVisible();
        reference = e.text("ID1");
        // An unreadable date leaves the editor open, so it is closed here to let newRecord or
        // editRecord return.
        if (stillOpen)
            e.close();
        return e.result();
    }));
    if (adding) {
        list->newRecord();
    } else {
        list->selectLine(0);
        list->editRecord();
    }
    QCOMPARE(stillOpen, !readable);
    // When adding, an unreadable date writes nothing, so the test ends here. When editing, it goes
    // on to check that the stored dates did not change.
    if (!readable) {
        QCOMPARE(f.lastMessage(), f.said(DateBox::unreadableMessage()));
        if (adding) {
            QCOMPARE(f.trainingCount(), 0);
            return;
        }
    }
    const qint64 id1 = adding ? reference.toLongLong() : existing;
    const QStringList fields{"Trained_By_Date", "Trained_By_Date_", "Training_Date_Completed",
                             "Training_Date_Completed_"};
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(f.storedTraining(id1, fields[i]), stored[i]);
}

void TrainingTest::coursePickList()
{
    HumanFixture f;
    auto list = listOf(f);
    QString title;
    QString chosen;
    f.dialogs.then(onView<TrainingEditor>([&](TrainingEditor &e) {
        // Queued from inside the editor's step, so it is next in line when the pick box's button
        // opens the picker.
        f.dialogs.then(onView<ListPicker>([&](ListPicker &p) {
            title = p.windowTitle();
            // value(0) gives an empty string when the list has no rows, so the check below also
            // proves the course list is not empty.
            chosen = p.values().value(0);
            p.chooseRow(0);
            return p.result();
        }));
        qobject_cast<PickBox *>(e.box("Training_Course_Title"))->button()->click();
        setDate(e.dateBox("Trained_By_Date"), QDate(1997, 1, 5));
        e.okButton()->click();
        return e.result();
    }));
    list->newRecord();
    QCOMPARE(title, QString("Training Courses"));
    QVERIFY(!chosen.isEmpty());
    // The session records the caller key the picker was opened with, in the form Table.Field.
    QCOMPARE(f.session.listCallerKey, QString("Training.Training_Course_Title"));
    QCOMPARE(list->lineCount(), 1);
    QVERIFY(list->lines().first().contains(" - " + chosen + " - "));
}

void TrainingTest::twentyRecordsAtMost()
{
    HumanFixture f;
    // Fills the list to exactly maxLines, with one by-date per year from 1990 on; the count of 20
    // checked below means maxLines is expected to be 20.
    for (int i = 0; i < TrainingList::maxLines; ++i)
        f.addTraining(QStringLiteral("Course %1").arg(i), QDate(1990 + i, 1, 1));
    auto list = listOf(f);
    QCOMPARE(list->lineCount(), 20);
    list->newButton()->click();
    // A full list refuses New before any editor opens.
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(f.lastMessage(), f.said(" - You can only enter 20 Actions"));

    list->selectLine(0);
    // Deleting one line frees a place, and New then opens the editor and adds the twentieth line.
    list->deleteButton()->click();
    QCOMPARE(list->lineCount(), 19);
    f.dialogs.then(fillAndOk("Twentieth", QDate(2020, 1, 1)));
    list->newButton()->click();
    QCOMPARE(f.dialogs.opened(), 1);
    QCOMPARE(list->lineCount(), 20);
}

void TrainingTest::editAndDeleteNeedALine_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("message");
    QTest::newRow("edit") << true << " - Select a Training Course From List to Edit";
    QTest::newRow("delete") << false << " - Select Training Course From List to Delete";
}

// With no line selected, Edit and Delete each refuse with their own message, and neither opens a
// dialog nor removes anything.
void TrainingTest::editAndDeleteNeedALine()
{
    QFETCH(bool, edit);
    QFETCH(QString, message);
    HumanFixture f;
    f.addTraining("First Aid", QDate(1997, 1, 5));
    auto list = listOf(f);
    if (edit)
        list->editButton()->click();
    else
        list->deleteButton()->click();
    QCOMPARE(f.lastMessage(), f.said(message));
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(list->lineCount(), 1);
    QCOMPARE(f.trainingCount(), 1);
}

void TrainingTest::deleteNeedsRightsAndConfirmation_data()
{
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("deleted");
    // Only the administrator and edit/add/delete levels may delete; even then, a Cancel answer to
    // the confirmation keeps the record.
    QTest::newRow("administrator") << Session::levelAdministrator() << true << true;
    QTest::newRow("edit/add/delete") << Session::levelEditAddDelete() << true << true;
    QTest::newRow("cancelled") << Session::levelAdministrator() << false << false;
    QTest::newRow("edit/add") << Session::levelEditAdd() << true << false;
    QTest::newRow("add") << Session::levelAdd() << true << false;
}

void TrainingTest::deleteNeedsRightsAndConfirmation()
{
    QFETCH(QString, level);
    QFETCH(bool, confirm);
    QFETCH(bool, deleted);
    HumanFixture f(level);
    const qint64 id1 = f.addTraining("Manager's Course", QDate(1997, 1, 5));
    f.addTraining("Kept", QDate(1998, 1, 5));
    auto list = listOf(f);
    list->selectLine(0);
    const QString line = list->selectedLine();
    if (!confirm)
        f.messages.answerNext(Messenger::Answer::Cancel);
    list->deleteRecord();
    const bool allowed = level == Session::levelAdministrator() || level == Session::levelEditAddDelete();
    if (allowed) {
        // The confirmation quotes the selected line in full.
        QCOMPARE(f.messages.shown().front().text, f.said(" - Delete " + line + " From the Action List"));
        QCOMPARE(f.messages.shown().front().buttons, Messenger::Buttons::OkCancel);
    } else {
        QCOMPARE(f.lastMessage(), f.said(" - Your password does not allow deletions"));
    }
    // An empty ID1 means the record is no longer stored.
    QCOMPARE(f.storedTraining(id1, "ID1").isEmpty(), deleted);
    QCOMPARE(list->lineCount(), deleted ? 1 : 2);
    QCOMPARE(f.trainingCount(), deleted ? 1 : 2);
}

void TrainingTest::lineOfARecordGoneIsRemoved_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("edit") << true;
    QTest::newRow("delete") << false;
}

void TrainingTest::lineOfARecordGoneIsRemoved()
{
    QFETCH(bool, edit);
    HumanFixture f;
    const qint64 gone = f.addTraining("Gone", QDate(1997, 1, 5));
    f.addTraining("Kept", QDate(1998, 1, 5));
    auto list = listOf(f);
    {
        // Another user deletes it meanwhile.
        auto db = f.open(DbFile::Human);
        Recordset rs(*db);
        // Deleted through a second connection after the list was filled, so the list still shows a
        // line for a record that is gone.
        QVERIFY(rs.open("Training", Criteria::equals("ID1", gone)) && rs.deleteCurrent());
    }
    list->selectLine(0);
    if (edit)
        list->editRecord();
    else
        list->deleteRecord();
    // Edit and Delete both notice the missing record, open no dialog, and drop its line.
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(list->lineCount(), 1);
    QVERIFY(list->lines().first().contains("Kept"));
    QCOMPARE(f.trainingCount(), 1);
}

void TrainingTest::okOnARecordGoneSavesNothing_data()
{
    QTest::addColumn<bool>("last");
    QTest::newRow("another record after it") << false;
    QTest::newRow("the last record") << true;
}

void TrainingTest::okOnARecordGoneSavesNothing()
{
    QFETCH(bool, last);
    HumanFixture f;
    const qint64 gone = f.addTraining("Gone", QDate(1997, 1, 5));
    // For the last-record case no second record is added and kept stays 0, unused.
    const qint64 kept = last ? 0 : f.addTraining("Kept", QDate(1998, 1, 5));
    auto list = listOf(f);
    list->selectLine(0);
    bool stillOpen = false;
    f.dialogs.then(onView<TrainingEditor>([&](TrainingEditor &e) {
        e.show();
        e.setText("Training_Course_Title", "Edited");
        {
            // Another user deletes it while the editor is open.
            auto db = f.open(DbFile::Human);
            Recordset rs(*db);
            // Deleted after the editor has loaded the record, so Ok must cope with the row
            // vanishing under it.
            rs.open("Training", Criteria::equals("ID1", gone));
            rs.deleteCurrent();
        }
        e.okButton()->click();
        stillOpen = e.isVisible();
        return e.result();
    }));
    list->editRecord();
    // Ok keeps the editor open and shows the deleted message. It does not recreate the record or
    // write over the one that remains.
    QVERIFY(stillOpen);
    QCOMPARE(f.lastMessage(), f.said(TrainingEditor::deletedMessage()));
    QCOMPARE(f.trainingCount(), last ? 0 : 1);
    if (!last)
        QCOMPARE(f.storedTraining(kept, "Training_Course_Title"), QString("Kept"));
}

void TrainingTest::postViewListsTheTraining()
{
    HumanFixture f;
    f.addTraining("First Aid", QDate(1997, 1, 5));
    QStringList lines;
    // thenClose closes the post view after this step returns; lines collects the list before the
    // double click and again after it.
    f.dialogs.then(thenClose<HumanPostView>([&](HumanPostView &v) {
        lines = v.training().lines();
        // A double click on a line edits it.
        f.dialogs.then(fillAndOk("First Aid Refresher", QDate(1997, 1, 5)));
        v.show();
        v.tabs()->setCurrentIndex(HumanPostView::developmentTab);
        // Waiting until the window is shown gives the list real geometry, so visualItemRect points
        // at the item and the mouse events land on it.
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QListWidget *view = v.training().listView();
        QListWidgetItem *item = view->item(0);
        const QPoint at = view->visualItemRect(item).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        lines << v.training().lines();
    }));
    QVERIFY(f.views->openPost(f.entryId, {}));
    // Two dialogs opened: the post view and the editor.
    QCOMPARE(f.dialogs.opened(), 2);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).contains(" - First Aid - "));
    QVERIFY(lines.at(1).contains(" - First Aid Refresher - "));
    QCOMPARE(f.trainingCount(), 1);
}

void TrainingTest::editorFitsItsFixedSize()
{
    HumanFixture f;
    auto list = listOf(f);
    QSize least, most, hint, size;
    bool exposed = false;
    QString title, form;
    bool referenceEnabled = true;
    f.dialogs.then(onView<TrainingEditor>([&](TrainingEditor &e) {
        e.show();
        exposed = QTest::qWaitForWindowExposed(&e);
        // Setting ALDMERE_SHOTS to a directory saves a picture of the editor there as
        // Training.png.
        if (!qEnvironmentVariableIsEmpty("ALDMERE_SHOTS"))
            e.grab().save(QDir(qEnvironmentVariable("ALDMERE_SHOTS")).filePath("Training.png"));
        least = e.minimumSize();
        most = e.maximumSize();
        hint = e.minimumSizeHint();
        size = e.size();
        title = e.windowTitle();
        form = e.objectName();
        referenceEnabled = e.box("ID1")->isEnabled();
        // Returns Rejected without pressing any button, so nothing is written.
        return int(QDialog::Rejected);
    }));
    list->newRecord();
    QVERIFY(exposed);
    // Equal minimum and maximum sizes mean the editor has a fixed size; its minimum size hint must
    // still fit within that height.
    QCOMPARE(least, most);
    QVERIFY(hint.height() <= size.height());
    QCOMPARE(title, QString("Training Editor"));
    QCOMPARE(form, QString("Training"));
    QVERIFY(!referenceEnabled);
}

ALDMERE_TEST_CLASS(TrainingTest);

#include "tst_training.moc"
