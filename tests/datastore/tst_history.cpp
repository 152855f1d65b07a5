// The history of every write made through a record set: exactly its lines,
// none for a write that did not happen, and a chain that finds lines changed,
// removed or inserted by hand.

#include "testclasses.h"
#include "criteria.h"
#include "history.h"
#include "recordset.h"
#include "sections.h"
#include "testdata.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace aldmere;

namespace {

QString shown(const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// Every line of the file, oldest first, as "table|change|field|old|new".
QStringList allLines(Database &db)
{
    QStringList out;
    QSqlQuery q(db.connection());
    // Ordering by Line puts the list in write order, so it can be compared whole against an
    // expected list. A failed read stops the run through qFatal, rather than returning an empty
    // list that would match an empty expectation.
    if (!q.exec("SELECT Table_Name, Change, Field_Name, Old_Value, New_Value FROM Change_History ORDER BY Line"))
        qFatal("cannot read the history: %s", qPrintable(q.lastError().text()));
    while (q.next())
        out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), shown(q.value(3)),
                           shown(q.value(4))}
                   .join('|');
    return out;
}

// A new Risk entry with one field set, then the set opened over the table.
bool addAndReopen(Recordset &rs, const QString &field, const QString &value)
{
    // Each step runs only if the one before it succeeded, so the result is false at the first
    // failure and the later steps never run; the final open leaves the set over all of Detail
    // rather than the adding view.
    return rs.openForAdding("Detail") && rs.addNew() && rs.setValue(field, value) && rs.update() && rs.open("Detail");
}

// Counts every stored line of the history, of any table and any change.
qint64 lineCount(Database &db) { return db.scalar("SELECT count(*) FROM Change_History")->toLongLong(); }

// A connection of its own, as a person with the sqlite3 shell would have.
struct ByHand {
    // A separate, named connection, so that SQL run through it reaches the file without passing
    // through Database or Recordset and writes no history of its own.
    QString name = QStringLiteral("by-hand");
    explicit ByHand(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    // Called when the helper is destroyed. In the chain test the helper is a temporary, so the
    // connection is gone before verify runs, and the query inside exec has already gone out of
    // scope.
    ~ByHand() { QSqlDatabase::removeDatabase(name); }
    void exec(const QString &sql)
    {
        // The connection is looked up by name on each call, not held as a member.
        QSqlQuery q(QSqlDatabase::database(name));
        if (!q.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
};

} // namespace

class HistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        ALDMERE_SKIP_WITHOUT_SERVER();
        // Runs before every test, so the user name set by one test, such as the one in
        // linesNameTheUserTheFileAndTheEntry, does not carry into the next.
        history::setUserName("Tester");
    }
    void everyWriteOfEverySectionLeavesItsLines_data();
    void everyWriteOfEverySectionLeavesItsLines();
    void linesNameTheUserTheFileAndTheEntry();
    void objectsAreRecordedBySizeAndHash();
    void writeOverAnotherUsersChangeRecordsTheStoredOldValue();
    void writesThatDoNotHappenLeaveNoLine();
    void writeWhoseHistoryFailsIsUndone();
    void writeRefusedTheHistorysLockSaysSo();
    void addRefusedPartWayLeavesNoRowAndNoLine();
    void refusedWriteInsideATransaction_data();
    void refusedWriteInsideATransaction();
    void chainHoldsThroughAPartlyRolledBackTransaction();
    void chainVerifiesAndFindsLinesChangedByHand_data();
    void chainVerifiesAndFindsLinesChangedByHand();
    void olderFileGetsItsHistoryWhenOpenedForWriting();
    void entryHistoryNewestFirstAndOfDeletedEntries();
};

void HistoryTest::everyWriteOfEverySectionLeavesItsLines_data()
{
    QTest::addColumn<int>("section");
    // One row per section, carried as an int because the column is declared int; the test casts it
    // back with Section(section).
    for (const SectionInfo &s : allSections())
        QTest::newRow(qPrintable(s.name)) << int(s.section);
}

