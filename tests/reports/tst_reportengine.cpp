#include "configfiles.h"
#include "layoutreportengine.h"
#include "reportcommand.h"
#include "reportcatalogue.h"
#include "conventions.h"
#include "reportsfixture.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Text of a PDF (of some pages) as poppler reads it back.
QString pdfText(const QString &path, int page = 0)
{
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()));
    // Compatibility form: the PDF's font may set "ff" as one ligature.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// A field of the PDF's information as pdfinfo shows it ("Pages", "Title").
QString pdfInfo(const QString &path, const QString &key)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(60000))
        return {};
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(key), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

int pdfPages(const QString &path)
{
    bool ok = false;
    const int pages = pdfInfo(path, QStringLiteral("Pages")).toInt(&ok);
    return ok ? pages : -1;
}

// Checks that every page of a report carries its title, the column headings
// and "Page n of m", and returns the texts matching `marker` page after page.
QStringList markersOfEveryPage(const QString &pdf, const QString &title, const QString &headings,
                               const QRegularExpression &marker)
{
    QStringList found;
    const int pages = pdfPages(pdf);
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page).simplified();
        const QString where = QStringLiteral("page %1 of %2: ").arg(page).arg(pages);
        if (!text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)) || !text.contains(title)
            || !text.contains(headings)) {
            QTest::qFail(qPrintable(where + text.left(400)), __FILE__, __LINE__);
            return {};
        }
        for (auto it = marker.globalMatch(text); it.hasNext();)
            found << it.next().captured(0);
    }
    return found;
}

// `count` Risk entries after the starter entry, references R...002 on. Every
// seventh has a description that wraps; entry `tall` (if any) one longer than
// a page. Entry i has i % 3 actions titled TaskIIIIxN.
void addRiskEntries(Database &db, int count, int tall = -1)
{
    TransactionGuard transaction(db);
    for (int i = 2; i < count + 2; ++i) {
        QString description = QStringLiteral("Hazard %1").arg(i);
        if (i % 7 == 0)
            description += QStringLiteral(" with a description long enough to wrap inside its column");
        if (i == tall)
            description += QStringLiteral(" and on").repeated(1500) + QStringLiteral(" ENDMARK");
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Detail (ID, Risk_Reference, Risk_Description) VALUES (?, ?, ?)"),
                        {i, referenceCode(QLatin1Char('R'), i), description}));
        for (const char *table : {"Hazard", "Risk_Tbl", "Notes"})
            QVERIFY(db.exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(QLatin1String(table)), {i}));
        for (int a = 1; a <= i % 3; ++a)
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Action (ID, Action_Title) VALUES (?, ?)"),
                            {i, QStringLiteral("Task%1x%2").arg(i, 4, 10, QLatin1Char('0')).arg(a)}));
    }
    QVERIFY(transaction.commit());
}

// One more entry per section (reference ...002) with its actions, training
// records, injured person and witness, beside the starter entries (...001).
void addSecondEntries(ReportsFixture &f)
{
    auto human = f.open(DbFile::Human);
    const qint64 h = ReportsFixture::addEntry(*human, Section::Human,
                                              {{QStringLiteral("Details.LastName"), QStringLiteral("Smith")},
                                               {QStringLiteral("Details.Surname_Firstname_Title"), QStringLiteral("Smith Ann Ms")},
                                               {QStringLiteral("Post.Job_Title"), QStringLiteral("Fitter")},
                                               {QStringLiteral("Assess.Final_Total"), 42}});
    ReportsFixture::addChild(*human, QStringLiteral("Training"), h,
                             {{QStringLiteral("Training_Course_Title"), QStringLiteral("First Aid")}});
    auto risk = f.open(DbFile::Risk);
    const qint64 r = ReportsFixture::addEntry(*risk, Section::Risk,
                                              {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Forklift")},
                                               {QStringLiteral("Notes.Priority"), QStringLiteral("High")}});
    ReportsFixture::addChild(*risk, QStringLiteral("Action"), r,
                             {{QStringLiteral("Action_Title"), QStringLiteral("Fit guard")},
                              {QStringLiteral("Action_Status"), QStringLiteral("Open")}});
    auto coshh = f.open(DbFile::COSHH);
    ReportsFixture::addEntry(*coshh, Section::COSHH, {{QStringLiteral("Details.Substance_Name"), QStringLiteral("Bleach")}});
    auto event = f.open(DbFile::Event);
    const qint64 e = ReportsFixture::addEntry(
        *event, Section::Event, {{QStringLiteral("Details.Description_of_Event"), QStringLiteral("Slip")}});
    ReportsFixture::addChild(*event, QStringLiteral("Injured"), e,
                             {{QStringLiteral("Persons_Name"), QStringLiteral("Bob Jones")}});
    ReportsFixture::addChild(*event, QStringLiteral("Witness"), e,
                             {{QStringLiteral("Witness_Persons_Name"), QStringLiteral("Cy Young")}});
    ReportsFixture::addChild(*event, QStringLiteral("Action"), e,
                             {{QStringLiteral("Action_Title"), QStringLiteral("Dry floor")}});
}

