// Record sets as the views rely on them: order, finding, adding, deleting,
// counters and nested transactions.

#include "criteria.h"
#include "recordset.h"
#include "sections.h"
#include "sqldialect.h"
#include "testclasses.h"
#include "testdata.h"

#include <QFileInfo>
#include <QTest>

using namespace aldmere;

namespace {

// Adds Risk entry rows with the given references and descriptions.
void addRisks(Database &db, const QList<QPair<QString, QString>> &rows)
{
    Recordset rs(db);
    QVERIFY(rs.openForAdding("Detail"));
    for (const auto &[reference, description] : rows) {
        QVERIFY(rs.addNew());
        QVERIFY(rs.setValue("Risk_Reference", reference));
        QVERIFY(rs.setValue("Risk_Description", description));
        QVERIFY2(rs.update(), qPrintable(rs.lastError()));
    }
}

QStringList references(Recordset &rs)
{
    QStringList out;
    for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
        out << rs.text("Risk_Reference");
    return out;
}

} // namespace

class RecordsetTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }
    void ordersAndComparesWithoutRegardToCase();
    void stepsAndFlags();
    void findsForwardAndBackwardFromTheCurrentRow();
    void criteriaValuesAreMatchedAsTyped_data();
    void criteriaValuesAreMatchedAsTyped();
    void addedRowStaysLastUntilReopened();
    void deleteLeavesTheSetAndCountersAreNotReused();
    void fieldsByAnyCaseAndNullAsEmptyText();
    void nullAndEmptyTextAreOneToTheUser_data();
    void nullAndEmptyTextAreOneToTheUser();
    void nestedRollbackUndoesEveryRow();
    void failedCommitEndsItsTransaction();
    void addEntryIsAllOrNothing();
    void seesChangesOfAnotherConnection();
    void writesOnlyWhatChanged();
    void queryErrorsAreInPlainWords_data();
    void queryErrorsAreInPlainWords();
};

void RecordsetTest::ordersAndComparesWithoutRegardToCase()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"b1", ""}, {"A2", ""}, {"c3", ""}, {"a1", ""}, {"B0", ""}});
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QCOMPARE(references(rs), QStringList({"a1", "A2", "B0", "b1", "c3"}));

    QCOMPARE(*s.db->count("Detail", Criteria::equals("Risk_Reference", "C3")), 1);
    QCOMPARE(*s.db->count("Detail", Criteria::compare("Risk_Reference", CompareOp::Less, "b")), 2);
    QCOMPARE(*s.db->count("Detail", Criteria::compare("Risk_Reference", CompareOp::Greater, "B0")), 2);
}

void RecordsetTest::stepsAndFlags()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", ""}, {"R2", ""}, {"R3", ""}});
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QCOMPARE(rs.count(), 3);
    QCOMPARE(rs.text("Risk_Reference"), "R1"); // opens on the first row

    rs.movePrevious();
    QVERIFY(rs.isBof());
    QVERIFY(!rs.hasCurrent());
    rs.moveNext();
    QCOMPARE(rs.text("Risk_Reference"), "R1");

    rs.moveLast();
    rs.moveNext();
    QVERIFY(rs.isEof());
    rs.movePrevious(); // the caller steps back from the end
    QCOMPARE(rs.text("Risk_Reference"), "R3");

    Recordset empty(*s.db);
    QVERIFY(empty.open("Detail", Criteria::equals("Risk_Reference", "none")));
    QCOMPARE(empty.count(), 0);
    QVERIFY(empty.isEof());
    QVERIFY(empty.isBof());
}

void RecordsetTest::findsForwardAndBackwardFromTheCurrentRow()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R3", "Lifting gear"}, {"R1", "Fork lift"}, {"R2", "Ladder"}, {"R4", "Scaffold"}});
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    const Criteria lift = Criteria::like("Risk_Description", JetPattern::contains("lift"))
                          || Criteria::like("Risk_Reference", JetPattern::contains("lift"));

    rs.moveLast();
    QVERIFY(rs.findFirst(lift)); // from the first row, wherever the cursor was
    QVERIFY(!rs.noMatch());
    QCOMPARE(rs.text("Risk_Reference"), "R1");
    QVERIFY(rs.findNext(lift));
    QCOMPARE(rs.text("Risk_Reference"), "R3");
    QVERIFY(rs.findNext(lift));
    QVERIFY(rs.noMatch());
    QCOMPARE(rs.text("Risk_Reference"), "R3"); // not found: the current row stays
    QVERIFY(rs.findPrevious(lift));
    QCOMPARE(rs.text("Risk_Reference"), "R1");
    QVERIFY(rs.findPrevious(lift));
    QVERIFY(rs.noMatch());
    QCOMPARE(rs.text("Risk_Reference"), "R1");

    QVERIFY(rs.findFirst(Criteria::equals("Risk_Reference", "r4")));
    QVERIFY(!rs.noMatch());
    QCOMPARE(rs.text("Risk_Description"), "Scaffold");
}