void HistoryTest::everyWriteOfEverySectionLeavesItsLines()
{
    QFETCH(int, section);
    const SectionInfo &info = sectionInfo(Section(section));
    test::ScratchDatabase s(info.file);
    Database &db = *s.db;

    // Adding an entry: the entry row, each detail row, then its reference.
    Recordset entries(db);
    QVERIFY(openEntries(entries, info.section));
    QString error;
    const AddedEntry added = addEntry(entries, info.section, &error);
    QVERIFY2(added.id > 0, qPrintable(error));
    const QString id = QString::number(added.id);
    // Worked example for an entry whose id is 7 and which has two detail tables. The expected list
    // is two Add lines on the entry table (ID, then Ostrel), then one Add line on ID for each
    // detail table, then the reference. The reference is recorded as a Change from <null>, not as
    // an Add, and comes after every detail row.
    QStringList expected = {info.entryTable + "|Add|ID|<null>|" + id, info.entryTable + "|Add|Ostrel|<null>|Add"};
    for (const QString &t : info.detailTables)
        expected << t + "|Add|ID|<null>|" + id;
    expected << info.entryTable + "|Change|" + info.referenceField + "|<null>|" + added.reference;
    QCOMPARE(allLines(db), expected);

    // A change writes a line for each changed field, none for a field set to what it holds.
    auto detail = openDetailRow(db, info.detailTables.first(), added.id);
    QVERIFY(detail);
    const TableDef &t = detail->table();
    QString field;
    // Takes the first Text field other than ID, so the edit below is on a plain text value in
    // whatever detail table the section lists first.
    for (const FieldDef &f : t.fields) {
        if (f.type == FieldType::Text && f.name != "ID") {
            field = f.name;
            break;
        }
    }
    QVERIFY(detail->setValue(field, "first"));
    QVERIFY(detail->update());
    // Setting the field back to "first", and ID to its own value, must add nothing. Of the writes
    // from here to the update, only first to second gives a line.
    QVERIFY(detail->setValue(field, "first"));
    QVERIFY(detail->setValue(field, "second"));
    QVERIFY(detail->setValue("ID", added.id));
    QVERIFY(detail->update());
    expected << t.name + "|Change|" + field + "|<null>|first" << t.name + "|Change|" + field + "|first|second";
    QCOMPARE(allLines(db), expected);

    // A delete writes every field that held a value.
    QVERIFY(detail->deleteCurrent());
    expected << t.name + "|Delete|ID|" + id + "|<null>" << t.name + "|Delete|" + field + "|second|<null>";
    QCOMPARE(allLines(db), expected);

    // verify must walk exactly the lines written. With one detail table that is 2 entry Adds, 1
    // detail Add, 1 reference, 2 changes and 2 deletes, so 8.
    QCOMPARE(history::verify(db).linesChecked, expected.size());
    QVERIFY(history::verify(db).intact);
}

void HistoryTest::linesNameTheUserTheFileAndTheEntry()
{
    test::ScratchDatabase s(DbFile::Risk);
    Recordset actions(*s.db);
    QVERIFY(actions.openForAdding("Action"));
    QVERIFY(actions.addNew());
    QVERIFY(actions.setValue("ID", 42));
    QVERIFY(actions.setValue("Action_Title", "Fix the rail"));
    // The name is changed after the values are set but before update, so the name recorded is the
    // one current when the lines are written.
    history::setUserName("Jane Smith");
    QVERIFY(actions.update());

    QSqlQuery q(s.db->connection());
    QVERIFY(q.exec("SELECT User_Name, File_Name, Row_Key, Entry_ID, Changed_UTC FROM Change_History"));
    int lines = 0;
    while (q.next()) {
        ++lines;
        QCOMPARE(q.value(0).toString(), "Jane Smith");
        // The file name recorded for DbFile::Risk is the text "Risk.MDB".
        QCOMPARE(q.value(1).toString(), "Risk.MDB");
        QVERIFY(q.value(2).toLongLong() > 0);
        QCOMPARE(q.value(3).toLongLong(), 42);
        // The time is stored as ISO text with milliseconds and must read back as UTC, within a
        // minute of now.
        const QDateTime when = QDateTime::fromString(q.value(4).toString(), Qt::ISODateWithMs);
        QVERIFY(when.isValid());
        QCOMPARE(when.timeSpec(), Qt::UTC);
        QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }
    QCOMPARE(lines, 3); // ID1 (the counter), ID, Action_Title
}

