// Two record sets on one file stand in for two users of a shared data
// directory: a write must neither overwrite the other's change unasked nor
// land on another row when the one it edits was deleted.

#include "criteria.h"
#include "history.h"
#include "recordset.h"
#include "schema.h"
#include "sqldialect.h"
#include "testclasses.h"
#include "testdata.h"

#include <QTest>

using namespace aldmere;

namespace {

// A second user: another connection to the same file.
std::unique_ptr<Database> secondUser(const test::ScratchDatabase &s)
{
    auto db = std::make_unique<Database>(schema::database(DbFile::Risk));
    if (!db->open(s.path()))
        qFatal("cannot open the file a second time: %s", qPrintable(db->lastError()));
    return db;
}

void addRisk(Database &db, const QString &reference, const QString &description, const QString &type = {})
{
    Recordset rs(db);
    QVERIFY(rs.openForAdding("Detail"));
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("Risk_Reference", reference));
    QVERIFY(rs.setValue("Risk_Description", description));
    QVERIFY(rs.setValue("Type", type));
    QVERIFY2(rs.update(), qPrintable(rs.lastError()));
}

// The row of `reference` as stored now, read through a set of its own.
QString stored(Database &db, const QString &reference, const QString &field)
{
    Recordset rs(db);
    if (!rs.open("Detail", Criteria::equals("Risk_Reference", reference)) || rs.isEmpty())
        return QStringLiteral("<missing>");
    return rs.text(field);
}

} // namespace

class ConcurrencyTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }
    void rowDeletedUnderAnEdit();
    void deletedRowIsKeptThroughARollback();
    void sameFieldChangedByBoth_data();
    void sameFieldChangedByBoth();
    void differentFieldsChangedNeedNoQuestion();
    void conflictSurvivesTheRollbackOfItsTransaction();
    void lostConnectionIsToldAndTheRetryWrites();
    void writesPreparedBeforeALostConnectionArePreparedAgain();
};

void ConcurrencyTest::rowDeletedUnderAnEdit()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisk(*s.db, "R1", "first", "Fire");
    addRisk(*s.db, "R2", "second");
    auto other = secondUser(s);

    Recordset mine(*s.db);
    mine.setCheckConflicts(true);
    QVERIFY(mine.open("Detail", {}, {"Risk_Reference"}));
    QCOMPARE(mine.text("Risk_Reference"), "R1");
    Recordset theirs(*other);
    QVERIFY(theirs.open("Detail", {}, {"Risk_Reference"}));
    QVERIFY(theirs.deleteCurrent());

    QVERIFY(mine.setValue("Risk_Description", "typed"));
    QVERIFY(!mine.update());
    QCOMPARE(mine.outcome(), Recordset::Outcome::Deleted);
    QVERIFY(!mine.hasCurrent()); // never the next row in its place
    QVERIFY(!mine.update());     // and a second try says the same
    QCOMPARE(mine.outcome(), Recordset::Outcome::Deleted);

    QVERIFY2(mine.addAsNew(), qPrintable(mine.lastError()));
    QCOMPARE(mine.outcome(), Recordset::Outcome::Written);
    QVERIFY(mine.hasCurrent());
    QCOMPARE(stored(*other, "R1", "Risk_Description"), "typed");
    QCOMPARE(stored(*other, "R1", "Type"), "Fire"); // the fields not typed come as they were read
    QCOMPARE(stored(*other, "R2", "Risk_Description"), "second");
    QCOMPARE(*other->count("Detail"), 2);
    QVERIFY(mine.value("ID").toLongLong() > 2); // a new number

    // Dropping instead: the set goes on with the row after it.
    QVERIFY(theirs.requery());
    theirs.findFirst(Criteria::equals("Risk_Reference", "R1"));
    QVERIFY(theirs.deleteCurrent());
    QVERIFY(mine.hasCurrent()); // still on the row it added
    QVERIFY(mine.setValue("Risk_Description", "typed again"));
    QVERIFY(!mine.update());
    QCOMPARE(mine.outcome(), Recordset::Outcome::Deleted);
    mine.cancelUpdate();
    QVERIFY(mine.moveNext() || mine.isEof());
    QCOMPARE(*other->count("Detail"), 1);
    QCOMPARE(stored(*other, "R2", "Risk_Description"), "second");
}

