// Printing a graph: the page a printer gets in each print style, read back
// from a printer that writes a PDF file, and the failures the user is told of.

#include "chartgraphcontrol.h"
#include "displaysettings.h"
#include "graphdrawing.h"
#include "graphsfixture.h"

#include <QChart>
#include <QImage>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

using namespace aldmere;

namespace {

// What a poppler tool prints, or nothing when it failed.
std::optional<QByteArray> poppler(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

int grey(QRgb c)
{
    return qGray(c);
}

// How far a pixel is from grey: 0 for black, white and every grey.
int colourfulness(QRgb c)
{
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
}

// The text of the graph drawn into a PDF file, in drawing order, every run of
// blanks and line ends as one blank.
QString drawnText(ChartGraphControl &control)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
    QString error;
    if (!control.saveTo(pdf, QSize(1000, 700), &error))
        return {};
    const auto text = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    return text ? QString::fromUtf8(*text).simplified() : QString();
}

GraphDefinition namedGraph(const QStringList &legends)
{
    GraphDefinition d = test::accidentGraph(legends);
    for (int i = 0; i < legends.size(); ++i)
        d.lines[i].legend = legends.at(i);
    return d;
}

// Where a graph's plot area lies in its picture, with the picture.
struct Drawn {
    QImage image;
    QRectF plot;
};
Drawn drawnPicture(const GraphDefinition &d, const QList<qint64> &counts, const QString &code)
{
    ChartGraphControl control;
    drawGraph(control, d, counts, *DisplaySettings::fromCode(code));
    const QImage image = control.picture(QSize(1000, 700)).convertToFormat(QImage::Format_RGB32);
    return {image, control.chart()->plotArea()};
}

} // namespace

class GraphPrintTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
                 "pdftoppm (poppler-utils) is needed; ./dev installs it");
    }

    void printsOnePageWithTheGraph_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<bool>("border");
        QTest::newRow("mono") << 0 << true << false;
        QTest::newRow("colour") << 1 << false << false;
        QTest::newRow("mono / border") << 2 << true << true;
        QTest::newRow("colour / border") << 3 << false << true;
    }
    void printsOnePageWithTheGraph()
    {
        QFETCH(int, style);
        QFETCH(bool, mono);
        QFETCH(bool, border);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("graph.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);

        ChartGraphControl control;
        control.setPrinter(&printer);
        drawGraph(control, test::accidentGraph({"fall", "trip"}), {7, 3}, DisplaySettings());
        QString error;
        QCOMPARE(control.print(style, &error), GraphControl::PrintResult::Printed);
        QCOMPARE(error, QString());

        const auto info = poppler(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info, "the printed file is no PDF");
        QVERIFY2(QString::fromUtf8(*info).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 info->constData());
        // The graph is drawn as text and shapes, not as a picture of the screen.
        const auto text = poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text);
        for (const char *shown : {"Accidents by type", "FALL= 7", "TRIP= 3", "Number"})
            QVERIFY2(text->contains(shown), qPrintable(QStringLiteral("%1 not in: %2").arg(shown, *text)));

        // The page as a picture: grey in the mono styles, framed in the border styles.
        const auto png = poppler(QStringLiteral("pdftoppm"),
                                 {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf});
        QVERIFY(png);
        const QImage page = QImage::fromData(*png).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!page.isNull());
        int mostColour = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x)
                mostColour = std::max(mostColour, colourfulness(page.pixel(x, y)));
        }
        if (mono)
            QVERIFY2(mostColour < 16, qPrintable(QString::number(mostColour)));
        else
            QVERIFY2(mostColour > 100, qPrintable(QString::number(mostColour)));

        // Down the middle of the page the first mark is the frame (black) or
        // the chart's light background.
        const int x = page.width() / 2;
        int y = 0;
        while (y < page.height() && grey(page.pixel(x, y)) > 245)
            ++y;
        QVERIFY(y < page.height() / 4);
        int darkest = 255;
        for (int k = y; k < y + 3 && k < page.height(); ++k)
            darkest = std::min(darkest, grey(page.pixel(x, k)));
        if (border)
            QVERIFY2(darkest < 90, qPrintable(QString::number(darkest)));
        else
            QVERIFY2(darkest > 150, qPrintable(QString::number(darkest)));
    }

    // Legends and titles are plain text in every type: nothing in them is markup.
    void drawsTextsAsTyped_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("3D bar") << "BFJSU37H";
        QTest::newRow("2D bar lying") << "AGJSU37H";
        QTest::newRow("2D pie") << "CFJSU37H";
        QTest::newRow("3D pie") << "DFJSU37H";
        QTest::newRow("line") << "EFJSU37H";
        QTest::newRow("curve") << "EHJSU37H";
    }
    void drawsTextsAsTyped()
    {
        QFETCH(QString, code);
        GraphDefinition d = namedGraph({"Lost <3 days", "a<b>c", "<img src=x>", "Tom & Jerry"});
        d.title = QStringLiteral("Falls <i>not</i> here");
        d.horizontalTitle = QStringLiteral("x<y");
        ChartGraphControl control;
        drawGraph(control, d, {2, 4, 6, 8}, *DisplaySettings::fromCode(code));
        const QString text = drawnText(control);
        for (const char *shown : {"Lost <3 days= 2", "a<b>c= 4", "<img src=x>= 6", "Tom & Jerry= 8",
                                  "Falls <i>not</i> here", "x<y"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), qPrintable(QStringLiteral("%1 not in: %2").arg(shown, text)));
    }

    // Twelve points: every label whole (wrapped, not cut), zero counts included.
    void labelsEveryPointWhole_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("3D bar") << "BFJSU37H";
        QTest::newRow("2D bar lying") << "AGJSU37H";
        QTest::newRow("2D pie") << "CFJSU37H";
        QTest::newRow("3D pie with shares") << "DGJSU37H";
        QTest::newRow("line") << "EFJSU37H";
        QTest::newRow("curve") << "EHJSU37H";
    }
    void labelsEveryPointWhole()
    {
        QFETCH(QString, code);
        const QStringList legends = {"Manual handling", "Slips and trips", "Falls from height", "Struck by object",
                                     "Machinery", "Vehicles", "Electricity", "Fire", "Hot surfaces",
                                     "Harmful substances", "Assault", "Other kinds of accident"};
        const QList<qint64> counts = {31, 0, 12, 0, 7, 3, 0, 1, 0, 22, 4, 0};
        ChartGraphControl control;
        drawGraph(control, namedGraph(legends), counts, *DisplaySettings::fromCode(code));
        const QString text = drawnText(control);
        QVERIFY2(!text.contains(QLatin1String("...")) && !text.contains(QChar(0x2026)), qPrintable(text));
        for (int i = 0; i < legends.size(); ++i) {
            const QString label = legends.at(i) + QStringLiteral("= ") + QString::number(counts.at(i));
            QVERIFY2(text.contains(label), qPrintable(QStringLiteral("%1 not in: %2").arg(label, text)));
        }
    }

    // A pie of nothing draws no slice, not even a line where the slices would start.
    void allZeroPieDrawsNoStrayLine()
    {
        for (const char *code : {"CFJSU37H", "DFJSU37H", "CIJSU37H"}) {
            const Drawn drawn = drawnPicture(test::accidentGraph({"fall", "trip", "cut"}), {0, 0, 0},
                                             QString::fromLatin1(code));
            const QPointF centre = drawn.plot.center();
            const qreal r = std::min(drawn.plot.width(), drawn.plot.height()) * 0.3;
            const QRgb background = drawn.image.pixel((drawn.plot.topLeft() + QPointF(3, 3)).toPoint());
            int marked = 0;
            for (int y = int(centre.y() - r); y < int(centre.y() + r); ++y) {
                for (int x = int(centre.x() - r); x < int(centre.x() + r); ++x)
                    marked += drawn.image.pixel(x, y) != background;
            }
            QVERIFY2(marked == 0, qPrintable(QStringLiteral("%1: %2 pixels drawn").arg(code).arg(marked)));
        }
    }

    // The curve between counts never goes below zero: it is drawn all the way
    // along its points, never cut off below the axis.
    void curveStaysAtOrAboveZero()
    {
        const Drawn drawn = drawnPicture(test::accidentGraph({"a", "b", "c", "d", "e"}), {20, 0, 0, 0, 20},
                                         QStringLiteral("EHJSU34H"));
        const QColor curve(0x1f, 0x77, 0xb4);
        const qreal step = drawn.plot.width() / 5;
        for (int x = int(drawn.plot.left() + step / 2) + 4; x < int(drawn.plot.right() - step / 2) - 4; ++x) {
            bool found = false;
            for (int y = int(drawn.plot.top()); y <= int(drawn.plot.bottom()) + 2 && !found; ++y) {
                const QColor c = drawn.image.pixelColor(x, y);
                found = std::abs(c.red() - curve.red()) + std::abs(c.green() - curve.green())
                            + std::abs(c.blue() - curve.blue())
                        < 60;
            }
            QVERIFY2(found, qPrintable(QStringLiteral("no curve at x = %1").arg(x)));
        }
    }

    // Never a silent success with nothing printed.
    void failuresAreReported()
    {
        ChartGraphControl control;
        drawGraph(control, test::accidentGraph({"fall", "trip"}), {7, 3}, DisplaySettings());
        QString error;

        QPrinter unwritable(QPrinter::HighResolution);
        unwritable.setOutputFormat(QPrinter::PdfFormat);
        unwritable.setOutputFileName(QStringLiteral("/nonexistent-folder/graph.pdf"));
        control.setPrinter(&unwritable);
        QCOMPARE(control.print(1, &error), GraphControl::PrintResult::Failed);
        QCOMPARE(error, QStringLiteral("The printer could not be started"));

        control.setPrinter(nullptr);
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed here; the print dialog would ask for it");
        error.clear();
        QCOMPARE(control.print(0, &error), GraphControl::PrintResult::Failed);
        QCOMPARE(error, QStringLiteral("No printer is installed"));
    }
};

QObject *newGraphPrintTest()
{
    return new GraphPrintTest;
}

#include "tst_graphprint.moc"
