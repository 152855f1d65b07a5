// Record sets as the views rely on them: order, finding, adding, deleting,
// counters and nested transactions.

#include "criteria.h"
#include "recordset.h"
#include "sections.h"
#include "sqldialect.h"
#include "testclasses.h"
#include "testdata.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

#include <sqlite3.h>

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

// What a connection runs while it is watched: each statement's text and the
// number of rows the statements hand back.
class StatementWatch
{
public:
    explicit StatementWatch(Database &db)
    {
        const QVariant v = db.connection().driver()->handle();
        if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3 *const *>(v.constData());
        if (m_handle)
            sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &StatementWatch::traced, this);
    }
    ~StatementWatch()
    {
        if (m_handle)
            sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
    }
    StatementWatch(const StatementWatch &) = delete;
    StatementWatch &operator=(const StatementWatch &) = delete;

    bool isWatching() const { return m_handle != nullptr; }
    void clear()
    {
        statements.clear();
        rows = 0;
    }
    QStringList mentioning(const QString &text) const
    {
        return statements.filter(text, Qt::CaseInsensitive);
    }

    QStringList statements;
    qint64 rows = 0;

private:
    static int traced(unsigned kind, void *self, void *stmt, void *)
    {
        auto *w = static_cast<StatementWatch *>(self);
        if (kind == SQLITE_TRACE_STMT)
            w->statements << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt)));
        else if (kind == SQLITE_TRACE_ROW)
            ++w->rows;
        return 0;
    }
    sqlite3 *m_handle = nullptr;
};

// Twelve Risk rows, added out of order; labelled by their description. Two
// have no reference and sort first, by key: n1 n2 a b c d e f g h i j.
void addLabelledRisks(Database &db)
{
    const QList<QPair<QString, QString>> rows{{"e", "R05"}, {"n1", ""},  {"b", "R02"}, {"j", "R10"},
                                              {"a", "R01"}, {"n2", ""},  {"h", "R08"}, {"c", "R03"},
                                              {"g", "R07"}, {"d", "R04"}, {"i", "R09"}, {"f", "R06"}};
    Recordset rs(db);
    QVERIFY(rs.openForAdding("Detail"));
    for (const auto &[label, reference] : rows) {
        QVERIFY(rs.addNew());
        QVERIFY(rs.setValue("Risk_Description", label));
        if (!reference.isEmpty())
            QVERIFY(rs.setValue("Risk_Reference", reference));
        QVERIFY2(rs.update(), qPrintable(rs.lastError()));
    }
    QVERIFY(db.exec("UPDATE Detail SET Risk_Reference = NULL WHERE Risk_Reference = ''"));
}

// Plain SQL from another connection; on a file one that registers nothing
// of this program's, as another program's would be.
bool writeElsewhere(const QString &path, const QStringList &statements)
{
    if (test::onServer()) {
        Database other(schema::database(DbFile::Risk));
        if (!other.open(path))
            return false;
        return std::all_of(statements.begin(), statements.end(), [&](const QString &sql) { return other.exec(sql); });
    }
    const QString name = QStringLiteral("another-program");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &sql : statements)
            ok = ok && q.exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Where a set stands, as the table of window cases writes it.
