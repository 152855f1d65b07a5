// Like patterns: what matches, and that the SQL the dialect writes agrees with
// the pattern's own matching, whichever of its two translations it takes.

#include "criteria.h"
#include "jetpattern.h"
#include "recordset.h"
#include "testdata.h"

#include <QTest>

using namespace aldmere;

Q_DECLARE_METATYPE(aldmere::JetPattern)

class LikePatternsTest : public QObject
{
    Q_OBJECT

private slots:
    void matching_data();
    void matching();
    void literalTextSurvivesTheNotation_data();
    void literalTextSurvivesTheNotation();
    void nullMatchesAsEmptyText();
};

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
    QTest::newRow("accented, other case") << JetPattern::contains("élan") << "Avec ÉLAN" << true;

    // What a user typed is matched as itself.
    QTest::newRow("percent literal") << JetPattern::contains("50%") << "50% solution" << true;
    QTest::newRow("percent is no wildcard") << JetPattern::contains("50%") << "50 percent" << false;
    QTest::newRow("underscore is no wildcard") << JetPattern::contains("a_b") << "axb" << false;
    QTest::newRow("underscore literal") << JetPattern::contains("a_b") << "a_b" << true;
    QTest::newRow("star is no wildcard") << JetPattern::contains("*") << "abc" << false;
    QTest::newRow("star literal") << JetPattern::contains("*") << "a*c" << true;
    QTest::newRow("question mark literal") << JetPattern::contains("?") << "x" << false;
    QTest::newRow("hash is no digit") << JetPattern::contains("#") << "5" << false;
    QTest::newRow("hash literal") << JetPattern::contains("#1") << "Item #1" << true;
    QTest::newRow("bracket literal") << JetPattern::contains("[x]") << "a [x] b" << true;
    QTest::newRow("bracket is no list") << JetPattern::contains("[x]") << "x" << false;
    QTest::newRow("apostrophe") << JetPattern::contains("o'brien") << "Mr P O'Brien" << true;
    QTest::newRow("double quote") << JetPattern::contains("\"") << "6\" pipe" << true;
    QTest::newRow("backslash literal") << JetPattern::contains("a\\b") << "a\\b" << true;
    QTest::newRow("backslash is no escape") << JetPattern::contains("a\\b") << "ab" << false;

    // The program's own patterns.
    QTest::newRow("digit") << JetPattern::parse("R00#") << "R007" << true;
    QTest::newRow("digit, letter") << JetPattern::parse("R00#") << "R00A" << false;
    QTest::newRow("one char, multibyte") << JetPattern::parse("?") << "é" << true;
    QTest::newRow("one char, two") << JetPattern::parse("?") << "ab" << false;
    QTest::newRow("range, other case") << JetPattern::parse("[a-c]*") << "Bob" << true;
    QTest::newRow("range, outside") << JetPattern::parse("[a-c]*") << "dave" << false;
    QTest::newRow("negated list") << JetPattern::parse("[!a]*") << "bob" << true;
    QTest::newRow("negated list, excluded") << JetPattern::parse("[!a]*") << "Alice" << false;
    QTest::newRow("star between") << JetPattern::parse("F*t") << "Fork lift" << true;
    QTest::newRow("star needs the end") << JetPattern::parse("F*k") << "Fork lift" << false;
    QTest::newRow("unclosed bracket is literal") << JetPattern::parse("a[b") << "A[B" << true;
    QTest::newRow("empty pattern, empty value") << JetPattern() << "" << true;
    QTest::newRow("empty pattern, text") << JetPattern() << "x" << false;
}

void LikePatternsTest::matching()
{
    QFETCH(JetPattern, pattern);
    QFETCH(QString, value);
    QFETCH(bool, expected);

    QCOMPARE(pattern.matches(value), expected);

    // The same pattern through SQL on a stored value.
    test::ScratchDatabase scratch(DbFile::Risk);
    Recordset rs(*scratch.db);
    QVERIFY(rs.openForAdding("Detail"));
    QVERIFY(rs.addNew());
    QVERIFY(rs.setValue("Risk_Description", value));
    QVERIFY(rs.update());
    const auto found = scratch.db->count("Detail", Criteria::like("Risk_Description", pattern));
    QVERIFY2(found.has_value(), qPrintable(scratch.db->lastError()));
    QCOMPARE(*found, expected ? 1 : 0);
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
    QCOMPARE(JetPattern::parse(literal.toJetText()), literal);
    QVERIFY(JetPattern::parse(literal.toJetText()).matches(text));
}

void LikePatternsTest::nullMatchesAsEmptyText()
{
    test::ScratchDatabase scratch(DbFile::Risk);
    Recordset rs(*scratch.db);
    QVERIFY(rs.openForAdding("Detail"));
    QVERIFY(rs.addNew());
    QVERIFY(rs.update()); // every text field null: an empty box to the user
    QCOMPARE(*scratch.db->count("Detail", Criteria::like("Report", JetPattern::anyRun())), 1);
    QCOMPARE(*scratch.db->count("Detail", Criteria::like("Report", JetPattern::parse("#*"))), 0);
}

QObject *newLikePatternsTest() { return new LikePatternsTest; }

#include "tst_likepatterns.moc"
