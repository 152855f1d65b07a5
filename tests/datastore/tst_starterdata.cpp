// The starter data set and the checks made on a data directory.

#include "criteria.h"
#include "datadirectory.h"
#include "recordset.h"
#include "schema.h"
#include "starterdata.h"
#include "testclasses.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace aldmere;

namespace {

// Opens one database file of the directory read-only through DataDirectory::open. On failure it
// logs the error text as a warning and returns the empty pointer, so a caller's QVERIFY(db) fails
// with the reason already in the log.
std::unique_ptr<Database> openFile(const QString &dir, DbFile file)
{
    QString error;
    auto db = DataDirectory(dir).open(file, Database::Mode::ReadOnly, &error);
    if (!db)
        qWarning("%s", qPrintable(error));
    return db;
}

// Collects one field's text from every row of a table, in the order the Recordset walks them, with
// no criteria. If the table cannot be opened the list comes back empty rather than failing, so a
// caller that tests isEmpty also catches a missing table.
QStringList column(Database &db, const QString &table, const QString &field)
{
    QStringList values;
    Recordset rs(db);
    if (!rs.open(table, {}, {field}))
        return values;
    for (; !rs.isEof(); rs.moveNext())
        values << rs.text(field);
    return values;
}

// QVERIFY inside a void helper only returns from the helper. A failed open is recorded as a
// failure, but the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// initTestCase builds one starter data set under a temporary root, and the first four content
// tests only read it. The refusal and lookup tests each make their own temporary directory, so
// removing, damaging or renaming files there never touches the shared set.
class StarterDataTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void holdsOneEntryPerSectionWithItsDetailRows_data();
    void holdsOneEntryPerSectionWithItsDetailRows();
    void holdsUsersOrganisationAndGrids();
    void holdsSavedSelectionsAndPrintHeader();
    void pickListsAreFilledAndLinked();
    void refusesADirectoryThatHoldsAFile();
    void refusesADirectoryThatCannotBeMade();
    void findsFilesWithoutRegardToCase();
    void reportsMissingAndDamagedFiles();

private:
    // Removed with its contents when the test object is destroyed, so the starter set lasts for
    // the whole run of this class.
    QTemporaryDir m_root;
    // Path of the shared starter directory, two levels below m_root; set in initTestCase before
    // any test reads it.
    QString m_data;
};

void StarterDataTest::initTestCase()
{
    // Neither "new" nor "data" exists yet, so create must make both levels itself.
    m_data = m_root.filePath("new/data"); // made, parents included
    QString error;
    // create must succeed before the directory check below can mean anything; its error text
    // becomes the failure message.
    QVERIFY2(StarterData::create(m_data, &error), qPrintable(error));
    QString why;
    // The freshly made set must pass the same check a user's directory would; check fills why with
    // the reason if it does not.
    QVERIFY2(DataDirectory(m_data).check(&why), qPrintable(why));
    // Besides the databases, create writes a help file; the test only requires that it holds HTML
    // markup.
    QFile help(QDir(m_data).filePath("aldmere32.hlp"));
    QVERIFY(help.open(QIODevice::ReadOnly));
    QVERIFY(help.readAll().contains("<html"));
}

// Each row gives a section's database file (carried as int and turned back with DbFile(file)), the
// table with its single starter entry, the entry's reference field and value, and the detail
// tables that must each hold one row linked by ID.
void StarterDataTest::holdsOneEntryPerSectionWithItsDetailRows_data()
{
    QTest::addColumn<int>("file");
    QTest::addColumn<QString>("entryTable");
    QTest::addColumn<QString>("referenceField");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("details");
    QTest::newRow("Human") << int(DbFile::Human) << "Details" << "Employee_Number" << "H000000000001"
                           << QStringList{"Post", "Assess"};
    QTest::newRow("Risk") << int(DbFile::Risk) << "Detail" << "Risk_Reference" << "R000000000001"
                          << QStringList{"Hazard", "Risk_Tbl", "Notes"};
    QTest::newRow("COSHH") << int(DbFile::COSHH) << "Details" << "COSHH_Reference" << "C000000000001"
                           << QStringList{"Acc_Med", "Comp_Stab", "Info_Hand"};
    QTest::newRow("Event") << int(DbFile::Event) << "Details" << "Event_Reference" << "E000000000001"
                           << QStringList{"Info", "Invest"};
}

