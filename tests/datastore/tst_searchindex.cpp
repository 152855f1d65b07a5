// The search index only narrows: every search through it must give exactly
// the rows of the scan, whatever the letters, and it must stay right whoever
// writes the file. On a server the planner reads a trigram index for the Like;
// there the rows read through it are compared with the scan's as well.

#include "criteria.h"
#include "database.h"
#include "jetpattern.h"
#include "recordset.h"
#include "schema.h"
#include "searchindex.h"
#include "sections.h"
#include "sqlitedialect.h"
#include "testclasses.h"
#include "testdata.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace aldmere;

Q_DECLARE_METATYPE(aldmere::JetPattern)

namespace {

const QString kTable = QStringLiteral("Detail");

// Texts that fold in every way Like knows: case in several alphabets,
// accents, quotes, the pattern characters, letters whose partners the
// index folds otherwise (Kelvin sign, long s, final sigma, Cyrillic variants).
const QStringList &fixtureTexts()
{
    static const QStringList texts = {
        QStringLiteral("Fork lift truck in the loading bay"),
        QStringLiteral("FORK LIFT TRUCK"),
        QStringLiteral("Café terrace, ÉLAN and élan"),
        QStringLiteral("Cafe without the accent"),
        QStringLiteral("O'Brien's \"quoted\" ladder"),
        QStringLiteral("50% of *all* cases? #1 [draft]"),
        QStringLiteral("under_score and back\\slash"),
        QStringLiteral("Straße und STRASSE, ẞtraße"),
        QStringLiteral("ΣΟΦΟΣ σοφος σοφοσ"),
        QStringLiteral("Москва МОСКВА ᲃᲂᲁ"),
        QStringLiteral("1\u212Am run and 1km walk"),
        QStringLiteral("\u017Fafety \u017Fign"),
        QStringLiteral("Cherokee ᎠᎡᎢ"),
        QStringLiteral("東京の工場 hazard"),
        QStringLiteral("ab"),
        QStringLiteral("x"),
        QString(),
    };
    return texts;
}

// Fills Risk_Description (and Type, another searched field) with the fixture.
void fill(Database &db)
{
    Recordset rs(db);
    QVERIFY(rs.openForAdding(kTable));
    int n = 0;
    for (const QString &text : fixtureTexts()) {
        QVERIFY(rs.addNew());
        QVERIFY(rs.setValue(QStringLiteral("Risk_Reference"), QStringLiteral("R%1").arg(++n)));
        QVERIFY(rs.setValue(QStringLiteral("Risk_Description"), text));
        QVERIFY(rs.setValue(QStringLiteral("Type"), n % 3 ? QString() : text.toUpper()));
        QVERIFY2(rs.update(), qPrintable(rs.lastError()));
    }
}

// The keys of the rows meeting the criteria, by the SQL a record set runs.
QList<qint64> keysOf(Database &db, const Criteria &criteria)
{
    const SqlFragment where = criteria.toSql(db.dialect());
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    QString sql = QStringLiteral("SELECT rowid FROM Detail");
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    sql += QStringLiteral(" ORDER BY rowid");
    QList<qint64> keys;
    if (!q.prepare(sql)) {
        qWarning("%s", qPrintable(q.lastError().text()));
        return {-1};
    }
    for (const QVariant &v : where.params)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning("%s", qPrintable(q.lastError().text()));
        return {-1};
    }
    while (q.next())
        keys << q.value(0).toLongLong();
    return keys;
}

Criteria everySearchedField(const JetPattern &pattern)
{
    Criteria c;
    bool first = true;
    for (const QString &f : searchedFields(Section::Risk)) {
        c = first ? Criteria::like(f, pattern) : c || Criteria::like(f, pattern);
        first = false;
    }
    return c;
}