void RecordsetTest::criteriaValuesAreMatchedAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("matches");
    QTest::newRow("apostrophe") << "O'Brien" << 1;
    QTest::newRow("quote injection") << "' OR '1'='1" << 0;
    QTest::newRow("double quote") << "say \"hi\"" << 1;
    QTest::newRow("star") << "*" << 1;
    QTest::newRow("percent") << "%" << 0;
    QTest::newRow("underscore") << "_" << 0;
    QTest::newRow("hash") << "#" << 0;
    QTest::newRow("bracket") << "[" << 0;
    QTest::newRow("question mark") << "?" << 0;
}

// Equality and Like with awkward typed text never change the query.
void RecordsetTest::criteriaValuesAreMatchedAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, matches);
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", "O'Brien"}, {"R2", "say \"hi\""}, {"R3", "*"}, {"R4", "plain"}});
    QCOMPARE(*s.db->count("Detail", Criteria::equals("Risk_Description", typed)), qint64(matches));
    QCOMPARE(*s.db->count("Detail", Criteria::like("Risk_Description", JetPattern::contains(typed))), qint64(matches));
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", Criteria::like("Risk_Description", JetPattern::startsWith(typed))));
    QCOMPARE(rs.count(), matches);
}

void RecordsetTest::addedRowStaysLastUntilReopened()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R2", ""}, {"R3", ""}});
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("Risk_Reference", "R1"));
    QVERIFY(rs.update());
    QCOMPARE(rs.count(), 3);
    QCOMPARE(rs.text("Risk_Reference"), "R2"); // adding leaves the cursor where it was
    QVERIFY(rs.moveToLastAdded());
    QCOMPARE(rs.text("Risk_Reference"), "R1");
    QCOMPARE(references(rs), QStringList({"R2", "R3", "R1"}));
    QVERIFY(rs.requery());
    QCOMPARE(references(rs), QStringList({"R1", "R2", "R3"}));
}

void RecordsetTest::deleteLeavesTheSetAndCountersAreNotReused()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", ""}, {"R2", ""}, {"R3", ""}});
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QVERIFY(rs.findFirst(Criteria::equals("Risk_Reference", "R2")));
    QVERIFY(rs.deleteCurrent());
    QCOMPARE(rs.count(), 2);
    QVERIFY(!rs.hasCurrent());
    QVERIFY(rs.moveNext()); // the row after the deleted one
    QCOMPARE(rs.text("Risk_Reference"), "R3");
    QCOMPARE(references(rs), QStringList({"R1", "R3"}));

    // The highest number deleted is still never given again.
    QVERIFY(rs.moveLast());
    QCOMPARE(rs.value("ID").toInt(), 3);
    QVERIFY(rs.deleteCurrent());
    QVERIFY(rs.addNew());
    QVERIFY(rs.update());
    QVERIFY(rs.moveToLastAdded());
    QCOMPARE(rs.value("ID").toInt(), 4);
    QVERIFY(!rs.setValue("ID", 9)); // counters belong to the engine
}

void RecordsetTest::fieldsByAnyCaseAndNullAsEmptyText()
{
    test::ScratchDatabase s(DbFile::Event);
    Recordset rs(*s.db);
    QVERIFY(rs.open("details"));
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("event_potential_grid_ref", "A3"));
    QVERIFY(rs.setValue("Job_Number", QString())); // an empty box
    QVERIFY(rs.setValue("Number_Injuries", 2));
    QVERIFY(rs.update());
    QVERIFY(rs.moveToLastAdded());
    QCOMPARE(rs.text("Event_Potential_Grid_Ref"), "A3");
    QCOMPARE(rs.text("EVENT_ACTUAL_GRID_REF"), ""); // null
    QVERIFY(rs.isNull("Event_Actual_Grid_Ref"));
    QCOMPARE(rs.value("Number_Injuries").toInt(), 2);
    QVERIFY(!rs.setValue("No_Such_Field", "x"));
    QVERIFY(!rs.lastError().isEmpty());
    // Empty boxes are stored as empty text, not null.
    QCOMPARE(*s.db->count("Details", Criteria::equals("Job_Number", "")), 1);
}

