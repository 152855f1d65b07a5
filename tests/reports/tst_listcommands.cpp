// What is due and the history as the commands without a window write them:
// the due list line by line on a fixed day, the history of one entry, and the
// check of the history chain.

#include "testclasses.h"
#include "conventions.h"
#include "duelist.h"
#include "listcommands.h"
#include "reportsfixture.h"
#include "schema.h"
#include "serverdata.h"
#include "sqldialect.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <optional>
#include <utility>

using namespace aldmere;
using test::Values;

namespace {

// Exercises the command-line list commands and the due-list readers against data sets built fresh
// in a temporary directory for each test, all counted from this fixed day, 15 June 2026.
// DueFixture fills the four section files with dated records around that day. ListCommands::due
// writes the due list as CSV or PDF, and readDueItems and readDueCounts give the rows and counts
// the summary text is built from. ListCommands::history and verifyHistory read each file's
// Change_History table. DueOrderTest and DueIndexTest also run on a server engine and check the
// sort order of lines that share a date, and that each due query reads only its own index.
const QDate today(2026, 6, 15);

// Builds the stored by-date text with zero-padded month and day, e.g. sortable(2026, 6, 1) gives
// "2026,06,01". This is the form the underscore-suffixed date fields hold and the list counts days
// from.
QString sortable(int y, int m, int d) { return QDate(y, m, d).toString("yyyy,MM,dd"); }

// Reads the whole file as UTF-8 and splits it on CRLF, so CSV lines come back one per element.
// SkipEmptyParts drops the piece after the final line end. A file that cannot be opened gives an
// empty list, which fails the comparison that follows.
QStringList csvLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

// Overdue, due-soon, completed, undated and too-late actions, assessments,
// reviews and training, around a fixed day and a 30-day horizon.
struct DueFixture : test::ReportsFixture {
    // References of the two dated risk entries, the COSHH and event entries, read back after
    // adding so the expected lines can name them. The human entry is found by its employee number,
    // set directly.
    QString risk1, risk2, human, coshh, event;

    DueFixture()
    {
        // Risk entry r1 is assessed next on 10 June, 5 days overdue. Of its five actions only two
        // are listed: "Fit rails", 14 days overdue, and "Last day" on 15 July, exactly 30 days
        // ahead. The completed action, the undated action and the one a day past the horizon give
        // no line.
        auto riskDb = open(DbFile::Risk);
        const qint64 r1 = addEntry(*riskDb, Section::Risk,
                                   {{"Detail.Risk_Description", "Ladder work"},
                                    {"Detail.Assessed_By", "Ann Lee"},
                                    {"Detail.Assessed_Next_", sortable(2026, 6, 10)}});
        addChild(*riskDb, "Action", r1,
                 {{"Action_Title", "Fit rails"}, {"Action_By", "Bob Hart"}, {"Action_By_Date_", sortable(2026, 6, 1)}});
        addChild(*riskDb, "Action", r1,
                 {{"Action_Title", "Done already"},
                  {"Action_By", "Bob Hart"},
                  {"Action_By_Date_", sortable(2026, 6, 1)},
                  {"Action_Date_Completed", "02,Jun,2026"},
                  {"Action_Date_Completed_", sortable(2026, 6, 2)}});
        addChild(*riskDb, "Action", r1, {{"Action_Title", "Undated"}, {"Action_By", "Bob Hart"}});
        addChild(*riskDb, "Action", r1,
                 {{"Action_Title", "Last day"}, {"Action_By", "Cy Ward"}, {"Action_By_Date_", sortable(2026, 7, 15)}});
        addChild(*riskDb, "Action", r1,
                 {{"Action_Title", "Day after"}, {"Action_By", "Cy Ward"}, {"Action_By_Date_", sortable(2026, 7, 16)}});
        // r2's assessment falls on the fixed day itself, so it is listed as due today. The third
        // risk entry has no next-assessment date and gives no line.
        const qint64 r2 = addEntry(*riskDb, Section::Risk,
                                   {{"Detail.Risk_Description", "Forklift"},
                                    {"Detail.Assessed_By", "Cy Ward"},
                                    {"Detail.Assessed_Next_", sortable(2026, 6, 15)}});
        addEntry(*riskDb, Section::Risk, {{"Detail.Risk_Description", "Never assessed"}});
        risk1 = referenceOf(*riskDb, Section::Risk, r1);
        risk2 = referenceOf(*riskDb, Section::Risk, r2);

        // Training for one person: "First aid" is 5 days ahead, "Manual handling" has a completed
        // date and is left out, and "Fire warden" is 1 day overdue. The list names the trainee in
        // both the Name and For columns.
        auto humanDb = open(DbFile::Human);
        const qint64 h = addEntry(*humanDb, Section::Human,
                                  {{"Details.Title_Init_Surname", "Mr J Smith"}, {"Details.Employee_Number", "E7"}});
        addChild(*humanDb, "Training", h,
                 {{"Training_Course_Title", "First aid"}, {"Trained_By_Date_", sortable(2026, 6, 20)}});
        addChild(*humanDb, "Training", h,
                 {{"Training_Course_Title", "Manual handling"},
                  {"Trained_By_Date_", sortable(2026, 5, 1)},
                  {"Training_Date_Completed", "30,Apr,2026"}});
        addChild(*humanDb, "Training", h,
                 {{"Training_Course_Title", "Fire warden"}, {"Trained_By_Date_", sortable(2026, 6, 14)}});
        human = "E7";

        // "Bleach" is reviewed on 1 July, 16 days ahead. "Later" falls on 1 August, 47 days ahead,
        // past a 30-day horizon.
        auto coshhDb = open(DbFile::COSHH);
        const qint64 c = addEntry(*coshhDb, Section::COSHH,
                                  {{"Details.Substance_Name", "Bleach"},
                                   {"Details.Review_By", "Ann Lee"},
                                   {"Details.Next_Review_Date_", sortable(2026, 7, 1)}});
        addEntry(*coshhDb, Section::COSHH,
                 {{"Details.Substance_Name", "Later"}, {"Details.Next_Review_Date_", sortable(2026, 8, 1)}});
        coshh = referenceOf(*coshhDb, Section::COSHH, c);

        // The event action falls on the fixed day. It shares the date with r2's assessment and is
        // listed after it because Risk comes before Event in section order.
        auto eventDb = open(DbFile::Event);
        const qint64 e = addEntry(*eventDb, Section::Event, {{"Details.Description_of_Event", "Slip in yard"}});
        addChild(*eventDb, "Action", e,
                 {{"Action_Title", "Grit the yard"}, {"Action_By", "Bob Hart"}, {"Action_By_Date_", sortable(2026, 6, 15)}});
        event = referenceOf(*eventDb, Section::Event, e);
    }