void HistoryTest::objectsAreRecordedBySizeAndHash()
{
    test::ScratchDatabase s(DbFile::Risk);
    Recordset entries(*s.db);
    QVERIFY(openEntries(entries, Section::Risk));
    QString error;
    const AddedEntry added = addEntry(entries, Section::Risk, &error);
    QVERIFY(added.id > 0);
    // A 5000-byte object is recorded as its size and a lowercase hex SHA-256 digest, not as its
    // bytes.
    const QByteArray object(5000, 'x');
    QVERIFY(entries.setValue("OLE_Object", object));
    QVERIFY(entries.update());
    const QString hash = QCryptographicHash::hash(object, QCryptographicHash::Sha256).toHex();
    QCOMPARE(allLines(*s.db).last(), "Detail|Change|OLE_Object|<null>|5000 bytes, SHA-256 " + hash);
}

void HistoryTest::writeOverAnotherUsersChangeRecordsTheStoredOldValue()
{
    test::ScratchDatabase s(DbFile::Risk);
    Recordset mine(*s.db);
    QVERIFY(addAndReopen(mine, "Risk_Description", "read"));

    {
        // A second Database on the same file, closed at the end of this block, before mine writes.
        Database other(s.db->definition());
        QVERIFY(other.open(s.path()));
        Recordset theirs(other);
        QVERIFY(theirs.open("Detail"));
        QVERIFY(theirs.setValue("Risk_Description", "theirs"));
        QVERIFY(theirs.update());
    }
    // Without conflict checks the write goes over theirs, and says what it replaced.
    QVERIFY(mine.setValue("Risk_Description", "mine"));
    QVERIFY2(mine.update(), qPrintable(mine.lastError()));
    QCOMPARE(mine.text("Risk_Description"), "mine");
    const QStringList lines = allLines(*s.db);
    // The other user's write logged read to theirs. Mine then logs theirs to mine, taking the old
    // value from what is stored, not from the "read" it had loaded.
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({"Detail|Change|Risk_Description|read|theirs", "Detail|Change|Risk_Description|theirs|mine"}));
    QVERIFY(history::verify(*s.db).intact);
}