QString placeOf(const Recordset &rs, bool withPosition)
{
    if (rs.hasCurrent())
        return withPosition ? QStringLiteral("%1@%2").arg(rs.text("Risk_Description")).arg(rs.position())
                            : rs.text("Risk_Description");
    if (rs.isEof())
        return QStringLiteral("eof");
    if (rs.isBof())
        return QStringLiteral("bof");
    return QStringLiteral("-");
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
    void behavesAlikeAcrossKeyWindows_data();
    void behavesAlikeAcrossKeyWindows();
    void openingReadsABoundedNumberOfKeys();
    void objectsAreReadOnlyWhenAskedFor();
    void countStaysRightWhoeverWrites();
    void rowsAddedElsewhereWaitForTheNextOpening_data();
    void rowsAddedElsewhereWaitForTheNextOpening();
    void positionsAmongEqualSortValues();
    void countOfADataSetOpenedAgain();
    void countOfAnOlderFileIsMadeAtItsFirstWritableStart_data();
    void countOfAnOlderFileIsMadeAtItsFirstWritableStart();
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

void RecordsetTest::behavesAlikeAcrossKeyWindows_data()
{
    // Each step of the script: F first, L last, N next, P previous, f/n/p~PAT
    // find first/next/previous of a description pattern, D delete the current
    // row, X=l delete row l through another connection, A=l:ref add a row
    // through the set, R open again, C the count. Moves, finds, D and R note
    // where the set then stands (label@position, "!" after a find without a
    // match), C notes #count; X and A note nothing. A leading "-" leaves out
    // the positions.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("steps forward to the end")
        << "N N N N N N N N N N N N"
        << "n2@1 a@2 b@3 c@4 d@5 e@6 f@7 g@8 h@9 i@10 j@11 eof";
    QTest::newRow("steps back from the end") << "L P P P P P P P P P P P P N"
                                             << "j@11 i@10 h@9 g@8 f@7 e@6 d@5 c@4 b@3 a@2 n2@1 n1@0 bof n1@0";
    QTest::newRow("back and forth over window edges")
        << "N N N P P P N N N N N P L P F" << "n2@1 a@2 b@3 a@2 n2@1 n1@0 n2@1 a@2 b@3 c@4 d@5 c@4 j@11 i@10 n1@0";
    QTest::newRow("finds across windows")
        << "f~h p~[aeg] p~[aeg] p~[aeg] p~[aeg] n~[aeg] n~[ij] n~[ij] n~[ij] f~n? n~n? n~n? C"
        << "h@9 g@8 e@6 a@2 a@2! e@6 i@10 j@11 j@11! n1@0 n2@1 n2@1! #12";
    QTest::newRow("find then step across windows") << "f~d N N N P P P P f~zz" << "d@5 e@6 f@7 g@8 f@7 e@6 d@5 c@4 c@4!";
    QTest::newRow("find from the end and the start")
        << "L N p~j p~n1 P N n~j" << "j@11 eof j@11 n1@0 bof n1@0 j@11";
    QTest::newRow("rows deleted elsewhere at window edges leave when met")
        << "X=a X=b X=d X=g N N N N N N N N N C"
        << "n2@1 c@2 e@3 f@4 h@5 i@6 j@7 eof eof #8";
    // Positions counted before another user's delete are not counted again
    // until the set reaches its start or end: these give the labels only.
    QTest::newRow("rows deleted elsewhere stepping back")
        << "- L X=i X=f X=b P P P P P P P P P C" << "j h g e d c a n2 n1 bof #9";
    QTest::newRow("row deleted elsewhere found past")
        << "- X=e f~[def] n~[def] n~[def] P P P C" << "d f f! d c b #11";
    QTest::newRow("delete through the set then step")
        << "f~c D N P P D P N C" << "c@4 - d@4 b@3 a@2 - n2@1 b@2 #10";
    QTest::newRow("delete the last row then step") << "L D N P C" << "j@11 eof eof i@10 #11";
    QTest::newRow("added rows stay at the end until opened again")
        << "A=k:R00 A=m: F L P P N N N C f~k p~n? R N N N C"
        << "n1@0 m@13 k@12 j@11 k@12 m@13 eof #14 k@12 n2@1 n1@0 n2@1 m@2 k@3 #14";
    QTest::newRow("find and delete among added rows")
        << "A=k:R00 A=m:R99 f~[km] n~[km] p~[km] D P N C"
        << "k@12 m@13 k@12 - j@11 m@12 #13";
}

// The same script gives the same result whatever the number of keys read at a
// time: with windows of 2 and 3 rows every move crosses window edges, and the
// span of windows the set keeps is cut as it moves.
void RecordsetTest::behavesAlikeAcrossKeyWindows()
{
    QFETCH(QString, script);
    QFETCH(QString, expected);
    for (const int window : {2, 3, 1000}) {
        test::ScratchDatabase s(DbFile::Risk);
        addLabelledRisks(*s.db);
        Database other(schema::database(DbFile::Risk));
        QVERIFY(other.open(s.path()));
        Recordset rs(*s.db);
        rs.setWindowSize(window);
        QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
        QStringList steps = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool positions = steps.first() != "-";
        if (!positions)
            steps.removeFirst();
        QCOMPARE(placeOf(rs, positions), positions ? "n1@0" : "n1");
        QStringList seen;
        for (const QString &step : std::as_const(steps)) {
            const QString arg = step.mid(2);
            const Criteria like = Criteria::like("Risk_Description", JetPattern::parse(arg));
            bool found = true;
            switch (step.at(0).toLatin1()) {
            case 'F': rs.moveFirst(); break;
            case 'L': rs.moveLast(); break;
            case 'N': rs.moveNext(); break;
            case 'P': rs.movePrevious(); break;
            case 'f': QVERIFY(rs.findFirst(like)); found = !rs.noMatch(); break;
            case 'n': QVERIFY(rs.findNext(like)); found = !rs.noMatch(); break;
            case 'p': QVERIFY(rs.findPrevious(like)); found = !rs.noMatch(); break;
            case 'D': QVERIFY2(rs.deleteCurrent(), qPrintable(rs.lastError())); break;
            case 'R': QVERIFY(rs.requery()); break;
            case 'C': seen << QStringLiteral("#%1").arg(rs.count()); continue;
            case 'X':
                QVERIFY(other.exec("DELETE FROM Detail WHERE Risk_Description = ?", {arg}));
                continue;
            case 'A': {
                const QStringList parts = arg.split(QLatin1Char(':'));
                QVERIFY(rs.addNew());
                QVERIFY(rs.setValue("Risk_Description", parts.at(0)));
                if (!parts.at(1).isEmpty())
                    QVERIFY(rs.setValue("Risk_Reference", parts.at(1)));
                QVERIFY2(rs.update(), qPrintable(rs.lastError()));
                continue;
            }
            default: QFAIL(qPrintable("unknown step " + step));
            }
            seen << placeOf(rs, positions) + (found ? "" : "!");
        }
        QVERIFY2(seen.join(' ') == expected,
                 qPrintable(QStringLiteral("window %1: %2").arg(window).arg(seen.join(' '))));
    }
}

void RecordsetTest::openingReadsABoundedNumberOfKeys()
{
    // The statements are watched through the file engine's own trace; the
    // record set's SQL is the same on the server.
    if (test::onServer())
        QSKIP("Statements are watched on a file only");
    test::ScratchDatabase s(DbFile::Risk);
    QVERIFY(s.db->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO Detail (Risk_Reference) SELECT printf('R%05d', 2001 - i) FROM n"));
    StatementWatch watch(*s.db);
    QVERIFY(watch.isWatching());
    Recordset rs(*s.db);
    rs.setWindowSize(10);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QCOMPARE(rs.text("Risk_Reference"), "R00001");
    // The highest key, one window of keys and the first row.
    QVERIFY2(watch.rows <= 1 + 11 + 1, qPrintable(QString::number(watch.rows)));
    watch.clear();
    QVERIFY(rs.moveLast());
    QCOMPARE(rs.text("Risk_Reference"), "R02000");
    QVERIFY2(watch.rows <= 11 + 1, qPrintable(QString::number(watch.rows)));
    // The position is counted only when asked for, then kept while stepping.
    watch.clear();
    QCOMPARE(rs.position(), 1999);
    QCOMPARE(rs.count(), 2000);
    QVERIFY(rs.movePrevious());
    QCOMPARE(rs.position(), 1998);
    QVERIFY2(watch.rows <= 2 + 1, qPrintable(QString::number(watch.rows)));
}

// A step reads no attached object; the object view's request does, and a save
// of a row with an object can still find a conflict on it or add it again.
void RecordsetTest::objectsAreReadOnlyWhenAskedFor()
{
    // The statements are watched through the file engine's own trace; the
    // record set's SQL is the same on the server.
    if (test::onServer())
        QSKIP("Statements are watched on a file only");
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", "first"}, {"R2", "second"}, {"R3", "third"}});
    const QByteArray object(300000, 'x');
    QVERIFY(s.db->exec("UPDATE Detail SET OLE_Object = ? WHERE Risk_Reference <> 'R2'", {object}));
    Database other(schema::database(DbFile::Risk));
    QVERIFY(other.open(s.path()));

    StatementWatch watch(*s.db);
    QVERIFY(watch.isWatching());
    Recordset rs(*s.db);
    rs.setCheckConflicts(true);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QVERIFY(rs.moveNext());
    QVERIFY(rs.moveLast());
    QVERIFY(rs.findPrevious(Criteria::equals("Risk_Reference", "R1")));
    QVERIFY(rs.refresh());
    for (const FieldDef &f : rs.table().fields) {
        if (f.type != FieldType::Object)
            rs.value(f.name);
    }
    QVERIFY2(!watch.statements.isEmpty(), "nothing was traced");
    QVERIFY2(watch.mentioning("OLE_Object").isEmpty(), qPrintable(watch.mentioning("OLE_Object").join('\n')));

    QCOMPARE(rs.value("OLE_Object").toByteArray(), object);
    QCOMPARE(watch.mentioning("OLE_Object").size(), 1);
    QCOMPARE(rs.value("OLE_Object").toByteArray(), object); // read once per visit
    QCOMPARE(watch.mentioning("OLE_Object").size(), 1);
    QVERIFY(rs.moveNext());
    QVERIFY(rs.isNull("OLE_Object"));
    QCOMPARE(rs.text("Risk_Reference"), "R2");

    // Another user's object meets this user's object: a conflict on the field.
    QVERIFY(rs.movePrevious());
    QCOMPARE(rs.value("OLE_Object").toByteArray(), object); // the object view shows it
    QVERIFY(other.exec("UPDATE Detail SET OLE_Object = ? WHERE Risk_Reference = 'R1'", {QByteArray("theirs")}));
    QVERIFY(rs.setValue("OLE_Object", QByteArray("mine")));
    QVERIFY(!rs.update());
    QCOMPARE(rs.outcome(), Recordset::Outcome::Conflict);
    QCOMPARE(rs.conflicts().size(), 1);
    QCOMPARE(rs.conflicts().first().field, "OLE_Object");
    QCOMPARE(rs.conflicts().first().read.toByteArray(), object);
    QCOMPARE(rs.conflicts().first().theirs.toByteArray(), QByteArray("theirs"));
    rs.cancelUpdate();

    // A row whose object was shown, deleted by another user while edited
    // here, comes back whole.
    QVERIFY(rs.moveLast());
    QCOMPARE(rs.text("Risk_Reference"), "R3");
    QCOMPARE(rs.value("OLE_Object").toByteArray(), object);
    QVERIFY(other.exec("DELETE FROM Detail WHERE Risk_Reference = 'R3'"));
    QVERIFY(rs.setValue("Risk_Description", "third, edited"));
    QVERIFY(!rs.update());
    QCOMPARE(rs.outcome(), Recordset::Outcome::Deleted);
    QVERIFY2(rs.addAsNew(), qPrintable(rs.lastError()));
    QCOMPARE(rs.text("Risk_Description"), "third, edited");
    QCOMPARE(rs.value("OLE_Object").toByteArray(), object);
    QCOMPARE(s.db->scalar("SELECT length(OLE_Object) FROM Detail WHERE Risk_Reference = 'R3'")->toLongLong(),
             qint64(object.size()));
}

// The count a new set shows comes from what the file keeps (counted on the
// server): it must follow every add and delete, whoever makes it.
void RecordsetTest::countStaysRightWhoeverWrites()
{
    test::ScratchDatabase s(DbFile::Risk);
    QCOMPARE(s.db->keepsRowCount("Detail"), !test::onServer());
    addRisks(*s.db, {{"R1", ""}, {"R2", ""}, {"R3", ""}});
    const auto shown = [&] {
        Recordset fresh(*s.db);
        return fresh.open("Detail", {}, {"Risk_Reference"}) ? fresh.count() : -1;
    };
    QCOMPARE(shown(), 3);

    Recordset rs(*s.db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QVERIFY(rs.findFirst(Criteria::equals("Risk_Reference", "R2")));
    QVERIFY(rs.deleteCurrent());
    QCOMPARE(shown(), 2);
    QVERIFY(rs.addNew());
    QVERIFY(rs.update());
    QCOMPARE(shown(), 3);

    // Rows added and deleted in a transaction rolled back leave the count as it was.
    QVERIFY(s.db->beginTransaction());
    for (int i = 0; i < 2; ++i) {
        QVERIFY(rs.addNew());
        QVERIFY(rs.update());
    }
    QVERIFY(rs.moveFirst());
    QVERIFY(rs.deleteCurrent());
    QCOMPARE(shown(), 4);
    QVERIFY(s.db->rollback());
    QCOMPARE(shown(), 3);

    // Another connection writing plain SQL, several rows a statement.
    QVERIFY(writeElsewhere(s.path(), {"INSERT INTO Detail (Risk_Reference) SELECT Risk_Reference || 'x' FROM Detail"}));
    QCOMPARE(shown(), 6);
    QVERIFY(writeElsewhere(s.path(), {"DELETE FROM Detail WHERE Risk_Reference IN ('R1', 'R3x')",
                                      "UPDATE Detail SET Risk_Description = 'moved' WHERE Risk_Reference = 'R3'"}));
    QCOMPARE(shown(), 4);
    QCOMPARE(shown(), int(*s.db->count("Detail")));
    QCOMPARE(*s.db->rowCount("Detail"), *s.db->count("Detail"));

    // The data set opened again by the next start, as the program opens it.
    Database again(schema::database(DbFile::Risk));
    QVERIFY2(again.open(s.path()), qPrintable(again.lastError()));
    QCOMPARE(again.keepsRowCount("Detail"), !test::onServer());
    Recordset reopened(again);
    QVERIFY(reopened.open("Detail", {}, {"Risk_Reference"}));
    QCOMPARE(reopened.count(), 4);
    QCOMPARE(reopened.position(), 0);
    QVERIFY(reopened.moveLast());
    QCOMPARE(reopened.position(), 3);
}

// Opened again for writing, a data set counts as before: where the engine
// keeps no count, none is taken to be kept.
void RecordsetTest::rowsAddedElsewhereWaitForTheNextOpening_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("withCriteria");
    QTest::newRow("windows of 2, whole table") << 2 << false;
    QTest::newRow("windows of 2, criteria") << 2 << true;
    QTest::newRow("one window, criteria") << 1000 << true;
}

// Rows another user adds after a set opened are neither counted nor met until
// it is opened again, wherever they fall in its order: among the null
// references, first or last of the values; one the criteria leave out stays out.
void RecordsetTest::rowsAddedElsewhereWaitForTheNextOpening()
{
    QFETCH(int, window);
    QFETCH(bool, withCriteria);
    test::ScratchDatabase s(DbFile::Risk);
    addLabelledRisks(*s.db);
    Recordset rs(*s.db);
    rs.setWindowSize(window);
    const Criteria criteria =
        withCriteria ? Criteria::compare("Risk_Description", CompareOp::NotEqual, "e") : Criteria();
    QVERIFY(rs.open("Detail", criteria, {"Risk_Reference"}));
    QVERIFY(writeElsewhere(s.path(), {"INSERT INTO Detail (Risk_Description, Risk_Reference) VALUES "
                                      "('a0', NULL), ('z', 'R00'), ('zz', 'R99'), ('e', 'R055')"}));
    const auto walk = [&] {
        QStringList labels;
        for (bool ok = rs.moveFirst(); ok; ok = rs.moveNext())
            labels << rs.text("Risk_Description");
        return labels.join(' ');
    };
    const QString before = withCriteria ? "n1 n2 a b c d f g h i j" : "n1 n2 a b c d e f g h i j";
    const int counted = withCriteria ? 11 : 12;
    QCOMPARE(rs.count(), counted);
    QCOMPARE(walk(), before);
    QVERIFY(rs.moveLast());
    QCOMPARE(rs.text("Risk_Description"), "j");
    QCOMPARE(rs.position(), counted - 1);
    QVERIFY(rs.findFirst(Criteria::like("Risk_Description", JetPattern::parse("[az]?"))));
    QVERIFY(rs.noMatch());

    QVERIFY(rs.requery());
    QCOMPARE(rs.count(), counted + (withCriteria ? 3 : 4));
    QCOMPARE(walk(), withCriteria ? "n1 n2 a0 z a b c d f g h i j zz" : "n1 n2 a0 z a b c d e e f g h i j zz");
}

// Rows of one sort value stand in key order: the position of each, counted
// from the start or from a row found past the others, is where the steps put it.
void RecordsetTest::positionsAmongEqualSortValues()
{
    for (const int window : {2, 1000}) {
        test::ScratchDatabase s(DbFile::Risk);
        addRisks(*s.db, {{"R2", "b1"}, {"R1", "a"}, {"R2", "b2"}, {"", "n"}, {"R2", "b3"}, {"R3", "c"}, {"", "m"}});
        QVERIFY(s.db->exec("UPDATE Detail SET Risk_Reference = NULL WHERE Risk_Reference = ''"));
        const QStringList order{"n", "m", "a", "b1", "b2", "b3", "c"};
        for (const QString &label : QStringList{"b2", "b3", "m", "b1", "c", "n"}) {
            const Criteria is = Criteria::equals("Risk_Description", label);
            Recordset fromStart(*s.db);
            fromStart.setWindowSize(window);
            QVERIFY(fromStart.open("Detail", {}, {"Risk_Reference"}));
            QVERIFY(fromStart.findFirst(is));
            QCOMPARE(fromStart.position(), order.indexOf(label));
            Recordset fromEnd(*s.db);
            fromEnd.setWindowSize(window);
            QVERIFY(fromEnd.open("Detail", {}, {"Risk_Reference"}));
            QVERIFY(fromEnd.moveLast());
            QCOMPARE(fromEnd.position(), order.size() - 1);
            QVERIFY(fromEnd.findPrevious(is));
            QCOMPARE(fromEnd.text("Risk_Description"), label);
            QCOMPARE(fromEnd.position(), order.indexOf(label));
            QCOMPARE(fromEnd.movePrevious(), label != order.first());
            QCOMPARE(fromEnd.position(), order.indexOf(label) - 1);
        }
    }
}

void RecordsetTest::countOfADataSetOpenedAgain()
{
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", ""}, {"R2", ""}, {"R3", ""}});
    const QString path = s.path();
    s.db->close();
    Database db(schema::database(DbFile::Risk));
    QVERIFY2(db.open(path, Database::Mode::ReadWrite), qPrintable(db.lastError()));
    QCOMPARE(db.keepsRowCount("Detail"), !test::onServer());
    QCOMPARE(*db.rowCount("Detail"), 3);
    Recordset rs(db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QCOMPARE(rs.count(), 3);
}

void RecordsetTest::countOfAnOlderFileIsMadeAtItsFirstWritableStart_data()
{
    QTest::addColumn<QStringList>("damage");
    QTest::addColumn<bool>("readOnly");

    const QString dropInsert = QStringLiteral("DROP TRIGGER Row_Counts_Detail_insert");
    const QString dropDelete = QStringLiteral("DROP TRIGGER Row_Counts_Detail_delete");
    const QStringList older{dropInsert, dropDelete, QStringLiteral("DROP TABLE Row_Counts")};
    QTest::newRow("earlier version") << older << false;
    QTest::newRow("earlier version, read only") << older << true;
    QTest::newRow("insert trigger lost") << QStringList{dropInsert} << false;
    QTest::newRow("delete trigger lost") << QStringList{dropDelete} << false;
    QTest::newRow("count row lost") << QStringList{QStringLiteral("DELETE FROM Row_Counts")} << false;
}

void RecordsetTest::countOfAnOlderFileIsMadeAtItsFirstWritableStart()
{
    if (test::onServer())
        QSKIP("The server counts its rows");
    QFETCH(QStringList, damage);
    QFETCH(bool, readOnly);
    test::ScratchDatabase s(DbFile::Risk);
    addRisks(*s.db, {{"R1", ""}, {"R2", ""}, {"R3", ""}});
    for (const QString &sql : std::as_const(damage))
        QVERIFY2(s.db->exec(sql), qPrintable(s.db->lastError()));
    // Rows written while the count is gone or half kept: it must not miss them.
    QVERIFY(s.db->exec("INSERT INTO Detail (Risk_Reference) VALUES ('R4'), ('R5')"));
    QVERIFY(s.db->exec("DELETE FROM Detail WHERE Risk_Reference = 'R1'"));
    const QString path = s.path();
    s.db->close();

    Database db(schema::database(DbFile::Risk));
    QVERIFY2(db.open(path, readOnly ? Database::Mode::ReadOnly : Database::Mode::ReadWrite), qPrintable(db.lastError()));
    QCOMPARE(db.keepsRowCount("Detail"), !readOnly);
    Recordset rs(db);
    QVERIFY(rs.open("Detail", {}, {"Risk_Reference"}));
    QCOMPARE(rs.count(), 4);
    if (readOnly)
        return;
    // Kept from now on, also for a writer that knows nothing of it.
    QVERIFY(writeElsewhere(path, {"INSERT INTO Detail (Risk_Reference) VALUES ('R6')",
                                  "DELETE FROM Detail WHERE Risk_Reference IN ('R2', 'R3')"}));
    QVERIFY(rs.requery());
    QCOMPARE(rs.count(), 3);
    QCOMPARE(*db.rowCount("Detail"), 3);
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(RecordsetTest);

#include "tst_recordset.moc"