// Another program on the file: a plain connection, none of this program's
// functions, only SQL.
struct PlainConnection {
    QString name;
    explicit PlainConnection(const QString &path, const QString &connectionName) : name(connectionName)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
    }
    ~PlainConnection()
    {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    bool exec(const QString &sql, const QVariantList &params = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        if (!q.prepare(sql))
            return false;
        for (const QVariant &v : params)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning("%s", qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }
    // Every term of the index with the rows holding it: equal for equal indexes.
    QHash<QString, qint64> terms(const QString &index) const
    {
        QSqlQuery q(QSqlDatabase::database(name, false));
        QHash<QString, qint64> out;
        if (!q.exec(QStringLiteral("CREATE VIRTUAL TABLE temp.terms USING fts5vocab(main, '%1', 'row')").arg(index)))
            qWarning("%s", qPrintable(q.lastError().text()));
        q.exec(QStringLiteral("SELECT term, doc FROM temp.terms"));
        while (q.next())
            out.insert(q.value(0).toString(), q.value(1).toLongLong());
        q.exec(QStringLiteral("DROP TABLE temp.terms"));
        return out;
    }
};

bool integrityHolds(const PlainConnection &c, const QString &index)
{
    return c.exec(QStringLiteral("INSERT INTO \"%1\" (\"%1\") VALUES ('integrity-check')").arg(index));
}

// The server's plan for the rows meeting the criteria. EXPLAIN takes no
// bound values: they are written in as literals (the test's own texts).
QString planOf(Database &db, const Criteria &criteria)
{
    const SqlFragment where = criteria.toSql(db.dialect());
    QString sql = QStringLiteral("EXPLAIN SELECT rowid FROM Detail WHERE ");
    qsizetype next = 0;
    for (const QChar c : where.sql) {
        if (c != QLatin1Char('?')) {
            sql += c;
            continue;
        }
        QString value = where.params.value(next++).toString();
        sql += QLatin1Char('\'') + value.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    }
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        qWarning("%s", qPrintable(q.lastError().text()));
    QStringList lines;
    while (q.next())
        lines << q.value(0).toString();
    return lines.join(QLatin1Char('\n'));
}

// Leaves the server's planner only one way to read the rows while it lives:
// through the search index, or by the scan.
struct OnlyWay {
    Database &db;
    QStringList off;
    OnlyWay(Database &database, bool index)
        : db(database), off{index ? QStringLiteral("seqscan") : QStringLiteral("bitmapscan"), QStringLiteral("indexscan")}
    {
        for (const QString &what : std::as_const(off)) {
            if (!db.exec(QStringLiteral("SET enable_%1 = off").arg(what)))
                qWarning("%s", qPrintable(db.lastError()));
        }
    }
    ~OnlyWay()
    {
        for (const QString &what : std::as_const(off))
            db.exec(QStringLiteral("RESET enable_%1").arg(what));
    }
    OnlyWay(const OnlyWay &) = delete;
    OnlyWay &operator=(const OnlyWay &) = delete;
};

// How many search indexes the server holds in a data set's schema.
int serverIndexes(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_indexes WHERE schemaname = current_schema() "
                                    "AND indexdef LIKE '%gin_trgm_ops%'"))
        .value_or(-1)
        .toInt();
}

} // namespace

class SearchIndexTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void indexFoldsAsLikeWhereItNarrows();
    void indexedSearchEqualsScan_data();
    void indexedSearchEqualsScan();
    void indexBuiltLaterEqualsIndexKeptByTriggers();
    void anotherProgramsWritesAreSearched();
    void findsThroughTheIndexKeepTheSetsOrder();
    void serverIndexComesWithTheDataSetAndTheUpgrade();
    void serverPlannerChoosesTheIndexOnALargeTable();
    void serverWithoutTrigramsScans();

private:
    std::unique_ptr<test::ScratchDatabase> m_fixture; // read only by the cases of the table
};

void SearchIndexTest::initTestCase()
{
    ALDMERE_SKIP_WITHOUT_SERVER();
    m_fixture = std::make_unique<test::ScratchDatabase>(DbFile::Risk);
    fill(*m_fixture->db);
}

