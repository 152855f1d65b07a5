// Stepping, adding, re-sorting and deleting entries from the main window.

#include "conventions.h"
#include "fieldbinder.h"
#include "pickbox.h"
#include "serverdataset.h"
#include "shellfixture.h"
#include "sqldialect.h"
#include "testclasses.h"

#include <QLineEdit>
#include <QTest>

using namespace aldmere;

namespace {

// Finds the box bound to the field, steps into the inner edit when the box is a PickBox, then
// types the text. If the widget is not a QLineEdit, QVERIFY2 records a failure named after the
// field and returns from this helper only.
void type(SectionPanel &panel, const QString &field, const QString &text)
{
    QWidget *w = panel.box(field);
    if (auto *p = qobject_cast<PickBox *>(w))
        w = p->edit();
    auto *edit = qobject_cast<QLineEdit *>(w);
    QVERIFY2(edit, qPrintable(field));
    // Clearing first makes the typed text replace what the box showed instead of adding to it.
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Rows of a table, read through the window's own handle on the section's file.
int rows(test::ShellFixture &f, Section section, const QString &table)
{
    // The count goes through the controller's own Database, the same handle the window saves with,
    // not a second connection from f.open. A failed count gives -1, so it can never equal a real
    // row count.
    return int(f.controller(section).database().count(table).value_or(-1));
}

} // namespace

// Each slot builds its own ShellFixture, so no entry, message or lock carries over from one test
// to the next.
class EntriesTest : public QObject
{
    Q_OBJECT

private slots:
    void stepsStopAtBothEnds();
    void addsAnEntryInEachSection_data();
    void addsAnEntryInEachSection();
    void newHumanEntryIsResortedOnTheNextMove();
    void failedAddLeavesNothing();
    void deletingFollowsLevelsAndKeepsTheLastEntry();
    void deletingLandsWhereEachSectionSays();
    void aLockedFileKeepsWhatWasTyped();
    void aLostConnectionKeepsWhatWasTyped_data();
    void aLostConnectionKeepsWhatWasTyped();
};

// The fixture starts Risk with one entry, R000000000001, and adding shows R000000000002. Stepping
// back from it reaches entry 1 without a message. A second step back stays on entry 1 and shows a
// message under the application title. Stepping forward twice returns to entry 2 and then reports
// the end.
void EntriesTest::stepsStopAtBothEnds()
{
    test::ShellFixture f;
    f.window->switchSection(Section::Risk);
    f.window->addEntry();
    type(f.panel(Section::Risk), "Risk_Description", "Second");
    f.window->previousEntry();
    QCOMPARE(f.shown(Section::Risk, "Risk_Reference"), "R000000000001");
    QCOMPARE(f.messages.shown().size(), size_t(0));
    f.window->previousEntry();
    QCOMPARE(f.lastMessage(), " Ann - No Previous Risk Entries");
    QCOMPARE(f.messages.shown().back().title, "Aldmere Manager");
    QCOMPARE(f.shown(Section::Risk, "Risk_Reference"), "R000000000001");
    f.window->nextEntry();
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "Second"); // saved before moving
    f.window->nextEntry();
    QCOMPARE(f.lastMessage(), " Ann - No Further Risk Entries");
    QCOMPARE(f.shown(Section::Risk, "Risk_Reference"), "R000000000002");
}

// Each row gives a section, its file, the reference its second entry should get, the detail tables
// that must gain a row for it, and the box that should take focus after the add.
void EntriesTest::addsAnEntryInEachSection_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QString>("firstBox");
    QTest::newRow("Human") << int(Section::Human) << int(DbFile::Human) << "H000000000002"
                           << QStringList{"Post", "Assess"} << "LastName";
    QTest::newRow("Risk") << int(Section::Risk) << int(DbFile::Risk) << "R000000000002"
                          << QStringList{"Hazard", "Risk_Tbl", "Notes"} << "Report";
    QTest::newRow("COSHH") << int(Section::COSHH) << int(DbFile::COSHH) << "C000000000002"
                           << QStringList{"Acc_Med", "Comp_Stab", "Info_Hand"} << "Substance_Name";
    QTest::newRow("Event") << int(Section::Event) << int(DbFile::Event) << "E000000000002"
                           << QStringList{"Info", "Invest"} << "Reporters_Name";
}