    // Looks up the section's reference field and entry table from sectionInfo and writes them into
    // the SQL. Only the ID is bound. The result of scalar is dereferenced and converted to text.
    static QString referenceOf(Database &db, Section section, qint64 id)
    {
        const SectionInfo &info = sectionInfo(section);
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(info.referenceField, info.entryTable), {id})
            ->toString();
    }
};

} // namespace

// Checks the due, history and verify-history commands on the file engine: the exact CSV lines and
// summary, refused arguments, day counts across calendar edges, the agreement of counts with rows,
// the upgrade of older files, and the history of one entry.
class ListCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void dueListLineByLine();
    void dueSummaryAndDaysSetting();
    void dueCommandRefusesBadArguments_data();
    void dueCommandRefusesBadArguments();
    void dueDaysAcrossMonthEndsAndLeapYears_data();
    void dueDaysAcrossMonthEndsAndLeapYears();
    void dueAsPdf();
    void dueNoticeCountsWhatTheListHolds_data();
    void dueNoticeCountsWhatTheListHolds();
    void olderFileGetsTheDueIndexesWithTheSameList_data();
    void olderFileGetsTheDueIndexesWithTheSameList();
    void historyOfAnEntry();
    void verifyHistoryFindsLinesChangedByHand();
};

// The expected lines are sorted by date. Days are the stored date minus the fixed day: 1 June
// gives "Overdue 14 days", 15 June "Due today" and 15 July "30 days left". The two lines on 15
// June follow section order.
void ListCommandsTest::dueListLineByLine()
{
    DueFixture f;
    const QString csv = f.dir.filePath("due.csv");
    ListCommands::Options options;
    options.dataDirectory = f.session.dataDirectory;
    options.csvFile = csv;
    QString error;
    // The horizon is given as the command-line text "30", and the day is passed in so the counts
    // do not depend on the clock. A return of 0 means success.
    QCOMPARE(ListCommands::due(options, "30", today, &error), 0);
    // The Date column holds the display form, which contains commas, so the CSV writer wraps it in
    // double quotes.
    const QStringList expected = {
        "Section,Reference,Name,Due,For,Date,Days",
        "Risk," + f.risk1 + ",Ladder work,Fit rails,Bob Hart,\"01,Jun,2026\",Overdue 14 days",
        "Risk," + f.risk1 + ",Ladder work,assessment,Ann Lee,\"10,Jun,2026\",Overdue 5 days",
        "Human,E7,Mr J Smith,Fire warden,Mr J Smith,\"14,Jun,2026\",Overdue 1 day",
        "Risk," + f.risk2 + ",Forklift,assessment,Cy Ward,\"15,Jun,2026\",Due today",
        "Event," + f.event + ",Slip in yard,Grit the yard,Bob Hart,\"15,Jun,2026\",Due today",
        "Human,E7,Mr J Smith,First aid,Mr J Smith,\"20,Jun,2026\",5 days left",
        "COSHH," + f.coshh + ",Bleach,review,Ann Lee,\"01,Jul,2026\",16 days left",
        "Risk," + f.risk1 + ",Ladder work,Last day,Cy Ward,\"15,Jul,2026\",30 days left",
    };
    QCOMPARE(csvLines(csv), expected);

    // A shorter horizon leaves out what is further ahead; overdue lines stay.
    QCOMPARE(ListCommands::due(options, "0", today, &error), 0);
    // With a horizon of 0 only the header, the three overdue lines and the two due today remain,
    // i.e. the first six lines.
    QCOMPARE(csvLines(csv), expected.mid(0, 6));
}

