// Like patterns: what matches, and that the SQL the dialect writes agrees with
// the pattern's own matching, whichever of its translations it takes (a
// condition, or the aggregate that counts several patterns in one pass).

#include "criteria.h"
#include "jetpattern.h"
#include "recordset.h"
#include "sqlitedialect.h"
#include "testclasses.h"
#include "testdata.h"

#include <QTest>

using namespace aldmere;

// Registering JetPattern as a metatype is what lets it serve as a QTest data column, through
// addColumn<JetPattern> and QFETCH.
Q_DECLARE_METATYPE(aldmere::JetPattern)

class LikePatternsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }
    void matching_data();
    void matching();
    void literalTextSurvivesTheNotation_data();
    void literalTextSurvivesTheNotation();
    void nullMatchesAsEmptyText();
    void countsInOnePassAgreeWithConditions_data();
    void countsInOnePassAgreeWithConditions();

private:
    // The counts of likeCounts() over `table`, or nothing when it failed.
    static std::optional<QList<qint64>> countInOnePass(Database &db, const QString &table, const QString &field,
                                                       const QList<JetPattern> &patterns);
};

// Builds one aggregate expression for all the patterns, selects it as a single scalar from the
// table, and splits that scalar into one count per pattern. It gives nullopt when the query fails,
// so callers can report lastError().
std::optional<QList<qint64>> LikePatternsTest::countInOnePass(Database &db, const QString &table, const QString &field,
                                                              const QList<JetPattern> &patterns)
{
    // The fragment's parameters must travel with its SQL, so both go to scalar().
    const SqlFragment tally = db.dialect().likeCounts(field, patterns);
    const auto value = db.scalar(QStringLiteral("SELECT %1 FROM %2").arg(tally.sql, table), tally.params);
    if (!value)
        return std::nullopt;
    // All the counts come back in one value, and likeCountsFrom needs the number of patterns to
    // take them apart.
    return SqlDialect::likeCountsFrom(*value, patterns.size());
}

void LikePatternsTest::matching_data()
{
    QTest::addColumn<JetPattern>("pattern");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("expected");

    // Letter case is ignored.
    QTest::newRow("contains, other case") << JetPattern::contains("LIFT") << "Fork lift" << true;
    QTest::newRow("contains, absent") << JetPattern::contains("lift") << "Ladder" << false;
    QTest::newRow("starts with") << JetPattern::startsWith("sm") << "Smith" << true;
    QTest::newRow("starts with, inside only") << JetPattern::startsWith("mit") << "Smith" << false;
    // Case is ignored beyond ASCII as well: "élan" finds "ÉLAN".
    QTest::newRow("accented, other case") << JetPattern::contains("élan") << "Avec ÉLAN" << true;

    // What a user typed is matched as itself.
    QTest::newRow("percent literal") << JetPattern::contains("50%") << "50% solution" << true;
    // '%' is SQL's own wildcard for any run, but contains() keeps it literal, so "50%" does not
    // find "50 percent".
    QTest::newRow("percent is no wildcard") << JetPattern::contains("50%") << "50 percent" << false;
    // '_' is SQL's wildcard for one character; here it must match only an underscore.
    QTest::newRow("underscore is no wildcard") << JetPattern::contains("a_b") << "axb" << false;
    QTest::newRow("underscore literal") << JetPattern::contains("a_b") << "a_b" << true;
    // '*', '?' and '#' are wildcards only in parse()'s notation (see the rows below); contains()
    // takes them as typed.
    QTest::newRow("star is no wildcard") << JetPattern::contains("*") << "abc" << false;
    QTest::newRow("star literal") << JetPattern::contains("*") << "a*c" << true;
    QTest::newRow("question mark literal") << JetPattern::contains("?") << "x" << false;
    QTest::newRow("hash is no digit") << JetPattern::contains("#") << "5" << false;
    QTest::newRow("hash literal") << JetPattern::contains("#1") << "Item #1" << true;
    // A bracket would open a character list in parse()'s notation. Through contains() it is plain
    // text, so "[x]" does not match a lone "x".
    QTest::newRow("bracket literal") << JetPattern::contains("[x]") << "a [x] b" << true;
    QTest::newRow("bracket is no list") << JetPattern::contains("[x]") << "x" << false;
    QTest::newRow("apostrophe") << JetPattern::contains("o'brien") << "Mr P O'Brien" << true;
    QTest::newRow("double quote") << JetPattern::contains("\"") << "6\" pipe" << true;
    // A backslash is no escape character either: if it were, "a\b" would also find "ab".
    QTest::newRow("backslash literal") << JetPattern::contains("a\\b") << "a\\b" << true;
    QTest::newRow("backslash is no escape") << JetPattern::contains("a\\b") << "ab" << false;

    // The program's own patterns.
    QTest::newRow("digit") << JetPattern::parse("R00#") << "R007" << true;
    QTest::newRow("digit, letter") << JetPattern::parse("R00#") << "R00A" << false;
    // '?' counts characters, not bytes, so the one character "é" matches.
    QTest::newRow("one char, multibyte") << JetPattern::parse("?") << "é" << true;
    QTest::newRow("one char, two") << JetPattern::parse("?") << "ab" << false;
    // Ranges ignore case as well: "Bob" starts with B, which lies in [a-c].
    QTest::newRow("range, other case") << JetPattern::parse("[a-c]*") << "Bob" << true;
    QTest::newRow("range, outside") << JetPattern::parse("[a-c]*") << "dave" << false;
    // "[!a]" excludes a, and since case is ignored it also shuts out "Alice".
    QTest::newRow("negated list") << JetPattern::parse("[!a]*") << "bob" << true;
    QTest::newRow("negated list, excluded") << JetPattern::parse("[!a]*") << "Alice" << false;
    // The pattern must cover the whole value. "F*t" reaches the final 't' of "Fork lift", but
    // "F*k" stops short of the end.
    QTest::newRow("star between") << JetPattern::parse("F*t") << "Fork lift" << true;
    QTest::newRow("star needs the end") << JetPattern::parse("F*k") << "Fork lift" << false;
    // A '[' with no closing ']' is taken literally, and case is still ignored.
    QTest::newRow("unclosed bracket is literal") << JetPattern::parse("a[b") << "A[B" << true;
    // The default pattern matches only empty text.
    QTest::newRow("empty pattern, empty value") << JetPattern() << "" << true;
    QTest::newRow("empty pattern, text") << JetPattern() << "x" << false;
}