// The engine's folding and this program's are compared character by
// character: where the index narrows by a character, every character Like
// takes for it must be indexed alike, or a row would be missed.
void SearchIndexTest::indexFoldsAsLikeWhereItNarrows()
{
    if (test::onServer())
        QSKIP("The server's index is asked by the Like itself, folded as the Like folds");
    PlainConnection c(QStringLiteral(":memory:"), QStringLiteral("fold-check"));
    QVERIFY(c.exec(QStringLiteral("CREATE VIRTUAL TABLE t USING fts5(x, tokenize='trigram case_sensitive 0')")));
    QVERIFY(c.exec(QStringLiteral("CREATE VIRTUAL TABLE v USING fts5vocab(t, 'instance')")));
    QVERIFY(c.exec(QStringLiteral("BEGIN")));
    QSqlQuery insert(QSqlDatabase::database(c.name, false));
    QVERIFY(insert.prepare(QStringLiteral("INSERT INTO t (rowid, x) VALUES (?, ?)")));
    constexpr char32_t last = 0x2FFFF;
    for (char32_t ch = 1; ch <= last; ++ch) {
        if (ch >= 0xD800 && ch < 0xE000)
            continue;
        const char32_t three[] = {ch, ch, ch};
        insert.bindValue(0, qint64(ch));
        insert.bindValue(1, QString::fromUcs4(three, 3));
        QVERIFY(insert.exec());
    }
    QVERIFY(c.exec(QStringLiteral("COMMIT")));

    QHash<char32_t, char32_t> indexFold;
    QSqlQuery q(QSqlDatabase::database(c.name, false));
    QVERIFY(q.exec(QStringLiteral("SELECT term, doc FROM v")));
    while (q.next())
        indexFold.insert(char32_t(q.value(1).toLongLong()), q.value(0).toString().toUcs4().value(0));

    // Like's classes: the characters folding to the same one.
    QHash<char32_t, QList<char32_t>> likeClass;
    for (char32_t ch = 1; ch <= last; ++ch) {
        if (ch < 0xD800 || ch >= 0xE000)
            likeClass[JetPattern::fold(ch)] << ch;
    }
    QStringList wrong;
    for (char32_t ch = 1; ch <= last; ++ch) {
        if ((ch >= 0xD800 && ch < 0xE000) || !SqliteDialect::indexFoldsAlike(ch))
            continue;
        for (char32_t other : likeClass.value(JetPattern::fold(ch))) {
            if (indexFold.value(other) != indexFold.value(ch))
                wrong << QStringLiteral("U+%1/U+%2")
                             .arg(uint(ch), 4, 16, QLatin1Char('0'))
                             .arg(uint(other), 4, 16, QLatin1Char('0'));
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 40).join(QLatin1Char(' '))));
}

