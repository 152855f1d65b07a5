// A file made by an earlier version, without the indexes added since and
// with those they replaced, gets them at the first start that can write, on
// either engine; read only, it is left as it is, and the schema check takes it
// both ways.

#include "testclasses.h"
#include "history.h"
#include "sqldialect.h"
#include "testdata.h"

#include <QTest>

using namespace aldmere;

namespace {

QStringList lowered(QStringList names)
{
    for (QString &n : names)
        n = n.toLower();
    return names;
}

QStringList presentIndexes(Database &db) { return lowered(db.dialect().indexNames(db.connection())); }

// The names of the indexes the definition gives the file, or of those it
// says were replaced.
QStringList designedIndexes(const Database &db, bool superseded)
{
    QStringList names;
    for (const TableDef &t : db.definition().tables) {
        const QList<IndexDef> indexes = superseded ? schema::supersededIndexes(db.definition(), t)
                                                   : schema::indexedFields(db.definition(), t);
        for (const IndexDef &index : indexes)
            names << db.dialect().indexName(t.name, index).toLower();
    }
    return names;
}

} // namespace

class OlderFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }
    void getsTheIndexesAddedSince_data();
    void getsTheIndexesAddedSince();
};

void OlderFileTest::getsTheIndexesAddedSince_data()
{
    QTest::addColumn<int>("file");
    for (const DatabaseDef &d : schema::all())
        QTest::newRow(qPrintable(d.fileName)) << int(d.file);
}

void OlderFileTest::getsTheIndexesAddedSince()
{
    QFETCH(int, file);
    test::ScratchDatabase s{DbFile(file)};
    const QString path = s.path();
    Database &older = *s.db;
    const SqlDialect &d = older.dialect();
    const QStringList designed = designedIndexes(older, false);
    const QStringList superseded = designedIndexes(older, true);
    for (const QString &name : designed)
        QVERIFY2(presentIndexes(older).contains(name), qPrintable(name));
    for (const QString &name : superseded)
        QVERIFY2(!presentIndexes(older).contains(name), qPrintable(name)); // a new file never has them

    // As the earlier version left it: none of today's indexes, the replaced
    // ones and no history.
    for (const TableDef &t : older.definition().tables) {
        for (const IndexDef &index : schema::indexedFields(older.definition(), t))
            QVERIFY(older.exec(d.dropIndexStatement(t.name, index)));
        for (const IndexDef &index : schema::supersededIndexes(older.definition(), t))
            QVERIFY(older.exec(d.createIndexStatement(t.name, index)));
    }
    QVERIFY(older.exec(QStringLiteral("DROP TABLE %1").arg(d.quoteIdentifier(history::tableName()))));
    older.close();

    Database db(schema::database(DbFile(file)));
    QVERIFY2(db.open(path, Database::Mode::ReadOnly), qPrintable(db.lastError()));
    for (const QString &name : designed)
        QVERIFY2(!presentIndexes(db).contains(name), qPrintable(name));
    QVERIFY(!history::hasTable(db));

    for (int start = 0; start < 2; ++start) { // the second finds nothing to do
        QVERIFY2(db.open(path, Database::Mode::ReadWrite), qPrintable(db.lastError()));
        const QStringList present = presentIndexes(db);
        for (const QString &name : designed)
            QVERIFY2(present.contains(name), qPrintable(name));
        for (const QString &name : superseded)
            QVERIFY2(!present.contains(name), qPrintable(name));
        QVERIFY(history::hasTable(db));
    }
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(OlderFileTest);

#include "tst_olderfiles.moc"
