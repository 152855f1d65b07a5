// The caller-key table: every key names a real list and fits its stored field.

#include "listcalls.h"
#include "schema.h"
#include "testclasses.h"

#include <QSet>
#include <QTest>

using namespace aldmere;

class ListCallsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyListKeyNamesAPickListThatHoldsItsValues();
    void keysAreUnique();
    void callsThatShareATableKeepTheirOwnLimitAndTitle_data();
    void callsThatShareATableKeepTheirOwnLimitAndTitle();
    void unknownKeyFallsBackToStatus();
    void onlyTheEventCategoryAppends();
};

void ListCallsTest::everyListKeyNamesAPickListThatHoldsItsValues()
{
    const DatabaseDef &data = schema::database(DbFile::Data);
    for (const ListCall &call : ListCalls::all()) {
        // People lists and reference calls are skipped. Every other call must name a table of the
        // Data schema, carry a title, and have a length no larger than the width of that table's
        // Data field.
        if (call.kind == ListKind::People || call.isReference())
            continue;
        const TableDef *table = data.table(call.table);
        QVERIFY2(table, qPrintable(call.key + " names no table of Data.MDB: " + call.table));
        // A value the editor lets be typed must fit the stored field.
        QVERIFY2(call.length <= table->field(QStringLiteral("Data"))->width, qPrintable(call.key));
        QVERIFY2(!call.title.isEmpty(), qPrintable(call.key));
    }
}

void ListCallsTest::keysAreUnique()
{
    QSet<QString> seen;
    for (const ListCall &call : ListCalls::all()) {
        // A key seen twice fails, and the failure message names that key.
        QVERIFY2(!seen.contains(call.key), qPrintable(call.key));
        seen.insert(call.key);
    }
}

void ListCallsTest::callsThatShareATableKeepTheirOwnLimitAndTitle_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("title");
    // Each pair of rows shares a table but differs in limit or title. For example, Location_Area
    // allows 30 characters from the main window and 40 from event details, so the limit and title
    // belong to the call, not to the table.
    QTest::newRow("main window location") << "FE.Risk.Location_Area"
                                          << "Location_Area" << 30 << "Location / Area Data List";
    QTest::newRow("event details location") << "EDetail.Location"
                                            << "Location_Area" << 40 << "Location Data List";
    QTest::newRow("risk contact") << "Risk.Existing_Controls_Contact"
                                  << "Contact_Pers" << 60 << "Contact Data List";
    QTest::newRow("event contact") << "EDetail.Existing_Controls_Contact"
                                   << "Contact_Pers" << 60 << "Contact (Personal)";
    QTest::newRow("witness interpreter") << "EWitness.Witness_Interpreter_Required"
                                         << "Interpreter" << 30 << "Interpreter Required";
    QTest::newRow("next of kin interpreter") << "HDetail.NOK_Interpreter_Required"
                                             << "Interpreter" << 30 << "Interpreter";
    QTest::newRow("period in three panels") << "FE.COSHH.Period"
                                            << "Period" << 10 << "Assess Period Data List";
    QTest::newRow("system element") << "Risk.IRS_Element_Number"
                                    << "System_Element" << 40 << "System Element Data List";
    QTest::newRow("authority") << "Risk.Authority"
                               << "Authority" << 30 << "Authority Data List";
    // A People call, whose table is Details.
    QTest::newRow("people") << "ActionEdit.Action_Review_By"
                            << "Details" << 35 << "Human Data List";
}

void ListCallsTest::callsThatShareATableKeepTheirOwnLimitAndTitle()
{
    QFETCH(QString, key);
    QFETCH(QString, table);
    QFETCH(int, length);
    QFETCH(QString, title);
    QVERIFY(ListCalls::isKnown(key));
    const ListCall call = ListCalls::find(key);
    QCOMPARE(call.table, table);
    QCOMPARE(call.length, length);
    QCOMPARE(call.title, title);
}

void ListCallsTest::unknownKeyFallsBackToStatus()
{
    // An unknown key gives a fallback call: the Status table, 25 characters, a plain list, and the
    // picker title "Data List".
    const ListCall call = ListCalls::find(QStringLiteral("Nowhere.Field"));
    // The key of the fallback call is not itself a known key.
    QVERIFY(!ListCalls::isKnown(call.key));
    QCOMPARE(call.table, "Status");
    QCOMPARE(call.length, 25);
    QCOMPARE(call.pickerTitle(), "Data List");
    QCOMPARE(call.kind, ListKind::Plain);
}

void ListCallsTest::onlyTheEventCategoryAppends()
{
    QStringList appending;
    for (const ListCall &call : ListCalls::all()) {
        if (call.appends)
            appending << call.key;
    }
    // Comparing the whole list checks both that Event_Category appends and that no other call
    // does.
    QCOMPARE(appending, QStringList{QStringLiteral("FE.Event.Event_Category")});
}

ALDMERE_TEST_CLASS(ListCallsTest);

#include "tst_listcalls.moc"
