// Copying a whole data set: every row of every table arrives as stored, the
// counters go on where they were, and a place that holds data is refused.

#include "criteria.h"
#include "datadirectory.h"
#include "datasetcopy.h"
#include "history.h"
#include "recordset.h"
#include "schema.h"
#include "serverdataset.h"
#include "sqldialect.h"
#include "starterdata.h"
#include "testclasses.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

using namespace aldmere;

namespace {

// Texts that a copy written with SQL built by hand, or a driver's text
// conversion, would get wrong.
const QStringList &awkwardTexts()
{
    static const QStringList texts = {
        QStringLiteral("O'Brien said \"no\" ''"),
        QStringLiteral("50% off_ [a-z]*?#! \\ %_"),
        QStringLiteral("Ærøskøbing Ωμέγα Straße 日本語 😀"),
        QStringLiteral("first line\r\nsecond\tline\n"),
        QString(), // empty text, not null
        QStringLiteral(" leading and trailing  "),
    };
    return texts;
}

QByteArray awkwardObject()
{
    QByteArray bytes("ALDOBJ\x01", 7);
    for (int i = 0; i < 300; ++i)
        bytes += char(i % 256); // NUL and every other byte
    return bytes;
}

QVariant valueFor(const FieldDef &field, int row, int column)
{
    if ((row + column) % 5 == 4)
        return QVariant(); // null
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo: {
        const QString text = awkwardTexts().at((row + column) % awkwardTexts().size());
        return field.width > 0 ? text.left(field.width) : text;
    }
    case FieldType::Long: return qint64(row * 1000 - 77 + column);
    case FieldType::Double: return 0.1 * (row + 1) - column;
    case FieldType::Object: return awkwardObject();
    case FieldType::Counter: break;
    }
    return QVariant();
}

// Adds rows holding awkward values to the Risk entries and a pick list,
// through record sets (so with their history), and deletes some, so that the
// counters have handed out numbers no row holds.
void fillAwkwardRows(const QString &dataDir)
{
    QString error;
    for (const auto &[file, tableName] : {std::pair{DbFile::Risk, QStringLiteral("Detail")},
                                          std::pair{DbFile::Data, schema::pickLists().first().table}}) {
        auto db = DataDirectory(dataDir).open(file, Database::Mode::ReadWrite, &error);
        QVERIFY2(db, qPrintable(error));
        const TableDef &table = *db->table(tableName);
        Recordset rs(*db);
        QVERIFY(rs.openForAdding(tableName));
        for (int row = 0; row < 6; ++row) {
            QVERIFY(rs.addNew());
            for (int column = 0; column < table.fields.size(); ++column) {
                const FieldDef &f = table.fields.at(column);
                if (f.type != FieldType::Counter)
                    QVERIFY2(rs.setValue(f.name, valueFor(f, row, column)), qPrintable(rs.lastError()));
            }
            QVERIFY2(rs.update(), qPrintable(rs.lastError()));
        }
        // The last row and one in the middle go.
        QVERIFY(rs.open(tableName));
        QVERIFY(rs.moveLast());
        QVERIFY(rs.deleteCurrent());
        QVERIFY(rs.moveFirst());
        QVERIFY(rs.moveNext());
        QVERIFY(rs.deleteCurrent());
    }
}

// Every row of a table with its key, in key order, as the engine hands it out.
QList<QVariantList> storedRows(Database &db, const TableDef &table)
{
    const SqlDialect &d = db.dialect();
    QStringList columns{d.rowKey()};
    for (const FieldDef &f : table.fields)
        columns << d.quoteIdentifier(f.name);
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                    .arg(columns.join(QStringLiteral(", ")), d.quoteIdentifier(table.name), d.rowKey())))
        qFatal("cannot read %s", qPrintable(table.name));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// Both data sets hold the same rows in every table, field by field: nulls