void ConcurrencyTest::deletedRowIsKeptThroughARollback()
{
    // The Risk save runs in a transaction: its rollback must not make the next
    // row current, or a retry would write the typed entry over it.
    test::ScratchDatabase s(DbFile::Risk);
    addRisk(*s.db, "R1", "first");
    addRisk(*s.db, "R2", "second");
    auto other = secondUser(s);
    Recordset mine(*s.db);
    mine.setCheckConflicts(true);
    QVERIFY(mine.open("Detail", {}, {"Risk_Reference"}));
    Recordset theirs(*other);
    QVERIFY(theirs.open("Detail", {}, {"Risk_Reference"}));
    QVERIFY(theirs.deleteCurrent());
    {
        TransactionGuard transaction(*s.db);
        QVERIFY(mine.setValue("Risk_Description", "typed"));
        QVERIFY(!mine.update());
    }
    QCOMPARE(mine.outcome(), Recordset::Outcome::Deleted);
    QVERIFY(!mine.hasCurrent());
    QVERIFY(!mine.update());
    QCOMPARE(stored(*other, "R2", "Risk_Description"), "second");
    QVERIFY(mine.addAsNew());
    QCOMPARE(stored(*other, "R1", "Risk_Description"), "typed");
}

void ConcurrencyTest::sameFieldChangedByBoth_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("description"); // stored afterwards
    QTest::addRow("keep mine") << "mine" << "mine";
    QTest::addRow("take theirs") << "theirs" << "Theirs";
    // A change of letter case only is a change too.
    QTest::addRow("case only, keep mine") << "mine" << "mine";
}

void ConcurrencyTest::sameFieldChangedByBoth()
{
    QFETCH(QString, choice);
    QFETCH(QString, description);
    const bool caseOnly = QString(QTest::currentDataTag()).startsWith("case");
    test::ScratchDatabase s(DbFile::Risk);
    addRisk(*s.db, "R1", "read");
    auto other = secondUser(s);
    Recordset mine(*s.db);
    mine.setCheckConflicts(true);
    QVERIFY(mine.open("Detail"));
    Recordset theirs(*other);
    QVERIFY(theirs.open("Detail"));

    QVERIFY(theirs.setValue("Risk_Description", caseOnly ? "READ" : "Theirs"));
    QVERIFY(theirs.update());
    QVERIFY(mine.setValue("Risk_Description", "mine"));
    QVERIFY(mine.setValue("Type", "Noise")); // not in conflict: goes in whatever is chosen
    QVERIFY(!mine.update());
    QCOMPARE(mine.outcome(), Recordset::Outcome::Conflict);
    QCOMPARE(mine.conflicts().size(), 1);
    const FieldConflict c = mine.conflicts().first();
    QCOMPARE(c.field, "Risk_Description");
    QCOMPARE(c.read.toString(), "read");
    QCOMPARE(c.mine.toString(), "mine");
    QCOMPARE(c.theirs.toString(), caseOnly ? "READ" : "Theirs");
    QCOMPARE(stored(*other, "R1", "Risk_Description"), caseOnly ? "READ" : "Theirs"); // nothing written yet

    if (choice == "mine")
        QVERIFY2(mine.updateOverwriting(), qPrintable(mine.lastError()));
    else
        QVERIFY2(mine.takeTheirs(), qPrintable(mine.lastError()));
    QCOMPARE(mine.outcome(), Recordset::Outcome::Written);
    QCOMPARE(stored(*other, "R1", "Risk_Description"), description);
    QCOMPARE(stored(*other, "R1", "Type"), "Noise");
    QCOMPARE(mine.text("Risk_Description"), description); // the set reads what is stored
}

void ConcurrencyTest::differentFieldsChangedNeedNoQuestion()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisk(*s.db, "R1", "read", "Fire");
    auto other = secondUser(s);
    Recordset mine(*s.db);
    mine.setCheckConflicts(true);
    QVERIFY(mine.open("Detail"));
    Recordset theirs(*other);
    QVERIFY(theirs.open("Detail"));

    QVERIFY(theirs.setValue("Type", "Noise"));
    QVERIFY(theirs.update());
    // Both writing the same value is no conflict either.
    QVERIFY(theirs.setValue("Location_Area", "Yard"));
    QVERIFY(theirs.update());

    QVERIFY(mine.setValue("Risk_Description", "mine"));
    QVERIFY(mine.setValue("Location_Area", "Yard"));
    QVERIFY2(mine.update(), qPrintable(mine.lastError()));
    QCOMPARE(mine.outcome(), Recordset::Outcome::Written);
    QVERIFY(mine.lastWriteTookOthersChanges());
    QCOMPARE(mine.text("Type"), "Noise");
    QCOMPARE(stored(*other, "R1", "Risk_Description"), "mine");
    QCOMPARE(stored(*other, "R1", "Type"), "Noise");
    QCOMPARE(stored(*other, "R1", "Location_Area"), "Yard");

    // A write nobody interfered with says so.
    QVERIFY(mine.setValue("Risk_Description", "again"));
    QVERIFY(mine.update());
    QVERIFY(!mine.lastWriteTookOthersChanges());
}

