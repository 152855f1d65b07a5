/*
 * Tests reading report layouts from JSON and resolving them against database definitions, and
 * checks the shipped layout files. parseLayout checks the document's form. resolveLayout then
 * checks names against the database, sets the definition pointer and gives names their defined
 * case. A document is refused when either step fails. minimal() builds a small accepted document,
 * so each refusal row varies only a key or two. The last test checks that installing layouts
 * writes only files that are missing.
 */
#include "reportcatalogue.h"
#include "reportlayout.h"
#include "reportsfixture.h"
#include "schema.h"
#include "testclasses.h"

#include <QFile>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// extra is spliced in after columns, so it must start with a comma, for example ",
// \"orientation\": \"sideways\"". The default columns hold one Details.LastName column.
QByteArray minimal(const QByteArray &extra = {}, const QByteArray &columns = "[{\"field\": \"Details.LastName\"}]")
{
    return "{\"aldmereReport\": 1, \"database\": \"Human.MDB\", \"entry\": \"Details\", \"columns\": " + columns
           + extra + "}";
}

} // namespace

class LayoutTest : public QObject
{
    Q_OBJECT

private slots:
    // Names given in any case come back in the definition's case: "post" becomes Post,
    // "details.employee_number" gives Employee_Number, and "UserField1" becomes "Userfield1".
    // tables() lists the entry table, then join, then many.
    void readsAndResolves()
    {
        ReportLayout layout;
        const DatabaseDef *db = nullptr;
        QString error;
        const QByteArray doc = minimal(", \"join\": [\"post\"], \"many\": [\"TRAINING\"], \"rows\": \"training\", "
                                       "\"orientation\": \"landscape\", \"header\": [\"report_issue\", \"UserField1\"], "
                                       "\"group\": [{\"field\": \"details.employee_number\", \"caption\": \"No.\"}], "
                                       "\"sort\": [\"Post.Job_Title\"]",
                                       "[{\"field\": \"Training.Training_Course_Title\", \"caption\": \"Course\", "
                                       "\"width\": 30, \"align\": \"right\"}]");
        QVERIFY2(parseLayout(doc, &layout, &error), qPrintable(error));
        QVERIFY2(resolveLayout(&layout, &db, &error), qPrintable(error));
        QCOMPARE(db->fileName, QStringLiteral("Human.MDB"));
        QCOMPARE(layout.tables(), (QStringList{"Details", "Post", "Training"}));
        QCOMPARE(layout.rows, QStringLiteral("Training"));
        QVERIFY(layout.landscape);
        QCOMPARE(layout.header, (QStringList{"Report_Issue", "Userfield1"}));
        QCOMPARE(layout.group.first().source.field, QStringLiteral("Employee_Number"));
        QCOMPARE(layout.group.first().caption, QStringLiteral("No."));
        QCOMPARE(layout.columns.first().width, 30);
        QCOMPARE(layout.columns.first().align, LayoutColumn::Align::Right);
        QCOMPARE(layout.sort.first().table, QStringLiteral("Post"));
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QString>("error");
        QTest::newRow("not JSON") << QByteArray("{\"aldmereReport\": 1,") << QStringLiteral("not a valid layout document");
        // The explicit length of 12 keeps the bytes after the leading zero byte.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff garbage", 12) << QStringLiteral("not a valid layout document");
        QTest::newRow("a list") << QByteArray("[1, 2]") << QStringLiteral("an object is expected");
        QTest::newRow("other format") << QByteArray("{\"aldmereReport\": 2}") << QStringLiteral("not a report layout");
        QTest::newRow("no database") << QByteArray("{\"aldmereReport\": 1, \"entry\": \"Details\"}")
                                     << QStringLiteral("\"database\" is missing");
        // Columns given but empty are refused like missing ones.
        QTest::newRow("no columns") << minimal({}, "[]") << QStringLiteral("\"columns\" is missing or empty");
        // Column items are numbered from 1.
        QTest::newRow("column not an object") << minimal({}, "[\"Details.LastName\"]")
                                              << QStringLiteral("\"columns\" item 1: a column is an object");
        QTest::newRow("field without table") << minimal({}, "[{\"field\": \"LastName\"}]")
                                             << QStringLiteral("\"Table.Field\"");
        QTest::newRow("bad width") << minimal({}, "[{\"field\": \"Details.LastName\", \"width\": -3}]")
                                   << QStringLiteral("\"width\" must be a number");
        QTest::newRow("bad align") << minimal({}, "[{\"field\": \"Details.LastName\", \"align\": \"justify\"}]")
                                   << QStringLiteral("\"align\"");
        QTest::newRow("bad orientation") << minimal(", \"orientation\": \"sideways\"") << QStringLiteral("orientation");
        // "rows" names Training, but no "many" list is given.
        QTest::newRow("rows not many") << minimal(", \"rows\": \"Training\"")
                                       << QStringLiteral("\"rows\" must name a table of \"many\"");
        QTest::newRow("group without rows")
            << minimal(", \"group\": [{\"field\": \"Details.LastName\"}]") << QStringLiteral("\"group\" needs \"rows\"");
        // Table names are compared regardless of case, so Post and post are the same table.
        QTest::newRow("table twice") << minimal(", \"join\": [\"Post\", \"post\"]") << QStringLiteral("named twice");
        QTest::newRow("join not a list") << minimal(", \"join\": \"Post\"") << QStringLiteral("list of names");
        QTest::newRow("unknown database") << QByteArray("{\"aldmereReport\": 1, \"database\": \"Other.MDB\", \"entry\": "
                                                        "\"Details\", \"columns\": [{\"field\": \"Details.A\"}]}")
                                          << QStringLiteral("database Other.MDB");
        QTest::newRow("missing table") << minimal(", \"join\": [\"Hazard\"]") << QStringLiteral("has no table Hazard");
        QTest::newRow("table not joined") << minimal({}, "[{\"field\": \"Post.Job_Title\"}]")
                                          << QStringLiteral("table Post is not among the layout's tables");
        QTest::newRow("unknown field") << minimal({}, "[{\"field\": \"Details.Shoe_Size\"}]")
                                       << QStringLiteral("table Details has no field Shoe_Size");
        QTest::newRow("object field") << minimal(", \"join\": [\"Post\"]", "[{\"field\": \"Post.OLE_Object\"}]")
                                      << QStringLiteral("holds an object");
        QTest::newRow("unknown header") << minimal(", \"header\": [\"Userhead1\"]")
                                        << QStringLiteral("the print header has no field Userhead1");
        // Printing has no ID field, so it cannot serve as the entry table.
        QTest::newRow("table without ID") << QByteArray("{\"aldmereReport\": 1, \"database\": \"Prt_Head.mdb\", "
                                                        "\"entry\": \"Printing\", \"columns\": [{\"field\": "
                                                        "\"Printing.Company\"}]}")
                                          << QStringLiteral("no ID to join on");
    }

