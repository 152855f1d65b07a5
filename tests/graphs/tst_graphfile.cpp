/*
 * Tests GraphFile's write and parse of a graph definition: the exact bytes written, values with
 * quotes, commas, line breaks and accents reading back unchanged, files from the older program and
 * hand-written files being read, and bytes that are refused with a message. Each test builds a
 * GraphDefinition from test::accidentGraph or GraphDefinition::blank, then writes it or builds
 * bytes by hand, and checks what parse returns. A refused file comes back with no definition and a
 * non-empty error. newGraphFileTest hands a new test object to its caller.
 */
#include "graphfile.h"
#include "graphsfixture.h"

#include <QTest>

using namespace aldmere;

class GraphFileTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheLayoutByteForByte()
    {
        GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("trip")});
        d.lines[0].legend = QStringLiteral("Falls");
        d.lines[1].legend = QStringLiteral("Trips");
        // The layout: the title, then the horizontal and vertical legend titles, then one line per
        // data line with five quoted items (field, operator, match text, legend and an empty
        // fifth), each line ended by CR LF.
        QByteArray expected = "\"Accidents by type\"\r\n"
                              "\"Type\",\"Number\"\r\n"
                              "\"Type_Of_Accident\",\"Like\",\"fall\",\"Falls\",\"\"\r\n"
                              "\"Type_Of_Accident\",\"Like\",\"trip\",\"Trips\",\"\"\r\n";
        // The ten unset data lines after the two filled ones make twelve data lines in all.
        for (int i = 0; i < 10; ++i)
            expected += "\"Event_Reference\",\"Like\",\"\",\"\",\"\"\r\n";
        // The last line holds the settings code, then the section name.
        expected += "\"BFJSU37H\",\"Event\"\r\n";
        QCOMPARE(GraphFile::write(d), expected);
        // The same bytes must parse back to a definition equal to d, so write and parse undo each
        // other.
        QCOMPARE(GraphFile::parse(expected).definition, std::optional<GraphDefinition>(d));
    }

    void valuesReadBackIntact_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("double quotes") << QStringLiteral("say \"fall\" and \"\"trip\"\"");
        QTest::newRow("comma") << QStringLiteral("fall, trip");
        // CR LF, a lone LF and a lone CR inside a quoted item must all come back unchanged, not be
        // taken as line ends or made alike.
        QTest::newRow("line breaks") << QStringLiteral("Count(ID)\r\nFROM x\nWHERE\r");
        QTest::newRow("quote at the ends") << QStringLiteral("\"x\"");
        QTest::newRow("accented") << QStringLiteral("Chute d'échelle");
    }
    void valuesReadBackIntact()
    {
        QFETCH(QString, value);
        GraphDefinition d = GraphDefinition::blank(Section::Risk);
        d.title = value;
        d.verticalTitle = value;
        // Values also go into a middle data line and the last one, not only the first.
        d.lines[3].matchText = value;
        d.lines[11].sql = value;
        d.settingsCode = QStringLiteral("AGKTV14P");
        const auto read = GraphFile::parse(GraphFile::write(d));
        QVERIFY2(read.definition, qPrintable(read.error));
        QCOMPARE(*read.definition, d);
    }

    // Files of the older program: bare items and the Windows code page, whose
    // 0x80 to 0x9F are the euro, curly quotes and dashes rather than controls.
    void readsOlderFiles()
    {
        QByteArray bytes = "\"Chute\xe9 \x80\x91\x92\x93\x94\x96\x97\x85\"\r\n\"Type\",Number\r\n";
        for (int i = 0; i < 12; ++i)
            bytes += "\"Employee_Number\",\"Like\",\"\",\"\",\"\"\r\n";
        bytes += "\"BFJSU37H\",\"Human\"\r\n";
        const auto read = GraphFile::parse(bytes);
        QVERIFY2(read.definition, qPrintable(read.error));
        // Each byte from 0x80 up reads as its Windows code page character, in order: é, €, the
        // curly quotes, the en and em dashes and the ellipsis.
        QCOMPARE(read.definition->title, QStringLiteral("Chute\u00e9 \u20ac\u2018\u2019\u201c\u201d\u2013\u2014\u2026"));
        QCOMPARE(read.definition->verticalTitle, QStringLiteral("Number"));
        QCOMPARE(read.definition->section, Section::Human);
    }

    // Written by hand without quotes: an empty item at the end of a line is
    // still an item, and the values stay in their places.
    void keepsEmptyItemsAtLineEnds()
    {
        // "Month," has two items, so the vertical legend title reads as empty rather than being
        // missing.
        QByteArray bytes = "Falls by month\r\nMonth,\r\n";
        bytes += "Type_Of_Accident,Like,fall,Falls,\r\n";
        bytes += "Type_Of_Accident,Like,,,\r\n";
        for (int i = 2; i < 12; ++i)
            bytes += "Event_Reference,=,x,,\n";
        bytes += "BFJSU37H,Event";
        const auto read = GraphFile::parse(bytes);
        QVERIFY2(read.definition, qPrintable(read.error));
        const GraphDefinition &d = *read.definition;
        QCOMPARE(d.horizontalTitle, QStringLiteral("Month"));
        QCOMPARE(d.verticalTitle, QString());
        QCOMPARE(d.lines[0].legend, QStringLiteral("Falls"));
        QCOMPARE(d.lines[1].field, QStringLiteral("Type_Of_Accident"));
        QCOMPARE(d.lines[1].matchText, QString());
        QCOMPARE(d.lines[11].field, QStringLiteral("Event_Reference"));
        QCOMPARE(d.lines[11].op, QStringLiteral("="));
        QCOMPARE(d.settingsCode, QStringLiteral("BFJSU37H"));
        QCOMPARE(d.section, Section::Event);
    }

    // A value longer than its box is refused, naming its line, rather than
    // cut (and counted as something else) or laid out at any length.
    void refusesValuesLongerThanTheirBoxes_data()
    {
        QTest::addColumn<int>("item"); // 0 title, 1 vertical legend title, 2 match text of line 3, 3 legend of line 12
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("named");
        QTest::newRow("title of 51") << 0 << 51 << "line 1 the title";
        // Very long values check that the error stays under 200 characters instead of quoting the
        // value.
        QTest::newRow("title of 30,000") << 0 << 30000 << "line 1 the title";
        QTest::newRow("title of 100,000") << 0 << 100000 << "line 1 the title";
        QTest::newRow("legend title of 31") << 1 << 31 << "line 2 the vertical legend title";
        QTest::newRow("match text of 31") << 2 << 31 << "line 5 the match text of data line 3";
        QTest::newRow("legend of 26") << 3 << 26 << "line 14 the data legend of data line 12";
    }
    void refusesValuesLongerThanTheirBoxes()
    {
        QFETCH(int, item);
        QFETCH(int, length);
        QFETCH(QString, named);
        GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("trip")});
        // The item column indexes both arrays, so values and limits must stay in the same order.
        QString *values[] = {&d.title, &d.verticalTitle, &d.lines[2].matchText, &d.lines[11].legend};
        const int limits[] = {GraphDefinition::titleLength, GraphDefinition::legendTitleLength,
                              GraphDefinition::matchTextLength, GraphDefinition::legendLength};
        // A full box reads back as it is.
        *values[item] = QString(limits[item], QLatin1Char('x'));
        QVERIFY(GraphFile::parse(GraphFile::write(d)).definition);
        *values[item] = QString(length, QLatin1Char('x'));
        const auto read = GraphFile::parse(GraphFile::write(d));
        QVERIFY(!read.definition);
        QVERIFY2(read.error.contains(named), qPrintable(read.error));
        QVERIFY2(read.error.contains(QString::number(length)), qPrintable(read.error));
        QVERIFY(read.error.size() < 200);
    }

    void refusesWhatIsNotAGraphFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row breaks one thing in a good file written from a blank COSHH graph.
        const QByteArray good = GraphFile::write(GraphDefinition::blank(Section::COSHH));
        QTest::newRow("empty") << QByteArray();
        // The cut drops the section item, leaving the last line with the settings code alone.
        QTest::newRow("one item short") << good.left(good.lastIndexOf(",\"COSHH\""));
        // Dropping the last four bytes (H, the closing quote, CR, LF) leaves "COSH with its quote
        // open.
        QTest::newRow("quote not closed") << good.left(good.size() - 4);
        QTest::newRow("text after a quote") << QByteArray(good).replace("\"Like\",", "\"Like\"x,");
        QTest::newRow("unknown section") << QByteArray(good).replace("\"COSHH\"", "\"Payroll\"");
        // A section name only matches in its own case.
        QTest::newRow("section in lower case") << QByteArray(good).replace("\"COSHH\"", "\"coshh\"");
        QTest::newRow("short settings code") << QByteArray(good).replace("\"BFJSU37H\"", "\"BFJSU37\"");
        QTest::newRow("unknown setting") << QByteArray(good).replace("\"BFJSU37H\"", "\"ZFJSU37H\"");
        // The length 5 is given because the bytes hold NULs, which would end a plain C string.
        QTest::newRow("binary") << QByteArray("\x00\xff\x10\"\x00", 5);
        // A file one byte over maxFileSize is refused even though it holds only commas.
        QTest::newRow("too large") << QByteArray(GraphFile::maxFileSize + 1, ',');
    }
    void refusesWhatIsNotAGraphFile()
    {
        QFETCH(QByteArray, bytes);
        const auto read = GraphFile::parse(bytes);
        QVERIFY(!read.definition);
        QVERIFY(!read.error.isEmpty());
    }
};

// The caller owns the returned object.
QObject *newGraphFileTest()
{
    return new GraphFileTest;
}

#include "tst_graphfile.moc"