void ConcurrencyTest::conflictSurvivesTheRollbackOfItsTransaction()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisk(*s.db, "R1", "read");
    auto other = secondUser(s);
    Recordset mine(*s.db);
    mine.setCheckConflicts(true);
    QVERIFY(mine.open("Detail"));
    Recordset theirs(*other);
    QVERIFY(theirs.open("Detail"));
    QVERIFY(theirs.setValue("Risk_Description", "Theirs"));
    QVERIFY(theirs.update());
    {
        TransactionGuard transaction(*s.db);
        QVERIFY(mine.setValue("Risk_Description", "mine"));
        QVERIFY(!mine.update());
    }
    // Writing again must meet the same conflict, not pass on a fresh read.
    QCOMPARE(mine.outcome(), Recordset::Outcome::Conflict);
    QVERIFY(mine.setValue("Risk_Description", "mine"));
    QVERIFY(!mine.update());
    QCOMPARE(mine.outcome(), Recordset::Outcome::Conflict);
    QCOMPARE(stored(*other, "R1", "Risk_Description"), "Theirs");
}

// The server ends this session (as a restart would) between reading a row and
// saving it: the save fails in plain words, the edit stays, and the retry
// connects again and writes it with its history.
void ConcurrencyTest::lostConnectionIsToldAndTheRetryWrites()
{
    if (!test::onServer())
        QSKIP("Only a connection to a server can be lost");
    test::ScratchDatabase s(DbFile::Risk);
    addRisk(*s.db, "R1", "before");
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail"));
    const qint64 session = s.db->scalar("SELECT pg_backend_pid()")->toLongLong();
    QVERIFY(test::ServerByHand().exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(session)));

    QVERIFY(rs.setValue("Risk_Description", "after"));
    QVERIFY(!rs.update());
    QCOMPARE(rs.outcome(), Recordset::Outcome::Failed);
    QCOMPARE(rs.lastError(), QStringLiteral("The connection to the server of %1 was lost")
                                 .arg(s.db->dialect().displayName(s.path())));
    QVERIFY(rs.isEditing());

    QVERIFY2(rs.update(), qPrintable(rs.lastError()));
    QVERIFY(s.db->scalar("SELECT pg_backend_pid()")->toLongLong() != session);
    const auto other = secondUser(s);
    QCOMPARE(stored(*other, "R1", "Risk_Description"), "after");
    QCOMPARE(other->scalar("SELECT count(*) FROM Change_History WHERE New_Value = 'after'")->toLongLong(), 1);
}

// Saves, adds and their history lines run statements the connection keeps
// prepared; the server forgets them with the session, so after it is ended the
// same writes must be prepared again on the new one.
void ConcurrencyTest::writesPreparedBeforeALostConnectionArePreparedAgain()
{
    if (!test::onServer())
        QSKIP("Only a connection to a server can be lost");
    test::ScratchDatabase s(DbFile::Risk);
    addRisk(*s.db, "R1", "before");
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail"));
    QVERIFY(rs.setValue("Risk_Description", "first"));
    QVERIFY(rs.update());
    const qint64 linesOfAnAdd = s.db->scalar("SELECT count(*) FROM Change_History")->toLongLong() - 1;
    const qint64 session = s.db->scalar("SELECT pg_backend_pid()")->toLongLong();
    QVERIFY(test::ServerByHand().exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(session)));

    QVERIFY(rs.setValue("Risk_Description", "second"));
    QVERIFY(!rs.update()); // told of the lost connection
    QVERIFY2(rs.update(), qPrintable(rs.lastError()));
    addRisk(*s.db, "R2", "added");
    QVERIFY(rs.setValue("Risk_Description", "third"));
    QVERIFY2(rs.update(), qPrintable(rs.lastError()));

    const auto other = secondUser(s);
    QCOMPARE(stored(*other, "R1", "Risk_Description"), "third");
    QCOMPARE(stored(*other, "R2", "Risk_Description"), "added");
    const history::Verification v = history::verify(*other);
    QVERIFY2(v.intact, qPrintable(v.problem));
    // Each save its one line, each add its own.
    QCOMPARE(other->scalar("SELECT count(*) FROM Change_History")->toLongLong(), 2 * linesOfAnAdd + 3);
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(ConcurrencyTest);

#include "tst_concurrency.moc"