void EntriesTest::addsAnEntryInEachSection()
{
    QFETCH(int, section);
    QFETCH(int, file);
    QFETCH(QString, reference);
    QFETCH(QStringList, details);
    QFETCH(QString, firstBox);
    test::ShellFixture f;
    const Section s = Section(section);
    // The window must be active for QApplication::focusWidget to report the box checked at the
    // end.
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.window->switchSection(s);
    f.window->addEntry();
    QCOMPARE(f.messages.shown().size(), size_t(0));
    QCOMPARE(f.shown(s, sectionInfo(s).referenceField), reference);
    // The section started with one entry, so the new entry's ID is 2.
    QCOMPARE(f.entries(s).count(), 2);
    auto db = f.open(DbFile(file));
    // Every detail table gets exactly one row keyed to the new ID.
    for (const QString &table : details)
        QCOMPARE(*db->count(table, Criteria::equals("ID", 2)), 1);
    Recordset added(*db);
    QVERIFY(added.open(sectionInfo(s).entryTable, Criteria::equals("ID", 2)));
    QCOMPARE(added.text(sectionInfo(s).referenceField), reference);
    // A freshly added entry holds "Add" in its Ostrel column.
    QCOMPARE(added.text("Ostrel"), "Add");
    QWidget *first = f.panel(s).box(firstBox);
    // A PickBox passes its focus to its inner edit, so the inner edit is the widget to compare.
    if (auto *p = qobject_cast<PickBox *>(first))
        first = p->edit();
    QCOMPARE(QApplication::focusWidget(), first);
}

// Trace: the starter Human entry has no name. After Brown is added and typed, the move re-sorts
// the list so Brown is last. Adams is added as the third entry. The next move places Adams before
// Brown, so stepping forward shows Brown and stepping back shows Adams.
void EntriesTest::newHumanEntryIsResortedOnTheNextMove()
{
    test::ShellFixture f;
    f.window->addEntry();
    type(f.panel(Section::Human), "LastName", "Brown");
    f.window->nextEntry(); // re-sorted: Brown sorts after the unnamed starter entry, so it is last
    QCOMPARE(f.lastMessage(), " Ann - No Further Human Entries");
    QCOMPARE(f.shown(Section::Human, "LastName"), "Brown");

    f.window->addEntry();
    type(f.panel(Section::Human), "LastName", "Adams");
    QCOMPARE(f.entries(Section::Human).count(), 3);
    f.window->nextEntry(); // Adams takes its place before Brown; the entry after it is shown
    QCOMPARE(f.shown(Section::Human, "LastName"), "Brown");
    f.window->previousEntry();
    QCOMPARE(f.shown(Section::Human, "LastName"), "Adams");
    // The save made on the move leaves the session's nameChanged flag cleared.
    QVERIFY(!f.session.nameChanged);

    auto db = f.open(DbFile::Human);
    // After the moves, no Details row is left with Ostrel set to "cur".
    QCOMPARE(*db->count("Details", Criteria::equals("Ostrel", "cur")), 0);
    Recordset adams(*db);
    QVERIFY(adams.open("Details", Criteria::equals("LastName", "Adams")));
    // Numbers follow the order of adding, not of sorting: Adams was added third and gets 3 even
    // though it sorts before Brown.
    QCOMPARE(adams.text("Employee_Number"), "H000000000003");
    // The derived names are built from an empty first name and title. "Adams" plus two empty parts
    // joined by spaces gives "Adams  ". With the employee number added, the empty title and
    // initial give "  Adams H000000000003".
    QCOMPARE(adams.text("Surname_Firstname_Title"), "Adams  ");
    QCOMPARE(adams.text("Title_Init_Surname_Number"), "  Adams H000000000003");
}