void RecordsetTest::nullAndEmptyTextAreOneToTheUser_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("found");
    const QStringList blank{"R1", "R2", "R3", "R4"};
    QTest::newRow("= empty") << "=" << "" << blank;
    QTest::newRow("<> a text") << "<>" << "Site visit" << blank;
    QTest::newRow("<> empty") << "<>" << "" << QStringList{"R5"};
    QTest::newRow("< a text") << "<" << "S" << blank;
    QTest::newRow("<= empty") << "<=" << "" << blank;
    QTest::newRow("> empty") << ">" << "" << QStringList{"R5"};
    QTest::newRow(">= empty") << ">=" << "" << QStringList{"R1", "R2", "R3", "R4", "R5"};
    // For Like the value is a pattern.
    QTest::newRow("Like anything") << "Like" << "*" << QStringList{"R1", "R2", "R3", "R4", "R5"};
    QTest::newRow("Like a word") << "Like" << "*visit*" << QStringList{"R5"};
    QTest::newRow("Like one character or more") << "Like" << "?*" << QStringList{"R5"};
}

// A box left empty may stay null in the file: counts and finds take it as empty text.
void RecordsetTest::nullAndEmptyTextAreOneToTheUser()
{
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QStringList, found);
    test::ScratchDatabase s(DbFile::Risk);
    {
        Recordset rs(*s.db);
        QVERIFY(rs.openForAdding("Detail"));
        const QList<QPair<QString, QVariant>> rows{{"R1", QVariant()},
                                                   {"R2", QString("")},
                                                   {"R3", QVariant()},
                                                   {"R4", QString("")},
                                                   {"R5", QString("Site visit")}};
        for (const auto &[reference, report] : rows) {
            QVERIFY(rs.addNew());
            QVERIFY(rs.setValue("Risk_Reference", reference));
            if (!report.isNull())
                QVERIFY(rs.setValue("Report", report));
            QVERIFY2(rs.update(), qPrintable(rs.lastError()));
        }
    }
    // Two are stored null, two as empty text.
    QCOMPARE(s.db->scalar("SELECT count(*) FROM Detail WHERE Report IS NULL").value_or(-1).toInt(), 2);
    QCOMPARE(s.db->scalar("SELECT count(*) FROM Detail WHERE Report = ''").value_or(-1).toInt(), 2);
    const QMap<QString, CompareOp> ops{{"=", CompareOp::Equal},        {"<>", CompareOp::NotEqual},
                                       {"<", CompareOp::Less},         {"<=", CompareOp::LessOrEqual},
                                       {">", CompareOp::Greater},      {">=", CompareOp::GreaterOrEqual}};
    const Criteria where = op == "Like" ? Criteria::like("Report", JetPattern::parse(value))
                                        : Criteria::compare("Report", ops.value(op), value);
    QCOMPARE(*s.db->count("Detail", where), qint64(found.size()));

    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QStringList visited;
    for (bool ok = rs.findFirst(where); ok && !rs.noMatch(); ok = rs.findNext(where))
        visited << rs.text("Risk_Reference");
    QCOMPARE(visited, found);
}

void RecordsetTest::nestedRollbackUndoesEveryRow()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", "kept"}});
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));

    QVERIFY(s.db->beginTransaction());
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("Risk_Reference", "R2"));
    QVERIFY(rs.update());
    QVERIFY(rs.setValue("Risk_Description", "changed"));
    QVERIFY(rs.update());
    QVERIFY(s.db->beginTransaction());
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("Risk_Reference", "R3"));
    QVERIFY(rs.update());
    QVERIFY(s.db->rollback()); // inner: R3 goes, R2 stays
    QCOMPARE(rs.count(), 2);
    QCOMPARE(*s.db->count("Detail"), 2);

    QVERIFY(s.db->beginTransaction());
    QVERIFY(rs.moveFirst());
    QVERIFY(rs.deleteCurrent());
    QVERIFY(s.db->commit()); // inner commit still belongs to the outer transaction
    QCOMPARE(rs.count(), 1);

    QVERIFY(s.db->rollback()); // outer: everything since the first begin
    QCOMPARE(s.db->transactionDepth(), 0);
    QCOMPARE(*s.db->count("Detail"), 1);
    QCOMPARE(rs.count(), 1);
    QCOMPARE(references(rs), QStringList({"R1"}));
    QVERIFY(rs.moveFirst());
    QCOMPARE(rs.text("Risk_Description"), "kept");
}

void RecordsetTest::failedCommitEndsItsTransaction()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", "kept"}});
    QVERIFY(s.db->beginTransaction());
    QVERIFY(s.db->exec("UPDATE Detail SET Risk_Description = 'lost'"));
    // The engine ends the transaction itself, as after a full disk.
    QVERIFY(s.db->exec("ROLLBACK"));
    QVERIFY(!s.db->commit());
    const QString reason = s.db->lastError();
    QVERIFY(!reason.isEmpty());
    QCOMPARE(s.db->transactionDepth(), 0);
    // The next transaction works as the first did.
    QVERIFY(s.db->beginTransaction());
    QVERIFY(s.db->exec("UPDATE Detail SET Risk_Description = 'saved'"));
    QVERIFY2(s.db->commit(), qPrintable(s.db->lastError()));
    QCOMPARE(s.db->transactionDepth(), 0);
    QCOMPARE(s.db->scalar("SELECT Risk_Description FROM Detail")->toString(), "saved");
}