void HistoryTest::writesThatDoNotHappenLeaveNoLine()
{
    test::ScratchDatabase s(DbFile::Risk);
    Database &db = *s.db;
    Recordset rs(db);
    QVERIFY(addAndReopen(rs, "Risk_Reference", "R1"));
    const QStringList before = allLines(db);

    // Rolled back: the row and its lines go together.
    {
        // The guard is never committed, so leaving the block rolls back both the edit and the
        // added row, together with their lines.
        TransactionGuard transaction(db);
        QVERIFY(rs.setValue("Risk_Description", "gone"));
        QVERIFY(rs.update());
        QVERIFY(rs.addNew());
        QVERIFY(rs.update());
        QCOMPARE(*db.count("Detail"), 2);
    }
    QCOMPARE(allLines(db), before);
    QCOMPARE(*db.count("Detail"), 1);

    // Refused for another user's change: no line.
    rs.setCheckConflicts(true);
    // With conflict checks on, the requery loads the current row, so the other user's change below
    // is seen as a conflict when mine is written.
    QVERIFY(rs.requery());
    {
        Database other(db.definition());
        QVERIFY(other.open(s.path()));
        QVERIFY(other.exec("UPDATE Detail SET Risk_Description = 'theirs'"));
    }
    QVERIFY(rs.setValue("Risk_Description", "mine"));
    QVERIFY(!rs.update());
    QCOMPARE(rs.outcome(), Recordset::Outcome::Conflict);
    QCOMPARE(allLines(db), before);

    // Refused because another user holds the file: no line, and the edit stays.
    rs.cancelUpdate();
    QVERIFY(rs.requery());
    Database locker(db.definition());
    QVERIFY(locker.open(s.path()));
    // On a server only the Detail table is locked. On the file engine, BEGIN IMMEDIATE holds the
    // database's write lock, so no other connection can write.
    if (test::onServer())
        QVERIFY(locker.exec("BEGIN") && locker.exec("LOCK TABLE Detail IN EXCLUSIVE MODE"));
    else
        QVERIFY(locker.exec("BEGIN IMMEDIATE"));
    // A 50 ms busy timeout makes the blocked update give up quickly instead of waiting.
    QVERIFY(db.setBusyTimeout(50));
    QVERIFY(rs.setValue("Risk_Description", "locked out"));
    QVERIFY(!rs.update());
    QCOMPARE(rs.outcome(), Recordset::Outcome::Failed);
    // The refused edit is still pending, so the retry below needs no new setValue.
    QVERIFY(rs.isEditing());
    QVERIFY(locker.exec("ROLLBACK"));
    QCOMPARE(allLines(db), before);
    QVERIFY(rs.update()); // the retry writes it, with its line
    // The old value is "theirs", the value the other user stored before the conflict case.
    QCOMPARE(allLines(db).last(), "Detail|Change|Risk_Description|theirs|locked out");
}

void HistoryTest::writeWhoseHistoryFailsIsUndone()
{
    test::ScratchDatabase s(DbFile::Risk);
    Database &db = *s.db;
    Recordset rs(db);
    QVERIFY(addAndReopen(rs, "Risk_Reference", "R1"));
    // With the history table gone, every history write fails. The change, the add and the delete
    // below are each refused and undone, leaving the single Detail row still holding R1.
    QVERIFY(db.exec("DROP TABLE Change_History"));

    QVERIFY(rs.setValue("Risk_Reference", "R2"));
    QVERIFY(!rs.update());
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("Risk_Reference", "R3"));
    QVERIFY(!rs.update());
    QVERIFY(rs.open("Detail"));
    QVERIFY(!rs.deleteCurrent());
    QCOMPARE(*db.count("Detail"), 1);
    QCOMPARE(db.scalar("SELECT Risk_Reference FROM Detail")->toString(), "R1");
}

// Another user appending to the history holds its lock (on a folder, the
// file's): the write is refused in plain words, as for a row they hold.
void HistoryTest::writeRefusedTheHistorysLockSaysSo()
{
    test::ScratchDatabase s(DbFile::Risk);
    Database &db = *s.db;
    Recordset rs(db);
    QVERIFY(addAndReopen(rs, "Risk_Reference", "R1"));
    const QStringList before = allLines(db);

    Database locker(db.definition());
    QVERIFY(locker.open(s.path()));
    // On a server only Change_History is locked, not Detail, so the refusal comes from appending
    // the history line.
    if (test::onServer())
        QVERIFY(locker.exec("BEGIN") && locker.exec("LOCK TABLE Change_History IN EXCLUSIVE MODE"));
    else
        QVERIFY(locker.exec("BEGIN IMMEDIATE"));
    QVERIFY(db.setBusyTimeout(50));
    QVERIFY(rs.setValue("Risk_Description", "waited"));
    QVERIFY(!rs.update());
    QCOMPARE(rs.outcome(), Recordset::Outcome::Failed);
    // The refusal must read as a lock held by another user, the same wording as for a locked row.
    QVERIFY2(rs.lastError().contains("in use by another user"), qPrintable(rs.lastError()));
    QVERIFY(locker.exec("ROLLBACK"));
    QCOMPARE(allLines(db), before);
    QVERIFY2(rs.update(), qPrintable(rs.lastError()));
    // Old value <null>, because Risk_Description was never set in this file before.
    QCOMPARE(allLines(db).last(), "Detail|Change|Risk_Description|<null>|waited");
    QVERIFY(history::verify(db).intact);
}