void SearchIndexTest::indexedSearchEqualsScan_data()
{
    QTest::addColumn<JetPattern>("pattern");
    QTest::addColumn<bool>("narrows"); // whether the index is asked at all
    QTest::addColumn<int>("rows");     // that the scan finds, in Risk_Description

    auto text = [](const char *utf8) { return JetPattern::contains(QString::fromUtf8(utf8)); };
    // Too short for a trigram: the scan alone.
    QTest::newRow("one character") << text("x") << false << 1;
    QTest::newRow("two characters") << text("ab") << false << 1;
    QTest::newRow("two, other case") << text("AB") << false << 1;
    // Three and more.
    QTest::newRow("three, other case") << text("LIF") << true << 2;
    QTest::newRow("long, mixed case") << text("fOrK LiFt TrUcK") << true << 2;
    QTest::newRow("accented, other case") << text("ÉLAN") << true << 1;
    QTest::newRow("accent matches only itself") << text("cafe") << true << 1;
    QTest::newRow("quote") << text("o'brien's") << true << 1;
    QTest::newRow("double quotes") << text("\"quoted\"") << true << 1;
    QTest::newRow("pattern characters as text") << text("*all* cases?") << true << 1;
    QTest::newRow("hash and bracket as text") << text("#1 [draft]") << true << 1;
    QTest::newRow("percent as text") << text("50%") << true << 1;
    QTest::newRow("underscore as text") << text("r_sc") << true << 1;
    QTest::newRow("backslash as text") << text("k\\sl") << true << 1;
    QTest::newRow("sharp s") << text("STRAßE") << true << 1;
    QTest::newRow("capital sharp s") << text("ẞTRA") << true << 1;
    QTest::newRow("greek, final sigma") << text("σοφος") << true << 1;
    QTest::newRow("greek capitals") << text("ΣΟΦΟΣ") << true << 1;
    // Letters the index folds otherwise than Like: asked in each spelling.
    QTest::newRow("cyrillic, variant forms") << text("ᲃᲂᲁ") << true << 1;
    QTest::newRow("cyrillic, finds variant forms") << text("СОД") << true << 1;
    QTest::newRow("cyrillic") << text("москва") << true << 1;
    QTest::newRow("kelvin sign by k") << text("1km") << true << 1;
    // Plain SQL LIKE (an ASCII text) folds ASCII only; the index must agree with it too.
    QTest::newRow("long s, ascii text") << text("SAFETY") << true << 0;
    QTest::newRow("long s") << text("ſAFETY") << true << 1;
    QTest::newRow("cherokee, other case") << text("ꭰꭱꭲ") << true << 1;
    QTest::newRow("cjk") << text("東京の") << true << 1;
    QTest::newRow("absent") << text("zzqx") << true << 0;
    // Wildcards around and between literal runs.
    QTest::newRow("runs between wildcards") << JetPattern::parse(QStringLiteral("*fork*bay")) << true << 1;
    QTest::newRow("one character wildcard") << JetPattern::parse(QStringLiteral("*lo?ding*")) << true << 1;
    QTest::newRow("digit wildcard") << JetPattern::parse(QStringLiteral("*#km*")) << false << 1;
    QTest::newRow("list") << JetPattern::parse(QStringLiteral("*[ck]af[eé]*")) << false << 2;
    QTest::newRow("starts with") << JetPattern::startsWith(QStringLiteral("fork")) << true << 2;
    QTest::newRow("whole text") << JetPattern::literal(QStringLiteral("fork lift truck")) << true << 1;
    QTest::newRow("any text") << JetPattern::anyRun() << false << 17;
}

void SearchIndexTest::indexedSearchEqualsScan()
{
    QFETCH(JetPattern, pattern);
    QFETCH(bool, narrows);
    QFETCH(int, rows);

    Database &db = *m_fixture->db;
    const SearchIndex index = db.searchIndex(kTable);
    QVERIFY(!index.isEmpty());

    const Criteria one = Criteria::like(QStringLiteral("Risk_Description"), pattern);
    const Criteria every = everySearchedField(pattern);
    for (const Criteria &scan : {one, every}) {
        const Criteria indexed = scan.usingIndex(index);
        QCOMPARE(indexed.toSql(db.dialect()).sql != scan.toSql(db.dialect()).sql, narrows);
        QCOMPARE(keysOf(db, indexed), keysOf(db, scan));
        if (!test::onServer())
            continue;
        // Read once through the index and once by the scan, the planner given
        // only the one way.
        QList<qint64> throughIndex, scanned;
        {
            OnlyWay way(db, true);
            const QString plan = planOf(db, indexed);
            if (narrows)
                QVERIFY2(plan.contains(QStringLiteral("Bitmap Index Scan on %1").arg(index.name.toLower())),
                         qPrintable(plan));
            throughIndex = keysOf(db, indexed);
        }
        {
            OnlyWay way(db, false);
            const QString plan = planOf(db, scan);
            QVERIFY2(plan.contains(QLatin1String("Seq Scan")), qPrintable(plan));
            scanned = keysOf(db, scan);
        }
        QCOMPARE(throughIndex, scanned);
    }
    if (test::onServer())
        QEXPECT_FAIL("cyrillic, finds variant forms",
                     "The server's ILIKE folds by its lower case, which keeps the Cyrillic variant forms apart", Continue);
    QCOMPARE(keysOf(db, one).size(), rows);

    // And as Find reads it, through the entry set.
    Recordset entries(db);
    QVERIFY(openEntries(entries, Section::Risk));
    QVERIFY(entries.findFirst(every.usingIndex(index)));
    QCOMPARE(entries.noMatch(), keysOf(db, every).isEmpty());
}

