/*
 * Tests ReportRun, which turns a saved selection row of a section into a ReportRequest holding the
 * report file, selection formula, sort entry, destination and title, and passes it to a report
 * engine. Some cases go through print with the fixture's Prt_Head database and a
 * RecordingReportEngine that keeps the requests it receives. Others call the static buildRequest
 * or selectionFormula directly with a "/data" directory and no database. print's optional callback
 * is called when the row would be saved, which lets a test see what the Printing header holds at
 * that moment. Further cases check the catalogue order, the discovery of user report files, and
 * the field lists against the schema.
 */
#include "reportcatalogue.h"
#include "reportengine.h"
#include "reportrun.h"
#include "reportsfixture.h"
#include "schema.h"

#include <QFile>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// A saved selection as a new one starts, with the criteria given as
// field, operator, text triples.
SelectionRow selection(const QString &report, const QStringList &criteria = {},
                       const QString &order = QStringLiteral("Employee_Number"),
                       const QString &direction = reports::ascending(), const QString &output = QStringLiteral("Screen"))
{
    // Fills the four criteria slots. Slot n reads the triple starting at (n-1)*3, and at + 2 <
    // size requires the whole triple. For example, six entries fill slots 1 and 2 (at 0 and 3),
    // while slot 3 (at 6) gets the defaults: the sort field, "Like" and an empty search text.
    SelectionRow row;
    row.setValue(QStringLiteral("Report_Type"), report);
    for (int n = 1; n <= 4; ++n) {
        const int at = (n - 1) * 3;
        const bool given = at + 2 < criteria.size();
        row.setValue(QStringLiteral("Field0%1").arg(n), given ? criteria.at(at) : order);
        row.setValue(QStringLiteral("Option0%1").arg(n), given ? criteria.at(at + 1) : QStringLiteral("Like"));
        row.setValue(QStringLiteral("Find0%1").arg(n), given ? criteria.at(at + 2) : QString());
    }
    // The sort field, direction and output are set once, apart from the criteria slots.
    row.setValue(QStringLiteral("FieldOrder"), order);
    row.setValue(QStringLiteral("Ass_Des"), direction);
    row.setValue(QStringLiteral("Output"), output);
    return row;
}

} // namespace