// Counts for the fixture: one action, one assessment and one course overdue. Due within 30 days
// are two actions (the event action due today and "Last day"), one assessment, one review and one
// course. A line due today counts as due, not overdue. Empty counts give an empty summary.
void ListCommandsTest::dueSummaryAndDaysSetting()
{
    DueFixture f;
    QString error;
    const auto items = readDueItems(DataDirectory(f.session.dataDirectory), today, 30, &error);
    QVERIFY2(items, qPrintable(error));
    QCOMPARE(dueSummary(countDue(*items), 30), "1 action overdue, 1 assessment overdue, 1 course overdue, "
                                     "2 actions due in 30 days, 1 assessment due in 30 days, "
                                     "1 review due in 30 days, 1 course due in 30 days");
    QCOMPARE(dueSummary({}, 30), QString());

    // The setting lives in the data set; the command takes it when --days is not given.
    QCOMPARE(dueHorizon::read(f.session.dataDirectory), dueHorizon::defaultDays);
    QVERIFY(dueHorizon::write(f.session.dataDirectory, 5, &error));
    QCOMPARE(dueHorizon::read(f.session.dataDirectory), 5);
    ListCommands::Options options;
    options.dataDirectory = f.session.dataDirectory;
    options.csvFile = f.dir.filePath("due.csv");
    // An empty days argument makes the command use the stored horizon of 5 days.
    QCOMPARE(ListCommands::due(options, {}, today, &error), 0);
    // A 5-day horizon reaches 20 June: the header, three overdue lines, two due today and "First
    // aid" make 7 lines.
    QCOMPARE(csvLines(options.csvFile).size(), 1 + 6); // up to 20 June
    // A negative horizon is refused by the setting writer too, not only by the command.
    QVERIFY(!dueHorizon::write(f.session.dataDirectory, -1, &error));
}

// Each row names the days argument, whether a CSV and a PDF file are given, and the exact message
// expected. Both no output and two outputs are refused with the same message.
void ListCommandsTest::dueCommandRefusesBadArguments_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << "30" << false << false << "Name one output: --pdf FILE or --csv FILE";
    QTest::newRow("two outputs") << "30" << true << true << "Name one output: --pdf FILE or --csv FILE";
    QTest::newRow("not a number") << "ten" << true << false
                                  << "--days takes a number of days from 0 to 3650, not \"ten\"";
    QTest::newRow("negative") << "-1" << true << false << "--days takes a number of days from 0 to 3650, not \"-1\"";
}

// Every refused call returns 1 and sets the message. It must also leave no CSV file behind, even
// in the rows where a CSV path was named.
void ListCommandsTest::dueCommandRefusesBadArguments()
{
    QFETCH(QString, days);
    QFETCH(bool, csv);
    QFETCH(bool, pdf);
    QFETCH(QString, message);
    test::ReportsFixture f;
    ListCommands::Options options;
    options.dataDirectory = f.session.dataDirectory;
    if (csv)
        options.csvFile = f.dir.filePath("due.csv");
    if (pdf)
        options.pdfFile = f.dir.filePath("due.pdf");
    QString error;
    QCOMPARE(ListCommands::due(options, days, today, &error), 1);
    QCOMPARE(error, message);
    QVERIFY(!QFile::exists(f.dir.filePath("due.csv")));
}

// Each row gives the viewing day, the stored by-date text, and whether a 30-day horizon lists it.
// From 28 February, 1 March is 2 days away in 2028 and 2000 but 1 day away in 2027 and 2100. Texts
// that name no real day, a one-digit month and non-digits are left out of the list without failing
// the read.
void ListCommandsTest::dueDaysAcrossMonthEndsAndLeapYears_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("listed");
    QTest::newRow("leap day ahead") << QDate(2028, 2, 28) << "2028,03,01" << true;
    QTest::newRow("no leap day ahead") << QDate(2027, 2, 28) << "2027,03,01" << true;
    QTest::newRow("century without one") << QDate(2100, 2, 28) << "2100,03,01" << true;
    QTest::newRow("fourth century with one") << QDate(2000, 2, 28) << "2000,03,01" << true;
    QTest::newRow("over the year end") << QDate(2027, 1, 2) << "2026,12,31" << true;
    QTest::newRow("ten years overdue") << QDate(2026, 6, 15) << "2016,06,14" << true;
    QTest::newRow("the leap day itself") << QDate(2024, 3, 1) << "2024,02,29" << true;
    QTest::newRow("no such day") << QDate(2026, 6, 15) << "2026,02,30" << false;
    QTest::newRow("no leap day that year") << QDate(2026, 6, 15) << "2025,02,29" << false;
    QTest::newRow("month of one digit") << QDate(2026, 6, 15) << "2026,6,01," << false;
    QTest::newRow("not digits") << QDate(2026, 6, 15) << "2026,0x,01" << false;
}

// The days are counted by whole numbers from the stored YYYY,MM,DD; QDate
// says what they must come to.
void ListCommandsTest::dueDaysAcrossMonthEndsAndLeapYears()
{
    // Only one COSHH entry is added, so the list holds that one line or nothing.
    QFETCH(QDate, day);
    QFETCH(QString, stored);
    QFETCH(bool, listed);
    test::ReportsFixture f;
    {
        auto db = f.open(DbFile::COSHH);
        test::ReportsFixture::addEntry(*db, Section::COSHH,
                                       {{"Details.Substance_Name", "Bleach"}, {"Details.Next_Review_Date_", stored}});
    }
    QString error;
    const auto items = readDueItems(DataDirectory(f.session.dataDirectory), day, 30, &error);
    QVERIFY2(items, qPrintable(error));
    QCOMPARE(items->size(), listed ? 1 : 0);
    if (!listed)
        return;
    // The expected count comes from QDate::daysTo, which is negative for overdue dates. For
    // example, 31 December 2026 seen from 2 January 2027 gives -2.
    const QDate date = QDate::fromString(stored, "yyyy,MM,dd");
    QCOMPARE(items->first().days, day.daysTo(date));
    // Cell 5 is the Date column. It must match the display text DatePair gives for the same day.
    QCOMPARE(dueCells(items->first()).at(5), DatePair::fromDate(date).display);
}