void LikePatternsTest::matching()
{
    QFETCH(JetPattern, pattern);
    QFETCH(QString, value);
    QFETCH(bool, expected);

    // The pattern's own matching comes first; SQL must then agree with it.
    QCOMPARE(pattern.matches(value), expected);

    // The same pattern through SQL on a stored value.
    test::ScratchDatabase scratch(DbFile::Risk);
    Recordset rs(*scratch.db);
    QVERIFY(rs.openForAdding("Detail"));
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("Risk_Description", value));
    QVERIFY(rs.update());
    // The condition translation of the pattern.
    const auto found = scratch.db->count("Detail", Criteria::like("Risk_Description", pattern));
    QVERIFY2(found.has_value(), qPrintable(scratch.db->lastError()));
    QCOMPARE(*found, expected ? 1 : 0);
    // The aggregate translation is checked here. anyRun() is added as a second pattern that must
    // count the row whatever it holds, so each pattern is shown to keep its own total.
    const auto tallied = countInOnePass(*scratch.db, "Detail", "Risk_Description", {pattern, JetPattern::anyRun()});
    QVERIFY2(tallied.has_value(), qPrintable(scratch.db->lastError()));
    QCOMPARE(*tallied, (QList<qint64>{expected ? 1 : 0, 1}));
}

void LikePatternsTest::literalTextSurvivesTheNotation_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("specials") << "*?#[]!-";
    QTest::newRow("bracketed") << "[a-z]";
    QTest::newRow("negation look-alike") << "[!x]";
    QTest::newRow("quotes") << "it's \"so\"";
}

// A literal written out in the engine's notation reads back as the same literal.
void LikePatternsTest::literalTextSurvivesTheNotation()
{
    QFETCH(QString, text);
    const JetPattern literal = JetPattern::literal(text);
    // toJetText() must escape every special character, so that parse() gives back an equal
    // pattern.
    QCOMPARE(JetPattern::parse(literal.toJetText()), literal);
    // The text read back must still match the original literal text.
    QVERIFY(JetPattern::parse(literal.toJetText()).matches(text));
}

void LikePatternsTest::nullMatchesAsEmptyText()
{
    test::ScratchDatabase scratch(DbFile::Risk);
    Recordset rs(*scratch.db);
    QVERIFY(rs.openForAdding("Detail"));
    QVERIFY(rs.addNew());
    QVERIFY(rs.update()); // every text field null: an empty box to the user
    // The null Report is taken as empty text, which "*" accepts.
    QCOMPARE(*scratch.db->count("Detail", Criteria::like("Report", JetPattern::anyRun())), 1);
    // "#*" needs a leading digit, and empty text has none, so the count is 0.
    QCOMPARE(*scratch.db->count("Detail", Criteria::like("Report", JetPattern::parse("#*"))), 0);
}