// A file of an earlier version gets its index at the first start that can
// write; it must hold what the triggers would have kept, and until then a
// reader searches by the scan.
void SearchIndexTest::indexBuiltLaterEqualsIndexKeptByTriggers()
{
    if (test::onServer())
        QSKIP("The server keeps its own indexes: see serverIndexComesWithTheDataSetAndTheUpgrade");
    test::ScratchDatabase s(DbFile::Risk);
    fill(*s.db);
    // Changes and deletes pass through the triggers too.
    QVERIFY(s.db->exec(
        QStringLiteral("UPDATE Detail SET Risk_Description = 'Changed ' || Risk_Description WHERE ID % 2 = 0")));
    QVERIFY(s.db->exec(QStringLiteral("UPDATE Detail SET Assessed_By = 'Nobody' WHERE ID % 5 = 0")));
    QVERIFY(s.db->exec(QStringLiteral("DELETE FROM Detail WHERE ID % 7 = 0")));
    const SearchIndex index = s.db->searchIndex(kTable);
    const QString path = s.path();
    s.db->close();

    // The earlier version: the same rows, no index.
    const QString older = path + QStringLiteral(".older");
    QVERIFY(QFile::copy(path, older));
    {
        PlainConnection c(older, QStringLiteral("older"));
        for (const char *what :
             {"TRIGGER \"%1_insert\"", "TRIGGER \"%1_delete\"", "TRIGGER \"%1_update\"", "TABLE \"%1\""})
            QVERIFY(c.exec(QStringLiteral("DROP ") + QString::fromLatin1(what).arg(index.name)));
    }

    const DatabaseDef &def = schema::database(DbFile::Risk);
    {
        Database reader(def);
        QVERIFY(reader.open(older, Database::Mode::ReadOnly));
        QVERIFY(reader.searchIndex(kTable).isEmpty());
        QVERIFY(reader.lacksSearchIndexes());
        const Criteria search = everySearchedField(JetPattern::contains(QStringLiteral("lift")));
        QVERIFY(!search.usingIndex(reader.searchIndex(kTable))
                     .toSql(reader.dialect())
                     .sql.contains(QLatin1String("MATCH")));
    }
    {
        Database writer(def);
        QVERIFY(writer.open(older));
        QVERIFY(writer.lacksSearchIndexes());
        QList<int> heard;
        QVERIFY2(writer.ensureSearchIndexes([&](int percent) { heard << percent; }), qPrintable(writer.lastError()));
        QVERIFY(!writer.lacksSearchIndexes());
        QVERIFY(!heard.isEmpty());
        QCOMPARE(heard.last(), 100);
        QVERIFY(std::is_sorted(heard.begin(), heard.end()));
        QCOMPARE(writer.searchIndex(kTable).name, index.name);
    }

    PlainConnection kept(path, QStringLiteral("kept"));
    PlainConnection built(older, QStringLiteral("built"));
    QVERIFY(integrityHolds(kept, index.name));
    QVERIFY(integrityHolds(built, index.name));
    const auto keptTerms = kept.terms(index.name);
    QVERIFY(!keptTerms.isEmpty());
    QCOMPARE(built.terms(index.name), keptTerms);

    // The next open finds it whole and uses it.
    Database again(def);
    QVERIFY(again.open(older));
    QVERIFY(!again.lacksSearchIndexes());
    QVERIFY(!again.searchIndex(kTable).isEmpty());
}

