/*
 * Tests GraphCounter, which turns each data line of a graph definition into a count over the data
 * files or the server. It covers the query a line builds, how Like texts, comparisons and SQL
 * lines are counted, and that the quicker ways of counting agree with each line's own query. Those
 * quicker ways are one pass per table, the search index and counting by value. Most tests create
 * data through GraphData, add rows, then compare GraphCounter::count with db->count on the table
 * and criteria from buildQuery. Failures are checked through result.stage, which names a 1-based
 * data line or the database being opened, and through result.detail.
 */
#include "graphcounter.h"
#include "graphfields.h"
#include "graphsfixture.h"
#include "schema.h"
#include "testclasses.h"

#include <QTest>

using namespace aldmere;

class GraphCounterTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { ALDMERE_SKIP_WITHOUT_SERVER(); }

    // Each row shows the text buildQuery makes. A Like text is wrapped in stars and quoted, and
    // Event_Grid_02_Number is counted as Event_Actual_Number in Details. A comparison text is
    // quoted even when it looks like a number, as '3' shows.
    void buildsTheQueriesOfTheExamples_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::newRow("like") << "Type_Of_Accident"
                              << "Like"
                              << "fall"
                              << "SELECT Count(Type_Of_Accident) FROM Injured WHERE Type_Of_Accident Like '*fall*'";
        QTest::newRow("rating alias")
            << "Event_Grid_02_Number"
            << ">"
            << "3"
            << "SELECT Count(Event_Actual_Number) FROM Details WHERE Event_Actual_Number > '3'";
        QTest::newRow("offered instead")
            << "Originators_Name"
            << "="
            << "Kim"
            << "SELECT Count(Originators_Name) FROM Details WHERE Originators_Name = 'Kim'";
    }
    void buildsTheQueriesOfTheExamples()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, text);
        QFETCH(QString, query);
        DataLine line;
        line.field = field;
        line.op = op;
        line.matchText = text;
        // buildQuery is static and reads no data. The result it returns also carries the table,
        // criteria and resolved field, which later tests use.
        const auto built = GraphCounter::buildQuery(Section::Event, line);
        QVERIFY(built);
        QCOMPARE(built->text, query);
    }

    // Every offered name, once translated, is a field of the table it is offered under.
    void offeredFieldsExist_data()
    {
        QTest::addColumn<int>("section");
        // One row per section, named after it, so that each section's offered fields fail
        // separately.
        for (const SectionInfo &s : allSections())
            QTest::newRow(qPrintable(s.name)) << static_cast<int>(s.section);
    }
    void offeredFieldsExist()
    {
        QFETCH(int, section);
        const auto s = static_cast<Section>(section);
        const QList<OfferedField> fields = graphFields(s);
        for (const OfferedField &f : fields) {
            DataLine line;
            line.field = f.name;
            line.matchText = QStringLiteral("x");
            // Any offered field that buildQuery cannot resolve fails with its table.name in the
            // message.
            QVERIFY2(GraphCounter::buildQuery(s, line), qPrintable(f.table + QLatin1Char('.') + f.name));
        }
        const QStringList names = graphFieldNames(s);
        QVERIFY(names.contains(sectionInfo(s).referenceField));
        // Event_Input_Date_ is never offered, and Originators_Name is offered only under Event.
        // The Risk name must keep the trailing blank it is stored with.
        QCOMPARE(names.contains(QStringLiteral("Event_Input_Date_")), false);
        QCOMPARE(names.contains(QStringLiteral("Originators_Name")), s == Section::Event);
        QCOMPARE(names.contains(QStringLiteral("Existing_Controls_Basic ")), s == Section::Risk);
    }

    // Worked rows: seven texts with the sixth empty give five points, as the seventh line past the
    // gap is not counted. Two empty texts still give two points. An SQL statement on the third
    // line adds a third point to two texts.
    void pointCount_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("sqlLine"); // 0-based, -1 for none
        QTest::addColumn<int>("points");
        QTest::newRow("two lines") << QStringList{"a", "b"} << -1 << 2;
        QTest::newRow("gap after five") << QStringList{"a", "b", "c", "d", "e", "", "g"} << -1 << 5;
        QTest::newRow("first two empty still count") << QStringList{"", ""} << -1 << 2;
        QTest::newRow("SQL line three") << QStringList{"a", "b"} << 2 << 3;
        QTest::newRow("all twelve") << QStringList(12, QStringLiteral("x")) << -1 << 12;
    }
    void pointCount()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, sqlLine);
        QFETCH(int, points);
        GraphDefinition d = test::accidentGraph(texts);
        if (sqlLine >= 0)
            d.lines[sqlLine].field = DataLine::sqlStatementField();
        QCOMPARE(d.pointCount(), points);
    }

    // Against the rows added: FALL counts Fall from ladder, fall and O'Brien's fall, which is 3
    // with letter case ignored. The lone quote finds only O'Brien's fall. 50% finds 50% burn but
    // not 5 burns, because % is a plain character here. The text shaped like an added condition
    // counts 0, because it is matched as text.
    void countsMatchTextsAsTyped()
    {
        test::GraphData data;
        // The null QString goes in as an SQL NULL, not an empty text.
        data.addInjured({QStringLiteral("Fall from ladder"), QStringLiteral("fall"), QStringLiteral("trip"),
                         QStringLiteral("O'Brien's fall"), QStringLiteral("50% burn"), QStringLiteral("5 burns"),
                         QString()});
        GraphDefinition d = test::accidentGraph(
            {QStringLiteral("FALL"), QStringLiteral("'"), QStringLiteral("50%"), QStringLiteral("' OR 1=1 --")});
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(result.counts, (QList<qint64>{3, 1, 1, 0}));
    }

    // The lines of one table are counted in one pass (the Like lines of a
    // field together); each count must be what the line's own query gives.
    void onePassAgreesWithEachLineAlone()
    {
        test::GraphData data;
        auto db = data.open(DbFile::Event);
        // The rows mix letter case, accents, quotes, empty and null values and pattern characters
        // across two fields of Injured. Lines on several fields are therefore counted together.
        const QList<std::pair<QVariant, QVariant>> injured = {{"Fall from ladder", "Left arm"},
                                                              {"FALL", "ARM"},
                                                              {"fall", {}},
                                                              {"O'Brien's fall", "o'clock arm"},
                                                              {"", ""},
                                                              {{}, "Arm's length"},
                                                              {"Étape", "Harm"},
                                                              {"étape finale", {}},
                                                              {"50% burn", "leg"},
                                                              {"[x]*?# sign", "leg"},
                                                              {"trip", "ÄRM"}};
        for (const auto &[type, part] : injured) {
            QVERIFY2(
                db->exec(QStringLiteral("INSERT INTO Injured (ID, Type_Of_Accident, Part_of_Body) VALUES (1, ?, ?)"),
                         {type, part}),
                qPrintable(db->lastError()));
        }
        // Details gets rows too, so that one line is counted in a second table within the same
        // call.
        for (const QVariant &category : {QVariant("Slip"), QVariant("slipped"), QVariant()})
            QVERIFY(db->exec(QStringLiteral("INSERT INTO Details (Event_Category) VALUES (?)"), {category}));

        GraphDefinition d =
            test::accidentGraph({"", "fall", "'", "ÉTAPE", "50%", "[x]*?#", "FALL", "fall", "e", "ARM", "'", "slip"});
        d.lines[6].op = QStringLiteral("=");
        d.lines[7].op = QStringLiteral("<");
        d.lines[8].op = QStringLiteral(">");
        d.lines[9].field = d.lines[10].field = QStringLiteral("Part_of_Body");
        d.lines[11].field = QStringLiteral("Event_Category");

        // These are the reference counts: each line's own query run alone through db->count.
        QList<qint64> alone;
        for (int i = 0; i < d.pointCount(); ++i) {
            const auto query = GraphCounter::buildQuery(d.section, d.lines[i]);
            QVERIFY(query);
            const auto count = db->count(query->table, query->criteria);
            QVERIFY2(count, qPrintable(db->lastError()));
            alone << *count;
        }
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(result.counts, alone);
        // And the fixture is telling: a few counts by hand.
        QCOMPARE(alone.at(1), 4);  // fall
        QCOMPARE(alone.at(3), 2);  // ÉTAPE
        // Left arm, ARM, o'clock arm, Arm's length and Harm make 5. The quote on the same field
        // finds o'clock arm and Arm's length.
        QCOMPARE(alone.at(9), 5);  // ARM, not ÄRM
        QCOMPARE(alone.at(10), 2); // '
    }

    // An empty or null value has nothing to compare: "<" and ">" never count
    // it, on text or number fields; "=" with an empty text counts both.
    void comparisonsLeaveOutEmptyValues()
    {
        test::GraphData data;
        // Against c, '<' counts only b and '>' only d, because the null and empty rows drop out.
        data.addInjured({QStringLiteral("b"), QString(), QStringLiteral(""), QStringLiteral("d")});
        auto db = data.open(DbFile::Event);
        // Three ratings and three nulls. The lines use Event_Grid_02_Number, which is counted on
        // Event_Actual_Number.
        for (const QVariant &rating : {QVariant(1), QVariant(2), QVariant(5), QVariant(), QVariant(), QVariant()})
            QVERIFY(db->exec(QStringLiteral("INSERT INTO Details (Event_Actual_Number) VALUES (?)"), {rating}));
        GraphDefinition d = test::accidentGraph({QString(), QStringLiteral("c"), QStringLiteral("c"),
                                                 QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("B")});
        const QStringList ops = {"=", "<", ">", "<", ">", "="};
        for (int i = 0; i < ops.size(); ++i)
            d.lines[i].op = ops.at(i);
        d.lines[3].field = d.lines[4].field = QStringLiteral("Event_Grid_02_Number");
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));

        const auto count = [&](const QString &where) {
            return db->scalar(QStringLiteral("SELECT count(*) FROM ") + where)->toLongLong();
        };
        // The starter entry has empty values of its own.
        const qint64 emptyTypes = count(QStringLiteral("Injured WHERE coalesce(Type_Of_Accident, '') = ''"));
        // The rating references leave out empty values and compare against the text '3', as the
        // counter quotes it.
        const QString rated = QStringLiteral("Details WHERE coalesce(Event_Actual_Number, '') <> '' AND ");
        QVERIFY(count(QStringLiteral("Details WHERE coalesce(Event_Actual_Number, '') = ''")) >= 3);
        QCOMPARE(result.counts, (QList<qint64>{emptyTypes, 1, 1, count(rated + "Event_Actual_Number < '3'"),
                                               count(rated + "Event_Actual_Number > '3'"), 1}));
        // At least the null and the empty row added here, which shows that '=' with an empty text
        // counts both kinds.
        QVERIFY(emptyTypes >= 2);
        QVERIFY(result.counts.at(3) >= 2);
    }

    // The pattern characters of a Like line's match text are the engine's
    // wildcards; a quote mark is matched as itself.
    void likeLinesTakeTheEngineWildcards_data()
    {
        // Against the eight rows added: f*l matches both falls and O'Brien's fall, so 3. [ft]r
        // finds the fr of Fall from ladder and the tr of trip, so 2. [*] finds only a*b, and a_b
        // finds nothing because _ is plain.
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("any run") << "f*l" << qint64(3);
        QTest::newRow("one character") << "t?ip" << qint64(1);
        QTest::newRow("one digit") << "Cut #" << qint64(1);
        QTest::newRow("list") << "[ft]r" << qint64(2);
        QTest::newRow("not in list") << "Cut [!0-9]" << qint64(1);
        QTest::newRow("bracketed star") << "[*]" << qint64(1);
        QTest::newRow("quote") << "'" << qint64(1);
        QTest::newRow("percent is no wildcard") << "50%" << qint64(1);
        QTest::newRow("underscore is no wildcard") << "a_b" << qint64(0);
    }
    void likeLinesTakeTheEngineWildcards()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        test::GraphData data;
        data.addInjured({QStringLiteral("Fall from ladder"), QStringLiteral("fall"), QStringLiteral("trip"),
                         QStringLiteral("O'Brien's fall"), QStringLiteral("50% burn"), QStringLiteral("Cut 3"),
                         QStringLiteral("Cut x"), QStringLiteral("a*b")});
        // The second line, zzz, gives the graph a second point, which must count 0.
        const GraphDefinition d = test::accidentGraph({text, QStringLiteral("zzz")});
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(result.counts, (QList<qint64>{count, 0}));
        // Counted alone, the line gives the same.
        const auto query = GraphCounter::buildQuery(d.section, d.lines[0]);
        QVERIFY(query);
        QCOMPARE(*data.open(DbFile::Event)->count(query->table, query->criteria), count);
    }

    // Like lines on a field the search index covers are counted through it
    // when that reads less than a pass; the count is the scan's all the same.
    void indexedCountsEqualTheScan_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count"); // -1: every row
        const QString d = QStringLiteral("Description_of_Event");
        // Expected counts come from the descriptions inserted below. FALL finds four rows, ÉTAPE
        // the three accented ones in either case, and etape only itself. short text, fa, finds the
        // four falls. The Kelvin sign and final sigma rows test case folding beyond ASCII.
        QTest::newRow("letter case") << d << "FALL" << qint64(4);
        QTest::newRow("accent and case") << d << "ÉTAPE" << qint64(3);
        QTest::newRow("no accent is another letter") << d << "etape" << qint64(1);
        QTest::newRow("quote") << d << "O'Brien" << qint64(1);
        QTest::newRow("quote inside") << d << "n's f" << qint64(1);
        QTest::newRow("any run") << d << "fal*der" << qint64(1);
        QTest::newRow("one character") << d << "fall?" << qint64(1);
        QTest::newRow("one digit") << d << "Cut #" << qint64(1);
        QTest::newRow("list") << d << "[lc]adder" << qint64(1);
        QTest::newRow("not in list") << d << "Cut [!0-9]" << qint64(1);
        QTest::newRow("bracketed pattern signs") << d << "[[]x][*][?][#] sign" << qint64(1);
        QTest::newRow("percent and underscore") << d << "50%_" << qint64(1);
        QTest::newRow("short text") << d << "fa" << qint64(4);
        QTest::newRow("star alone, nulls too") << d << "*" << qint64(-1); // every row
        QTest::newRow("kelvin sign") << d << "\u212AELVIN" << qint64(2);
        QTest::newRow("final sigma") << d << "ΣΟΦΊΑΣ" << qint64(2);
        QTest::newRow("cyrillic") << d << "ВОДА" << qint64(2);
        QTest::newRow("no such text") << d << "nowhere" << qint64(0);
        // Event_Category finds Slip and slip and trip, so 2. Originators_Name finds Kim and KIM
        // but not Ki.
        QTest::newRow("category") << "Event_Category" << "slip" << qint64(2);
        QTest::newRow("field not indexed") << "Originators_Name" << "Kim" << qint64(2);
    }
    void indexedCountsEqualTheScan()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(qint64, count);
        test::GraphData data;
        auto db = data.open(DbFile::Event);
        // Rows enough that the index reads less than a pass.
        QVERIFY(db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80) "
                                        "INSERT INTO Details (Description_of_Event) SELECT 'other ' || i FROM n")));
        const QStringList descriptions = {"Fall from ladder", "FALL", "fall", "O'Brien's fall", "Étape",
                                          "étape finale", "ÉTAPE", "etape", "50%_ burn", "5 burns", "[x]*?# sign",
                                          "Cut 3", "Cut x", "\u212Aelvin", "Kelvin", "σοφίας", "ΣΟΦΊΑΣ", "вода",
                                          "ВОДА", "", QString()};
        for (const QString &text : descriptions) {
            QVERIFY(db->exec(QStringLiteral("INSERT INTO Details (Description_of_Event) VALUES (?)"),
                             {text.isNull() ? QVariant() : QVariant(text)}));
        }
        for (const char *category : {"Slip", "slip and trip", "Trip"})
            QVERIFY(db->exec(QStringLiteral("INSERT INTO Details (Event_Category) VALUES (?)"), {category}));
        for (const char *name : {"Kim", "KIM", "Ki"})
            QVERIFY(db->exec(QStringLiteral("INSERT INTO Details (Originators_Name) VALUES (?)"), {name}));

        GraphDefinition d = GraphDefinition::blank(Section::Event);
        d.lines[0].field = d.lines[1].field = field;
        d.lines[0].matchText = text;
        d.lines[1].matchText = QStringLiteral("nowhere");
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
        const auto query = GraphCounter::buildQuery(d.section, d.lines[0]);
        QVERIFY(query);
        QCOMPARE(result.counts, (QList<qint64>{*db->count(query->table, query->criteria), 0}));
        // On the server these two rows are expected to miss the hand-counted number. The
        // comparison against the scan above still has to pass.
        if (test::onServer()) {
            QEXPECT_FAIL("final sigma", "The server's case mapping keeps the final sigma apart", Continue);
            QEXPECT_FAIL("kelvin sign", "The server's case mapping keeps the Kelvin sign apart from K", Continue);
        }
        // -1 in the data stands for every row of Details, nulls included.
        QCOMPARE(result.counts.at(0), count >= 0 ? count : data.count(DbFile::Event, QStringLiteral("Details")));
    }

    // Like lines on a field with an index of its own are counted from its
    // values, a condition asked once per value; each count is the scan's.
    void countsByValueEqualTheScan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count"); // -1: every row
        // Each value is inserted twice, so the numbers here are doubled at the end. SLIP counts
        // Slip, SLIP, slip and Slip, trip or fall, so 4 per copy. % finds only 50%_ burn, and
        // [ck]ut finds Cut 3 and Cut x.
        QTest::newRow("letter case") << "SLIP" << qint64(4);
        QTest::newRow("accent and case") << "ÉTAPE" << qint64(3);
        QTest::newRow("no accent is another letter") << "etape" << qint64(1);
        QTest::newRow("quote") << "O'Brien" << qint64(1);
        QTest::newRow("quote inside") << "n's f" << qint64(1);
        QTest::newRow("percent and underscore") << "50%_" << qint64(1);
        QTest::newRow("percent alone") << "%" << qint64(1);
        QTest::newRow("any run") << "s*ip" << qint64(4);
        QTest::newRow("one character") << "s?ip" << qint64(4);
        QTest::newRow("one digit") << "Cut #" << qint64(1);
        QTest::newRow("list") << "[ck]ut" << qint64(2);
        QTest::newRow("not in list") << "Cut [!0-9]" << qint64(1);
        QTest::newRow("bracketed pattern signs") << "[[]x][*][?][#] sign" << qint64(1);
        QTest::newRow("kelvin sign") << "\u212AELVIN" << qint64(2);
        QTest::newRow("kelvin sign through a list") << "[jk]elvin" << qint64(2);
        QTest::newRow("final sigma") << "ΣΟΦΊΑΣ" << qint64(2);
        QTest::newRow("cyrillic") << "ВОДА" << qint64(2);
        QTest::newRow("empty text, nulls too") << "" << qint64(-1);
        QTest::newRow("star alone, nulls too") << "*" << qint64(-1);
        QTest::newRow("no such text") << "nowhere" << qint64(0);
    }
    void countsByValueEqualTheScan()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        test::GraphData data;
        auto db = data.open(DbFile::Event);
        const QStringList categories = {"Slip", "SLIP", "slip", "Slip, trip or fall", "Étape", "étape",
                                        "ÉTAPE", "etape", "O'Brien's fall", "50%_ burn", "[x]*?# sign", "Cut 3",
                                        "Cut x", "\u212Aelvin", "Kelvin", "σοφίας", "ΣΟΦΊΑΣ", "вода", "ВОДА", "",
                                        QString()};
        // Twice each, so that a value's rows are counted, not its one group.
        for (int twice = 0; twice < 2; ++twice) {
            for (const QString &category : categories) {
                QVERIFY(db->exec(QStringLiteral("INSERT INTO Details (Event_Category) VALUES (?)"),
                                 {category.isNull() ? QVariant() : QVariant(category)}));
            }
        }
        GraphDefinition d = GraphDefinition::blank(Section::Event);
        d.lines[0].field = d.lines[1].field = QStringLiteral("Event_Category");
        d.lines[0].matchText = text;
        d.lines[1].matchText = QStringLiteral("slip");
        std::vector<CountQuery> lines;
        QList<qint64> scan;
        for (int i = 0; i < d.pointCount(); ++i) {
            const auto query = GraphCounter::buildQuery(d.section, d.lines[i]);
            QVERIFY(query);
            lines.push_back(*query);
            scan << *db->count(query->table, query->criteria);
        }
        // countByValue takes the built queries and answers with one count per line. When it
        // declines, it returns nothing.
        const auto byValue = GraphCounter::countByValue(*db, lines);
        QVERIFY(byValue);
        QCOMPARE(*byValue, scan);
        // The full counter must give the same numbers as the scans, whichever way it chooses.
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(result.counts, scan);
        if (test::onServer()) {
            QEXPECT_FAIL("final sigma", "The server's case mapping keeps the final sigma apart", Continue);
            QEXPECT_FAIL("kelvin sign", "The server's case mapping keeps the Kelvin sign apart from K", Continue);
            QEXPECT_FAIL("kelvin sign through a list", "The server's case mapping keeps the Kelvin sign apart from K",
                         Continue);
        }
        // The count is doubled because of the double insert. -1 means every row of Details.
        QCOMPARE(scan.at(0), count >= 0 ? count * 2 : data.count(DbFile::Event, QStringLiteral("Details")));
    }

    // A field without an index of its own, or of many values, is counted
    // another way, and rightly.
    void countsByValueOnlyFieldsOfFewValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("values");
        // Three values of Event_Category are counted by value. Three values of Originators_Name
        // are not, since that field has no index of its own. One more Event_Category value than
        // valuesCountedByValue is past the limit.
        QTest::newRow("few values") << "Event_Category" << 3;
        QTest::newRow("no index of its own") << "Originators_Name" << 3;
        QTest::newRow("many values") << "Event_Category" << int(GraphCounter::valuesCountedByValue) + 1;
    }
    void countsByValueOnlyFieldsOfFewValues()
    {
        QFETCH(QString, field);
        QFETCH(int, values);
        test::GraphData data;
        auto db = data.open(DbFile::Event);
        // Inserts rows value 1 to value n into the chosen field, where %1 is the field name and n
        // is the bound parameter.
        QVERIFY(db->exec(QStringLiteral("INSERT INTO Details (%1) "
                                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                        "SELECT 'value ' || i FROM n")
                             .arg(field),
                         {values}));
        GraphDefinition d = GraphDefinition::blank(Section::Event);
        d.lines[0].field = field;
        d.lines[0].matchText = QStringLiteral("value 1");
        const auto query = GraphCounter::buildQuery(d.section, d.lines[0]);
        QVERIFY(query);
        const auto byValue = GraphCounter::countByValue(*db, {*query});
        // countByValue answers only for Event_Category at or under the limit. In the other rows,
        // count must still reach the same number by another way.
        QCOMPARE(byValue.has_value(), field == u"Event_Category" && values <= GraphCounter::valuesCountedByValue);
        // "value 1", "value 10" to "value 19", "value 100" ...
        const qint64 expected = *db->count(query->table, query->criteria);
        QVERIFY(expected >= 1);
        if (byValue)
            QCOMPARE(byValue->at(0), expected);
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(result.counts.at(0), expected);
    }

    // Which way a table's lines are counted: a row the index was kept from
    // shows it, as the index never names it and a pass does.
    void theIndexCountsOnlyWhereItReadsLess_data()
    {
        // The hidden line counts alike rows through the index, or alike plus the hidden row
        // through a pass. Worked: two lines and 5 named rows give 5, through the index. 60 of 100
        // named rows, or three lines naming 10 each, take a pass and give 61 and 11.
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("otherLine"); // a line of the table that needs a pass
        QTest::addColumn<int>("alike");          // indexed rows that match too
        QTest::addColumn<bool>("throughIndex");
        QTest::newRow("selective lines") << QStringList{"hidden", "nowhere"} << "" << 0 << true;
        QTest::newRow("a short text") << QStringList{"hidden", "hi"} << "" << 0 << false;
        QTest::newRow("a comparison") << QStringList{"hidden"} << "=" << 0 << false;
        QTest::newRow("a field not indexed") << QStringList{"hidden"} << "Originators_Name" << 0 << false;
        QTest::newRow("most rows named") << QStringList{"hidden"} << "" << 60 << false;
        QTest::newRow("rows named by all lines") << QStringList{"hidden", "hidden", "hidden"} << "" << 10 << false;
        QTest::newRow("few rows named") << QStringList{"hidden", "hidden"} << "" << 5 << true;
    }
    void theIndexCountsOnlyWhereItReadsLess()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, otherLine);
        QFETCH(int, alike);
        QFETCH(bool, throughIndex);
        if (test::onServer())
            QSKIP("The row kept from the index is made by dropping a file's trigger; indexedCountsEqualTheScan counts "
                  "through the server's index");
        test::GraphData data;
        auto db = data.open(DbFile::Event);
        // 100 rows are inserted, the first alike named hidden i and the rest other i, each indexed
        // by the trigger.
        QVERIFY(db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                        "INSERT INTO Details (Description_of_Event) "
                                        "SELECT CASE WHEN i <= ? THEN 'hidden ' ELSE 'other ' END || i FROM n"),
                         {alike}));
        // The trigger's SQL is kept from sqlite_master and the trigger dropped. One row is
        // inserted that the index never learns of, then the trigger is made again from the kept
        // SQL.
        const QString trigger = QStringLiteral("Search_Details_insert");
        const auto keeper =
            db->scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), {trigger});
        QVERIFY(keeper && !keeper->toString().isEmpty());
        QVERIFY(db->exec(QStringLiteral("DROP TRIGGER ") + trigger));
        QVERIFY(db->exec(QStringLiteral("INSERT INTO Details (Description_of_Event) VALUES ('the hidden row')")));
        QVERIFY(db->exec(keeper->toString()));
        // Closes this connection before GraphCounter opens the file itself.
        db.reset();

        GraphDefinition d = GraphDefinition::blank(Section::Event);
        for (int i = 0; i < texts.size(); ++i) {
            d.lines[i].field = QStringLiteral("Description_of_Event");
            d.lines[i].matchText = texts.at(i);
        }
        // The otherLine column picks the added line. '=' adds a comparison on Event_Category, a
        // field name adds a Like line on that field, and an empty value adds nothing.
        if (otherLine == u"=") {
            d.lines[texts.size()].field = QStringLiteral("Event_Category");
            d.lines[texts.size()].op = otherLine;
            d.lines[texts.size()].matchText = QStringLiteral("x");
        } else if (!otherLine.isEmpty()) {
            d.lines[texts.size()].field = otherLine;
            d.lines[texts.size()].matchText = QStringLiteral("hidden");
        }
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(result.counts.at(0), alike + (throughIndex ? 0 : 1));
    }

    void malformedPatternsAreCountErrors()
    {
        test::GraphData data;
        const GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("[ab")});
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY(!result.ok());
        QCOMPARE(result.stage, QStringLiteral("In Data Line 2 Search Options"));
        QVERIFY2(result.detail.contains(QStringLiteral("\"[ab\"")), qPrintable(result.detail));
    }

    // Names in a file match the offered ones without regard to letter case or trailing blanks.
    void fieldNamesMatchLooselyInCaseAndTrailingBlanks_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("field");
        // Names written in a different case or with trailing blanks resolve to the stored field,
        // and the alias still maps to Event_Actual_Number. The Risk field stored with a trailing
        // blank is found whether or not the blank is typed.
        QTest::newRow("lower case") << int(Section::Event) << "type_of_accident" << "Type_Of_Accident";
        QTest::newRow("upper case, blanks") << int(Section::Event) << "TYPE_OF_ACCIDENT  " << "Type_Of_Accident";
        QTest::newRow("alias") << int(Section::Event) << "event_grid_02_number" << "Event_Actual_Number";
        QTest::newRow("stored blank missing") << int(Section::Risk) << "Existing_Controls_Basic"
                                              << "Existing_Controls_Basic";
        QTest::newRow("stored blank kept") << int(Section::Risk) << "existing_controls_basic "
                                           << "Existing_Controls_Basic";
    }
    void fieldNamesMatchLooselyInCaseAndTrailingBlanks()
    {
        QFETCH(int, section);
        QFETCH(QString, name);
        QFETCH(QString, field);
        DataLine line;
        line.field = name;
        line.matchText = QStringLiteral("x");
        const auto query = GraphCounter::buildQuery(static_cast<Section>(section), line);
        QVERIFY(query);
        QCOMPARE(query->field, field);

        test::GraphData data;
        GraphDefinition d = GraphDefinition::blank(static_cast<Section>(section));
        // Two equal lines go through the whole counter, which must accept the loosely written name
        // as well as buildQuery does.
        d.lines[0] = d.lines[1] = line;
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
    }

    void sqlLinesCountWithTheEngineWildcards()
    {
        test::GraphData data;
        data.addInjured({QStringLiteral("Fall"), QStringLiteral("slip and fall"), QStringLiteral("trip")});
        GraphDefinition d = test::accidentGraph({QStringLiteral("trip"), QStringLiteral("x")});
        d.lines[1].field = DataLine::sqlStatementField();
        d.lines[2].field = DataLine::sqlStatementField();
        if (test::onServer()) {
            // The server's own notation: % and _, letter case ignored by the text type.
            d.lines[1].sql = QStringLiteral("select Count(Type_Of_Accident)from Injured where Type_Of_Accident Like '%FALL%'");
            d.lines[2].sql = QStringLiteral("SELECT Count(*) FROM \"injured\" WHERE Type_Of_Accident SIMILAR TO 'T_i[0-9]'");
        } else {
            d.lines[1].sql =
                QStringLiteral("select Count(Type_Of_Accident)from Injured where Type_Of_Accident Like '*fall*'");
            d.lines[2].sql = QStringLiteral("SELECT Count(*) FROM [Injured] WHERE Type_Of_Accident Like 'T?i#'");
        }
        const auto result = GraphCounter(data.path()).count(d);
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(result.counts, (QList<qint64>{1, 2, 0}));
    }

    // A failed SQL line says why in words; it must give one whole number from 0 up.
    void sqlLinesTellWhyTheyFail_data()
    {
        // A row's reason is text the detail must contain, and an empty reason means the line must
        // count. onServer replaces the reason where the server words the failure otherwise.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("reason"); // empty: counted
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("onServer"); // the reason there, where the server words it otherwise
        QTest::newRow("two statements") << "select 1; DELETE FROM Injured" << "Only one statement is allowed"
                                        << qint64(0) << "is read only"; // the server refuses the second
        QTest::newRow("empty") << "" << "This SQL line is empty" << qint64(0) << QString();
        QTest::newRow("blank and semicolon") << "  ;\n" << "This SQL line is empty" << qint64(0) << QString();
        QTest::newRow("unknown function") << "SELECT UCase('a')" << "There is no function UCase" << qint64(0)
                                          << "There is no such function or operator";
        QTest::newRow("write") << "DELETE FROM Injured" << "You may not write to the file" << qint64(0)
                               << "is read only";
        QTest::newRow("huge") << "SELECT 1e300" << "gives \"1e+300\", where a count is a whole number" << qint64(0)
                              << "where a count is a whole number";
        QTest::newRow("negative") << "SELECT -3" << "gives \"-3\", where a count is a whole number" << qint64(0)
                                  << QString();
        QTest::newRow("fraction") << "SELECT 2.5" << "where a count is a whole number" << qint64(0) << QString();
        QTest::newRow("text") << "SELECT 'many'" << "where a count is a whole number" << qint64(0) << QString();
        QTest::newRow("null") << "SELECT max(ID) FROM Injured WHERE ID < 0" << "gives no value" << qint64(0)
                              << QString();
        QTest::newRow("two values") << "SELECT 1, 2" << "gives 2 values in a row" << qint64(0) << QString();
        QTest::newRow("many rows") << "SELECT 1 FROM Injured" << "more than one row" << qint64(0) << QString();
        QTest::newRow("no row") << "SELECT 1 FROM Injured WHERE 1 = 0" << "gives no row" << qint64(0) << QString();
        // The trailing semicolon is accepted, and addInjured's two rows give 2.
        QTest::newRow("count") << "SELECT count(*) FROM Injured;" << "" << qint64(2) << QString();
        // A real with no fraction and a numeric text are taken as whole counts: 4.0 gives 4 and
        // '7' gives 7.
        QTest::newRow("whole real") << "SELECT 4.0" << "" << qint64(4) << QString();
        QTest::newRow("number as text") << "SELECT '7'" << "" << qint64(7) << QString();
        QTest::newRow("zero") << "SELECT 0" << "" << qint64(0) << QString();
    }
    void sqlLinesTellWhyTheyFail()
    {
        QFETCH(QString, sql);
        QFETCH(QString, reason);
        QFETCH(qint64, count);
        QFETCH(QString, onServer);
        if (test::onServer() && !onServer.isEmpty())
            reason = onServer;
        test::GraphData data;
        data.addInjured({QStringLiteral("fall"), QStringLiteral("trip")});
        GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("trip"), QString()});
        d.lines[2].field = DataLine::sqlStatementField();
        d.lines[2].sql = sql;
        const auto result = GraphCounter(data.path()).count(d);
        if (reason.isEmpty()) {
            QVERIFY2(result.ok(), qPrintable(result.detail));
            QCOMPARE(result.counts.at(2), count);
            return;
        }
        QVERIFY(!result.ok());
        QCOMPARE(result.stage, QStringLiteral("In Data Line 3 Search Options"));
        QVERIFY2(result.detail.contains(reason), qPrintable(result.detail));
    }

    void sqlLinesCannotChangeData_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("delete") << "DELETE FROM Injured";
        QTest::newRow("delete after select") << "SELECT 1; DELETE FROM Injured";
        QTest::newRow("update") << "UPDATE Injured SET Type_Of_Accident = 'x'";
        QTest::newRow("drop") << "DROP TABLE Injured";
        QTest::newRow("attach") << "ATTACH DATABASE 'other.db' AS other";
        QTest::newRow("vacuum into") << "VACUUM INTO 'copy.db'";
        QTest::newRow("pragma") << "PRAGMA journal_mode = DELETE";
        QTest::newRow("empty") << "";
    }
    void sqlLinesCannotChangeData()
    {
        QFETCH(QString, sql);
        test::GraphData data;
        data.addInjured({QStringLiteral("fall"), QStringLiteral("trip")});
        const qint64 before = data.count(DbFile::Event, QStringLiteral("Injured"));
        GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("trip"), QString()});
        d.lines[2].field = DataLine::sqlStatementField();
        d.lines[2].sql = sql;
        // The directory's file list is taken before, so that a file such as other.db or copy.db
        // appearing afterwards is caught.
        const QStringList filesBefore = QDir(data.path()).entryList(QDir::Files);
        QStringList stages;
        // The callback collects each stage name as the counter reports progress. The first must be
        // the opening of the Event database.
        const auto result = GraphCounter(data.path()).count(d, [&](const QString &s) { stages << s; });
        QVERIFY(!result.ok());
        QCOMPARE(result.stage, QStringLiteral("In Data Line 3 Search Options"));
        QCOMPARE(data.count(DbFile::Event, QStringLiteral("Injured")), before);
        QCOMPARE(QDir(data.path()).entryList(QDir::Files), filesBefore);
        QCOMPARE(stages.constFirst(), QStringLiteral("Opening Event Database"));
    }

    // 40000 rows, past the 16-bit range. Both texts match every row, because letter case is
    // ignored.
    void countsAboveSixteenBits()
    {
        test::GraphData data;
        auto db = data.open(DbFile::Event);
        QVERIFY(
            db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                                    "INSERT INTO Injured (ID, Type_Of_Accident) SELECT 1, 'fall' FROM n")));
        // Closes the writing connection before the counter opens the data.
        db.reset();
        const auto result = GraphCounter(data.path()).count(test::accidentGraph({"fall", "FALL"}));
        QVERIFY2(result.ok(), qPrintable(result.detail));
        QCOMPARE(result.counts, (QList<qint64>{40000, 40000}));
    }

    void failuresNameTheirStage()
    {
        test::GraphData data;
        GraphDefinition d = test::accidentGraph({"a", "b"});
        d.lines[1].field = QStringLiteral("No_Such_Field");
        auto result = GraphCounter(data.path()).count(d);
        QCOMPARE(result.stage, QStringLiteral("In Data Line 2 Search Options"));

        if (test::onServer()) {
            // On the server the event schema is dropped through the Risk connection. In a folder
            // the Event file is deleted.
            QVERIFY(data.open(DbFile::Risk)->exec(QStringLiteral("DROP SCHEMA event CASCADE")));
        } else {
            QVERIFY(QFile::remove(DataDirectory(data.path()).find(DbFile::Event)));
        }
        result = GraphCounter(data.path()).count(test::accidentGraph({"a", "b"}));
        QCOMPARE(result.stage, QStringLiteral("Opening Event Database"));
        // Nothing is made in its place.
        QVERIFY(!DataDirectory(data.path()).presentFiles().contains(DbFile::Event));
    }
};

ALDMERE_TEST_CLASS_BOTH_ENGINES(GraphCounterTest);

#include "tst_graphcounter.moc"