// stay null, texts keep every character, objects every byte.
void compareDataSets(const QString &a, const QString &b)
{
    QString error;
    for (DbFile file : DataDirectory::allFiles()) {
        auto left = DataDirectory(a).open(file, Database::Mode::ReadOnly, &error);
        auto right = DataDirectory(b).open(file, Database::Mode::ReadOnly, &error);
        QVERIFY2(left && right, qPrintable(error));
        QList<TableDef> tables = left->definition().tables;
        tables << history::table();
        for (const TableDef &table : std::as_const(tables)) {
            const QList<QVariantList> expected = storedRows(*left, table);
            const QList<QVariantList> actual = storedRows(*right, table);
            const QString where = DataDirectory::fileName(file) + QLatin1Char(' ') + table.name;
            QVERIFY2(expected.size() == actual.size(), qPrintable(where));
            for (qsizetype r = 0; r < expected.size(); ++r) {
                for (qsizetype c = 0; c < expected[r].size(); ++c) {
                    const QVariant &x = expected[r][c];
                    const QVariant &y = actual[r][c];
                    const QString cell = QStringLiteral("%1 row %2 column %3").arg(where).arg(r).arg(c);
                    QVERIFY2(x.isNull() == y.isNull(), qPrintable(cell));
                    QVERIFY2(x == y, qPrintable(cell + QStringLiteral(": ") + x.toString() + QStringLiteral(" / ")
                                                + y.toString()));
                }
            }
            if (const FieldDef *counter = table.counter()) {
                Q_UNUSED(counter);
                QCOMPARE(right->dialect().lastCounterIssued(right->connection(), table.name),
                         left->dialect().lastCounterIssued(left->connection(), table.name));
            }
        }
    }
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class DataSetCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void copiesEveryRowFieldByField();
    void copyGoesOnAsTheOriginalWould();
    void refusesATargetHoldingData_data();
    void refusesATargetHoldingData();
    void refusesAnIncompleteSource();
    void copiesThroughAServer();
    void layoutsGoWithAServerDataSet();

private:
    QTemporaryDir m_root;
    QString m_source;
};

void DataSetCopyTest::initTestCase()
{
    m_source = m_root.filePath(QStringLiteral("source"));
    QString error;
    QVERIFY2(StarterData::create(m_source, &error), qPrintable(error));
    fillAwkwardRows(m_source);
    // A site's own layout, of any bytes.
    QFile own(QDir(m_source).filePath(QStringLiteral("Risks001.rpt")));
    QVERIFY(own.open(QIODevice::WriteOnly));
    QVERIFY(own.write(awkwardObject()) > 0);
}

void DataSetCopyTest::copiesEveryRowFieldByField()
{
    const QString target = m_root.filePath(QStringLiteral("copies/folder")); // parents made too
    DataSetCopy::Summary summary;
    QString error;
    QVERIFY2(DataSetCopy::run(m_source, target, &summary, &error), qPrintable(error));
    compareDataSets(m_source, target);

    // The layouts and the help file, byte for byte; nothing half made is left.
    const QStringList sourceFiles = QDir(m_source).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden, QDir::Name), sourceFiles);
    for (const QString &name : sourceFiles) {
        if (name.endsWith(QLatin1String(".rpt")) || name.endsWith(QLatin1String(".hlp")))
            QVERIFY2(contents(QDir(target).filePath(name)) == contents(QDir(m_source).filePath(name)), qPrintable(name));
    }
    QVERIFY(summary.files.contains(QStringLiteral("Risks001.rpt")));
    QVERIFY(summary.files.contains(QStringLiteral("aldmere32.hlp")));

    // What it says it copied is what the tables hold.
    auto risk = DataDirectory(target).open(DbFile::Risk, Database::Mode::ReadOnly, &error);
    QVERIFY(risk);
    bool listed = false;
    for (const DataSetCopy::TableCopied &t : std::as_const(summary.tables)) {
        if (t.file == QLatin1String("Risk.MDB") && t.table == QLatin1String("Detail")) {
            QCOMPARE(t.rows, risk->count(QStringLiteral("Detail")).value_or(-1));
            QCOMPARE(t.rows, 5); // the starter entry and four of the six added
            listed = true;
        }
    }
    QVERIFY(listed);
    QVERIFY(DataSetCopy::describe(summary).contains(QStringLiteral("Risk.MDB Detail: 5 rows\n")));
}