// Checks only that the PDF output is written and begins with the PDF file signature.
void ListCommandsTest::dueAsPdf()
{
    DueFixture f;
    ListCommands::Options options;
    options.dataDirectory = f.session.dataDirectory;
    options.pdfFile = f.dir.filePath("due.pdf");
    QString error;
    QCOMPARE(ListCommands::due(options, "30", today, &error), 0);
    QFile pdf(options.pdfFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
}

// Pairs of viewing day and horizon: the fixture's own day, a zero horizon, a day later, a day
// before anything is due, and a day when everything is long overdue.
void ListCommandsTest::dueNoticeCountsWhatTheListHolds_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("horizon");
    QTest::newRow("the fixture's day") << today << 30;
    QTest::newRow("no horizon") << today << 0;
    QTest::newRow("a day later") << today.addDays(1) << 30;
    QTest::newRow("before all of it") << QDate(2026, 1, 1) << 10;
    QTest::newRow("after all of it") << QDate(2027, 1, 1) << 365;
}

// The notice counts instead of reading the lines; it must still say what the
// list holds, the rows it leaves out included: a date no calendar has and an
// action of an entry that is gone.
void ListCommandsTest::dueNoticeCountsWhatTheListHolds()
{
    // Beyond the fixture's records, a COSHH entry is given a date no calendar has, and a risk
    // action is added with 999 as its parent ID. readDueCounts must then agree with counting
    // readDueItems' rows, both in the summary text and in the count values.
    QFETCH(QDate, day);
    QFETCH(int, horizon);
    DueFixture f;
    {
        auto coshhDb = f.open(DbFile::COSHH);
        test::ReportsFixture::addEntry(*coshhDb, Section::COSHH,
                                       {{"Details.Substance_Name", "Misdated"}, {"Details.Next_Review_Date_", "2026,02,30"}});
        auto riskDb = f.open(DbFile::Risk);
        test::ReportsFixture::addChild(*riskDb, "Action", 999,
                                       {{"Action_Title", "Of no entry"}, {"Action_By_Date_", sortable(2026, 6, 1)}});
    }
    QString error;
    const DataDirectory dir(f.session.dataDirectory);
    const auto items = readDueItems(dir, day, horizon, &error);
    QVERIFY2(items, qPrintable(error));
    const auto counts = readDueCounts(dir, day, horizon, &error);
    QVERIFY2(counts, qPrintable(error));
    QCOMPARE(dueSummary(*counts, horizon), dueSummary(countDue(*items), horizon));
    QVERIFY(*counts == countDue(*items));
}

void ListCommandsTest::olderFileGetsTheDueIndexesWithTheSameList_data()
{
    QTest::addColumn<bool>("withHistory");
    // Before the history: no date indexes at all.
    QTest::newRow("before the history") << false;
    // With the history: those since replaced, the by-dates indexed alone and
    // the actions and training indexed done or not.
    QTest::newRow("replaced ones") << true;
}