// An entry whose last detail row is refused leaves nothing of itself: not
// the entry row, not the rows before, not one line; the file goes on as before.
void HistoryTest::addRefusedPartWayLeavesNoRowAndNoLine()
{
    test::ScratchDatabase s(DbFile::Risk);
    Database &db = *s.db;
    Recordset entries(db);
    QVERIFY(openEntries(entries, Section::Risk));
    QString error;
    QVERIFY(addEntry(entries, Section::Risk, &error).id > 0);
    const QStringList before = allLines(db);
    // With Notes gone, adding a Risk entry fails at its Notes row, after the entry row and the
    // other detail rows have been written.
    QVERIFY(db.exec("DROP TABLE Notes"));

    QCOMPARE(addEntry(entries, Section::Risk, &error).id, -1);
    QVERIFY2(error.contains("Notes", Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(allLines(db), before);
    // Each count stays at 1, the first entry's rows, so every row written for the refused entry
    // was taken back.
    QCOMPARE(*db.count("Detail"), 1);
    QCOMPARE(*db.count("Hazard"), 1);
    QCOMPARE(*db.count("Risk_Tbl"), 1);

    Recordset rs(db);
    QVERIFY(addAndReopen(rs, "Risk_Reference", "R9"));
    // The next write still works, and verify below shows its line chains on from the last stored
    // line, not from a line of the refused add.
    QCOMPARE(allLines(db).last(), "Detail|Add|Risk_Reference|<null>|R9");
    const history::Verification v = history::verify(db);
    QVERIFY2(v.intact, qPrintable(v.problem));
}

// A refused write is undone alone where the transaction carries on; where it
// ends the transaction, the writes before it and their lines go too, and the
// commit says why.
void HistoryTest::refusedWriteInsideATransaction_data()
{
    QTest::addColumn<bool>("endsTransaction");
    QTest::newRow("carries on") << false;
    QTest::newRow("ends it") << true;
}

void HistoryTest::refusedWriteInsideATransaction()
{
    QFETCH(bool, endsTransaction);
    test::ScratchDatabase s(DbFile::Risk);
    Database &db = *s.db;
    Recordset rs(db);
    QVERIFY(addAndReopen(rs, "Risk_Reference", "R1"));
    QStringList expected = allLines(db);
    Recordset notes(db);
    QVERIFY(notes.openForAdding("Notes"));
    // Notes is opened for adding before its table is dropped, so only its update fails, inside the
    // transaction.
    QVERIFY(db.exec("DROP TABLE Notes"));
    {
        TransactionGuard transaction(db, endsTransaction ? Database::WriteFailure::EndsTransaction
                                                         : Database::WriteFailure::KeepsTransaction);
        QVERIFY(rs.setValue("Risk_Description", "first"));
        QVERIFY(rs.update());
        QVERIFY(notes.addNew());
        QVERIFY(!notes.update());
        const QString refusal = notes.lastError();
        QVERIFY(rs.setValue("Risk_Description", "second"));
        // After an ending refusal, every later write and the commit fail; the commit's error
        // repeats the original refusal.
        QCOMPARE(rs.update(), !endsTransaction);
        QCOMPARE(transaction.commit(), !endsTransaction);
        if (endsTransaction)
            QCOMPARE(db.lastError(), refusal);
    }
    if (!endsTransaction)
        expected << "Detail|Change|Risk_Description|<null>|first" << "Detail|Change|Risk_Description|first|second";
    QCOMPARE(allLines(db), expected);
    // When the transaction ended, "first" was rolled back too and the field is null again, which
    // toString gives as an empty string.
    QCOMPARE(db.scalar("SELECT Risk_Description FROM Detail")->toString(), endsTransaction ? "" : "second");

    // Either way the file takes the next write, chained on.
    rs.cancelUpdate();
    QVERIFY(rs.requery());
    QVERIFY(rs.setValue("Risk_Description", "third"));
    QVERIFY2(rs.update(), qPrintable(rs.lastError()));
    const history::Verification v = history::verify(db);
    QVERIFY2(v.intact, qPrintable(v.problem));
}

// One transaction chains its lines on from the last one it wrote; a rollback
// of part of it takes lines back, and the next write must chain on from what
// is stored, not from a line that is gone.
void HistoryTest::chainHoldsThroughAPartlyRolledBackTransaction()
{
    test::ScratchDatabase s(DbFile::Risk);
    Database &db = *s.db;
    Recordset rs(db);
    QVERIFY(addAndReopen(rs, "Risk_Reference", "R1"));
    QStringList expected = allLines(db);
    {
        TransactionGuard outer(db);
        QVERIFY(rs.setValue("Risk_Description", "kept"));
        QVERIFY(rs.update());
        {
            // The inner guard is never committed. Its changed description, its added R9 row and
            // their lines are rolled back when it closes, while the outer transaction goes on.
            TransactionGuard inner(db);
            QVERIFY(rs.setValue("Risk_Description", "undone"));
            QVERIFY(rs.update());
            QVERIFY(rs.addNew());
            QVERIFY(rs.setValue("Risk_Reference", "R9"));
            QVERIFY(rs.update());
        }
        // The set shows the value restored by the inner rollback.
        QCOMPARE(rs.text("Risk_Description"), "kept");
        QVERIFY(rs.setValue("Risk_Reference", "R2"));
        // This write must chain from the "kept" line, because the two inner lines written after it
        // no longer exist.
        QVERIFY2(rs.update(), qPrintable(rs.lastError()));
        QVERIFY(outer.commit());
    }
    expected << "Detail|Change|Risk_Description|<null>|kept" << "Detail|Change|Risk_Reference|R1|R2";
    QCOMPARE(allLines(db), expected);
    const history::Verification v = history::verify(db);
    QVERIFY2(v.intact, qPrintable(v.problem));
}

void HistoryTest::chainVerifiesAndFindsLinesChangedByHand_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("problem");
    QTest::newRow("intact") << QString() << QString();
    QTest::newRow("value changed") << "UPDATE Change_History SET New_Value = 'forged' WHERE Line = 2"
                                   << "History line 2 of Risk.MDB does not match what followed it";
    QTest::newRow("user changed") << "UPDATE Change_History SET User_Name = 'Someone' WHERE Line = 3"
                                  << "History line 3 of Risk.MDB does not match what followed it";
    QTest::newRow("line removed") << "DELETE FROM Change_History WHERE Line = 2"
                                  << "History line 3 of Risk.MDB does not match what followed it";
    QTest::newRow("line inserted") << "INSERT INTO Change_History (Line, Changed_UTC, User_Name, Table_Name, Change, "
                                      "Field_Name, New_Value, Line_Hash) SELECT 1500, Changed_UTC, User_Name, "
                                      "Table_Name, Change, Field_Name, 'forged', Line_Hash FROM Change_History "
                                      "WHERE Line = 4"
                                   << "History line 1,500 of Risk.MDB does not match what followed it";
    // With the last line removed there is no later line to mismatch. The problem is reported
    // instead as the stored history ending before the highest line written.
    QTest::newRow("last line removed") << "DELETE FROM Change_History WHERE Line = 4"
                                       << "History of Risk.MDB ends at line 3, but line 4 was written";
}

void HistoryTest::chainVerifiesAndFindsLinesChangedByHand()
{
    QFETCH(QString, sql);
    QFETCH(QString, problem);
    test::ScratchDatabase s(DbFile::Risk);
    {
        Recordset rs(*s.db);
        QVERIFY(addAndReopen(rs, "Risk_Reference", "R1")); // lines 1 (ID) and 2
        QVERIFY(rs.setValue("Risk_Reference", "R2")); // 3
        QVERIFY(rs.update());
        QVERIFY(rs.setValue("Risk_Reference", "R3")); // 4
        QVERIFY(rs.update());
    }
    // On a server the SQL goes through a plain Database. On the file engine a raw connection runs
    // it, and the temporary is destroyed at the end of the statement.
    if (!sql.isEmpty() && test::onServer()) {
        Database hand(s.db->definition());
        QVERIFY(hand.open(s.path()));
        QVERIFY2(hand.exec(sql), qPrintable(hand.lastError()));
    } else if (!sql.isEmpty()) {
        ByHand(s.path()).exec(sql);
    }
    const history::Verification v = history::verify(*s.db);
    QCOMPARE(v.problem, problem);
    QCOMPARE(v.intact, problem.isEmpty());
    // On an intact file all four lines are checked.
    if (v.intact)
        QCOMPARE(v.linesChecked, 4);
}

void HistoryTest::olderFileGetsItsHistoryWhenOpenedForWriting()
{
    test::ScratchDatabase s(DbFile::COSHH);
    const QString path = s.path();
    // Dropping the table and closing makes the file look like one written before there was a
    // history.
    QVERIFY(s.db->exec("DROP TABLE Change_History"));
    s.db->close();

    Database db(schema::database(DbFile::COSHH));
    // A read-only open does not add the table, and verify reports a file with no history as
    // intact.
    QVERIFY(db.open(path, Database::Mode::ReadOnly));
    QVERIFY(!history::hasTable(db)); // reading changes nothing
    QVERIFY(history::verify(db).intact);
    // Opening for writing adds the table, so the add below records its single line.
    QVERIFY(db.open(path, Database::Mode::ReadWrite));
    QVERIFY(history::hasTable(db));
    Recordset rs(db);
    QVERIFY(rs.openForAdding("Details"));
    QVERIFY(rs.addNew());
    QVERIFY(rs.update());
    QCOMPARE(lineCount(db), 1);
    // A second read-write open must accept a file that now has the table.
    QVERIFY(db.open(path, Database::Mode::ReadWrite)); // the schema check accepts it
}

void HistoryTest::entryHistoryNewestFirstAndOfDeletedEntries()
{
    test::ScratchDatabase s(DbFile::Event);
    Database &db = *s.db;
    Recordset entries(db);
    QVERIFY(openEntries(entries, Section::Event));
    QString error;
    const AddedEntry first = addEntry(entries, Section::Event, &error);
    // Two entries, so the lookup must pick the first entry's lines and not the second's.
    const AddedEntry second = addEntry(entries, Section::Event, &error);
    QVERIFY(first.id > 0 && second.id > 0);

    const auto id = history::entryIdOf(db, "Details", "Event_Reference", first.reference);
    QVERIFY(id);
    QCOMPARE(*id, first.id);
    const auto lines = history::entryLines(db, first.id, &error);
    QVERIFY(lines);
    QCOMPARE(lines->size(), 5); // ID, Ostrel, Info, Invest, the reference
    // Newest first. The reference is written last, so it comes first, and line numbers fall from
    // first to last.
    QCOMPARE(lines->first().field, "Event_Reference");
    QVERIFY(lines->first().number > lines->last().number);

    QVERIFY(entries.findFirst(Criteria::equals("ID", first.id)));
    QVERIFY(entries.deleteCurrent());
    // After the delete, the entry is still found by its reference through its history.
    QCOMPARE(history::entryIdOf(db, "Details", "Event_Reference", first.reference), first.id);
    // A reference never written gives an empty result.
    QVERIFY(!history::entryIdOf(db, "Details", "Event_Reference", "E999"));
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(HistoryTest);

#include "tst_history.moc"
