#include "graphfile.h"
#include "graphsfixture.h"
#include "testclasses.h"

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
        QByteArray expected = "\"Accidents by type\"\r\n"
                              "\"Type\",\"Number\"\r\n"
                              "\"Type_Of_Accident\",\"Like\",\"fall\",\"Falls\",\"\"\r\n"
                              "\"Type_Of_Accident\",\"Like\",\"trip\",\"Trips\",\"\"\r\n";
        for (int i = 0; i < 10; ++i)
            expected += "\"Event_Reference\",\"Like\",\"\",\"\",\"\"\r\n";
        expected += "\"BFJSU37H\",\"Event\"\r\n";
        QCOMPARE(GraphFile::write(d), expected);
        QCOMPARE(GraphFile::parse(expected).definition, std::optional<GraphDefinition>(d));
    }

    void valuesReadBackIntact_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("double quotes") << QStringLiteral("say \"fall\" and \"\"trip\"\"");
        QTest::newRow("comma") << QStringLiteral("fall, trip");
        QTest::newRow("line breaks") << QStringLiteral("SELECT Count(ID)\r\nFROM Injured\nWHERE ID > 0\r");
        QTest::newRow("quote at the ends") << QStringLiteral("\"x\"");
        QTest::newRow("accented") << QStringLiteral("Chute d'échelle");
    }
    void valuesReadBackIntact()
    {
        QFETCH(QString, value);
        GraphDefinition d = GraphDefinition::blank(Section::Risk);
        d.title = value;
        d.verticalTitle = value;
        d.lines[3].matchText = value;
        d.lines[11].sql = value;
        d.settingsCode = QStringLiteral("AGKTV14P");
        const auto read = GraphFile::parse(GraphFile::write(d));
        QVERIFY2(read.definition, qPrintable(read.error));
        QCOMPARE(*read.definition, d);
    }

    // Files of the older program: bare items and the Windows code page.
    void readsOlderFiles()
    {
        QByteArray bytes = "\"Chute\xe9\"\r\n\"Type\",Number\r\n";
        for (int i = 0; i < 12; ++i)
            bytes += "\"Employee_Number\",\"Like\",\"\",\"\",\"\"\r\n";
        bytes += "\"BFJSU37H\",\"Human\"\r\n";
        const auto read = GraphFile::parse(bytes);
        QVERIFY2(read.definition, qPrintable(read.error));
        QCOMPARE(read.definition->title, QStringLiteral("Chute\u00e9"));
        QCOMPARE(read.definition->verticalTitle, QStringLiteral("Number"));
        QCOMPARE(read.definition->section, Section::Human);
    }

    void refusesWhatIsNotAGraphFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = GraphFile::write(GraphDefinition::blank(Section::COSHH));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one item short") << good.left(good.lastIndexOf(",\"COSHH\""));
        QTest::newRow("quote not closed") << good.left(good.size() - 4);
        QTest::newRow("text after a quote") << QByteArray(good).replace("\"Like\",", "\"Like\"x,");
        QTest::newRow("unknown section") << QByteArray(good).replace("\"COSHH\"", "\"Payroll\"");
        QTest::newRow("section in lower case") << QByteArray(good).replace("\"COSHH\"", "\"coshh\"");
        QTest::newRow("short settings code") << QByteArray(good).replace("\"BFJSU37H\"", "\"BFJSU37\"");
        QTest::newRow("unknown setting") << QByteArray(good).replace("\"BFJSU37H\"", "\"ZFJSU37H\"");
        QTest::newRow("binary") << QByteArray("\x00\xff\x10\"\x00", 5);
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

ALDMERE_TEST_CLASS(GraphFileTest);

#include "tst_graphfile.moc"