// A data set of an earlier version lists the same lines before and after
// the first start that can write, which adds the indexes the list reads by.
void ListCommandsTest::olderFileGetsTheDueIndexesWithTheSameList()
{
    // The fixture's list is read first as the reference of 8 lines. Each file then has its current
    // due-date indexes dropped, and gets either the superseded indexes or no Change_History table.
    // A read-only read must give the same lines and add no indexes. Two read-write opens must
    // leave exactly the wanted indexes.
    QFETCH(bool, withHistory);
    DueFixture f;
    const DataDirectory dir(f.session.dataDirectory);
    QString error;
    const auto expected = readDueItems(dir, today, 30, &error);
    QVERIFY2(expected && expected->size() == 8, qPrintable(error));
    // Joins each row's cells with '|' so two lists compare as plain text, cell for cell.
    auto linesOf = [](const QList<DueItem> &items) {
        QStringList lines;
        for (const DueItem &i : items)
            lines << dueCells(i).join('|');
        return lines;
    };
    const DbFile files[] = {DbFile::Human, DbFile::Risk, DbFile::COSHH, DbFile::Event};

    // Which of a file's indexes are the ones the list reads by, present or superseded.
    const QStringList dueDates = {"Action_By_Date_", "Trained_By_Date_", "Assessed_Next_", "Next_Review_Date_"};
    // Collects, for every table in the file's definition, the dialect's names of the due indexes,
    // either the current ones from schema::indexedFields or the superseded ones. These names are
    // then checked against the names the connection reports.
    auto dueIndexes = [&dueDates](Database &db, bool superseded) {
        QStringList names;
        for (const TableDef &t : db.definition().tables) {
            const QList<IndexDef> indexes = superseded ? schema::supersededIndexes(db.definition(), t)
                                                       : schema::indexedFields(db.definition(), t);
            for (const IndexDef &index : indexes) {
                if (dueDates.contains(index.fields.first()))
                    names << db.dialect().indexName(t.name, index);
            }
        }
        return names;
    };
    for (const DbFile file : files) {
        auto db = f.open(file);
        const SqlDialect &d = db->dialect();
        for (const TableDef &t : db->definition().tables) {
            // Removes the current due indexes, so the file looks like an older one.
            for (const IndexDef &index : schema::indexedFields(db->definition(), t)) {
                if (dueDates.contains(index.fields.first()))
                    QVERIFY(db->exec(d.dropIndexStatement(t.name, index)));
            }
            // The superseded indexes are created only in the history case. Without history the
            // file has neither the old nor the new indexes.
            for (const IndexDef &index : schema::supersededIndexes(db->definition(), t)) {
                if (withHistory)
                    QVERIFY(db->exec(d.createIndexStatement(t.name, index)));
            }
        }
        if (!withHistory)
            QVERIFY(db->exec("DROP TABLE Change_History"));
    }

    // Read only, nothing changes, and the list is the same without its indexes.
    auto older = readDueItems(dir, today, 30, &error);
    QVERIFY2(older, qPrintable(error));
    QCOMPARE(linesOf(*older), linesOf(*expected));
    for (const DbFile file : files) {
        // A read-only open must not add indexes, so none of the current due indexes may be
        // present.
        auto db = dir.open(file, Database::Mode::ReadOnly, &error);
        QVERIFY2(db, qPrintable(error));
        const QStringList present = db->dialect().indexNames(db->connection());
        for (const QString &name : dueIndexes(*db, false))
            QVERIFY2(!present.contains(name), qPrintable(name));
    }

    // The first start that can write adds them, and drops those they replace;
    // the next finds nothing to do.
    for (int start = 0; start < 2; ++start) {
        for (const DbFile file : files) {
            auto db = dir.open(file, Database::Mode::ReadWrite, &error);
            QVERIFY2(db, qPrintable(error));
            const QStringList present = db->dialect().indexNames(db->connection());
            const QStringList wanted = dueIndexes(*db, false);
            // At least one wanted index per file, so the presence loop cannot pass on an empty
            // list.
            QVERIFY(!wanted.isEmpty());
            for (const QString &name : wanted)
                QVERIFY2(present.contains(name), qPrintable(name));
            for (const QString &name : dueIndexes(*db, true))
                QVERIFY2(!present.contains(name), qPrintable(name));
            // Change_History holds rows only where it was kept. Where it was dropped, the count
            // must come to zero.
            QCOMPARE(db->scalar("SELECT count(*) FROM Change_History")->toLongLong() > 0, withHistory);
        }
    }
    const auto upgraded = readDueItems(dir, today, 30, &error);
    QVERIFY2(upgraded, qPrintable(error));
    QCOMPARE(linesOf(*upgraded), linesOf(*expected));
}

// Sets the user name before anything is added, so every history line carries "Ann". A second entry
// is added so the command must pick out the chosen entry's lines. One edit follows, and the
// command lists 8 lines, newest first.
void ListCommandsTest::historyOfAnEntry()
{
    test::ReportsFixture f;
    history::setUserName("Ann");
    auto db = f.open(DbFile::COSHH);
    const qint64 id = test::ReportsFixture::addEntry(*db, Section::COSHH, {{"Details.Substance_Name", "Bleach"}});
    test::ReportsFixture::addEntry(*db, Section::COSHH, {{"Details.Substance_Name", "Other"}});
    // Builds the expected reference from the section letter and the row ID. The history line that
    // sets COSHH_Reference must carry this value.
    const QString reference = referenceCode(QLatin1Char('C'), id);
    {
        auto row = openDetailRow(*db, "Details", id);
        QVERIFY(row->setValue("Substance_Name", "Bleach, thick"));
        QVERIFY(row->update());
    }
    // Closes the file before the command opens it on its own.
    db.reset();

    ListCommands::Options options;
    options.dataDirectory = f.session.dataDirectory;
    options.csvFile = f.dir.filePath("history.csv");
    QString error;
    QCOMPARE(ListCommands::history(options, "COSHH", reference, &error), 0);
    const QStringList lines = csvLines(options.csvFile);
    QCOMPARE(lines.first(), "Line,Time (UTC),User,Table,Change,Field,Old value,New value");
    // Newest first: the change, the name, the reference, then the rows of the add.
    QCOMPARE(lines.size(), 1 + 8);
    // Drops the first two comma-separated fields, so neither the line number nor the time is
    // compared.
    auto tail = [](const QString &line) { return line.section(',', 2); };
    // The new value contains a comma and so is quoted. The old value is the name as first added.
    QCOMPARE(tail(lines[1]), "Ann,Details,Change,Substance_Name,Bleach,\"Bleach, thick\"");
    QCOMPARE(tail(lines[2]), "Ann,Details,Change,Substance_Name,,Bleach");
    QCOMPARE(tail(lines[3]), "Ann,Details,Change,COSHH_Reference,," + reference);
    QVERIFY(lines.last().endsWith("Ann,Details,Add,ID,," + QString::number(id)));

    // An unknown reference and an unknown section name each return 1 with their own message.
    QCOMPARE(ListCommands::history(options, "COSHH", "C999", &error), 1);
    QCOMPARE(error, "There is no COSHH entry C999");
    QCOMPARE(ListCommands::history(options, "Kitchen", reference, &error), 1);
    QCOMPARE(error, "The section is Human, Risk, COSHH or Event, not \"Kitchen\"");
}

