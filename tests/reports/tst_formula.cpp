/*
 * Tests selection formulas and sort entries, from the parser up to the records a report layout
 * fetches. The parser tests call parseFormula and parseSortEntry directly and check term counts,
 * operands and error texts. The selection tests build HumanData, which opens the Human file and
 * adds four entries beside the starter entry. They then run fetchReportData through select() and
 * compare the first column of each record kept. inTermsAskTheSearchIndex compiles each formula
 * with and without the search index and, on the server, reads the query plan.
 * everyLayoutReadsAlikeOnBothEngines needs m_readOnFiles to still hold the files round's records
 * when the server round runs.
 */
#include "formulacompiler.h"
#include "formulaparser.h"
#include "reportdata.h"
#include "reportlayout.h"
#include "reportsfixture.h"
#include "testclasses.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// The Human data the compiler tests select from: the starter entry (no last
// name) and four more, E1 to E4.
struct HumanData {
    // Kept beside db so that select() can find layout files through dataPath.
    ReportsFixture f;
    // Owned here; select() and the tests' own queries and added rows all go through this one open
    // database.
    std::unique_ptr<Database> db;

    // Adds E1 to E4 to the freshly opened Human file, and gives only E1 and E3 a Training row, so
    // E2 and E4 have no course.
    HumanData()
    {
        db = f.open(DbFile::Human);
        // E2 repeats E1's last-name stem and job in lower case, E3 uses another alphabet, and E4
        // carries quotes in name and address; these feed the case-folding and quoting rows of
        // selects_data.
        const struct {
            const char *number, *lastName, *job, *address;
        } people[] = {{"E1", "Smith", "Fitter", "12 Mill Lane"},
                      {"E2", "smithers", "fitter", "MILL HOUSE"},
                      {"E3", "\xc3\x85ngstr\xc3\xb6m", "Welder", "\xc3\x85ngstr\xc3\xb6m V\xc3\xa4g 3"},
                      {"E4", "O'Brien", "Fitter ", "O'Brien's Yard"}};
        for (const auto &p : people) {
            // The returned id is the parent key that the Training child rows below hang from.
            const qint64 id = ReportsFixture::addEntry(
                *db, Section::Human,
                {{QStringLiteral("Details.Employee_Number"), QString::fromUtf8(p.number)},
                 {QStringLiteral("Details.LastName"), QString::fromUtf8(p.lastName)},
                 {QStringLiteral("Details.WorkAddress"), QString::fromUtf8(p.address)},
                 {QStringLiteral("Post.Job_Title"), QString::fromUtf8(p.job)}});
            // A course for E1 and E3 only, so the training filters and the training sort also meet
            // entries without any course.
            if (qstrcmp(p.number, "E1") == 0)
                ReportsFixture::addChild(*db, QStringLiteral("Training"), id,
                                         {{QStringLiteral("Training_Course_Title"), QStringLiteral("First Aid")}});
            if (qstrcmp(p.number, "E3") == 0)
                ReportsFixture::addChild(*db, QStringLiteral("Training"), id,
                                         {{QStringLiteral("Training_Course_Title"), QStringLiteral("Forklift")}});
        }
    }

    // The first column of the records a layout of the data set keeps.
    QStringList select(const QString &layoutFile, const QString &formula, const QString &sort, QString *error)
    {
        // A missing or unreadable layout aborts the whole run through qFatal. A failed fetch
        // instead returns the one-item list "error", so namesAreChecked can compare that list and
        // read *error.
        QFile file(f.dataPath(layoutFile));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no layout %s", qPrintable(layoutFile));
        ReportLayout layout;
        const DatabaseDef *def = nullptr;
        // resolveLayout runs only after parseLayout succeeds; it fills def, which select() does
        // not use further.
        if (!parseLayout(file.readAll(), &layout, error) || !resolveLayout(&layout, &def, error))
            qFatal("layout: %s", qPrintable(*error));
        ReportData data;
        QStringList out;
        if (!fetchReportData(layout, *db, formula, sort, &data, error))
            return {QStringLiteral("error")};
        // Grouped layouts give "group/cell", for example "E1/First Aid" from Human006; the others
        // give only the first cell.
        for (const ReportData::Row &r : data.rows)
            out << (r.group.isEmpty() ? r.cells.first() : r.group.first() + QLatin1Char('/') + r.cells.first());
        return out;
    }
};

} // namespace

class FormulaTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt calls init() before every test function.
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }

    // terms counts the comparisons joined by And. Empty or blank text is accepted as a formula
    // with zero terms.
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("terms");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("blanks") << QStringLiteral("   ") << 0;
        QTest::newRow("program's form") << QStringLiteral("lowercase('Smi') In lowercase({Details.LastName}) And "
                                                          "lowercase('Fitter') = lowercase({Post.Job_Title})")
                                        << 2;
        QTest::newRow("keywords in any case") << QStringLiteral("LOWERCASE('a') in {T.F} and 'b' < {T.G}") << 2;
        QTest::newRow("no lowercase, tight") << QStringLiteral("'a'>{T.F}") << 1;
        QTest::newRow("nested lowercase") << QStringLiteral("lowercase(lowercase('a')) = {T.F}") << 1;
        // The braces sit inside quotes and stay text, so only {T.F} is a field and there is one
        // term.
        QTest::newRow("brace inside text") << QStringLiteral("'{x}' = {T.F}") << 1;
    }

    void parses()
    {
        QFETCH(QString, text);
        QFETCH(int, terms);
        Formula formula;
        QString error;
        QVERIFY2(parseFormula(text, &formula, &error), qPrintable(error));
        QCOMPARE(formula.terms.size(), terms);
    }

    // A doubled quote inside text stands for one quote: 'it''s ''' reads as "it's '". Text
    // operands carry only the text, and field operands carry only the table and field names.
    void quotesAndFields()
    {
        Formula formula;
        QString error;
        QVERIFY(parseFormula(QStringLiteral("lowercase('it''s ''') In lowercase({Details.LastName})"), &formula, &error));
        const FormulaTerm &t = formula.terms.first();
        QCOMPARE(t.left, (FormulaOperand{FormulaOperand::Kind::Text, QStringLiteral("it's '"), {}, {}}));
        QCOMPARE(t.op, FormulaOp::In);
        QCOMPARE(t.right, (FormulaOperand{FormulaOperand::Kind::Field, {}, QStringLiteral("Details"),
                                          QStringLiteral("LastName")}));
    }

    // error is a fragment the message must contain. Positions count from 1: in "'a' Like {T.F}"
    // the L is the fifth character, and in the Or row the O is the thirteenth.
    void rejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("unclosed text") << QStringLiteral("'abc In {T.F}") << QStringLiteral("not closed");
        QTest::newRow("missing bracket") << QStringLiteral("lowercase('a' In {T.F}") << QStringLiteral("\")\" expected");
        QTest::newRow("Like is no operator") << QStringLiteral("'a' Like {T.F}") << QStringLiteral("expected at position 5");
        QTest::newRow("Or is not in the subset") << QStringLiteral("'a' = {T.F} Or 'b' = {T.F}")
                                                 << QStringLiteral("\"And\" expected at position 13");
        QTest::newRow("dangling And") << QStringLiteral("'a' = {T.F} And") << QStringLiteral("a text or a field expected");
        QTest::newRow("field without table") << QStringLiteral("'a' = {F}") << QStringLiteral("{Table.Field}");
        QTest::newRow("unclosed field") << QStringLiteral("'a' = {T.F") << QStringLiteral("\"}\" missing");
        QTest::newRow("trailing text") << QStringLiteral("'a' = {T.F}}") << QStringLiteral("\"And\" expected");
        QTest::newRow("Andx is no And") << QStringLiteral("'a' = {T.F} Andx 'b' = {T.F}") << QStringLiteral("\"And\" expected");
        // Fifty nested lowercase( go past the nesting limit. The brackets are never closed, yet
        // the depth error is the one reported.
        QTest::newRow("deep nesting") << QStringLiteral("lowercase(").repeated(50) + QStringLiteral("'a'")
                                      << QStringLiteral("nested too deep");
    }

    // Parsing must fail, and its message must contain the row's fragment.
    void rejects()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        Formula formula;
        QString why;
        QVERIFY(!parseFormula(text, &formula, &why));
        QVERIFY2(why.contains(error), qPrintable(why));
    }

    // A sort entry is one {Table.Field} with a leading + for ascending or - for descending. Empty
    // text is accepted as no sort; only the field name is compared, not the table.
    void sortEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("field");
        QTest::newRow("ascending") << QStringLiteral("+{Details.Employee_Number}") << true << false
                                   << QStringLiteral("Employee_Number");
        QTest::newRow("descending") << QStringLiteral("-{Risk_Tbl.Time}") << true << true << QStringLiteral("Time");
        QTest::newRow("none") << QString() << true << false << QString();
        QTest::newRow("no sign") << QStringLiteral("{Details.LastName}") << false << false << QString();
        QTest::newRow("garbage after") << QStringLiteral("+{Details.LastName} x") << false << false << QString();
    }

    void sortEntries()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(bool, descending);
        QFETCH(QString, field);
        SortEntry entry;
        QString error;
        QCOMPARE(parseSortEntry(text, &entry, &error), ok);
        // A refused entry's fields are not checked.
        if (ok) {
            QCOMPARE(entry.descending, descending);
            QCOMPARE(entry.field, field);
        }
    }

    // kept lists employee numbers in the order selects() sorts them, ascending by Employee_Number.
    // The starter H000000000001 therefore comes after E1 to E4.
    void selects_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QStringList>("kept");
        const QString starter = QStringLiteral("H000000000001");
        QTest::newRow("In, case ignored") << QStringLiteral("lowercase('SMI') In lowercase({Details.LastName})")
                                          << QStringList{"E1", "E2"};
        QTest::newRow("In, other alphabet") << QStringLiteral("lowercase('\u00c5NGS') In lowercase({Details.LastName})")
                                            << QStringList{"E3"};
        // Neither side is lowercased and the text is in upper case, yet E3 matches: In folds case
        // by itself.
        QTest::newRow("In, folded both ways") << QStringLiteral("'STR\u00d6M' In {Details.LastName}")
                                              << QStringList{"E3"};
        QTest::newRow("equal") << QStringLiteral("lowercase('smith') = lowercase({Details.LastName})")
                               << QStringList{"E1"};
        QTest::newRow("quote in text") << QStringLiteral("lowercase('o''b') In lowercase({Details.LastName})")
                                       << QStringList{"E4"};
        // The starter has no last name. Its null compares as empty text, which lies before 'n',
        // while each of the four names compares after 'n'.
        QTest::newRow("field before n, null as empty")
            << QStringLiteral("lowercase('n') > lowercase({Details.LastName})") << QStringList{starter};
        QTest::newRow("field after n") << QStringLiteral("lowercase('n') < lowercase({Details.LastName})")
                                       << QStringList{"E1", "E2", "E3", "E4"};
        // The field may stand on either side. Here it lies after 'n' for the same four entries
        // without lowercase, since the comparison folds case.
        QTest::newRow("field first") << QStringLiteral("{Details.LastName} > 'n'")
                                     << QStringList{"E1", "E2", "E3", "E4"};
        // Null equals the empty text, so only the starter is kept.
        QTest::newRow("empty equals null") << QStringLiteral("'' = {Details.LastName}") << QStringList{starter};
        QTest::newRow("two tables") << QStringLiteral("lowercase('fitter') = lowercase({Post.Job_Title}) And "
                                                      "lowercase('smi') In lowercase({Details.LastName})")
                                    << QStringList{"E1", "E2"};
        // The doubled quote stays inside the text, so the whole string, OR 1=1 included, is
        // searched for as plain text; no name holds it.
        QTest::newRow("text is never SQL") << QStringLiteral("'x'') OR 1=1 --' In {Details.LastName}") << QStringList{};
        // '%' is matched as a character, not as a pattern, and no name contains it.
        QTest::newRow("wildcards are text") << QStringLiteral("'%' In {Details.LastName}") << QStringList{};
        QTest::newRow("star is text") << QStringLiteral("'*' In {Details.LastName}") << QStringList{};
        // A term without a field is the same for every entry, so it keeps all of them or none. 'a'
        // < 'B' holds only because case is folded; by character code 'a' (97) is above 'B' (66).
        QTest::newRow("texts only, true") << QStringLiteral("'a' < 'B'")
                                          << QStringList{"E1", "E2", "E3", "E4", starter};
        QTest::newRow("texts only, false") << QStringLiteral("'a' = 'b'") << QStringList{};
        // An entry is kept when any one of its training rows matches: "First Aid" contains "aid".
        QTest::newRow("any of the training rows")
            << QStringLiteral("lowercase('AID') In lowercase({Training.Training_Course_Title})") << QStringList{"E1"};
        // Table and field names match whatever their case.
        QTest::newRow("names ignore case") << QStringLiteral("'smith' = {details.lastname}") << QStringList{"E1"};
        // "=", "<" and ">" fold letter case in every alphabet, as "In" does.
        QTest::newRow("equal, other alphabet")
            << QStringLiteral("lowercase('\u00e5ngstr\u00f6m') = lowercase({Details.LastName})") << QStringList{"E3"};
        // Only E3's name compares above this text.
        QTest::newRow("greater, other alphabet") << QStringLiteral("{Details.LastName} > '\u00e5a'")
                                                 << QStringList{"E3"};
        // The other three names and the starter's empty name compare below the text.
        QTest::newRow("less, other alphabet") << QStringLiteral("'\u00e5b' > {Details.LastName}")
                                              << QStringList{"E1", "E2", "E4", starter};
        // A field the search index covers: the index narrows, "In" decides.
        QTest::newRow("In, indexed field") << QStringLiteral("'mill' In {Details.WorkAddress}")
                                           << QStringList{"E1", "E2"};
        QTest::newRow("In, indexed, other alphabet") << QStringLiteral("'V\u00c4G' In {Details.WorkAddress}")
                                                     << QStringList{"E3"};
        QTest::newRow("In, indexed, quote") << QStringLiteral("'''s y' In {Details.WorkAddress}") << QStringList{"E4"};
        // Two characters are too short to ask the index, so these rows are found without it.
        QTest::newRow("In, indexed, two characters") << QStringLiteral("'LL' In {Details.WorkAddress}")
                                                     << QStringList{"E1", "E2"};
        // No address holds "mills", whether or not the index is asked.
        QTest::newRow("In, indexed, absent") << QStringLiteral("'mills' In {Details.WorkAddress}") << QStringList{};
    }

    // Each row gets a fresh HumanData, sorts by ascending Employee_Number, and must leave error
    // empty.
    void selects()
    {
        QFETCH(QString, formula);
        QFETCH(QStringList, kept);
        HumanData data;
        QString error;
        QCOMPARE(data.select(QStringLiteral("Human001.rpt"), formula, QStringLiteral("+{Details.Employee_Number}"),
                             &error),
                 kept);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Only "In" terms of three or more characters on a field the index
    // covers ask it; the rows are checked by selects() either way.
    void inTermsAskTheSearchIndex()
    {
        HumanData data;
        QFile file(data.f.dataPath(QStringLiteral("Human001.rpt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ReportLayout layout;
        const DatabaseDef *def = nullptr;
        QString error;
        QVERIFY(parseLayout(file.readAll(), &layout, &error) && resolveLayout(&layout, &def, &error));
        // plain has no search index, so its SQL is the baseline. A term asks the index exactly
        // when the two compiled SQL texts differ.
        FormulaCompiler plain(layout, *def, data.db->dialect());
        FormulaCompiler compiler(layout, *def, data.db->dialect());
        compiler.setSearchIndex(data.db->searchIndex(layout.entryTable));
        const struct {
            const char *formula;
            bool asks;
        } cases[] = {{"'mill' In {Details.WorkAddress}", true},
                     {"'mi' In {Details.WorkAddress}", false},
                     {"'smith' In {Details.LastName}", false}, // not a searched field
                     {"'mill' = {Details.WorkAddress}", false}};
        for (const auto &c : cases) {
            SqlFragment where, scan;
            QVERIFY2(compiler.compileFormula(QString::fromUtf8(c.formula), &where, &error), qPrintable(error));
            QVERIFY2(plain.compileFormula(QString::fromUtf8(c.formula), &scan, &error), qPrintable(error));
            QVERIFY2((where.sql != scan.sql) == c.asks, c.formula);
            // The query plan is read only on the server and only for terms that ask the index.
            if (!onServer() || !c.asks)
                continue;
            // The server's planner, with no other way left than a whole scan,
            // reads the index for it.
            QVERIFY(data.db->exec(QStringLiteral("SET enable_seqscan = off")));
            // Both settings are reset once the plan has been read, before the next case.
            QVERIFY(data.db->exec(QStringLiteral("SET enable_indexscan = off")));
            QString sql = QStringLiteral("EXPLAIN SELECT 1 FROM Details WHERE ") + where.sql;
            qsizetype at = 0;
            // Each ? is replaced, in order, by the next parameter as a quoted literal with its
            // quotes doubled, so o's becomes 'o''s'. at moves past the inserted literal, so a ?
            // inside it is never replaced.
            for (const QVariant &v : std::as_const(where.params)) { // EXPLAIN takes no bound values
                const QString literal =
                    QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
                at = sql.indexOf(QLatin1Char('?'), at);
                sql.replace(at, 1, literal);
                at += literal.size();
            }
            QSqlQuery plan(data.db->connection());
            QVERIFY2(plan.exec(sql), qPrintable(plan.lastError().text()));
            QStringList lines;
            while (plan.next())
                lines << plan.value(0).toString();
            QVERIFY(data.db->exec(QStringLiteral("RESET enable_seqscan")));
            QVERIFY(data.db->exec(QStringLiteral("RESET enable_indexscan")));
            // The plan must show that the index named search_details was read.
            QVERIFY2(lines.join(QLatin1Char('\n')).contains(QLatin1String("Bitmap Index Scan on search_details")),
                     qPrintable(lines.join(QLatin1Char('\n'))));
        }
    }

    // Both courses contain "f", so E1 and E3 each keep one row. The second query passes no sort
    // and keeps only E1's "First Aid".
    void recordsOfTheRowsTable()
    {
        HumanData data;
        QString error;
        // Human006 makes a record of each training row: only the matching row is kept.
        QCOMPARE(data.select(QStringLiteral("Human006.rpt"),
                             QStringLiteral("'f' In {Training.Training_Course_Title}"),
                             QStringLiteral("+{Details.Employee_Number}"), &error),
                 (QStringList{QStringLiteral("E1/First Aid"), QStringLiteral("E3/Forklift")}));
        QCOMPARE(data.select(QStringLiteral("Human006.rpt"), QStringLiteral("'aid' In {Training.Training_Course_Title}"),
                             QString(), &error),
                 QStringList{QStringLiteral("E1/First Aid")});
    }

    void sortsBothWays()
    {
        HumanData data;
        QString error;
        // Case is folded and the starter's null sorts as empty, so the order is: starter, O'Brien,
        // Smith, smithers, then E3. The descending order is the exact reverse.
        const QStringList up = {QStringLiteral("H000000000001"), QStringLiteral("E4"), QStringLiteral("E1"),
                                QStringLiteral("E2"), QStringLiteral("E3")};
        QCOMPARE(data.select(QStringLiteral("Human001.rpt"), QString(), QStringLiteral("+{Details.LastName}"), &error), up);
        QStringList down = up;
        std::reverse(down.begin(), down.end());
        QCOMPARE(data.select(QStringLiteral("Human001.rpt"), QString(), QStringLiteral("-{Details.LastName}"), &error),
                 down);
        // By a training row: the entry's first course in the asked direction; no course sorts as empty.
        QCOMPARE(data.select(QStringLiteral("Human001.rpt"), QStringLiteral("'' < {Training.Training_Course_Title}"),
                             QStringLiteral("-{Training.Training_Course_Title}"), &error),
                 (QStringList{QStringLiteral("E3"), QStringLiteral("E1")}));
    }

    // The dates are "yyyy,mm,dd" text, so text order is date order. Ascending, entry 2's earliest
    // date 2015,01,01 precedes entry 3's 2015,02,01. Descending, entry 3's latest date 2015,04,01
    // beats entry 2's 2015,03,01.
    void rowsOfAnEntryStayTogether_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("records");
        // Entries by their first action date in the asked direction, then their actions in it.
        QTest::newRow("ascending") << QStringLiteral("+{Action.Action_By_Date_}")
                                   << QStringList{"R000000000002/a 2015,01,01", "R000000000002/a 2015,03,01",
                                                  "R000000000003/a 2015,02,01", "R000000000003/a 2015,04,01"};
        QTest::newRow("descending") << QStringLiteral("-{Action.Action_By_Date_}")
                                    << QStringList{"R000000000003/a 2015,04,01", "R000000000003/a 2015,02,01",
                                                   "R000000000002/a 2015,03,01", "R000000000002/a 2015,01,01"};
    }

    void rowsOfAnEntryStayTogether()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, records);
        ReportsFixture f;
        auto db = f.open(DbFile::Risk);
        // The first entry's dates are stored in reverse, so storage order differs from the order
        // asked for.
        const QList<QStringList> dates{{"2015,03,01", "2015,01,01"}, {"2015,02,01", "2015,04,01"}};
        for (const QStringList &entryDates : dates) {
            const qint64 id = ReportsFixture::addEntry(
                *db, Section::Risk, {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("HZ")}});
            for (const QString &date : entryDates)
                ReportsFixture::addChild(*db, QStringLiteral("Action"), id,
                                         {{QStringLiteral("Action_Title"), QStringLiteral("a ") + date},
                                          {QStringLiteral("Action_By_Date_"), date}});
        }
        // Risk003 prints each entry's actions under one heading.
        QFile file(f.dataPath(QStringLiteral("Risk003.rpt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ReportLayout layout;
        const DatabaseDef *def = nullptr;
        QString error;
        QVERIFY2(parseLayout(file.readAll(), &layout, &error) && resolveLayout(&layout, &def, &error), qPrintable(error));
        // Risk003 must have a group, since each record is read as r.group.first().
        QVERIFY(!layout.group.isEmpty());
        ReportData data;
        // The filter folds case, so 'hz' matches "HZ"; the expected list holds only the two
        // entries added here.
        QVERIFY2(fetchReportData(layout, *db, QStringLiteral("'hz' = {Detail.Risk_Description}"), sort, &data, &error),
                 qPrintable(error));
        QStringList got;
        for (const ReportData::Row &r : std::as_const(data.rows))
            got << r.group.first() + QLatin1Char('/') + r.cells.first();
        QCOMPARE(got, records);
    }

    // E2's three courses are stored out of date order; no sort is passed, yet Human006 lists them
    // by date.
    void trainingListedByItsDate()
    {
        HumanData data;
        // E2's courses, stored in another order than their dates.
        Recordset e2(*data.db);
        // The Recordset is filtered to E2 so that currentKey() yields E2's key as the parent of
        // the new rows.
        QVERIFY(e2.open(QStringLiteral("Details"), Criteria::equals(QStringLiteral("Employee_Number"), QStringLiteral("E2"))));
        for (const char *course : {"C 2021,06,01", "C 2019,01,15", "C 2020,11,30"}) {
            ReportsFixture::addChild(*data.db, QStringLiteral("Training"), e2.currentKey(),
                                     {{QStringLiteral("Training_Course_Title"), QLatin1String(course)},
                                      {QStringLiteral("Trained_By_Date_"), QLatin1String(course).mid(2)}});
        }
        QString error;
        QCOMPARE(data.select(QStringLiteral("Human006.rpt"), QStringLiteral("'E2' = {Details.Employee_Number}"),
                             QString(), &error),
                 (QStringList{"E2/C 2019,01,15", "E2/C 2020,11,30", "E2/C 2021,06,01"}));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Every shipped layout reads the same records on both engines: the round
    // on files keeps what each read, the server round compares.
    void everyLayoutReadsAlikeOnBothEngines()
    {
        ReportsFixture f;
        addSecondEntries(f);
        // Every *.rpt in the data directory, in name order.
        const QStringList layouts =
            QDir(f.dataPath(QString())).entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name);
        QVERIFY(!layouts.isEmpty());
        qsizetype records = 0;
        for (const QString &name : layouts) {
            QFile file(f.dataPath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            ReportLayout layout;
            const DatabaseDef *def = nullptr;
            QString error;
            QVERIFY2(parseLayout(file.readAll(), &layout, &error) && resolveLayout(&layout, &def, &error),
                     qPrintable(name + QStringLiteral(": ") + error));
            // Each layout opens the file its resolved definition names.
            auto db = f.open(def->file);
            ReportData data;
            QVERIFY2(fetchReportData(layout, *db, QString(), QString(), &data, &error),
                     qPrintable(name + QStringLiteral(": ") + error));
            QStringList read;
            for (const ReportData::Row &r : std::as_const(data.rows))
                read << (r.group + r.cells).join(QLatin1Char('|'));
            records += read.size();
            // The files round stores each layout's records. The server round compares only layouts
            // the files round stored.
            if (!onServer())
                m_readOnFiles.insert(name, read);
            else if (m_readOnFiles.contains(name))
                QVERIFY2(read == m_readOnFiles.value(name),
                         qPrintable(name + QStringLiteral(":\n  server: ") + read.join(QStringLiteral("\n          "))
                                    + QStringLiteral("\n  files:  ")
                                    + m_readOnFiles.value(name).join(QStringLiteral("\n          "))));
        }
        // The total must exceed the layout count, so the comparisons are not between empty lists
        // only.
        QVERIFY(records > layouts.size());
    }

    // Formula errors are prefixed "Selection formula:" and sort errors "Sort field:".
    void namesAreChecked_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown table") << QStringLiteral("'a' In {Nope.LastName}") << QString()
                                       << QStringLiteral("table Nope is not among the tables of the layout");
        QTest::newRow("unknown field") << QStringLiteral("'a' In {Details.Shoe_Size}") << QString()
                                       << QStringLiteral("table Details has no field Shoe_Size");
        QTest::newRow("table of another file") << QStringLiteral("'a' = {Detail.Risk_Reference}") << QString()
                                               << QStringLiteral("table Detail is not among");
        QTest::newRow("object field") << QStringLiteral("'a' = {Post.OLE_Object}") << QString()
                                      << QStringLiteral("has no field OLE_Object");
        // A term comparing two fields is refused.
        QTest::newRow("two fields") << QStringLiteral("{Details.LastName} = {Details.FirstName}") << QString()
                                    << QStringLiteral("two fields");
        QTest::newRow("unknown sort field") << QString() << QStringLiteral("+{Details.Nope}")
                                            << QStringLiteral("Sort field: table Details has no field Nope");
        QTest::newRow("malformed") << QStringLiteral("'a' In") << QString()
                                   << QStringLiteral("Selection formula: a text or a field expected");
    }

    // select() returns the single item "error" when the fetch is refused; the message must hold
    // the row's fragment.
    void namesAreChecked()
    {
        QFETCH(QString, formula);
        QFETCH(QString, sort);
        QFETCH(QString, error);
        HumanData data;
        QString why;
        QCOMPARE(data.select(QStringLiteral("Human001.rpt"), formula, sort, &why), QStringList{QStringLiteral("error")});
        QVERIFY2(why.contains(error), qPrintable(why));
    }

private:
    // Keyed by layout file name; it is filled on files and read on the server.
    QHash<QString, QStringList> m_readOnFiles; // layout file: its records on files
};

ALDMERE_TEST_CLASS_BOTH_ENGINES(FormulaTest);

#include "tst_formula.moc"