// The copy is a data set in its own right: its history chain holds, and a new
// row gets a number the original never handed out.
void DataSetCopyTest::copyGoesOnAsTheOriginalWould()
{
    const QString target = m_root.filePath(QStringLiteral("goes-on"));
    DataSetCopy::Summary summary;
    QString error;
    QVERIFY2(DataSetCopy::run(m_source, target, &summary, &error), qPrintable(error));
    auto original = DataDirectory(m_source).open(DbFile::Risk, Database::Mode::ReadOnly, &error);
    auto copy = DataDirectory(target).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    QVERIFY2(original && copy, qPrintable(error));
    const history::Verification verified = history::verify(*copy);
    QVERIFY2(verified.intact, qPrintable(verified.problem));
    QVERIFY(verified.linesChecked > 0);

    const qint64 highest = original->scalar(QStringLiteral("SELECT max(ID) FROM Detail"))->toLongLong();
    Recordset rs(*copy);
    QVERIFY(rs.openForAdding(QStringLiteral("Detail")));
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue(QStringLiteral("Risk_Reference"), QStringLiteral("NEW")));
    QVERIFY2(rs.update(), qPrintable(rs.lastError()));
    QVERIFY(rs.moveToLastAdded());
    QCOMPARE(rs.value(QStringLiteral("ID")).toLongLong(), highest + 2); // the deleted last row's number is not reused
    const history::Verification after = history::verify(*copy);
    QVERIFY2(after.intact, qPrintable(after.problem));
}

void DataSetCopyTest::refusesATargetHoldingData_data()
{
    QTest::addColumn<QString>("present");
    QTest::addRow("a database file") << "Event.MDB";
    QTest::addRow("a database file in another case") << "human.mdb";
    QTest::addRow("a report layout") << "Risks001.rpt";
    QTest::addRow("the help file") << "ALDMERE32.HLP";
}

// Nothing is written, neither beside nor over what is there.
void DataSetCopyTest::refusesATargetHoldingData()
{
    QFETCH(QString, present);
    QTemporaryDir target;
    QFile there(target.filePath(present));
    QVERIFY(there.open(QIODevice::WriteOnly));
    QVERIFY(there.write("kept") == 4);
    there.close();
    DataSetCopy::Summary summary;
    QString error;
    QVERIFY(!DataSetCopy::run(m_source, target.path(), &summary, &error));
    QVERIFY2(error.contains(QStringLiteral("already holds %1; nothing was copied").arg(present)), qPrintable(error));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{present});
    QCOMPARE(contents(target.filePath(present)), QByteArray("kept"));
    QVERIFY(summary.tables.isEmpty());
}

void DataSetCopyTest::refusesAnIncompleteSource()
{
    QTemporaryDir source;
    QVERIFY(QFile::copy(DataDirectory(m_source).find(DbFile::Risk), source.filePath(QStringLiteral("Risk.MDB"))));
    const QString target = m_root.filePath(QStringLiteral("from-incomplete"));
    DataSetCopy::Summary summary;
    QString error;
    QVERIFY(!DataSetCopy::run(source.path(), target, &summary, &error));
    QVERIFY2(error.contains(QStringLiteral("lacks Human.MDB")), qPrintable(error));
    QVERIFY(!QFileInfo::exists(target));
}

// Folder to server and back: the server copy is what the folder held, field
// by field, and it goes on as the original would.
void DataSetCopyTest::copiesThroughAServer()
{
    if (test::serverText().isEmpty())
        QSKIP("No server: ALDMERE_TEST_POSTGRESQL is not set (./dev test sets it)");
    // A database of its own: the seven parts of a data set are schemas of fixed names.
    const QString name = test::uniqueServerName(QStringLiteral("copy"));
    test::ServerByHand server;
    QVERIFY(server.exec(QStringLiteral("CREATE DATABASE ") + name));
    QUrl url(test::serverText());
    url.setPath(QLatin1Char('/') + name);
    const QString onServer = url.toString();
    struct Drop {
        test::ServerByHand &server;
        QString name;
        ~Drop() { server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); }
    } drop{server, name};

    DataSetCopy::Summary toServer, back;
    QString error;
    QVERIFY2(DataSetCopy::run(m_source, onServer, &toServer, &error), qPrintable(error));
    const QString folder = m_root.filePath(QStringLiteral("back-from-server"));
    QVERIFY2(DataSetCopy::run(onServer, folder, &back, &error), qPrintable(error));
    compareDataSets(m_source, folder);
    QCOMPARE(back.tables.size(), toServer.tables.size());

    // A second copy into the server is refused.
    DataSetCopy::Summary again;
    QVERIFY(!DataSetCopy::run(m_source, onServer, &again, &error));
    QVERIFY2(error.contains(QStringLiteral("already holds")), qPrintable(error));

    // New rows on the server get numbers the original never handed out, in a
    // table with a counter and in one without.
    auto risk = DataDirectory(onServer).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    auto lists = DataDirectory(onServer).open(DbFile::Data, Database::Mode::ReadWrite, &error);
    QVERIFY2(risk && lists, qPrintable(error));
    // The planner knows the rows copied from the start, not only once the server's upkeep comes by.
    QCOMPARE(risk->scalar(QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = 'detail'::regclass"))
                 .value_or(-1)
                 .toLongLong(),
             *risk->count(QStringLiteral("Detail")));
    Recordset added(*risk);
    QVERIFY(added.openForAdding(QStringLiteral("Detail")));
    QVERIFY(added.addNew());
    QVERIFY(added.setValue(QStringLiteral("Risk_Reference"), QStringLiteral("NEW")));
    QVERIFY2(added.update(), qPrintable(added.lastError()));
    QVERIFY(added.moveToLastAdded());
    QCOMPARE(added.value(QStringLiteral("ID")).toLongLong(), 8); // 7 was handed out and deleted
    Recordset pick(*lists);
    QVERIFY(pick.openForAdding(schema::pickLists().first().table));
    QVERIFY(pick.addNew());
    QVERIFY(pick.setValue(QStringLiteral("Data"), QStringLiteral("new value")));
    QVERIFY2(pick.update(), qPrintable(pick.lastError()));
}