// On the untouched fixture the chain checks out: the command returns 0 and a report that starts
// "History intact: ". Then one line's new value is changed with plain SQL, outside the Database
// class. The check must then return 1, naming the line and the file.
void ListCommandsTest::verifyHistoryFindsLinesChangedByHand()
{
    DueFixture f;
    ListCommands::Options options;
    options.dataDirectory = f.session.dataDirectory;
    QString report, error;
    QCOMPARE(ListCommands::verifyHistory(options, &report, &error), 0);
    auto db = f.open(DbFile::Risk);
    const qint64 riskLines = db->scalar("SELECT count(*) FROM Change_History")->toLongLong();
    QVERIFY(riskLines > 10);
    db.reset();
    QVERIFY2(report.startsWith("History intact: "), qPrintable(report));

    {
        // A separately named connection, so the default connection is not replaced. Its block ends
        // before removeDatabase, so no QSqlDatabase or QSqlQuery still refers to the connection
        // when it is removed.
        QSqlDatabase byHand = QSqlDatabase::addDatabase("QSQLITE", "by-hand");
        byHand.setDatabaseName(f.dataPath("Risk.MDB"));
        QVERIFY(byHand.open());
        QSqlQuery q(byHand);
        QVERIFY(q.exec("UPDATE Change_History SET New_Value = 'Nobody' WHERE Line = 5"));
    }
    QSqlDatabase::removeDatabase("by-hand");
    QCOMPARE(ListCommands::verifyHistory(options, &report, &error), 1);
    QCOMPARE(error, "History line 5 of Risk.MDB does not match what followed it");
}

ALDMERE_TEST_CLASS(ListCommandsTest);

// The list read from the files and from a server alike: lines of one date
// come in section order, then by reference (letter case counting), then
// the source within a section (training before assessment, actions before
// assessments), then the record in the order it was added.
class DueOrderTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }
    void linesOfOneDateInListOrder();
    void textsAsStoredReferencesByCodeUnit();
};

// "Sooner" is listed first because date comes before every other key. On 20 June the order is
// Human, Risk, COSHH, then Event. "E3" sorts before "e2" because upper case has the lower code
// units. Each person's two courses come in the order added, B before A, then the assessment. In
// Risk the action comes before the assessment.
void DueOrderTest::linesOfOneDateInListOrder()
{
    test::ReportsFixture f;
    const QString day = sortable(2026, 6, 20);
    {
        auto db = f.open(DbFile::Event);
        const qint64 e = f.addEntry(*db, Section::Event, {{"Details.Description_of_Event", "Spill"}});
        test::ReportsFixture::addChild(*db, "Action", e, {{"Action_Title", "Mop"}, {"Action_By_Date_", day}});
        test::ReportsFixture::addChild(*db, "Action", e,
                                       {{"Action_Title", "Sooner"}, {"Action_By_Date_", sortable(2026, 6, 16)}});
    }
    {
        auto db = f.open(DbFile::COSHH);
        f.addEntry(*db, Section::COSHH, {{"Details.Substance_Name", "Acid"}, {"Details.Next_Review_Date_", day}});
    }
    {
        auto db = f.open(DbFile::Risk);
        const qint64 r = f.addEntry(*db, Section::Risk,
                                    {{"Detail.Risk_Description", "Roof"}, {"Detail.Assessed_Next_", day}});
        test::ReportsFixture::addChild(*db, "Action", r, {{"Action_Title", "Net"}, {"Action_By_Date_", day}});
    }
    {
        // Lower case sorts after upper case; an index ignoring case holds them the other way round.
        auto db = f.open(DbFile::Human);
        // Each person gets an assessment and two courses, all due on the same day.
        for (const char *employee : {"e2", "E3"}) {
            const qint64 h = f.addEntry(*db, Section::Human,
                                        {{"Details.Employee_Number", employee},
                                         {"Details.Title_Init_Surname", QString("Mr ") + employee},
                                         {"Details.Assessed_Next_", day}});
            for (const char *course : {"Course B", "Course A"})
                test::ReportsFixture::addChild(*db, "Training", h,
                                               {{"Training_Course_Title", course}, {"Trained_By_Date_", day}});
        }
    }
    QString error;
    const auto items = readDueItems(DataDirectory(f.session.dataDirectory), today, 30, &error);
    QVERIFY2(items, qPrintable(error));
    QStringList lines;
    for (const DueItem &i : *items)
        lines << QStringList{sectionInfo(i.section).name, i.name().toString(), i.what().toString(), QString::number(i.date)}
                     .join('|');
    const QStringList expected = {
        "Event|Spill|Sooner|20260616",
        "Human|Mr E3|Course B|20260620",
        "Human|Mr E3|Course A|20260620",
        "Human|Mr E3|assessment|20260620",
        "Human|Mr e2|Course B|20260620",
        "Human|Mr e2|Course A|20260620",
        "Human|Mr e2|assessment|20260620",
        "Risk|Roof|Net|20260620",
        "Risk|Roof|assessment|20260620",
        "COSHH|Acid|review|20260620",
        "Event|Spill|Mop|20260620",
    };
    QCOMPARE(lines, expected);
}