// Another program writes rows with plain SQL; the triggers keep the index,
// so Search sees its rows (and no longer the ones it deleted).
void SearchIndexTest::anotherProgramsWritesAreSearched()
{
    if (test::onServer())
        QSKIP("The server keeps its own indexes, whoever writes");
    test::ScratchDatabase s(DbFile::Risk);
    fill(*s.db);
    const SearchIndex index = s.db->searchIndex(kTable);
    const auto search = [&](const QString &text) {
        return everySearchedField(JetPattern::contains(text)).usingIndex(index);
    };
    QVERIFY(keysOf(*s.db, search(QStringLiteral("scaffold"))).isEmpty());
    QCOMPARE(keysOf(*s.db, search(QStringLiteral("fork lift"))).size(), 2);

    {
        PlainConnection other(s.path(), QStringLiteral("other"));
        QVERIFY(other.exec(
            QStringLiteral("INSERT INTO Detail (Risk_Reference, Location_Area) VALUES ('R99', 'Scaffold tower')")));
        QVERIFY(
            other.exec(QStringLiteral("UPDATE Detail SET Risk_Description = 'Pallet' WHERE Risk_Reference = 'R1'")));
        QVERIFY(other.exec(QStringLiteral("DELETE FROM Detail WHERE Risk_Reference = 'R2'")));
        QVERIFY(integrityHolds(other, index.name));
    }
    QCOMPARE(keysOf(*s.db, search(QStringLiteral("SCAFFOLD"))).size(), 1);
    QVERIFY(keysOf(*s.db, search(QStringLiteral("fork lift"))).isEmpty());
    QCOMPARE(keysOf(*s.db, search(QStringLiteral("pallet"))).size(), 1);

    // Find through a set opened after the write.
    Recordset entries(*s.db);
    QVERIFY(openEntries(entries, Section::Risk));
    QVERIFY(entries.findFirst(search(QStringLiteral("scaffold"))));
    QVERIFY(!entries.noMatch());
    QCOMPARE(entries.text(QStringLiteral("Risk_Reference")), QStringLiteral("R99"));
}

// Find through the index lands where Find by the scan does, in the set's
// order: the entries without a reference first, then by reference and key;
// forward from the start and back from the end, each step from the row the
// last one found, across windows of keys too.
void SearchIndexTest::findsThroughTheIndexKeepTheSetsOrder()
{
    test::ScratchDatabase s(DbFile::Risk);
    Database &db = *s.db;
    const struct {
        const char *label, *reference;
        bool kiln;
    } rows[] = {
        {"v3", "R3", true}, {"n1", nullptr, true}, {"v1", "R1", false}, {"n2", nullptr, false}, {"v2a", "R2", true},
        {"n3", nullptr, true}, {"v2b", "R2", true}, {"v4", "R4", false}, {"v5", "R5", true},
    };
    {
        Recordset rs(db);
        QVERIFY(rs.openForAdding(kTable));
        for (const auto &row : rows) {
            QVERIFY(rs.addNew());
            if (row.reference)
                QVERIFY(rs.setValue(QStringLiteral("Risk_Reference"), QString::fromLatin1(row.reference)));
            QVERIFY(rs.setValue(QStringLiteral("Risk_Description"),
                                QString::fromLatin1(row.label) + (row.kiln ? " by the kiln" : " in the yard")));
            QVERIFY2(rs.update(), qPrintable(rs.lastError()));
        }
    }
    QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Detail WHERE Risk_Reference IS NULL"))->toInt(), 3);
    const Criteria scan = everySearchedField(JetPattern::contains(QStringLiteral("KILN")));
    const Criteria indexed = scan.usingIndex(db.searchIndex(kTable));
    QVERIFY(indexed.narrowedByIndex(db.dialect()));
    QVERIFY(!scan.narrowedByIndex(db.dialect()));

    const QString forward = QStringLiteral("n1@0 n3@2 v2a@4 v2b@5 v3@6 v5@8");
    const QString backward = QStringLiteral("v5@8 v3@6 v2b@5 v2a@4 n3@2 n1@0");
    for (const int window : {2, 1000}) {
        for (const Criteria *criteria : {&scan, &indexed}) {
            const QString what = QStringLiteral("window %1, %2").arg(window).arg(criteria == &scan ? "scan" : "index");
            Recordset rs(db);
            rs.setWindowSize(window);
            QVERIFY(openEntries(rs, Section::Risk));
            auto place = [&] {
                return QStringLiteral("%1@%2")
                    .arg(rs.text(QStringLiteral("Risk_Description")).section(QLatin1Char(' '), 0, 0))
                    .arg(rs.position());
            };
            QStringList seen;
            for (bool ok = rs.findFirst(*criteria); ok && !rs.noMatch(); ok = rs.findNext(*criteria))
                seen << place();
            QVERIFY2(rs.lastError().isEmpty(), qPrintable(rs.lastError()));
            QVERIFY2(seen.join(QLatin1Char(' ')) == forward, qPrintable(what + ": " + seen.join(QLatin1Char(' '))));
            seen.clear();
            QVERIFY(rs.moveLast());
            rs.moveNext();
            QVERIFY(rs.isEof());
            for (bool ok = rs.findPrevious(*criteria); ok && !rs.noMatch(); ok = rs.findPrevious(*criteria))
                seen << place();
            QVERIFY2(rs.lastError().isEmpty(), qPrintable(rs.lastError()));
            QVERIFY2(seen.join(QLatin1Char(' ')) == backward, qPrintable(what + ": " + seen.join(QLatin1Char(' '))));
        }
    }
}