ReportRequest request(const ReportsFixture &f, const QString &file, ReportDestination to, const QString &output,
                      const QString &formula = {}, const QString &sort = {})
{
    ReportRequest r;
    r.reportFile = f.dataPath(file);
    r.selectionFormula = formula;
    r.sortEntry = sort;
    r.destination = to;
    r.outputFile = output;
    r.titleText = file + QStringLiteral(" Report");
    return r;
}

} // namespace

class ReportEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed; ./dev installs it");
    }

    void everyCatalogueReportToPdf()
    {
        ReportsFixture f;
        addSecondEntries(f);
        LayoutReportEngine engine(f.dialogs);
        for (const SectionInfo &info : allSections()) {
            const QString reference = referenceCode(info.letter, 2);
            for (const reports::CatalogueReport &report : reports::catalogue(info.section)) {
                const QString pdf = f.dir.filePath(report.fileName + QStringLiteral(".pdf"));
                ReportRequest r = request(f, report.fileName, ReportDestination::PdfFile, pdf);
                r.titleText = report.title + QStringLiteral(" Report");
                QString error;
                QVERIFY2(engine.run(r, &error), qPrintable(report.fileName + QStringLiteral(": ") + error));
                QCOMPARE(pdfPages(pdf), 1);
                const QString text = pdfText(pdf).simplified();
                QVERIFY2(text.contains(r.titleText), qPrintable(report.fileName + QStringLiteral(": ") + text.left(300)));
                QVERIFY2(text.contains(reference), qPrintable(report.fileName + QStringLiteral(": ") + text));
                QVERIFY2(text.contains(QStringLiteral("Page 1 of 1")), qPrintable(report.fileName));
            }
        }
    }

    void printHeaderAndGroups()
    {
        ReportsFixture f;
        addSecondEntries(f);
        {
            auto prtHead = f.open(DbFile::PrtHead);
            QVERIFY(prtHead->exec(QStringLiteral("UPDATE Printing SET Company = 'Acme Ltd', Report_Issue = 'Rev 7', "
                                                 "Operation = 'Night shift', Userhead1 = 'Site', Userfield1 = 'North'")));
        }
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("r.pdf"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk001.rpt"), ReportDestination::PdfFile, pdf), &error),
                 qPrintable(error));
        const QString worksheet = pdfText(pdf).simplified();
        for (const char *shown : {"Acme Ltd", "Rev 7", "Operation Night shift", "Site North"})
            QVERIFY2(worksheet.contains(QLatin1String(shown)), qPrintable(worksheet));
        // Actions stand under their entry.
        QVERIFY(engine.run(request(f, QStringLiteral("Risk003.rpt"), ReportDestination::PdfFile, pdf), &error));
        const QString actions = pdfText(pdf).simplified();
        const int entry = actions.indexOf(QStringLiteral("R000000000002"));
        QVERIFY(entry >= 0);
        QVERIFY(actions.indexOf(QStringLiteral("Fit guard"), entry) > entry);
        QVERIFY(actions.contains(QStringLiteral("Acme Ltd")));
    }

    void headingsRepeatOnEveryPage()
    {
        ReportsFixture f;
        auto risk = f.open(DbFile::Risk);
        for (int i = 0; i < 120; ++i)
            ReportsFixture::addEntry(*risk, Section::Risk,
                                     {{QStringLiteral("Detail.Risk_Description"),
                                       QStringLiteral("Hazard number %1 with a description long enough to wrap").arg(i)}});
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("long.pdf"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::PdfFile, pdf), &error),
                 qPrintable(error));
        const int pages = pdfPages(pdf);
        QVERIFY(pages > 1);
        const QString last = pdfText(pdf, pages).simplified();
        QVERIFY2(last.contains(QStringLiteral("Reference Description")), qPrintable(last));
        QVERIFY(last.contains(QStringLiteral("Page %1 of %1").arg(pages)));
        QVERIFY(last.contains(QStringLiteral("Risk002.rpt Report")));
        QVERIFY(last.contains(QStringLiteral("R000000000121")));
    }

    // Long reports are laid out a few pages at a time: no record may be lost or
    // repeated where one piece ends and the next begins.
    void everyPageNumberedAndHeaded_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("headings");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("tall");
        QTest::newRow("listing") << QStringLiteral("Risk002.rpt") << QStringLiteral("Reference Description Type")
                                 << QStringLiteral("R\\d{12}") << -1;
        QTest::newRow("a record longer than a page") << QStringLiteral("Risk002.rpt")
                                                     << QStringLiteral("Reference Description Type")
                                                     << QStringLiteral("R\\d{12}|ENDMARK") << 150;
        QTest::newRow("actions under their entry") << QStringLiteral("Risk003.rpt")
                                                   << QStringLiteral("Action By By Date Status Completed")
                                                   << QStringLiteral("Task\\d{4}x\\d") << -1;
    }

    void everyPageNumberedAndHeaded()
    {
        QFETCH(QString, file);
        QFETCH(QString, headings);
        QFETCH(QString, marker);
        QFETCH(int, tall);
        ReportsFixture f;
        constexpr int entries = 400;
        addRiskEntries(*f.open(DbFile::Risk), entries, tall);
        QStringList expected;
        for (int i = 1; i < entries + 2; ++i) {
            if (file == QLatin1String("Risk003.rpt")) {
                for (int a = 1; a <= i % 3 && i > 1; ++a)
                    expected << QStringLiteral("Task%1x%2").arg(i, 4, 10, QLatin1Char('0')).arg(a);
                continue;
            }
            expected << referenceCode(QLatin1Char('R'), i);
            if (i == tall)
                expected << QStringLiteral("ENDMARK");
        }
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("long.pdf"));
        const QString title = QStringLiteral("Long Listing Report");
        ReportRequest r = request(f, file, ReportDestination::PdfFile, pdf);
        r.titleText = title;
        QString error;
        QVERIFY2(engine.run(r, &error), qPrintable(error));
        QVERIFY(pdfPages(pdf) >= 4);
        QCOMPARE(markersOfEveryPage(pdf, title, headings, QRegularExpression(marker)), expected);
    }

    void printsOnTheGivenPrinter()
    {
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 150);
        const QString out = f.dir.filePath(QStringLiteral("printed.pdf"));
        int asked = 0;
        LayoutReportEngine engine(f.dialogs, [&](QString *) {
            ++asked;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(out);
            return printer;
        });
        ReportRequest r = request(f, QStringLiteral("Risk002.rpt"), ReportDestination::Printer, QString());
        QString error;
        QVERIFY2(engine.run(r, &error), qPrintable(error));
        QCOMPARE(asked, 1);
        QCOMPARE(f.dialogs.opened(), 0); // no print dialog
        QCOMPARE(pdfInfo(out, QStringLiteral("Title")), r.titleText);
        const QStringList references = markersOfEveryPage(out, r.titleText, QStringLiteral("Reference Description"),
                                                          QRegularExpression(QStringLiteral("R\\d{12}")));
        QCOMPARE(references.size(), 151);
        QVERIFY(pdfPages(out) > 1);
    }

    void printerFailuresAreErrors()
    {
        ReportsFixture f;
        ReportRequest r = request(f, QStringLiteral("Risk002.rpt"), ReportDestination::Printer, QString());
        QString error;
        // A printer that cannot be painted on (its output is a directory).
        LayoutReportEngine unwritable(f.dialogs, [&](QString *) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(f.dir.path());
            return printer;
        });
        QVERIFY(!unwritable.run(r, &error));
        QVERIFY2(!error.isEmpty(), "a failed print names its fault");

        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("this machine has a printer: the no-printer case cannot be shown here");
        LayoutReportEngine engine(f.dialogs);
        error.clear();
        QVERIFY(!engine.run(r, &error));
        QCOMPARE(error, QStringLiteral("No printer is installed"));
    }

    void csvHoldsTheSelection()
    {
        ReportsFixture f;
        auto risk = f.open(DbFile::Risk);
        ReportsFixture::addEntry(*risk, Section::Risk, {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Forklift, yard")}});
        ReportsFixture::addEntry(*risk, Section::Risk, {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Ladder")}});
        ReportsFixture::addEntry(*risk, Section::Risk,
                                 {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Fork \"lift\" \u00e9t\u00e9")}});
        LayoutReportEngine engine(f.dialogs);
        const QString csv = f.dir.filePath(QStringLiteral("out.csv"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::CsvFile, csv,
                                    QStringLiteral("lowercase('fork') In lowercase({Detail.Risk_Description})"),
                                    QStringLiteral("-{Detail.Risk_Reference}")),
                            &error),
                 qPrintable(error));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines, (QStringList{
                            QStringLiteral("Reference,Description,Type,Location / Area,Assessed By,Assessed,Next Review"),
                            QStringLiteral("R000000000004,\"Fork \"\"lift\"\" \u00e9t\u00e9\",,,,,"),
                            QStringLiteral("R000000000002,\"Forklift, yard\",,,,,")}));
    }

    void errorsNameTheFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing layout") << QStringLiteral("Humans1.rpt") << QByteArray() << QString()
                                        << QStringLiteral("Humans1.rpt: the file is not there");
        QTest::newRow("malformed layout") << QStringLiteral("Human001.rpt") << QByteArray("{not json")
                                          << QString() << QStringLiteral("Human001.rpt: not a valid layout document");
        QTest::newRow("missing table") << QStringLiteral("Humans2.rpt")
                                       << QByteArray("{\"aldmereReport\": 1, \"database\": \"Human.MDB\", \"entry\": "
                                                     "\"Details\", \"join\": [\"Hazard\"], \"columns\": "
                                                     "[{\"field\": \"Details.LastName\"}]}")
                                       << QString() << QStringLiteral("Humans2.rpt: Human.MDB has no table Hazard");
        QTest::newRow("unknown field in formula")
            << QStringLiteral("Human001.rpt") << QByteArray() << QStringLiteral("'a' In {Details.Nope}")
            << QStringLiteral("Human001.rpt: Selection formula: table Details has no field Nope");
    }

    void errorsNameTheFile()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, formula);
        QFETCH(QString, error);
        ReportsFixture f;
        if (!content.isEmpty()) {
            QFile layout(f.dataPath(file));
            QVERIFY(layout.open(QIODevice::WriteOnly));
            layout.write(content);
        }
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("none.pdf"));
        QString why;
        QVERIFY(!engine.run(request(f, file, ReportDestination::PdfFile, pdf, formula), &why));
        QVERIFY2(why.contains(error), qPrintable(why));
        QVERIFY(!QFile::exists(pdf));
    }

    void layoutNameIgnoresCase()
    {
        ReportsFixture f;
        QVERIFY(QFile::rename(f.dataPath(QStringLiteral("Human001.rpt")), f.dataPath(QStringLiteral("HUMAN001.RPT"))));
        LayoutReportEngine engine(f.dialogs);
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Human001.rpt"), ReportDestination::CsvFile,
                                    f.dir.filePath(QStringLiteral("x.csv"))),
                            &error),
                 qPrintable(error));
    }

    void previewWindow()
    {
        ReportsFixture f;
        LayoutReportEngine engine(f.dialogs);
        QString caption;
        QStringList actions;
        bool isPreview = false;
        f.dialogs.then([&](QDialog &dialog) {
            caption = dialog.windowTitle();
            isPreview = qobject_cast<QPrintPreviewDialog *>(&dialog) != nullptr;
            const QList<QAction *> all = dialog.findChildren<QAction *>();
            for (QAction *a : all)
                actions << a->text();
            return 0;
        });
        ReportRequest r = request(f, QStringLiteral("Event001.rpt"), ReportDestination::Window, QString());
        r.titleText = QStringLiteral("Event General Listing Report");
        QString error;
        QVERIFY2(engine.run(r, &error), qPrintable(error));
        QCOMPARE(f.dialogs.opened(), 1);
        QVERIFY(isPreview);
        QCOMPARE(caption, QStringLiteral("Event General Listing Report"));
        QVERIFY(actions.contains(LayoutReportEngine::savePdfCaption()));
        QVERIFY(actions.contains(LayoutReportEngine::saveCsvCaption()));
    }

    void previewSavesPdfAndCsv()
    {
        ReportsFixture f;
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("saved"));
        const QString csv = f.dir.filePath(QStringLiteral("saved.csv"));
        auto trigger = [](QDialog &dialog, const QString &caption) {
            const QList<QAction *> all = dialog.findChildren<QAction *>();
            for (QAction *a : all) {
                if (a->text() == caption)
                    a->trigger();
            }
        };
        auto chooseFile = [](const QString &path) {
            return [path](QDialog &dialog) {
                auto *files = qobject_cast<QFileDialog *>(&dialog);
                if (!files)
                    return int(QDialog::Rejected);
                files->selectFile(path);
                return int(QDialog::Accepted);
            };
        };
        f.dialogs.then([&](QDialog &dialog) {
            trigger(dialog, LayoutReportEngine::savePdfCaption()); // cancelled
            trigger(dialog, LayoutReportEngine::savePdfCaption());
            trigger(dialog, LayoutReportEngine::saveCsvCaption());
            return 0;
        });
        f.dialogs.then([](QDialog &) { return int(QDialog::Rejected); });
        auto told = [](QDialog &) { return 0; }; // where the file went
        f.dialogs.then(chooseFile(pdf));
        f.dialogs.then(told);
        f.dialogs.then(chooseFile(csv));
        f.dialogs.then(told);
        ReportRequest r = request(f, QStringLiteral("Risk002.rpt"), ReportDestination::Window, QString());
        QString error;
        QVERIFY2(engine.run(r, &error), qPrintable(error));
        QVERIFY(f.dialogs.allStepsUsed());
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(pdfText(pdf + QStringLiteral(".pdf")).contains(r.titleText)); // the suffix is added
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rows = file.readAll();
        QVERIFY2(rows.startsWith("Reference,Description,") && rows.contains("R000000000001"), rows.constData());
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("output"); // pdf, csv, both
        QTest::addColumn<bool>("viaInitFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        // The starter data set holds selections 1 (Human) to 4 (Event).
        QTest::newRow("pdf") << QStringLiteral("Human") << QStringLiteral("1") << QStringLiteral("pdf") << false << 0
                             << QString();
        QTest::newRow("csv from aldmere.dat") << QStringLiteral("Event") << QStringLiteral("4") << QStringLiteral("csv")
                                              << true << 0 << QString();
        QTest::newRow("unknown selection") << QStringLiteral("Human") << QStringLiteral("99") << QStringLiteral("pdf")
                                           << false << 1 << QStringLiteral("no saved selection 99 of the Human");
        QTest::newRow("selection of another section") << QStringLiteral("Human") << QStringLiteral("2")
                                                      << QStringLiteral("pdf") << false << 1
                                                      << QStringLiteral("no saved selection 2");
        QTest::newRow("unknown section") << QStringLiteral("Humans") << QStringLiteral("1") << QStringLiteral("pdf")
                                         << false << 1 << QStringLiteral("\"Humans\"");
        QTest::newRow("no number") << QStringLiteral("Human") << QStringLiteral("first") << QStringLiteral("pdf")
                                   << false << 1 << QStringLiteral("\"first\"");
        QTest::newRow("two outputs") << QStringLiteral("Human") << QStringLiteral("1") << QStringLiteral("both")
                                     << false << 1 << QStringLiteral("Name one output");
        QTest::newRow("missing layout") << QStringLiteral("Risk") << QStringLiteral("2") << QStringLiteral("pdf")
                                        << false << 1 << QStringLiteral("Risk009.rpt: the file is not there");
    }

    void commandLine()
    {
        QFETCH(QString, section);
        QFETCH(QString, selection);
        QFETCH(QString, output);
        QFETCH(bool, viaInitFile);
        QFETCH(int, status);
        QFETCH(QString, error);
        ReportsFixture f;
        QVERIFY(QFile::remove(f.dataPath(QStringLiteral("Risk009.rpt"))));
        ReportCommand::Options options;
        options.section = section;
        options.selection = selection;
        const QString pdf = f.dir.filePath(QStringLiteral("out.pdf"));
        const QString csv = f.dir.filePath(QStringLiteral("out.csv"));
        if (output != QLatin1String("csv"))
            options.pdfFile = pdf;
        if (output != QLatin1String("pdf"))
            options.csvFile = csv;
        if (viaInitFile) {
            options.configDirectory = f.dir.filePath(QStringLiteral("program"));
            QVERIFY(QDir().mkpath(options.configDirectory));
            QString why;
            QVERIFY2(ConfigFiles(options.configDirectory).writeInit(f.session.dataDirectory, QStringLiteral("No"), &why),
                     qPrintable(why));
        } else {
            options.dataDirectory = f.session.dataDirectory;
        }
        QString why;
        QCOMPARE(ReportCommand::run(options, &why), status);
        QVERIFY2(why.contains(error), qPrintable(why));
        if (status != 0) {
            QVERIFY(!QFile::exists(pdf) && !QFile::exists(csv));
        } else if (output == QLatin1String("pdf")) {
            QVERIFY(pdfText(pdf).contains(QStringLiteral("Human General Listing Report")));
        } else {
            QFile file(csv);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.readAll().contains("E000000000001"));
        }
    }
};

QObject *newReportEngineTest() { return new ReportEngineTest; }

#include "tst_reportengine.moc"