// Checks how a saved selection becomes a report request. It covers formulas, sort entries, report
// files, destinations, the print header, the refusals and messages, and the catalogue and field
// lists each section offers.
class ReportRunTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExample()
    {
        ReportsFixture f;
        auto prtHead = f.open(DbFile::PrtHead);
        RecordingReportEngine engine;
        ReportRun run(f.session, *prtHead, engine);
        // Two criteria. LastName resolves to the Details table and Job_Title to the Post table,
        // and "Like" becomes "In" with the typed text on the left.
        const SelectionRow row = selection(QStringLiteral("Human General Listing"),
                                           {QStringLiteral("LastName"), QStringLiteral("Like"), QStringLiteral("Smi"),
                                            QStringLiteral("Job_Title"), QStringLiteral("="), QStringLiteral("Fitter")});
        QCOMPARE(run.print(Section::Human, row), ReportRun::Outcome::Printed);
        QCOMPARE(engine.requests().size(), 1);
        const ReportRequest r = engine.lastRequest();
        // The catalogue title "Human General Listing" resolves to Human001.rpt in the data
        // directory.
        QCOMPARE(r.reportFile, f.dataPath(QStringLiteral("Human001.rpt")));
        QCOMPARE(r.selectionFormula, QStringLiteral("lowercase('Smi') In lowercase({Details.LastName}) And "
                                                    "lowercase('Fitter') = lowercase({Post.Job_Title})"));
        // An ascending sort is written with "+" before the sort field, and the field is given its
        // table.
        QCOMPARE(r.sortEntry, QStringLiteral("+{Details.Employee_Number}"));
        // The output "Screen" shows the report in a window.
        QCOMPARE(r.destination, ReportDestination::Window);
        QCOMPARE(r.titleText, QStringLiteral("Human General Listing Report"));
        // A successful print shows no message at all.
        QVERIFY(f.messages.shown().empty());
    }

    void riskAliases()
    {
        // Risk_Grid_01_Grid_Ref is an alias. Both the sort entry and the formula must use the
        // stored column it stands for, and the descending direction gives "-".
        const SelectionRow row = selection(
            QStringLiteral("Risk Assessment Listing"),
            {QStringLiteral("Risk_Grid_01_Grid_Ref"), QStringLiteral("Like"), QStringLiteral("A")},
            QStringLiteral("Risk_Grid_01_Grid_Ref"), reports::descending());
        ReportRequest r;
        QString error;
        // buildRequest joins the data directory with the resolved report file, here "/data" and
        // Risk009.rpt.
        QVERIFY2(ReportRun::buildRequest(Section::Risk, row, QStringLiteral("/data"), &r, &error), qPrintable(error));
        QCOMPARE(r.sortEntry, QStringLiteral("-{Risk_Tbl.Risk_Rating_Without_Controls_Grid_Ref}"));
        QCOMPARE(r.selectionFormula,
                 QStringLiteral("lowercase('A') In lowercase({Risk_Tbl.Risk_Rating_Without_Controls_Grid_Ref})"));
        QCOMPARE(r.reportFile, QStringLiteral("/data/Risk009.rpt"));
    }

    void formula_data()
    {
        QTest::addColumn<QStringList>("criteria");
        QTest::addColumn<QString>("formula");
        const QString smith = QStringLiteral("lowercase('Smith') In lowercase({Details.LastName})");
        // With no criteria the formula is empty.
        QTest::newRow("no search text") << QStringList{} << QString();
        QTest::newRow("one term") << QStringList{"LastName", "Like", "Smith"} << smith;
        // The typed text is the left operand, so the operators are mirrored: "Sex < M" becomes 'M'
        // > Sex, and "Start_Date_ > ..." becomes '...' < Post.Start_Date_. Both sides are
        // lowercased, so the comparison ignores case.
        QTest::newRow("four terms") << QStringList{"LastName", "Like", "Smith", "Status", "=", "Active",
                                                   "Sex", "<", "M", "Start_Date_", ">", "2001,01,01"}
                                    << smith + QStringLiteral(" And lowercase('Active') = lowercase({Details.Status})"
                                                              " And lowercase('M') > lowercase({Details.Sex})"
                                                              " And lowercase('2001,01,01') < lowercase({Post.Start_Date_})");
        // Slot 2 has an empty search text, so the formula stops there. Slot 3's "Male" is not used
        // even though it is filled.
        QTest::newRow("gap after row 1") << QStringList{"LastName", "Like", "Smith", "Status", "=", "",
                                                        "Sex", "=", "Male"}
                                         << smith;
        // A single quote inside the text is doubled so the literal stays closed.
        QTest::newRow("quote doubled") << QStringList{"LastName", "Like", "O'Brien"}
                                       << QStringLiteral("lowercase('O''Brien') In lowercase({Details.LastName})");
        // Spaces in the typed text are kept as typed.
        QTest::newRow("typed as is") << QStringList{"LastName", "=", " Smith  "}
                                     << QStringLiteral("lowercase(' Smith  ') = lowercase({Details.LastName})");
        QTest::newRow("training field") << QStringList{"Training_Course_Title", "Like", "First Aid"}
                                        << QStringLiteral("lowercase('First Aid') In "
                                                          "lowercase({Training.Training_Course_Title})");
        // The field name is matched ignoring case but written in the stored spelling.
        QTest::newRow("name case ignored") << QStringList{"lastname", "Like", "Smith"} << smith;
    }

    void formula()
    {
        QFETCH(QStringList, criteria);
        QFETCH(QString, formula);
        QString built, error;
        QVERIFY2(ReportRun::selectionFormula(Section::Human, selection(QStringLiteral("Human General Listing"), criteria),
                                             &built, &error),
                 qPrintable(error));
        QCOMPARE(built, formula);
    }

    // Only the exact text "Screen" gives a window. Any other text, including "screen" and an empty
    // value, sends the report to the printer.
    void destination_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<ReportDestination>("destination");
        QTest::newRow("Screen") << QStringLiteral("Screen") << ReportDestination::Window;
        QTest::newRow("Printer") << QStringLiteral("Printer") << ReportDestination::Printer;
        QTest::newRow("typed") << QStringLiteral("My desk") << ReportDestination::Printer;
        QTest::newRow("other case") << QStringLiteral("screen") << ReportDestination::Printer;
        QTest::newRow("empty") << QString() << ReportDestination::Printer;
    }

    void destination()
    {
        QFETCH(QString, output);
        QFETCH(ReportDestination, destination);
        const SelectionRow row = selection(QStringLiteral("Human General Listing"), {}, QStringLiteral("Employee_Number"),
                                           reports::ascending(), output);
        ReportRequest r;
        QString error;
        QVERIFY(ReportRun::buildRequest(Section::Human, row, QStringLiteral("/data"), &r, &error));
        QCOMPARE(r.destination, destination);
    }

    void userDefinedReport()
    {
        ReportsFixture f;
        auto prtHead = f.open(DbFile::PrtHead);
        RecordingReportEngine engine;
        ReportRun run(f.session, *prtHead, engine);
        // A name that is not a catalogue title is used as the file name in the data directory. The
        // title is that name with " Report" added.
        QCOMPARE(run.print(Section::Human, selection(QStringLiteral("HumansSite.rpt"))), ReportRun::Outcome::Printed);
        QCOMPARE(engine.lastRequest().reportFile, f.dataPath(QStringLiteral("HumansSite.rpt")));
        QCOMPARE(engine.lastRequest().titleText, QStringLiteral("HumansSite.rpt Report"));
        // A catalogue title is matched exactly; another spelling is a file name.
        QCOMPARE(ReportRun::reportFile(Section::Human, QStringLiteral("human general listing"), QStringLiteral("/d")),
                 QStringLiteral("/d/human general listing"));
    }

    void topSearchFirst()
    {
        ReportsFixture f;
        auto prtHead = f.open(DbFile::PrtHead);
        RecordingReportEngine engine;
        ReportRun run(f.session, *prtHead, engine);
        // The first slot has no search text while the second has some. Printing must stop and ask
        // for the top box to be filled first.
        SelectionRow row = selection(QStringLiteral("Human General Listing"),
                                     {QStringLiteral("LastName"), QStringLiteral("Like"), QString(),
                                      QStringLiteral("Status"), QStringLiteral("="), QStringLiteral("Active")});
        row.setValue(QStringLiteral("Report_Title"), QStringLiteral("Not written"));
        bool saved = false;
        // The save callback must not run when printing stops at the search check.
        QCOMPARE(run.print(Section::Human, row, [&](SelectionRow *, QString *) { return saved = true; }),
                 ReportRun::Outcome::NeedTopSearch);
        QCOMPARE(f.messages.shown().size(), size_t(1));
        QCOMPARE(f.messages.lastText(), QStringLiteral(" Ann - Enter Search String in Top Box First"));
        QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
        QCOMPARE(f.messages.shown().back().title, QStringLiteral("Aldmere Manager"));
        // No request reached the engine.
        QVERIFY(engine.requests().isEmpty());
        QVERIFY(!saved);
        Recordset header(*prtHead);
        QVERIFY(header.open(QStringLiteral("Printing")) && header.moveFirst());
        // The Printing header still holds an empty Report_Title, so the header is only written
        // after the search check passes.
        QCOMPARE(header.text(QStringLiteral("Report_Title")), QString());
    }

    void printHeaderWritten()
    {
        ReportsFixture f;
        auto prtHead = f.open(DbFile::PrtHead);
        RecordingReportEngine engine;
        ReportRun run(f.session, *prtHead, engine);
        SelectionRow row = selection(QStringLiteral("Human General Listing"));
        // Eighteen header fields, each given a distinct value so a swapped or dropped field shows.
        const QStringList fields = {"Report_Title", "Report_Issue", "Reply_to", "Company", "Operation", "Time",
                                    "Responsible", "Consulted", "In_Loop", "SMS", "Start_Condition",
                                    "Finish_Condition", "Task_Heading", "Barriers", "UserHead1", "UserField1",
                                    "UserHead2", "UserField2"};
        for (const QString &field : fields)
            row.setValue(field, field + QStringLiteral(" value"));
        QStringList order;
        // The callback reads the Printing header at save time. It proves the header is already
        // written when the row is saved.
        QCOMPARE(run.print(Section::Human, row,
                           [&](SelectionRow *, QString *) {
                               Recordset header(*prtHead);
                               header.open(QStringLiteral("Printing"));
                               header.moveFirst();
                               order << QStringLiteral("saved after header: ") + header.text(QStringLiteral("Company"));
                               return true;
                           }),
                 ReportRun::Outcome::Printed);
        QCOMPARE(order, QStringList{QStringLiteral("saved after header: Company value")});
        Recordset header(*prtHead);
        QVERIFY(header.open(QStringLiteral("Printing")) && header.moveFirst());
        // The Printing table holds one record after printing, and that record carries every
        // field's value.
        QCOMPARE(header.count(), 1);
        for (const QString &field : fields)
            QCOMPARE(header.text(field), field + QStringLiteral(" value"));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("engineError");
        QTest::addColumn<bool>("emptyHeader");
        QTest::addColumn<QString>("reason");
        // Only this row makes the engine fail. In the other rows ReportRun refuses the selection
        // before any request is sent.
        QTest::newRow("engine fails") << QStringLiteral("Human General Listing") << QStringLiteral("LastName")
                                      << QStringLiteral("Report Human001.rpt: the file is not there") << false
                                      << QStringLiteral("not there");
        QTest::newRow("unknown field") << QStringLiteral("Human General Listing") << QStringLiteral("Shoe_Size")
                                       << QString() << false << QStringLiteral("Shoe_Size");
        QTest::newRow("field of another section") << QStringLiteral("Human General Listing")
                                                  << QStringLiteral("Risk_Reference") << QString() << false
                                                  << QStringLiteral("Risk_Reference");
        QTest::newRow("empty print header") << QStringLiteral("Human General Listing") << QStringLiteral("LastName")
                                            << QString() << true << QStringLiteral("print header");
        // A report path that climbs out of the data directory is refused, and the refusal quotes
        // the path as typed.
        QTest::newRow("report outside the data directory")
            << QStringLiteral("../other/Humans1.rpt") << QStringLiteral("LastName") << QString() << false
            << QStringLiteral("../other/Humans1.rpt");
        // A backslash counts as a directory part too, and the message for it differs from the one
        // for "..".
        QTest::newRow("a backslash is a directory part too")
            << QStringLiteral("..\\Humans1.rpt") << QStringLiteral("LastName") << QString() << false
            << QStringLiteral("not the name of a report file");
    }

    void failures()
    {
        QFETCH(QString, report);
        QFETCH(QString, field);
        QFETCH(QString, engineError);
        QFETCH(bool, emptyHeader);
        QFETCH(QString, reason);
        ReportsFixture f;
        auto prtHead = f.open(DbFile::PrtHead);
        // Empties the Printing table so no header record can be found.
        if (emptyHeader)
            QVERIFY(prtHead->exec(QStringLiteral("DELETE FROM Printing")));
        RecordingReportEngine engine;
        if (!engineError.isEmpty())
            engine.failWith(engineError);
        ReportRun run(f.session, *prtHead, engine);
        const SelectionRow row = selection(report, {field, QStringLiteral("Like"), QStringLiteral("x")});
        // Each fault ends in Failed and not in a crash or a request that was sent anyway.
        QCOMPARE(run.print(Section::Human, row), ReportRun::Outcome::Failed);
        // The message, and why on a line of its own.
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral(" Ann - Error Printing Report - Please try Again\n")
                                                 + run.lastError()});
        QCOMPARE(f.messages.shown().back().icon, Messenger::Icon::Question);
        QCOMPARE(f.messages.shown().back().buttons, Messenger::Buttons::Ok);
        QVERIFY2(run.lastError().contains(reason), qPrintable(run.lastError()));
        // The engine was reached only in the row where it fails.
        QCOMPARE(engine.requests().size(), engineError.isEmpty() ? 0 : 1);
        // The run stays usable: the next good selection prints.
        if (emptyHeader)
            return;
        f.messages.clear();
        // An empty text clears the engine's failure.
        engine.failWith(QString());
        QCOMPARE(run.print(Section::Human, selection(QStringLiteral("Human General Listing"))),
                 ReportRun::Outcome::Printed);
        // A successful print clears the previous error.
        QVERIFY(run.lastError().isEmpty());
    }

    // A run the user cancelled is no failure: no error message follows it.
    void cancelledRunShowsNoError()
    {
        ReportsFixture f;
        auto prtHead = f.open(DbFile::PrtHead);
        RecordingReportEngine engine;
        // The recording engine reports every run as cancelled. The request is still recorded, so
        // the engine was called once.
        engine.cancelRuns();
        ReportRun run(f.session, *prtHead, engine);
        QCOMPARE(run.print(Section::Human, selection(QStringLiteral("Human General Listing"))),
                 ReportRun::Outcome::Cancelled);
        QCOMPARE(engine.requests().size(), 1);
        QVERIFY(f.messages.shown().empty());
    }

    // A catalogue title may hold a slash: the file it names is what counts.
    void titleWithASlashNamesItsFile()
    {
        ReportRequest r;
        QString error;
        // The report file is found by looking up the title, not by splitting it at the slash. A
        // title with spaces around its slash resolves the same way, to Risk016.rpt.
        QVERIFY2(ReportRun::buildRequest(Section::Risk, selection(QStringLiteral("Risk Task Analysis/Area Inspection"), {},
                                                                  QStringLiteral("Risk_Reference")),
                                         QStringLiteral("/data"), &r, &error),
                 qPrintable(error));
        QCOMPARE(r.reportFile, QStringLiteral("/data/Risk013.rpt"));
        QCOMPARE(r.titleText, QStringLiteral("Risk Task Analysis/Area Inspection Report"));
        QVERIFY(ReportRun::buildRequest(Section::Risk, selection(QStringLiteral("Risk Cost / Benefit Analysis Summary"), {},
                                                                 QStringLiteral("Risk_Reference")),
                                        QStringLiteral("/data"), &r, &error));
        QCOMPARE(r.reportFile, QStringLiteral("/data/Risk016.rpt"));
    }

    void searchTextLongerThanItsFieldIsRefused_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("taken");
        // The boundary: 35 characters are accepted and 36 are refused. The message quotes the real
        // length and the limit.
        QTest::newRow("as long as the box takes") << 35 << true;
        QTest::newRow("one more") << 36 << false;
        QTest::newRow("60,000 characters") << 60000 << false;
    }

    void searchTextLongerThanItsFieldIsRefused()
    {
        QFETCH(int, length);
        QFETCH(bool, taken);
        QString formula, error;
        const SelectionRow row = selection(QStringLiteral("Human General Listing"),
                                           {QStringLiteral("LastName"), QStringLiteral("Like"), QString(length, QLatin1Char('a'))});
        QCOMPARE(ReportRun::selectionFormula(Section::Human, row, &formula, &error), taken);
        if (!taken)
            QCOMPARE(error, QStringLiteral("Search text 1 has %1 characters; a search text holds at most 35").arg(length));
    }

    void catalogueTitlesSortedWithoutRegardToCase()
    {
        const QStringList risk = reports::catalogueTitles(Section::Risk);
        // The order ignores case: "hazard" comes before "hazid", which comes before "hazop".
        QVERIFY(risk.indexOf(QStringLiteral("Risk Hazard Analysis Worksheet"))
                < risk.indexOf(QStringLiteral("Risk HAZID Study WorkSheet")));
        QVERIFY(risk.indexOf(QStringLiteral("Risk HAZID Study WorkSheet"))
                < risk.indexOf(QStringLiteral("Risk HAZOP Study WorkSheet")));
        for (const SectionInfo &info : allSections()) {
            const QStringList titles = reports::catalogueTitles(info.section);
            for (qsizetype i = 1; i < titles.size(); ++i)
                QVERIFY2(titles.at(i - 1).compare(titles.at(i), Qt::CaseInsensitive) < 0, qPrintable(titles.at(i)));
        }
    }

    void userReportFiles()
    {
        ReportsFixture f;
        // Each file is created empty. Only names that begin, in any letter case, with the
        // section's "Humans" or "Risks" and end in .rpt count. Humans.txt and XHumans2.rpt do not.
        for (const char *name : {"HumansSite.rpt", "humansB.RPT", "Humans.txt", "Risks1.rpt", "XHumans2.rpt"}) {
            QFile file(f.dataPath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // The list is sorted ignoring case, so humansB.RPT comes before HumansSite.rpt.
        QCOMPARE(reports::userReportFiles(Section::Human, f.session.dataDirectory),
                 (QStringList{QStringLiteral("humansB.RPT"), QStringLiteral("HumansSite.rpt")}));
        QCOMPARE(reports::userReportFiles(Section::Risk, f.session.dataDirectory),
                 QStringList{QStringLiteral("Risks1.rpt")});
        QVERIFY(reports::userReportFiles(Section::Event, f.session.dataDirectory).isEmpty());
        // A section with no files still has its heading.
        QCOMPARE(reports::userReportHeading(Section::Event), QStringLiteral("User Defined Events Reports"));
    }

    // Every offered name is a stored field of its table once aliases are translated.
    void fieldListsMatchTheTables_data()
    {
        QTest::addColumn<Section>("section");
        QTest::addColumn<int>("names");
        // The expected number of field names offered for each section.
        QTest::newRow("Human") << Section::Human << 26;
        QTest::newRow("Risk") << Section::Risk << 65;
        QTest::newRow("COSHH") << Section::COSHH << 43;
        QTest::newRow("Event") << Section::Event << 154;
    }

    void fieldListsMatchTheTables()
    {
        QFETCH(Section, section);
        QFETCH(int, names);
        QCOMPARE(reports::fieldNames(section).size(), names);
        // removeDuplicates returns how many entries it removed, so 0 means no name repeats. It
        // runs on a temporary list.
        QCOMPARE(reports::fieldNames(section).removeDuplicates(), 0);
        const DatabaseDef &db = schema::database(sectionInfo(section).file);
        for (const reports::ReportField &f : reports::fieldList(section)) {
            const TableDef *table = db.table(f.table);
            QVERIFY2(table, qPrintable(f.table));
            // The alias is translated to its stored column before the table is asked for it.
            QVERIFY2(table->hasField(reports::translateAlias(f.name)), qPrintable(f.table + QLatin1Char('.') + f.name));
        }
        // The default report of each section is one of its catalogue titles. The section's key
        // field belongs to its entry table.
        QVERIFY(reports::catalogueTitles(section).contains(reports::defaultReport(section)));
        QCOMPARE(reports::tableOfField(section, reports::keyField(section)), sectionInfo(section).entryTable);
    }
};

// Returns a newly allocated test object. Nothing here deletes it.
QObject *newReportRunTest() { return new ReportRunTest; }

#include "tst_reportrun.moc"