// A new data set on a server has its trigram index; one of an earlier
// version (without it) is searched by the scan until its first writable
// start, which makes it.
void SearchIndexTest::serverIndexComesWithTheDataSetAndTheUpgrade()
{
    if (!test::onServer())
        QSKIP("Files: see indexBuiltLaterEqualsIndexKeptByTriggers");
    test::ScratchDatabase s(DbFile::Risk);
    fill(*s.db);
    const SearchIndex index = s.db->searchIndex(kTable);
    QVERIFY(!index.isEmpty());
    QVERIFY(!s.db->lacksSearchIndexes());
    QCOMPARE(serverIndexes(*s.db), 1);

    // The earlier version: the same rows, no index.
    QVERIFY(s.db->exec(QStringLiteral("DROP INDEX %1").arg(s.db->dialect().quoteIdentifier(index.name))));
    const QString path = s.path();
    s.db->close();

    const DatabaseDef &def = schema::database(DbFile::Risk);
    const Criteria search = everySearchedField(JetPattern::contains(QStringLiteral("lift")));
    QList<qint64> scanned;
    {
        Database reader(def);
        QVERIFY(reader.open(path, Database::Mode::ReadOnly));
        QVERIFY(reader.searchIndex(kTable).isEmpty());
        QVERIFY(reader.lacksSearchIndexes());
        QCOMPARE(serverIndexes(reader), 0);
        scanned = keysOf(reader, search);
        QCOMPARE(scanned.size(), 2);
    }
    {
        Database writer(def);
        QVERIFY(writer.open(path));
        QVERIFY(writer.lacksSearchIndexes());
        QList<int> heard;
        QVERIFY2(writer.ensureSearchIndexes([&](int percent) { heard << percent; }), qPrintable(writer.lastError()));
        QVERIFY(!writer.lacksSearchIndexes());
        QCOMPARE(heard.value(heard.size() - 1), 100);
        QVERIFY(std::is_sorted(heard.begin(), heard.end()));
        QCOMPARE(writer.searchIndex(kTable).name, index.name);
        QCOMPARE(serverIndexes(writer), 1);
    }
    Database again(def);
    QVERIFY(again.open(path));
    QVERIFY(!again.lacksSearchIndexes());
    OnlyWay way(again, true);
    QVERIFY(planOf(again, search.usingIndex(again.searchIndex(kTable))).contains(QLatin1String("Bitmap Index Scan")));
    QCOMPARE(keysOf(again, search), scanned);
}