// A server's data set keeps its layouts and help in the folder its text
// names: they go there and come back byte for byte; a folder already holding
// one refuses the copy, and a text naming none gets the rows alone, said so.
void DataSetCopyTest::layoutsGoWithAServerDataSet()
{
    if (test::serverText().isEmpty())
        QSKIP("No server: ALDMERE_TEST_POSTGRESQL is not set (./dev test sets it)");
    QTemporaryDir files;
    const QString folder = files.filePath(QStringLiteral("files"));
    test::ServerDataSet data(false, QStringLiteral("files=") + folder);
    QVERIFY(QDir().mkpath(folder));
    QFile there(QDir(folder).filePath(QStringLiteral("risks001.RPT")));
    QVERIFY(there.open(QIODevice::WriteOnly) && there.write("kept") == 4);
    there.close();
    DataSetCopy::Summary summary;
    QString error;
    QVERIFY(!DataSetCopy::run(m_source, data.text, &summary, &error));
    QVERIFY2(error.contains(QStringLiteral("already holds risks001.RPT; nothing was copied")), qPrintable(error));
    QCOMPARE(DataDirectory(data.text).state(), DataDirectory::State::NoFiles);
    QCOMPARE(contents(there.fileName()), QByteArray("kept"));
    QVERIFY(QFile::remove(there.fileName()));

    QVERIFY2(DataSetCopy::run(m_source, data.text, &summary, &error), qPrintable(error));
    const QString back = m_root.filePath(QStringLiteral("back-with-files"));
    DataSetCopy::Summary backSummary;
    QVERIFY2(DataSetCopy::run(data.text, back, &backSummary, &error), qPrintable(error));
    int companions = 0;
    const QStringList sourceFiles = QDir(m_source).entryList(QDir::Files, QDir::Name);
    for (const QString &name : sourceFiles) {
        if (!name.endsWith(QLatin1String(".rpt")) && !name.endsWith(QLatin1String(".hlp")))
            continue;
        ++companions;
        const QByteArray original = contents(QDir(m_source).filePath(name));
        QVERIFY2(contents(QDir(folder).filePath(name)) == original, qPrintable(name));
        QVERIFY2(contents(QDir(back).filePath(name)) == original, qPrintable(name));
    }
    QVERIFY(companions > 2);
    QCOMPARE(summary.files.size(), companions);
    QCOMPARE(backSummary.files.size(), companions);
    compareDataSets(m_source, back);

    test::ServerDataSet bare(false);
    DataSetCopy::Summary rowsOnly;
    QVERIFY2(DataSetCopy::run(m_source, bare.text, &rowsOnly, &error), qPrintable(error));
    QVERIFY(rowsOnly.files.isEmpty());
    QVERIFY(DataSetCopy::describe(rowsOnly).contains(DataDirectory(bare.text).noFilesFolder()));
}

ALDMERE_TEST_CLASS(DataSetCopyTest);

#include "tst_datasetcopy.moc"
