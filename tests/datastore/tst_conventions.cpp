// Reference codes, person references, date pairs and derived Human names.

#include "conventions.h"
#include "testclasses.h"

#include <QLocale>
#include <QTest>

using namespace aldmere;

// Table-driven checks of reference codes, person references, display/sortable date pairs and the
// three name strings derived for a Human.
class ConventionsTest : public QObject
{
    Q_OBJECT

private slots:
    void referenceCodes_data();
    void referenceCodes();
    void datePairs_data();
    void datePairs();
    void datePairsIgnoreTheMachineLanguage();
    void humanNames_data();
    void humanNames();
};

void ConventionsTest::referenceCodes_data()
{
    QTest::addColumn<bool>("person");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("expected");
    // Reference codes are the letter followed by the number zero-padded to twelve digits, so 7
    // becomes "R" + "000000000007".
    QTest::newRow("Risk 7") << false << QChar('R') << qint64(7) << "R000000000007";
    QTest::newRow("Human 41") << false << QChar('H') << qint64(41) << "H000000000041";
    QTest::newRow("twelve digits") << false << QChar('E') << qint64(123456789012) << "E123456789012";
    // A number needing thirteen digits no longer fits, and the text "Limit Reached" comes back in
    // place of a code.
    QTest::newRow("thirteen digits") << false << QChar('C') << qint64(1234567890123) << "Limit Reached";
    // Person references pad to eight digits instead: 7 gives "J" + "00000007".
    QTest::newRow("injured person 7") << true << QChar('J') << qint64(7) << "J00000007";
    QTest::newRow("witness 345") << true << QChar('W') << qint64(345) << "W00000345";
}

void ConventionsTest::referenceCodes()
{
    QFETCH(bool, person);
    QFETCH(QChar, letter);
    QFETCH(qint64, id);
    QFETCH(QString, expected);
    QCOMPARE(person ? personReference(letter, id) : referenceCode(letter, id), expected);
}

void ConventionsTest::datePairs_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("sortable");
    QTest::newRow("5 January 1997") << QDate(1997, 1, 5) << "05,Jan,1997" << "1997,01,05";
    QTest::newRow("31 December 2001") << QDate(2001, 12, 31) << "31,Dec,2001" << "2001,12,31";
    QTest::newRow("29 February 2000") << QDate(2000, 2, 29) << "29,Feb,2000" << "2000,02,29";
    // An invalid date gives empty text in both forms, and parsing that empty display must give the
    // invalid date back.
    QTest::newRow("no date") << QDate() << "" << "";
}

void ConventionsTest::datePairs()
{
    QFETCH(QDate, date);
    QFETCH(QString, display);
    QFETCH(QString, sortable);
    const DatePair pair = DatePair::fromDate(date);
    QCOMPARE(pair.display, display);
    QCOMPARE(pair.sortable, sortable);
    // Each row's display text must parse back to the exact date it came from.
    QCOMPARE(DatePair::parseDisplay(display), date);
}

void ConventionsTest::datePairsIgnoreTheMachineLanguage()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString march = DatePair::fromDate(QDate(2024, 3, 1)).display;
    const QString may = DatePair::fromDate(QDate(2024, 5, 1)).display;
    // The default locale is restored before comparing, because a failing QCOMPARE returns at once
    // and would leave German in force for the tests that follow.
    QLocale::setDefault(before);
    // Month abbreviations stay in English whatever the default locale is.
    QCOMPARE(march, "01,Mar,2024");
    QCOMPARE(may, "01,May,2024");
}

void ConventionsTest::humanNames_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("sortKey");
    QTest::addColumn<QString>("initSurname");
    QTest::addColumn<QString>("initSurnameNumber");
    // Parts are joined with single spaces and never trimmed, so empty or padded parts keep their
    // spaces: the sort key is last, first, title; the short form is title, first character of the
    // first name, surname; the number follows after one more space.
    QTest::newRow("full") << "Mr" << "John" << "Smith" << "Smith John Mr" << "Mr J Smith" << "Mr J Smith H000000000003";
    QTest::newRow("no title") << "" << "John" << "Smith" << "Smith John " << " J Smith" << " J Smith H000000000003";
    QTest::newRow("no first name") << "Mrs" << "" << "Jones" << "Jones  Mrs" << "Mrs  Jones" << "Mrs  Jones H000000000003";
    // The initial of " ann" is its leading space, so "Dr" + " " + " " + " " + "Lee " gives "Dr
    // Lee ".
    QTest::newRow("untrimmed") << "Dr" << " ann" << "Lee " << "Lee   ann Dr" << "Dr   Lee " << "Dr   Lee  H000000000003";
}

void ConventionsTest::humanNames()
{
    QFETCH(QString, title);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const HumanNames n = deriveHumanNames(title, first, last, "H000000000003");
    // QTEST reads the expected value from the named column of the current row, which is why the
    // last three columns are never fetched.
    QTEST(n.surnameFirstnameTitle, "sortKey");
    QTEST(n.titleInitSurname, "initSurname");
    QTEST(n.titleInitSurnameNumber, "initSurnameNumber");
}

ALDMERE_TEST_CLASS(ConventionsTest);

#include "tst_conventions.moc"
