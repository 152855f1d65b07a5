// Every report of the catalogue printed as the user prints it: chosen in the
// Report box, Output To "Printer", Print. The printer writes a PDF, read back
// as a reader sees it.

#include "conventions.h"
#include "fixedlistbox.h"
#include "layoutreportengine.h"
#include "reportviewsfixture.h"

#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

using namespace aldmere;
using namespace aldmere::test;

namespace {

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC).simplified();
}

} // namespace

class PrintCatalogueTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed; ./dev installs it");
    }

    void everyTitlePrints_data()
    {
        QTest::addColumn<Section>("section");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("heading");
        int titles = 0;
        for (const SectionInfo &info : allSections()) {
            for (const QString &title : reports::catalogueTitles(info.section)) {
                // The heading says "Report" once, also where the title ends in it.
                const QString heading = title.endsWith(QLatin1String("Report")) ? title : title + QStringLiteral(" Report");
                QTest::newRow(qPrintable(title)) << info.section << title << heading;
                ++titles;
            }
        }
        QCOMPARE(titles, 42);
    }

    void everyTitlePrints()
    {
        QFETCH(Section, section);
        QFETCH(QString, title);
        QFETCH(QString, heading);
        ReportViewsFixture f;
        // The starter entry gets a row in each table a report lists row by row.
        const QList<QPair<DbFile, QStringList>> rows{{DbFile::Human, {"Training"}},
                                                     {DbFile::Risk, {"Action"}},
                                                     {DbFile::Event, {"Action", "Injured", "Witness"}}};
        for (const auto &[file, tables] : rows) {
            auto db = f.open(file);
            for (const QString &table : tables)
                QVERIFY2(db->exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (1)").arg(table)), qPrintable(db->lastError()));
        }
        const QString pdf = f.dir.filePath(QStringLiteral("printed.pdf"));
        LayoutReportEngine engine(f.dialogs, [&](QString *) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        auto view = f.view(section, &engine);
        QVERIFY(chooseItem(view->listBox("Report_Type"), title));
        QVERIFY(chooseItem(view->listBox("Output"), "Printer"));
        QTest::mouseClick(view->printButton(), Qt::LeftButton);

        QCOMPARE(f.messages.texts(), QStringList());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(heading), qPrintable(text.left(300)));
        QVERIFY2(!text.contains(QLatin1String("Report Report")), qPrintable(text.left(300)));
        // The starter entry of the section is on it.
        QVERIFY2(text.contains(referenceCode(sectionInfo(section).letter, 1)), qPrintable(text.left(600)));
        QCOMPARE(f.stored(f.ids(section).first(), "Report_Type").toString(), title);
    }
};

QObject *newPrintCatalogueTest()
{
    return new PrintCatalogueTest;
}

#include "tst_printcatalogue.moc"