    void refuses()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QString, error);
        ReportLayout layout;
        const DatabaseDef *db = nullptr;
        QString why;
        // resolveLayout runs only if parseLayout succeeded; either may write the message.
        QVERIFY(!parseLayout(doc, &layout, &why) || !resolveLayout(&layout, &db, &why));
        QVERIFY2(why.contains(error), qPrintable(why));
    }

    // The shipped layouts: one per catalogue report, in every new data set,
    // each reading its section's file and offering all tables its field list names.
    void catalogueLayouts()
    {
        ReportsFixture f;
        for (const SectionInfo &info : allSections()) {
            // Collects each distinct table the section's field list names.
            QStringList fieldTables;
            for (const reports::ReportField &field : reports::fieldList(info.section)) {
                if (!fieldTables.contains(field.table))
                    fieldTables << field.table;
            }
            // Each catalogue report's layout must read its section's file, use its entry table and
            // include every collected table.
            for (const reports::CatalogueReport &report : reports::catalogue(info.section)) {
                QFile file(f.dataPath(report.fileName));
                QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(report.fileName));
                ReportLayout layout;
                const DatabaseDef *db = nullptr;
                QString error;
                QVERIFY2(parseLayout(file.readAll(), &layout, &error) && resolveLayout(&layout, &db, &error),
                         qPrintable(report.fileName + QStringLiteral(": ") + error));
                QCOMPARE(db->file, info.file);
                QCOMPARE(layout.entryTable, info.entryTable);
                for (const QString &t : std::as_const(fieldTables))
                    QVERIFY2(layout.tables().contains(t), qPrintable(report.fileName + QStringLiteral(" lacks ") + t));
            }
        }
    }

    void installsOnlyMissingLayouts()
    {
        ReportsFixture f;
        // Risk002 is overwritten, and its content must survive installation.
        QFile changed(f.dataPath(QStringLiteral("Risk002.rpt")));
        QVERIFY(changed.open(QIODevice::WriteOnly));
        changed.write("site's own");
        changed.close();
        // Removing Risk003 makes it the one file to install.
        QVERIFY(QFile::remove(f.dataPath(QStringLiteral("Risk003.rpt"))));
        // Renamed to upper case, Event001 still counts as present and is not installed again.
        QVERIFY(QFile::rename(f.dataPath(QStringLiteral("Event001.rpt")), f.dataPath(QStringLiteral("EVENT001.RPT"))));
        QStringList installed;
        QString error;
        QVERIFY(StarterData::installReportLayouts(f.session.dataDirectory, &error, &installed));
        QCOMPARE(installed, QStringList{f.dataPath(QStringLiteral("Risk003.rpt"))});
        QVERIFY(changed.open(QIODevice::ReadOnly));
        QCOMPARE(changed.readAll(), QByteArray("site's own"));
    }
};

ALDMERE_TEST_CLASS(LayoutTest);

#include "tst_layout.moc"