void StarterDataTest::holdsOneEntryPerSectionWithItsDetailRows()
{
    QFETCH(int, file);
    QFETCH(QString, entryTable);
    QFETCH(QString, referenceField);
    QFETCH(QString, reference);
    QFETCH(QStringList, details);
    auto db = openFile(m_data, DbFile(file));
    QVERIFY(db);
    Recordset entries(*db);
    QVERIFY(entries.open(entryTable));
    QCOMPARE(entries.count(), 1);
    QCOMPARE(entries.text(referenceField), reference);
    // The starter entry carries "Add" in Ostrel, the same marker the pick lists are checked for.
    QCOMPARE(entries.text("Ostrel"), "Add");
    for (const QString &table : details)
        QCOMPARE(*db->count(table, Criteria::equals("ID", entries.value("ID"))), 1);
    // Only the Human entry has this combined field; its expected value is three spaces followed by
    // the employee number.
    if (DbFile(file) == DbFile::Human)
        QCOMPARE(entries.text("Title_Init_Surname_Number"), "   H000000000001");
}

void StarterDataTest::holdsUsersOrganisationAndGrids()
{
    auto db = openFile(m_data, DbFile::User);
    QVERIFY(db);
    Recordset users(*db);
    QVERIFY(users.open("Passwords", {}, {"ID"}));
    // Passwords has ten rows. In the order opened with "ID", the first is the Administrator and
    // the other nine are empty slots.
    QCOMPARE(users.count(), 10);
    QCOMPARE(users.text("User_Name"), "Administrator");
    QCOMPARE(users.text("User_Level"), "Administrator");
    // The loop starts with moveNext because the first row was checked just above.
    for (users.moveNext(); !users.isEof(); users.moveNext()) {
        QCOMPARE(users.text("User_Name"), "");
        QCOMPARE(users.text("User_Level"), "");
    }
    // User and Addresses each hold one row, and the User row's Human_User1 is filled.
    QCOMPARE(*db->count("User"), 1);
    QCOMPARE(*db->count("Addresses"), 1);
    QVERIFY(!column(*db, "User", "Human_User1").first().isEmpty());

    // Each section's grid setup is a single row describing a 5 by 5 grid. Its five top and five
    // side headings are filled, and the radio button slots hold at least their first text and
    // letter.
    for (const char *table : {"Config_Risk", "Config_COSHH", "Config_Events"}) {
        Recordset grid(*db);
        QVERIFY(grid.open(table));
        QCOMPARE(grid.count(), 1);
        QCOMPARE(grid.text("Main_Grid"), "5R x 5C");
        for (int k = 1; k <= 5; ++k) {
            QVERIFY(!grid.text(QString("Top_Ref_%1").arg(k)).isEmpty());
            QVERIFY(!grid.text(QString("Side_Ref_%1").arg(k)).isEmpty());
        }
        // Beyond the size the headings stay empty, as the grid dialog keeps them.
        QCOMPARE(grid.text("Top_Ref_6"), "");
        QCOMPARE(grid.text("Side_Ref_6"), "");
        QVERIFY(!grid.text("Radio_Button_1").isEmpty());
        QVERIFY(!grid.text("Radio_Button_Letter_1").isEmpty());
        // In the COSHH grid, slots 2 and 3 hold "N/A -" with the letter "-", while slot 1 is
        // filled like the other sections.
        if (QString(table) == "Config_COSHH") {
            QCOMPARE(grid.text("Radio_Button_2"), "N/A -");
            QCOMPARE(grid.text("Radio_Button_3"), "N/A -");
            QCOMPARE(grid.text("Radio_Button_Letter_2"), "-");
            QCOMPARE(grid.text("Radio_Button_Letter_3"), "-");
        }
    }
}