void EntriesTest::failedAddLeavesNothing()
{
    test::ShellFixture f;
    f.window->switchSection(Section::Event);
    {
        // This second connection is closed when the block ends, before the add runs.
        auto other = f.open(DbFile::Event);
        QVERIFY(other->exec("DROP TABLE Invest")); // the second detail row cannot be written
    }
    f.window->addEntry();
    // The check uses contains, so other messages may be shown alongside this one.
    QVERIFY(f.messages.texts().contains(" Ann - Error Adding Entry"));
    QCOMPARE(f.entries(Section::Event).count(), 1);
    // The Info row is written before Invest fails. Its count staying at 1 shows that the whole add
    // was undone, not just the failed table.
    QCOMPARE(rows(f, Section::Event, "Details"), 1);
    QCOMPARE(rows(f, Section::Event, "Info"), 1);
    QCOMPARE(f.shown(Section::Event, "Event_Reference"), "E000000000001");
}

void EntriesTest::deletingFollowsLevelsAndKeepsTheLastEntry()
{
    {
        // Edit/Add, and any level that is not recognised, refuse a deletion with a single message
        // and never ask for confirmation.
        test::ShellFixture f(true, Session::levelEditAdd());
        f.window->deleteEntry();
        QCOMPARE(f.messages.texts(), QStringList{" Ann - Your password does not allow deletions"});
    }
    {
        test::ShellFixture f(true, "Something else"); // any other level acts as "Edit/Add"
        f.window->deleteEntry();
        QCOMPARE(f.messages.texts(), QStringList{" Ann - Your password does not allow deletions"});
    }
    test::ShellFixture f(true, Session::levelEditAddDelete());
    f.window->deleteEntry(); // the only Human entry
    // Edit/Add/Delete first asks the confirmation question. With no answer queued, the fixture
    // lets the deletion go on to the last-record check, which refuses it. The Human wording does
    // not name the section; the Event wording does.
    QCOMPARE(f.messages.texts(), QStringList({" Ann - Delete Current Entry",
                                              " Ann - Last record cannot be deleted - change details"}));
    QCOMPARE(f.messages.shown().front().icon, Messenger::Icon::Question);
    // Clearing the messages makes lastMessage and texts cover only what follows.
    f.messages.clear();
    f.window->switchSection(Section::Event);
    f.window->deleteEntry();
    QCOMPARE(f.lastMessage(), " Ann - Last Event record cannot be deleted - change details");
    QCOMPARE(rows(f, Section::Event, "Details"), 1);

    f.window->addEntry();
    f.messages.clear();
    // Cancel answers the confirmation, so only the question is shown and both Event rows stay.
    f.messages.answerNext(Messenger::Answer::Cancel);
    f.window->deleteEntry();
    QCOMPARE(f.messages.texts(), QStringList{" Ann - Delete Current Entry"});
    QCOMPARE(rows(f, Section::Event, "Details"), 2);
}

void EntriesTest::deletingLandsWhereEachSectionSays()
{
    test::ShellFixture f;
    // For each section, two adds give entries 1, 2 and 3, and the test deletes the middle one.
    for (Section s : {Section::Risk, Section::Event}) {
        f.window->switchSection(s);
        f.window->addEntry();
        f.window->addEntry();
        f.window->previousEntry(); // the middle one
        // referenceCode builds the same letter-and-padded-number form as the literal references,
        // such as "R000000000002".
        QCOMPARE(f.shown(s, sectionInfo(s).referenceField), referenceCode(sectionInfo(s).letter, 2));
        f.window->deleteEntry();
        // Risk (like Human and COSHH) shows its first entry, Event its last.
        const qint64 expected = s == Section::Event ? 3 : 1;
        QCOMPARE(f.shown(s, sectionInfo(s).referenceField), referenceCode(sectionInfo(s).letter, expected));
        QCOMPARE(f.entries(s).count(), 2);
    }
    // Another entry never takes a deleted number.
    f.window->addEntry();
    QCOMPARE(f.shown(Section::Event, "Event_Reference"), "E000000000004");
}

