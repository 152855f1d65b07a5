/*
 * Tests the display-settings code: reading and writing the eight-letter code, what applyTo and
 * drawGraph send to a graph control, and the text of point labels. Most checks go through
 * RecordingGraphControl. valueLabelsOnBarsAndLines also draws into a real ChartGraphControl to see
 * the labels on the chart series.
 */
#include "chartgraphcontrol.h"
#include "displaysettings.h"
#include "graphdrawing.h"
#include "graphsfixture.h"
#include "recordinggraphcontrol.h"
#include "testclasses.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QTest>
#include <QXYSeries>

using namespace aldmere;

class DisplaySettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a code with the eight values applyTo must send to the control, in the order
    // given by the column comment. The code must also come back unchanged from code().
    void decodesAndWritesBackTheCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>(
            "controlValues"); // type, format, title style, size, legend style, size, grid, colour
        QTest::newRow("new") << "BFJSU37H" << QList<int>{4, 0, 0, 200, 0, 90, 3, 7};
        QTest::newRow("AGKTV14P") << "AGKTV14P" << QList<int>{3, 1, 1, 250, 1, 50, 0, 15};
        QTest::newRow("last of each") << "EIQTX37P" << QList<int>{6, 3, 7, 250, 4, 90, 3, 15};
        QTest::newRow("pie") << "CHMRW25A" << QList<int>{1, 2, 3, 100, 2, 70, 1, 0};
    }
    void decodesAndWritesBackTheCode()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, controlValues);
        const auto settings = DisplaySettings::fromCode(code);
        QVERIFY(settings);
        QCOMPARE(settings->code(), code);
        test::RecordingGraphControl control;
        settings->applyTo(control);
        // Text groups 0 and 1 are read here. The check that follows shows that group 3 mirrors
        // group 1.
        const QList<int> got = {control.type,      control.format,   control.styles[0], control.sizes[0],
                                control.styles[1], control.sizes[1], control.grid,      control.colour};
        QCOMPARE(got, controlValues);
        // Both legend text groups get the legend settings.
        QCOMPARE(control.styles[3], control.styles[1]);
        QCOMPARE(control.sizes[3], control.sizes[1]);
    }

    // Codes the reader must reject: the wrong length (empty, seven or nine letters), lower case,
    // and letters outside a position's range, as the row names say.
    void refusesCodesItCannotRead_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("seven") << "BFJSU37";
        QTest::newRow("nine") << "BFJSU37HH";
        QTest::newRow("type F") << "FFJSU37H";
        QTest::newRow("lower case") << "bfjsu37h";
        QTest::newRow("legend size 4") << "BFJSU47H";
        QTest::newRow("colour Q") << "BFJSU37Q";
    }
    void refusesCodesItCannotRead()
    {
        QFETCH(QString, code);
        QVERIFY(!DisplaySettings::fromCode(code));
    }

    // Traced: a Line graph with format 2 gives EHJSU37H. Switching to Pie2D keeps format 2, but
    // switching to Bar3D resets it to 0. Setting format 3 on the bar is refused and leaves 0,
    // while format 1 is taken and shows in the code as BGJSU37H.
    void barTypesSendFormatsThreeAndFourBack()
    {
        DisplaySettings s;
        s.set(Setting::Type, Line);
        s.set(Setting::Format, 2);
        QCOMPARE(s.code(), QStringLiteral("EHJSU37H"));
        s.set(Setting::Type, Pie2D);
        QCOMPARE(s.choice(Setting::Format), 2);
        s.set(Setting::Type, Bar3D);
        QCOMPARE(s.choice(Setting::Format), 0);
        s.set(Setting::Format, 3);
        QCOMPARE(s.choice(Setting::Format), 0);
        s.set(Setting::Format, 1);
        QCOMPARE(s.code(), QStringLiteral("BGJSU37H"));
    }

    // The label is the legend, then '=', then the count. A count that is not negative gets one
    // leading blank where a minus would go, so 7 gives "Falls= 7" and -3 gives "SQL=-3".
    void labelsPoints_data()
    {
        QTest::addColumn<QString>("legend");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("label");
        QTest::newRow("seven") << "Falls" << qint64(7) << "Falls= 7";
        QTest::newRow("none") << "Trips" << qint64(0) << "Trips= 0";
        QTest::newRow("empty legend") << "" << qint64(0) << "= 0";
        // 5000000000 is above the 32-bit range, so it checks that the count is kept whole in the
        // label.
        QTest::newRow("large") << "All" << qint64(5000000000) << "All= 5000000000";
        QTest::newRow("negative") << "SQL" << qint64(-3) << "SQL=-3";
    }
    void labelsPoints()
    {
        QFETCH(QString, legend);
        QFETCH(qint64, count);
        QFETCH(QString, label);
        QCOMPARE(pointLabel(legend, count), label);
    }

    // Rows by code: a lying bar (format 2) swaps the axis titles, a line in format 2 does not, and
    // a pie gets an empty vertical title.
    void axisTitlesFollowTypeAndFormat_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<QString>("vertical");
        QTest::newRow("bar format 1") << "AFJSU37H"
                                      << "Type"
                                      << "Number";
        QTest::newRow("bar format 2") << "BGJSU37H"
                                      << "Number"
                                      << "Type";
        QTest::newRow("line format 2") << "EGJSU37H"
                                       << "Type"
                                       << "Number";
        QTest::newRow("pie") << "DFJSU37H"
                             << "Type"
                             << "";
    }
    void axisTitlesFollowTypeAndFormat()
    {
        QFETCH(QString, code);
        QFETCH(QString, horizontal);
        QFETCH(QString, vertical);
        const GraphDefinition d = test::accidentGraph({"fall", "trip"});
        test::RecordingGraphControl control;
        drawGraph(control, d, {7, 0}, *DisplaySettings::fromCode(code));
        QCOMPARE(control.horizontal, horizontal);
        QCOMPARE(control.vertical, vertical);
        QCOMPARE(control.title, QStringLiteral("Accidents by type"));
        // Each point carries the count, the legend that accidentGraph upper-cased, and the
        // pointLabel text. Exactly one draw() is expected.
        QCOMPARE(control.points, (QList<GraphPoint>{{7, "FALL", "FALL= 7"}, {0, "TRIP", "TRIP= 0"}}));
        QCOMPARE(control.draws, 1);
    }

    // Bar and line graphs set the control's further option to 5, which our
    // control takes as the counts written at the bars and points; pies set nothing.
    void valueLabelsOnBarsAndLines_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("option");
        QTest::newRow("2D bar") << "AFJSU37H" << 5;
        QTest::newRow("3D bar lying") << "BGJSU37H" << 5;
        QTest::newRow("2D pie") << "CFJSU37H" << -1;
        QTest::newRow("3D pie") << "DFJSU37H" << -1;
        QTest::newRow("line") << "EFJSU37H" << 5;
        QTest::newRow("line as area") << "EIJSU37H" << 5;
    }
    void valueLabelsOnBarsAndLines()
    {
        QFETCH(QString, code);
        QFETCH(int, option);
        const GraphDefinition d = test::accidentGraph({"fall", "trip"});
        test::RecordingGraphControl recording;
        drawGraph(recording, d, {7, 0}, *DisplaySettings::fromCode(code));
        QCOMPARE(recording.valueLabels, option);

        // The same graph is drawn into the real chart control. The last series it holds must show
        // its labels, whatever kind of series it turns out to be.
        ChartGraphControl chart;
        drawGraph(chart, d, {7, 0}, *DisplaySettings::fromCode(code));
        const QList<QAbstractSeries *> series = chart.chart()->series();
        QVERIFY(!series.isEmpty());
        QAbstractSeries *shown = series.constLast();
        // A series that is neither bars, area nor XY is taken to be a pie, and only the pie rows
        // expect -1.
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(shown))
            QVERIFY(bars->isLabelsVisible());
        else if (auto *area = qobject_cast<QAreaSeries *>(shown))
            QVERIFY(area->pointLabelsVisible());
        else if (auto *line = qobject_cast<QXYSeries *>(shown))
            QVERIFY(line->pointLabelsVisible());
        else
            QCOMPARE(option, -1); // a pie
    }
};

ALDMERE_TEST_CLASS(DisplaySettingsTest);

#include "tst_displaysettings.moc"