void StarterDataTest::holdsSavedSelectionsAndPrintHeader()
{
    auto db = openFile(m_data, DbFile::PrtHead);
    QVERIFY(db);
    // Each triple is the Report_Section key, the Report_Type expected for it, and the reference
    // field used for all four fields and the sort order.
    const QList<QStringList> expected = {{"Human", "Human General Listing", "Employee_Number"},
                                         {"Risk", "Risk Assessment Listing", "Risk_Reference"},
                                         {"COSHH", "COSHH General Listing", "COSHH_Reference"},
                                         {"Event", "Event General Listing", "Event_Reference"}};
    for (const QStringList &e : expected) {
        Recordset rs(*db);
        QVERIFY(rs.open("Report_Selections", Criteria::equals("Report_Section", e[0])));
        QCOMPARE(rs.count(), 1);
        QCOMPARE(rs.text("Report_Type"), e[1]);
        for (const char *f : {"Field01", "Field02", "Field03", "Field04", "FieldOrder"})
            QCOMPARE(rs.text(f), e[2]);
        QCOMPARE(rs.text("Option01"), "Like");
        QCOMPARE(rs.text("Ass_Des"), "Ascending  1-9 A-Z");
        QCOMPARE(rs.text("Output"), "Screen");
        // isNull tells a stored empty string from a null, so Find01 must have been written as "".
        QVERIFY(!rs.isNull("Find01")); // empty text, not null
    }
    QCOMPARE(*db->count("Printing"), 1);
}

void StarterDataTest::pickListsAreFilledAndLinked()
{
    auto db = openFile(m_data, DbFile::Data);
    QVERIFY(db);
    // For every pick list the schema declares: at least one value, no value longer than the list's
    // declared length, and every row marked "Add". The marked count equals the total read by
    // column, so no row carries any other marker.
    for (const schema::PickListDef &list : schema::pickLists()) {
        const QStringList values = column(*db, list.table, "Data");
        QVERIFY2(!values.isEmpty(), qPrintable(list.table));
        for (const QString &v : values)
            QVERIFY2(v.size() <= list.length, qPrintable(list.table + ": " + v));
        QCOMPARE(*db->count(list.table, Criteria::equals("Ostrel", "Add")), qint64(values.size()));
    }
    const QStringList status = column(*db, "Status", "Data");
    QVERIFY(status.contains("Open"));
    QVERIFY(status.contains("Closed"));

    // Guide words belong to a type, deviations to a guide word.
    const QStringList types = column(*db, "TypesData", "Data");
    const QStringList guidewords = column(*db, "Guideword", "Data");
    for (const QString &type : column(*db, "Guideword", "Description"))
        QVERIFY2(types.contains(type), qPrintable(type));
    for (const QString &word : column(*db, "Deviation", "Description"))
        QVERIFY2(guidewords.contains(word), qPrintable(word));
}

void StarterDataTest::refusesADirectoryThatHoldsAFile()
{
    // One existing file named like a starter file is enough for create to refuse. It must name
    // that file, add no other file, and leave its bytes unchanged.
    QTemporaryDir dir;
    writeFile(dir.filePath("human.mdb"), "kept as it is");
    QString error;
    QVERIFY(!StarterData::create(dir.path(), &error));
    QVERIFY2(error.contains("human.mdb"), qPrintable(error));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"human.mdb"});
    QFile f(dir.filePath("human.mdb"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("kept as it is"));
}

void StarterDataTest::refusesADirectoryThatCannotBeMade()
{
    // The target's parent is a plain file, so the directory cannot be made. The error must name
    // the target in native separators, for example with backslashes on Windows.
    QTemporaryDir dir;
    writeFile(dir.filePath("plain-file"), "x");
    const QString impossible = dir.filePath("plain-file/data");
    QString error;
    QVERIFY(!StarterData::create(impossible, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(impossible)), qPrintable(error));
}