void EntriesTest::aLockedFileKeepsWhatWasTyped()
{
    test::ShellFixture f;
    f.window->switchSection(Section::Risk);
    // A short busy timeout makes each save attempt give up quickly instead of waiting for the lock
    // to clear.
    QVERIFY(f.controller(Section::Risk).database().setBusyTimeout(100));
    type(f.panel(Section::Risk), "Risk_Description", "Typed while locked");
    auto other = f.open(DbFile::Risk);
    // The second connection holds an exclusive lock on the Risk file, so every write from the
    // window fails until ROLLBACK.
    QVERIFY(other->exec("BEGIN EXCLUSIVE"));
    // Retry while the lock holds, then Cancel: the panel keeps what was typed.
    f.messages.chooseNext("Retry");
    f.messages.chooseNext("Cancel");
    f.window->nextEntry();
    QCOMPARE(f.messages.texts(),
             QStringList(2, " Ann - The Risk entry could not be saved - The file Risk.MDB is in use by another user"));
    QCOMPARE(f.messages.shown().back().choices, QStringList({"Retry", "Discard My Changes", "Cancel"}));
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "Typed while locked");
    QVERIFY(other->exec("ROLLBACK"));
    // Leaving a section saves its entry, so this switch writes the kept text now that the lock has
    // been released.
    f.window->switchSection(Section::Event); // the lock is gone: the save goes through
    QCOMPARE(f.stored(DbFile::Risk, "Detail", "Risk_Description", "R000000000001", "Risk_Reference"),
             "Typed while locked");
}

void EntriesTest::aLostConnectionKeepsWhatWasTyped_data()
{
    // The two rows cover both ways of answering the lost-connection prompt.
    QTest::addColumn<QString>("answer");
    QTest::addRow("Retry writes it at once") << "Retry";
    QTest::addRow("Cancel keeps it for the next save") << "Cancel";
}

// The server ends the window's session (as a restart would) while an entry
// is being typed: the save says so in plain words and keeps what was typed;
// Retry connects again and writes it, and so does the next save after Cancel.
void EntriesTest::aLostConnectionKeepsWhatWasTyped()
{
    QFETCH(QString, answer);
    // The test needs a PostgreSQL server. Without the environment setting it is skipped, not
    // failed.
    if (test::serverText().isEmpty())
        QSKIP("No server: ALDMERE_TEST_POSTGRESQL is not set (./dev test sets it)");
    test::ServerDataSet data;
    test::ShellFixture f(true, Session::levelAdministrator(), data.text);
    f.window->switchSection(Section::Risk);
    type(f.panel(Section::Risk), "Risk_Description", "Typed before the loss");
    Database &db = f.controller(Section::Risk).database();
    // pg_backend_pid gives the server process behind the window's connection.
    // pg_terminate_backend, run from a separate connection, ends that process and waits up to 5000
    // ms for it to go.
    const qint64 session = db.scalar("SELECT pg_backend_pid()")->toLongLong();
    QVERIFY(test::ServerByHand().exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(session)));

    f.messages.chooseNext(answer);
    f.window->switchSection(Section::Event);
    // The message names the server through the dialect's display name for the database path.
    const QString lost = QStringLiteral(" Ann - The Risk entry could not be saved - The connection to the server of "
                                        "%1 was lost")
                             .arg(db.dialect().displayName(db.path()));
    QCOMPARE(f.messages.texts().join('\n'), lost);
    QCOMPARE(f.messages.shown().back().choices, QStringList({"Retry", "Discard My Changes", "Cancel"}));
    QCOMPARE(f.shown(Section::Risk, "Risk_Description"), "Typed before the loss");
    // After Cancel, this second switch is the save that reconnects and writes. After Retry, the
    // write has already happened, so there is nothing left to save.
    if (answer == "Cancel")
        f.window->switchSection(Section::Event); // the next save
    QCOMPARE(f.messages.texts().join('\n'), lost); // nothing more to say
    QCOMPARE(f.stored(DbFile::Risk, "Detail", "Risk_Description", "R000000000001", "Risk_Reference"),
             "Typed before the loss");
    // A different backend pid shows that the window opened a new connection rather than reusing
    // the ended one.
    QVERIFY(db.scalar("SELECT pg_backend_pid()")->toLongLong() != session);
    auto risk = f.open(DbFile::Risk);
    // Exactly one history row records the typed value, although two saves were attempted in each
    // case.
    QCOMPARE(risk->count("Change_History", Criteria::equals("New_Value", "Typed before the loss")).value_or(-1), 1);
}

ALDMERE_TEST_CLASS(EntriesTest);

#include "tst_entries.moc"