void RecordsetTest::addEntryIsAllOrNothing()
{
    test::ScratchDatabase s(DbFile::Risk);
    Recordset entries(*s.db);
    QVERIFY(openEntries(entries, Section::Risk));
    QString error;
    const AddedEntry first = addEntry(entries, Section::Risk, &error);
    QVERIFY2(first.id > 0, qPrintable(error));
    QCOMPARE(first.reference, "R000000000001");
    QCOMPARE(entries.text("Risk_Reference"), "R000000000001"); // the new entry is current
    QCOMPARE(entries.text("Ostrel"), "Add");
    for (const char *table : {"Hazard", "Risk_Tbl", "Notes"})
        QCOMPARE(*s.db->count(table, Criteria::equals("ID", first.id)), 1);
    QCOMPARE(*s.db->count("Action"), 0);

    // A detail table that cannot be written makes the whole add fail.
    QVERIFY(s.db->exec("DROP TABLE Notes"));
    const AddedEntry failed = addEntry(entries, Section::Risk, &error);
    QCOMPARE(failed.id, qint64(-1));
    QVERIFY(!error.isEmpty());
    QCOMPARE(*s.db->count("Detail"), 1);
    QCOMPARE(*s.db->count("Hazard"), 1);
    QCOMPARE(*s.db->count("Risk_Tbl"), 1);
    QCOMPARE(entries.count(), 1);
    QCOMPARE(s.db->transactionDepth(), 0);
}

void RecordsetTest::seesChangesOfAnotherConnection()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", "Ladder"}, {"R2", "Fork lift"}, {"R3", "Scaffold"}});
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    const Criteria ladder = Criteria::like("Risk_Description", JetPattern::contains("ladder"));
    QVERIFY(rs.findFirst(ladder));
    QCOMPARE(rs.text("Risk_Reference"), "R1");

    Database other(schema::database(DbFile::Risk));
    QVERIFY(other.open(s.path()));
    QVERIFY(other.exec("UPDATE Detail SET Risk_Description = ? WHERE Risk_Reference = ?", {"Step ladder", "R3"}));
    QVERIFY(other.exec("DELETE FROM Detail WHERE Risk_Reference = ?", {"R2"}));

    QVERIFY(rs.findNext(ladder)); // the cached matches are stale and read again
    QVERIFY(!rs.noMatch());
    QCOMPARE(rs.text("Risk_Reference"), "R3");
    QVERIFY(rs.moveFirst());
    QVERIFY(rs.moveNext()); // the row deleted elsewhere leaves the set when met
    QCOMPARE(rs.text("Risk_Reference"), "R3");
    QCOMPARE(rs.count(), 2);
}

// A view writes every box back; only what changed reaches the file, so another
// user's change to a field this user left alone survives.
void RecordsetTest::writesOnlyWhatChanged()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", "Ladder"}});
    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail"));
    Database other(schema::database(DbFile::Risk));
    QVERIFY(other.open(s.path()));
    QVERIFY(other.exec("UPDATE Detail SET Risk_Description = ?", {"Step ladder"}));

    QVERIFY(rs.setValue("Risk_Description", "Ladder")); // as read: unchanged
    QVERIFY(rs.setValue("Report", "Mine"));
    QVERIFY(rs.update());
    QVERIFY(rs.moveFirst());
    QCOMPARE(rs.text("Risk_Description"), "Step ladder");
    QCOMPARE(rs.text("Report"), "Mine");

    QVERIFY(rs.setValue("Report", "Mine")); // nothing to write at all
    QVERIFY(rs.update());
    QVERIFY(!rs.isEditing());
}

void RecordsetTest::queryErrorsAreInPlainWords_data()
{
    QTest::addColumn<bool>("wholeRow");
    QTest::addRow("scalar") << false;
    QTest::addRow("firstRow") << true;
}

void RecordsetTest::queryErrorsAreInPlainWords()
{
    QFETCH(bool, wholeRow);
    test::ScratchDatabase s(DbFile::Risk);
    const QString sql = QStringLiteral("SELECT Risk_Reference, No_Such_Field FROM Detail");
    const bool answered = wholeRow ? s.db->firstRow(sql).has_value() : s.db->scalar(sql).has_value();
    QVERIFY(!answered);
    // The server keeps names in lower case, and names its database and schema.
    if (test::onServer())
        QCOMPARE(s.db->lastError(), QStringLiteral("%1 lacks the field no_such_field").arg(s.db->dialect().displayName(s.path())));
    else
        QCOMPARE(s.db->lastError(),
                 QStringLiteral("The file %1 lacks the field No_Such_Field").arg(QFileInfo(s.path()).fileName()));
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(RecordsetTest);

#include "tst_recordset.moc"