void StarterDataTest::findsFilesWithoutRegardToCase()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(StarterData::create(dir.path(), &error));
    // After create, two files are renamed to other letter cases; the directory must still count as
    // complete.
    QVERIFY(QFile::rename(dir.filePath("Risk.MDB"), dir.filePath("risk.mdb")));
    QVERIFY(QFile::rename(dir.filePath("Prt_Head.mdb"), dir.filePath("PRT_HEAD.MDB")));
    const DataDirectory data(dir.path());
    QCOMPARE(data.state(), DataDirectory::State::AllFiles);
    auto risk = data.open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    QVERIFY2(risk, qPrintable(error));
    // The opened database reports the renamed file, so lookup used the name actually on disk, not
    // the expected casing.
    QCOMPARE(QFileInfo(risk->path()).fileName(), "risk.mdb");
}

void StarterDataTest::reportsMissingAndDamagedFiles()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(StarterData::create(dir.path(), &error));

    // Some files missing: named, and nothing is made in their place.
    QVERIFY(QFile::remove(dir.filePath("Event.MDB")));
    QVERIFY(QFile::remove(dir.filePath("Data.MDB")));
    const DataDirectory data(dir.path());
    QCOMPARE(data.state(), DataDirectory::State::SomeFiles);
    QVERIFY(!data.check(&error));
    QVERIFY2(error.contains("Event.MDB") && error.contains("Data.MDB"), qPrintable(error));
    QVERIFY(!data.open(DbFile::Event, Database::Mode::ReadWrite, &error));
    QVERIFY(!QFile::exists(dir.filePath("Event.MDB")));

    // A file that is not a database is refused by name and left as it was.
    writeFile(dir.filePath("Event.MDB"), QByteArray(4096, 'x'));
    QVERIFY(!data.open(DbFile::Event, Database::Mode::ReadWrite, &error));
    QVERIFY2(error.contains("Event.MDB"), qPrintable(error));
    QFile damaged(dir.filePath("Event.MDB"));
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QCOMPARE(damaged.readAll(), QByteArray(4096, 'x'));

    // A database of the wrong kind lacks the section's tables.
    QVERIFY(QFile::remove(dir.filePath("Event.MDB")));
    // A copy of the Risk file under the Event name opens as a database, but open fails naming the
    // file and Injured, a table the Event file needs that the Risk file lacks.
    QVERIFY(QFile::copy(dir.filePath("Risk.MDB"), dir.filePath("Event.MDB")));
    QVERIFY(!data.open(DbFile::Event, Database::Mode::ReadWrite, &error));
    QVERIFY2(error.contains("Event.MDB") && error.contains("Injured"), qPrintable(error));

    // A table lacking a column is refused at open, naming file, table and column.
    {
        // The block ends the scope, so this database object is destroyed before the same file is
        // opened again below.
        auto risk = data.open(DbFile::Risk, Database::Mode::ReadWrite, &error);
        QVERIFY2(risk, qPrintable(error));
        // The column is dropped in place. On failure, lastError supplies the reason for the
        // message.
        QVERIFY2(risk->exec("ALTER TABLE Risk_Tbl DROP COLUMN Risk_Rating_With_Existing_Controls_Grid_Ref"),
                 qPrintable(risk->lastError()));
    }
    // Reopening must now fail, with an error naming the file, "table Risk_Tbl" and the missing
    // column.
    QVERIFY(!data.open(DbFile::Risk, Database::Mode::ReadWrite, &error));
    QVERIFY2(error.contains("Risk.MDB") && error.contains("table Risk_Tbl")
                 && error.contains("Risk_Rating_With_Existing_Controls_Grid_Ref"),
             qPrintable(error));

    // For a path that does not exist, the state is NoDirectory and check fails naming the path.
    // Checking must not create any part of it, not even the first level "no".
    const DataDirectory nowhere(dir.filePath("no/such/dir"));
    QCOMPARE(nowhere.state(), DataDirectory::State::NoDirectory);
    QVERIFY(!nowhere.check(&error));
    QVERIFY2(error.contains("no/such/dir"), qPrintable(error));
    QVERIFY(!QFileInfo::exists(dir.filePath("no")));
}

ALDMERE_TEST_CLASS(StarterDataTest);

#include "tst_starterdata.moc"