// Texts of every width, one line's beside another's in what they are read
// into: each comes back whole. References of one date are in UTF-16 order,
// where a character beyond U+FFFF (two units from U+D800) sorts before U+FF21,
// unlike in UTF-8 bytes or code points. A line kept outlives its list.
void DueOrderTest::textsAsStoredReferencesByCodeUnit()
{
    test::ReportsFixture f;
    const QString day = sortable(2026, 6, 20);
    // One human entry's reference, name and assessor, in texts of different widths. One assessor
    // is empty.
    struct Person {
        QString reference, name, assessor;
    };
    const Person people[] = {
        {"E\uFF21", "Ｅｖａ Ｗｉｄｅ", "Zoë Brandt"},
        {"E\U0001F600", "\U0001F9EA Lab kit", "李 雷"},
        {"E\u00E9", "Émile", ""},
        {"E~", "Plain", "Ann Lee"},
    };
    {
        auto db = f.open(DbFile::Human);
        for (const Person &p : people)
            f.addEntry(*db, Section::Human,
                       {{"Details.Employee_Number", p.reference},
                        {"Details.Title_Init_Surname", p.name},
                        {"Details.Assessed_By", p.assessor},
                        {"Details.Assessed_Next_", day}});
        const qint64 withCourse = f.addEntry(*db, Section::Human,
                                             {{"Details.Employee_Number", "E\u00FF"},
                                              {"Details.Title_Init_Surname", "Ölaf"},
                                              {"Details.Assessed_Next_", sortable(2026, 6, 21)}});
        test::ReportsFixture::addChild(*db, "Training", withCourse,
                                       {{"Training_Course_Title", "Erste Hilfe für Fortgeschrittene"},
                                        {"Trained_By_Date_", sortable(2026, 6, 21)}});
    }
    QString error;
    auto items = readDueItems(DataDirectory(f.session.dataDirectory), today, 30, &error);
    QVERIFY2(items, qPrintable(error));
    auto lineOf = [](const DueItem &i) {
        return QStringList{i.reference().toString(), i.name().toString(), i.what().toString(), i.forWhom().toString()}
            .join('|');
    };
    QStringList lines;
    for (const DueItem &i : *items)
        lines << lineOf(i);
    const QStringList expected = {
        "E~|Plain|assessment|Ann Lee",
        "E\u00E9|Émile|assessment|",
        "E\U0001F600|\U0001F9EA Lab kit|assessment|李 雷",
        "E\uFF21|Ｅｖａ Ｗｉｄｅ|assessment|Zoë Brandt",
        "E\u00FF|Ölaf|Erste Hilfe für Fortgeschrittene|Ölaf",
        "E\u00FF|Ölaf|assessment|",
    };
    QCOMPARE(lines, expected);

    // As the view keeps the line chosen while its list is replaced.
    const std::optional<DueItem> kept = items->at(2);
    items.reset();
    items = readDueItems(DataDirectory(f.session.dataDirectory), today, 0, &error);
    QVERIFY2(items && items->isEmpty(), qPrintable(error));
    QCOMPARE(lineOf(*kept), expected.at(2));

    // The raw-byte and long-text part below runs only on the file engine.
    if (test::onServer())
        return;
    // In a file, bytes another program stored, not UTF-8 throughout (a byte
    // order mark, a stray byte, a sequence cut short), read as every other
    // text is; and texts longer than the list keeps together.
    const QByteArray stored = QByteArray::fromHex("efbbbf41ff42c3");
    const QString longName = QString(40000, 'n') + "é";
    const QString longAssessor = QString(20000, 'a');
    {
        auto db = f.open(DbFile::Human);
        // Writes the bytes through a blob literal cast to TEXT, so the driver does not re-encode
        // them. The name must read back as QString::fromUtf8 gives it for those bytes.
        QVERIFY(db->exec("UPDATE Details SET Title_Init_Surname = CAST(X'" + stored.toHex() + "' AS TEXT) "
                         "WHERE Employee_Number = 'E~'"));
        // A name of 40001 characters and an assessor of 20000, bound as values.
        QVERIFY(db->exec("UPDATE Details SET Title_Init_Surname = ?, Assessed_By = ? WHERE Employee_Number = ?",
                         {longName, longAssessor, "E\u00E9"}));
    }
    items = readDueItems(DataDirectory(f.session.dataDirectory), today, 30, &error);
    // Still six rows. The first two are the changed ones, and the other four must match the
    // earlier expected lines from index 2 on.
    QVERIFY2(items && items->size() == 6, qPrintable(error));
    QCOMPARE(items->at(0).name().toString(), QString::fromUtf8(stored));
    QCOMPARE(items->at(1).name().toString(), longName);
    QCOMPARE(items->at(1).forWhom().toString(), longAssessor);
    lines.clear();
    for (const DueItem &i : items->mid(2))
        lines << lineOf(i);
    QCOMPARE(lines, expected.mid(2));
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(DueOrderTest);

// The list finds the actions and training not done through an index of
// those alone, whether the done field was never filled in or emptied again,
// and reads each source in the order of its dates, every field from its
// index: an index of the done rows too would step over every one of them up
// to the last day, and a field read from the row would read every row again.
class DueIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }
    void notDoneWhetherNullOrEmpty();
    void queriesReadOnlyTheirIndexesInDateOrder();
};