// With statistics of a large table the planner itself reads a search of three
// or more characters through the index, and the rows are the scan's.
void SearchIndexTest::serverPlannerChoosesTheIndexOnALargeTable()
{
    if (!test::onServer())
        QSKIP("Files narrow by the index in the statement itself");
    test::ScratchDatabase s(DbFile::Risk);
    Database &db = *s.db;
    QVERIFY(db.exec(QStringLiteral(
        "INSERT INTO Detail (Risk_Reference, Risk_Description, Location_Area) SELECT 'R' || n, "
        "'Task ' || n || CASE WHEN n % 1000 = 0 THEN ' near the Kiln' ELSE ' in the yard' END, 'Area ' || (n % 97) "
        "FROM generate_series(1, 20000) AS n")));
    // Statistics taken, but no other upkeep: rows added since the index was
    // made must be in it already, not on a list every search reads whole.
    QVERIFY(db.exec(QStringLiteral("ANALYZE Detail")));
    const Criteria search = everySearchedField(JetPattern::contains(QStringLiteral("KILN")));
    const QString plan = planOf(db, search.usingIndex(db.searchIndex(kTable)));
    QVERIFY2(plan.contains(QLatin1String("Bitmap Index Scan on search_detail")), qPrintable(plan));
    QCOMPARE(keysOf(db, search).size(), 20);

    Recordset entries(db);
    QVERIFY(openEntries(entries, Section::Risk));
    QVERIFY(entries.findFirst(search.usingIndex(db.searchIndex(kTable))));
    QVERIFY(!entries.noMatch());
    QVERIFY(entries.text(QStringLiteral("Risk_Description")).endsWith(QLatin1String("near the Kiln")));
}

// A data set of an earlier version, in a database without the trigram
// extension, opened by a user who may write its rows but not add the
// extension: it is searched by the scan, and the start that would index it
// says why in plain words.
void SearchIndexTest::serverWithoutTrigramsScans()
{
    if (!test::onServer())
        QSKIP("The file's index needs nothing from outside");
    const QString database = test::uniqueServerName(QStringLiteral("plain"));
    const QString role = test::uniqueServerName(QStringLiteral("writer"));
    test::ServerByHand server;
    QVERIFY(server.exec(QStringLiteral("CREATE DATABASE %1").arg(database)));
    QVERIFY(server.exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role)));
    struct Drop {
        test::ServerByHand &server;
        QString database, role;
        ~Drop()
        {
            server.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
            server.exec(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
        }
    } drop{server, database, role};
    QUrl url(test::serverText());
    url.setPath(QLatin1Char('/') + database);
    url.setFragment(QStringLiteral("risk"));
    {
        Database setup(schema::database(DbFile::Risk));
        QVERIFY2(setup.create(url.toString()), qPrintable(setup.lastError()));
        fill(setup);
        QVERIFY(setup.exec(QStringLiteral("DROP EXTENSION pg_trgm CASCADE"))); // and with it the index
        for (const char *grant : {"GRANT USAGE ON SCHEMA risk TO %1",
                                  "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA risk TO %1",
                                  "GRANT USAGE ON ALL SEQUENCES IN SCHEMA risk TO %1"})
            QVERIFY(setup.exec(QString::fromLatin1(grant).arg(role)));
    }
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("user"));
    query.addQueryItem(QStringLiteral("user"), role);
    url.setQuery(query);

    Database db(schema::database(DbFile::Risk));
    QVERIFY2(db.open(url.toString()), qPrintable(db.lastError()));
    QVERIFY(db.searchIndex(kTable).isEmpty());
    QVERIFY(db.lacksSearchIndexes());
    QVERIFY(!db.ensureSearchIndexes());
    QVERIFY2(db.lastError().contains(QLatin1String("The server cannot add the extension pg_trgm that searches use")),
             qPrintable(db.lastError()));
    QVERIFY(db.lacksSearchIndexes());
    // The transaction was left whole: writes and searches go on.
    QVERIFY(db.exec(QStringLiteral("UPDATE Detail SET Type = 'checked'")));
    QCOMPARE(keysOf(db, everySearchedField(JetPattern::contains(QStringLiteral("fork lift")))).size(), 2);
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(SearchIndexTest);

#include "tst_searchindex.moc"
