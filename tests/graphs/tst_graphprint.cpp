// Printing a graph: the page a printer gets in each print style, read back
// from a printer that writes a PDF file, and the failures the user is told of.

#include "chartgraphcontrol.h"
#include "displaysettings.h"
#include "graphdrawing.h"
#include "graphsfixture.h"
#include "testclasses.h"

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

ALDMERE_TEST_CLASS(GraphPrintTest);

#include "tst_graphprint.moc"