// For the risk actions, the event actions and the training, adds three children, all due 1 June.
// Their done field is then set to NULL, to a date and to empty text. Only the dated one may drop
// out. The remaining two keep the order they were added in, with sections in Human, Risk, Event
// order.
void DueIndexTest::notDoneWhetherNullOrEmpty()
{
    test::ReportsFixture f;
    const QString day = sortable(2026, 6, 1);
    struct Records {
        DbFile file;
        Section section;
        Values entry;
        QString table, title, date, done;
    };
    const Records records[] = {
        {DbFile::Risk, Section::Risk, {{"Detail.Risk_Description", "Roof"}}, "Action", "Action_Title",
         "Action_By_Date_", "Action_Date_Completed"},
        {DbFile::Event, Section::Event, {{"Details.Description_of_Event", "Spill"}}, "Action", "Action_Title",
         "Action_By_Date_", "Action_Date_Completed"},
        {DbFile::Human, Section::Human, {{"Details.Title_Init_Surname", "Mr J Smith"}}, "Training",
         "Training_Course_Title", "Trained_By_Date_", "Training_Date_Completed"},
    };
    for (const Records &r : records) {
        auto db = f.open(r.file);
        const qint64 id = f.addEntry(*db, r.section, r.entry);
        // The children are added with only a title and a by-date. The done field is set afterwards
        // by raw SQL.
        for (const char *what : {"never done", "done", "emptied"})
            test::ReportsFixture::addChild(*db, r.table, id,
                                           {{r.title, r.table + ' ' + what}, {r.date, day}});
        // As stored by hand or by another program: the engine's null and empty text.
        const std::pair<const char *, const char *> stored[] = {
            {"never done", "NULL"}, {"done", "'02,Jun,2026'"}, {"emptied", "''"}};
        // E.g. for the risk file this builds "UPDATE Action SET Action_Date_Completed = NULL WHERE
        // Action_Title = 'Action never done'", with the value written in as SQL text.
        for (const auto &[what, done] : stored)
            QVERIFY2(db->exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = '%1 %5'")
                                  .arg(r.table, r.done, done, r.title, what)),
                     qPrintable(db->lastError()));
    }
    QString error;
    const auto items = readDueItems(DataDirectory(f.session.dataDirectory), today, 30, &error);
    QVERIFY2(items, qPrintable(error));
    QStringList lines;
    for (const DueItem &i : *items)
        lines << sectionInfo(i.section).name + '|' + i.what().toString();
    QCOMPARE(lines, (QStringList{"Human|Training never done", "Human|Training emptied", "Risk|Action never done",
                                 "Risk|Action emptied", "Event|Action never done", "Event|Action emptied"}));
}

// The plan of a statement with its one bound value written in as a literal
// (EXPLAIN on a server takes none): the SQLite engine's steps, or the
// server's nodes with no way left to it but an index, as it takes one over
// many rows.
QString duePlan(Database &db, const QString &select, const QString &until)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    const bool server = test::onServer();
    QString sql = select;
    sql.replace('?', '\'' + until + '\'');
    if (server) {
        for (const char *off : {"seqscan", "bitmapscan"})
            q.exec(QStringLiteral("SET enable_%1 = off").arg(off));
    }
    QStringList plan;
    if (!q.exec((server ? "EXPLAIN " : "EXPLAIN QUERY PLAN ") + sql))
        plan << q.lastError().text();
    while (q.next())
        plan << q.value(server ? 0 : 3).toString();
    if (server) {
        for (const char *off : {"seqscan", "bitmapscan"})
            q.exec(QStringLiteral("RESET enable_%1").arg(off));
    }
    return plan.join('\n');
}

// Explains each of the six due selects up to 15 July. On a server the plan must use an index scan
// on the select's named index with no Sort node. On SQLite it must use that covering index with no
// temporary B-tree and no SCAN step, in one line unless an integer primary key lookup follows.
void DueIndexTest::queriesReadOnlyTheirIndexesInDateOrder()
{
    DueFixture f;
    const DataDirectory dir(f.session.dataDirectory);
    QString error;
    // Takes the dialect from the Risk file for every select. The opened database is released at
    // the end of the statement.
    const QList<DueSelect> selects = dueSelects(f.open(DbFile::Risk)->dialect());
    QCOMPARE(selects.size(), 6);
    int partial = 0;
    for (const DueSelect &select : selects) {
        auto db = dir.open(select.file, Database::Mode::ReadOnly, &error);
        QVERIFY2(db, qPrintable(error));
        const QString name = db->dialect().indexName(select.table, select.index);
        const QString plan = duePlan(*db, select.sql, sortable(2026, 7, 15));
        const QByteArray shown = (select.sql + '\n' + plan).toUtf8();
        // A select counts as partial when its index names an empty field. Three are expected: the
        // risk actions, the event actions and the training.
        partial += select.index.emptyField.isEmpty() ? 0 : 1;
        if (test::onServer()) {
            QVERIFY2(plan.contains(QRegularExpression("Index (Only )?Scan using " + name + " on ")), shown);
            QVERIFY2(!plan.contains("Sort"), shown);
        } else {
            QVERIFY2(plan.contains("USING COVERING INDEX " + name + " ("), shown);
            QVERIFY2(!plan.contains("TEMP B-TREE"), shown); // no sort step
            QVERIFY2(!plan.contains("SCAN"), shown);
            // A second plan line is allowed only when it is a lookup by the integer primary key.
            QVERIFY2(plan.count('\n') == 0 || plan.contains("USING INTEGER PRIMARY KEY"), shown);
        }
    }
    QCOMPARE(partial, 3); // the actions of two sections and training
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(DueIndexTest);

#include "tst_listcommands.moc"