void LikePatternsTest::countsInOnePassAgreeWithConditions_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("distinct"); // values cycle through this many texts
    QTest::addColumn<int>("patterns");
    // With no rows the aggregate must still give six counts, each zero.
    QTest::newRow("no rows") << 0 << 1 << 6;
    QTest::newRow("few values, many rows") << 3000 << 7 << 6;
    // Past the memo, values met for the first time are matched row by row,
    // and values remembered before still count.
    // (Three values in five are texts of their own; null and empty repeat.)
    QTest::newRow("more values than remembered")
        << 2 * SqliteDialect::likeCountsMemoLimit + 3000 << 2 * SqliteDialect::likeCountsMemoLimit << 6;
    // likeCountsMaxPatterns + 2 patterns are more than one aggregate takes, yet countInOnePass
    // still reads them back as a single scalar.
    QTest::newRow("more patterns than one aggregate takes") << 500 << 50 << SqliteDialect::likeCountsMaxPatterns + 2;
}

// Counting several patterns in one pass gives, pattern by pattern, what
// counting with the pattern's condition gives, nulls and empty texts included.
void LikePatternsTest::countsInOnePassAgreeWithConditions()
{
    QFETCH(int, rows);
    QFETCH(int, distinct);
    QFETCH(int, patterns);

    test::ScratchDatabase scratch(DbFile::Risk);
    Database &db = *scratch.db;
    // All the inserts commit together at the commit below.
    QVERIFY(db.beginTransaction());
    for (int i = 0; i < rows; ++i) {
        // v cycles through `distinct` values, and v % 5 picks the kind: 0 null, 1 lift, 2
        // apostrophe/accent/hash, 3 empty, 4 percent/bracket. With distinct 7, v = 0..6 gives
        // null, lift, o'brien, empty, 50%, null, lift. Adding v keeps the non-empty texts
        // distinct.
        const int v = i % distinct;
        QVariant value;
        if (v % 5 == 1)
            value = QStringLiteral("Fork LIFT %1").arg(v);
        else if (v % 5 == 2)
            value = QStringLiteral("o'brien's ÉLAN #%1").arg(v);
        else if (v % 5 == 3)
            value = QString(QLatin1String(""));
        else if (v % 5 == 4)
            value = QStringLiteral("50% [x] %1").arg(v);
        // else null
        QVERIFY2(db.exec(QStringLiteral("INSERT INTO Detail (Risk_Description) VALUES (?)"), {value}),
                 qPrintable(db.lastError()));
    }
    QVERIFY(db.commit());

    // Ten patterns cover literal specials, contains("") against literal(""), and parsed wildcards.
    const QList<JetPattern> kinds = {JetPattern::contains("lift"), JetPattern::contains("'"),
                                     JetPattern::contains("élan"), JetPattern::contains("50%"),
                                     JetPattern::contains(""),     JetPattern::literal(""),
                                     JetPattern::parse("*#"),      JetPattern::parse("[a-f]*"),
                                     JetPattern::contains("[x]"),  JetPattern::parse("*1?")};
    QList<JetPattern> wanted;
    QList<qint64> expected;
    // Pattern i is kinds[i % 10], so 12 patterns repeat the first two. Each expected count comes
    // from the condition on its own.
    for (int i = 0; i < patterns; ++i) {
        wanted << kinds.at(i % kinds.size());
        const auto count = db.count("Detail", Criteria::like("Risk_Description", wanted.constLast()));
        QVERIFY2(count.has_value(), qPrintable(db.lastError()));
        expected << *count;
    }
    const auto tallied = countInOnePass(db, "Detail", "Risk_Description", wanted);
    QVERIFY2(tallied.has_value(), qPrintable(db.lastError()));
    QCOMPARE(*tallied, expected);
    // The first pattern ("lift") must count some rows but not all of them, or agreement would
    // prove little.
    if (rows > 0)
        QVERIFY(expected.at(0) > 0 && expected.at(0) < rows); // the fixture is no degenerate one
}

ALDMERE_TEST_CLASS_BOTH_ENGINES(LikePatternsTest);

#include "tst_likepatterns.moc"
