/*
 * Runs reports from fixture data sets through LayoutReportEngine to PDF files, CSV files, a
 * printer, the preview window and the command line, then reads the output back with poppler's
 * pdftotext, pdfinfo and pdffonts to check text, word positions, page counts and the PDF's
 * structure. Helpers wrap those tools, add numbered Risk entries, build ReportRequests and give
 * the steps for the fixture's dialogs. Tests queue one step with f.dialogs.then for each dialog
 * they expect the engine to open, in that order. ProgressLog and LoggingProgress record the
 * engine's progress calls, and they ask it to stop at a chosen stage by returning false.
 */
#include "configfiles.h"
#include "layoutreportengine.h"
#include "reportcommand.h"
#include "reportcatalogue.h"
#include "reportcsv.h"
#include "reportdata.h"
#include "reportpages.h"
#include "reportpreview.h"
#include "reportprogress.h"
#include "conventions.h"
#include "reportsfixture.h"
#include "schema.h"
#include "reportlayout.h"
#include "testclasses.h"

#include <QAction>
#include <QApplication>
#include <QSet>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <functional>
#include <cstdio>
#include <sys/resource.h>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Text of a PDF (of some pages) as poppler reads it back.
QString pdfText(const QString &path, int page = 0)
{
    // -layout keeps each printed line together, so a record's cells stay on one line. -f and -l
    // limit the text to a single page when page > 0; 0 means the whole document.
    QStringList args{QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The trailing "-" sends the text to standard output instead of a .txt file beside the PDF.
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A timeout or a failing exit gives a marker text rather than an empty one. A later contains()
    // check then fails with poppler's own message in it.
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
    // The key goes into the pattern as it is, and each line of pdfinfo's output is matched on its
    // own. For example, a line "Pages:          3" gives "3". A timeout or a missing field gives
    // an empty string.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(key), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

int pdfPages(const QString &path)
{
    bool ok = false;
    // Gives -1 when pdfinfo shows no number, so a loop over pages 1..n does nothing and a
    // comparison with a count fails.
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
        // simplified() folds the -layout spacing into single spaces, so headings of several words
        // match as one phrase.
        const QString text = pdfText(pdf, page).simplified();
        const QString where = QStringLiteral("page %1 of %2: ").arg(page).arg(pages);
        if (!text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)) || !text.contains(title)
            || !text.contains(headings)) {
            // Records the failure at this helper with up to 400 characters of the page. The empty
            // list it returns also makes the caller's comparison fail.
            QTest::qFail(qPrintable(where + text.left(400)), __FILE__, __LINE__);
            return {};
        }
        // Matches are gathered page after page in reading order, so a record lost or printed twice
        // where pages meet shows up in the list.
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
    // Ids start at 2 because the fixture's starter entry is 1. For example, count 3 adds entries
    // 2, 3 and 4.
    for (int i = 2; i < count + 2; ++i) {
        QString description = QStringLiteral("Hazard %1").arg(i);
        if (i % 7 == 0)
            description += QStringLiteral(" with a description long enough to wrap inside its column");
        if (i == tall)
            description += QStringLiteral(" and on").repeated(1500) + QStringLiteral(" ENDMARK");
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Detail (ID, Risk_Reference, Risk_Description) VALUES (?, ?, ?)"),
                        {i, referenceCode(QLatin1Char('R'), i), description}));
        // Each entry gets a row with its id in each of these tables, the ones riskLayout joins, so
        // an inner join does not drop it.
        for (const char *table : {"Hazard", "Risk_Tbl", "Notes"})
            QVERIFY(db.exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(QLatin1String(table)), {i}));
        // Entry i gets i % 3 actions, padded to four digits. For example, i = 5 gives Task0005x1
        // and Task0005x2, and i = 6 gives none.
        for (int a = 1; a <= i % 3; ++a)
            QVERIFY(db.exec(QStringLiteral("INSERT INTO Action (ID, Action_Title) VALUES (?, ?)"),
                            {i, QStringLiteral("Task%1x%2").arg(i, 4, 10, QLatin1Char('0')).arg(a)}));
    }
    // All rows are committed together once every insert has succeeded.
    QVERIFY(transaction.commit());
}

ReportRequest request(const ReportsFixture &f, const QString &file, ReportDestination to, const QString &output,
                      const QString &formula = {}, const QString &sort = {})
{
    ReportRequest r;
    // The layout is looked up in the fixture's data directory, by its file name alone.
    r.reportFile = f.dataPath(file);
    r.selectionFormula = formula;
    r.sortEntry = sort;
    r.destination = to;
    r.outputFile = output;
    r.titleText = file + QStringLiteral(" Report");
    return r;
}

// A word of a PDF page and its box, as poppler finds them.
struct PdfWord {
    QString text;
    QRectF box;
};

QList<PdfWord> pdfWords(const QString &path, int page)
{
    QProcess p;
    // -bbox writes each word as an HTML element with its box in points. yMin is the top of the
    // word, so a larger y is lower on the page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000))
        return {};
    // Captures the four coordinates and the word's text as they appear. Words of a page that
    // poppler does not write in this exact form are skipped.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// What the engine told its progress, and when to ask it to stop.
struct ProgressLog {
    QList<int> laidOut;             // pages so far, first pass
    QList<QPair<int, int>> painted; // page, of pages
    QList<int> written;             // records
    QString stopWhen;               // "laying out", "painting", "writing": stop at the first such call
};

class LoggingProgress : public ReportProgress
{
public:
    explicit LoggingProgress(ProgressLog &log) : m_log(log) {}
    // Each call is logged first, and only then can it ask to stop, so the log also holds the call
    // that stopped the run.
    bool layingOut(int pages) override
    {
        m_log.laidOut << pages;
        return m_log.stopWhen != QLatin1String("laying out");
    }
    bool painted(int page, int pages) override
    {
        m_log.painted << qMakePair(page, pages);
        return m_log.stopWhen != QLatin1String("painting");
    }
    bool written(int records) override
    {
        m_log.written << records;
        return m_log.stopWhen != QLatin1String("writing");
    }

private:
    // Held by reference: the ProgressLog must outlive every LoggingProgress made from it.
    ProgressLog &m_log;
};

LayoutReportEngine::ProgressSource logTo(ProgressLog &log)
{
    // Every progress object the engine asks for writes into the same log, whatever name it is
    // asked for with.
    return [&log](const QString &) -> std::unique_ptr<ReportProgress> { return std::make_unique<LoggingProgress>(log); };
}

QStringList filesIn(const QString &dir)
{
    // Hidden files are listed too, so a dot-named temporary left behind shows up. Sorting by name
    // makes two listings comparable with ==.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, which fails any comparison with real content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets every DD,Mon,YYYY display field of a section's tables to `date`.
void setEveryDate(Database &db, DbFile file, const QString &date)
{
    for (const TableDef &t : schema::database(file).tables) {
        for (const FieldDef &f : t.fields) {
            // A field counts as a displayed date when its table also has a field of the same name
            // plus "_". Only the field without the underscore is set, for every row of the table.
            if (t.hasField(f.name + QLatin1Char('_')))
                QVERIFY(db.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(t.name, f.name), {date}));
        }
    }
}

// A site's own Risk report: the Risk listing's references and descriptions under the captions given.
QByteArray riskLayout(const QString &referenceCaption, const QString &descriptionCaption)
{
    // The reference caption is the one under test in longCaptionIsWrappedOrCut. The description
    // keeps a normal caption, so the report's other column stays readable.
    QJsonArray columns{QJsonObject{{"field", "Detail.Risk_Reference"}, {"caption", referenceCaption}, {"width", 14}},
                       QJsonObject{{"field", "Detail.Risk_Description"}, {"caption", descriptionCaption}, {"width", 30}}};
    return QJsonDocument(QJsonObject{{"aldmereReport", 1}, {"database", "Risk.MDB"}, {"entry", "Detail"},
                                     {"join", QJsonArray{"Hazard", "Risk_Tbl", "Notes"}}, {"many", QJsonArray{"Action"}},
                                     {"columns", columns}})
        .toJson();
}

// Triggers the preview's tool bar action of that caption.
void triggerAction(QDialog &dialog, const QString &caption)
{
    // Every action with that caption is triggered, not only the first. A caption that matches none
    // does nothing.
    const QList<QAction *> all = dialog.findChildren<QAction *>();
    for (QAction *a : all) {
        if (a->text() == caption)
            a->trigger();
    }
}

// A dialog step choosing `path` in the save dialog.
std::function<int(QDialog &)> chooseFile(const QString &path)
{
    return [path](QDialog &dialog) {
        // Any dialog other than a file dialog is rejected, so an unexpected dialog cancels instead
        // of hanging the test.
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        if (!files)
            return int(QDialog::Rejected);
        // Selects the path and returns Accepted as the dialog's result, without showing the
        // dialog.
        files->selectFile(path);
        return int(QDialog::Accepted);
    };
}

// The preview's "of n" beside its page box.
QString pageCountText(QDialog &dialog)
{
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    for (QLabel *l : labels) {
        // Returns the first label that begins " of ", or an empty string when the preview has no
        // such label.
        if (l->text().startsWith(QLatin1String(" of ")))
            return l->text();
    }
    return {};
}

// The first pages of a report laid out from the records the layout file
// selects in the fixture's data set.
struct LaidOutReport {
    ReportLayout layout;
    ReportData data;
    // Declared before records and pages, so it is destroyed after them: members go in reverse
    // order, and the records and pages built on the database are released first.
    std::unique_ptr<Database> db;
    ReportRecords records;
    std::unique_ptr<ReportPages> pages;

    bool open(ReportsFixture &f, const QString &file, QString *error)
    {
        QFile in(f.dataPath(file));
        const DatabaseDef *def = nullptr;
        // Parses the layout and resolves it against the schema. `def` names the database file the
        // layout reads.
        if (!in.open(QIODevice::ReadOnly) || !parseLayout(in.readAll(), &layout, error)
            || !resolveLayout(&layout, &def, error))
            return false;
        db = DataDirectory(f.session.dataDirectory).open(def->file, Database::Mode::ReadOnly, error);
        // Opens with no selection formula and the records sorted ascending by reference.
        if (!db || !records.open(layout, *db, QString(), QStringLiteral("+{Detail.Risk_Reference}"), error))
            return false;
        setReportCaptions(layout, &data);
        // Pages are built from the layout and captions but not laid out; the test chooses between
        // layOut in one go and startLayOut with layOutMore.
        pages = std::make_unique<ReportPages>(layout, data, QStringLiteral("Stepped Report"));
        return true;
    }
};

} // namespace

class ReportEngineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Fails the whole test class at once when pdftotext is missing, since almost every test
        // reads its output through poppler.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext (poppler-utils) is needed; ./dev installs it");
    }

    // Every catalogue report prints its title, column headings, group
    // headings, records, whole dates and "Page 1 of 1".
    void everyCatalogueReportToPdf()
    {
        ReportsFixture f;
        addSecondEntries(f);
        const QString date = QStringLiteral("16,Mar,2015");
        // Every section's date fields get the same value first, so any dated column in any report
        // must show it in full.
        for (const SectionInfo &info : allSections())
            setEveryDate(*f.open(info.file), info.file, date);
        LayoutReportEngine engine(f.dialogs);
        for (const SectionInfo &info : allSections()) {
            // Each section's second entry, from addSecondEntries, has the reference code ending in
            // 2 under that section's letter.
            const QString reference = referenceCode(info.letter, 2);
            for (const reports::CatalogueReport &report : reports::catalogue(info.section)) {
                const QString pdf = f.dir.filePath(report.fileName + QStringLiteral(".pdf"));
                ReportRequest r = request(f, report.fileName, ReportDestination::PdfFile, pdf);
                r.titleText = report.title + QStringLiteral(" Report");
                QString error;
                QVERIFY2(engine.run(r, &error), qPrintable(report.fileName + QStringLiteral(": ") + error));
                QCOMPARE(pdfPages(pdf), 1);
                const QString text = pdfText(pdf).simplified();
                const QString where = report.fileName + QStringLiteral(": ") + text;
                QVERIFY2(text.contains(r.titleText), qPrintable(where));
                QVERIFY2(text.contains(reference), qPrintable(where));
                QVERIFY2(text.contains(QStringLiteral("Page 1 of 1")), qPrintable(where));
                ReportLayout layout;
                // The layout is parsed again here to learn which columns and group captions the
                // report must show.
                QVERIFY(parseLayout(contents(f.dataPath(report.fileName)), &layout, &error));
                bool dated = false;
                for (const LayoutColumn &c : std::as_const(layout.columns)) {
                    const TableDef *table = schema::database(info.file).table(c.source.table);
                    // A column is dated when its source field has an underscore twin, the same
                    // rule setEveryDate uses.
                    dated = dated || (table && table->hasField(c.source.field + QLatin1Char('_')));
                    // Captions are checked word by word because a caption may wrap within its
                    // column, and simplified text may then put other columns' words between its
                    // words.
                    for (const QString &word : c.caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        QVERIFY2(text.contains(word), qPrintable(c.caption + QStringLiteral(" in ") + where));
                }
                // A group heading prints its caption followed by ": " and the value.
                for (const LayoutColumn &g : std::as_const(layout.group))
                    QVERIFY2(text.contains(g.caption + QStringLiteral(": ")), qPrintable(g.caption + where));
                if (dated)
                    QVERIFY2(text.contains(date), qPrintable(QStringLiteral("a whole date in ") + where));
            }
        }
    }

    void printHeaderAndGroups()
    {
        ReportsFixture f;
        addSecondEntries(f);
        {
            // The handle goes out of scope at the end of this block, before the engine runs.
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
        // Each pair reads as a label followed by its value on the printed header, such as
        // Userhead1 "Site" followed by Userfield1 "North".
        for (const char *shown : {"Acme Ltd", "Rev 7", "Operation Night shift", "Site North"})
            QVERIFY2(worksheet.contains(QLatin1String(shown)), qPrintable(worksheet));
        // Actions stand under their entry.
        QVERIFY(engine.run(request(f, QStringLiteral("Risk003.rpt"), ReportDestination::PdfFile, pdf), &error));
        const QString actions = pdfText(pdf).simplified();
        // The action title must appear after its entry's reference, that is, under it.
        const int entry = actions.indexOf(QStringLiteral("R000000000002"));
        QVERIFY(entry >= 0);
        QVERIFY(actions.indexOf(QStringLiteral("Fit guard"), entry) > entry);
        QVERIFY(actions.contains(QStringLiteral("Acme Ltd")));
    }

    void headingsRepeatOnEveryPage()
    {
        ReportsFixture f;
        auto risk = f.open(DbFile::Risk);
        // Adds 120 entries after the starter, so the last reference is R000000000121.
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
        // The last page must still carry the column headings, the footer with the total, the
        // title, and the last record.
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
        // References run from the starter entry 1 up to entries + 1, 401 in all.
        for (int i = 1; i < entries + 2; ++i) {
            if (file == QLatin1String("Risk003.rpt")) {
                // Entry 1 is the fixture's starter, whose actions addRiskEntries did not add, so
                // no Task titles are expected for it.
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
        // At least four pages, so the comparison spans several places where one piece of layout
        // ends and the next begins.
        QVERIFY(pdfPages(pdf) >= 4);
        QCOMPARE(markersOfEveryPage(pdf, title, headings, QRegularExpression(marker)), expected);
    }

    void printsOnTheGivenPrinter()
    {
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 150);
        const QString out = f.dir.filePath(QStringLiteral("printed.pdf"));
        int asked = 0;
        // Stands in for choosing a printer. Its PDF output lets the printed pages be read back,
        // and `asked` counts how often the engine asks for a printer.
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
        // No dialog was opened: the printer the factory returns is used as it is.
        QCOMPARE(f.dialogs.opened(), 0); // no print dialog
        QCOMPARE(pdfInfo(out, QStringLiteral("Title")), r.titleText);
        const QStringList references = markersOfEveryPage(out, r.titleText, QStringLiteral("Reference Description"),
                                                          QRegularExpression(QStringLiteral("R\\d{12}")));
        // 151 references: the starter entry plus the 150 added.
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
            // A directory as the output file name means painting on the printer cannot begin, so
            // the run must fail with a message.
            printer->setOutputFileName(f.dir.path());
            return printer;
        });
        QVERIFY(!unwritable.run(r, &error));
        QVERIFY2(!error.isEmpty(), "a failed print names its fault");

        // The engine without a printer factory uses the machine's printers, so the exact "no
        // printer" text can only be checked where there are none.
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
        // The three entries get ids 2, 3 and 4.
        ReportsFixture::addEntry(*risk, Section::Risk, {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Forklift, yard")}});
        ReportsFixture::addEntry(*risk, Section::Risk, {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Ladder")}});
        ReportsFixture::addEntry(*risk, Section::Risk,
                                 {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Fork \"lift\" \u00e9t\u00e9")}});
        LayoutReportEngine engine(f.dialogs);
        const QString csv = f.dir.filePath(QStringLiteral("out.csv"));
        QString error;
        // Selects descriptions containing "fork" in any case, entries 2 and 4, and sorts by
        // reference descending, so 4 comes before 2.
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::CsvFile, csv,
                                    QStringLiteral("lowercase('fork') In lowercase({Detail.Risk_Description})"),
                                    QStringLiteral("-{Detail.Risk_Reference}")),
                            &error),
                 qPrintable(error));
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Records end with CRLF. Splitting on it gives the heading line and one line per record.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // A value with a comma or a quote is quoted, and its quotes are doubled. The empty fields
        // are the layout's other columns, which these entries leave blank.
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
        // An empty content writes no file. The first row names a layout that does not exist; the
        // last row uses the shipped Human001.rpt with a bad formula.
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
        // Only rows with content replace or create the layout file before the run.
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
        // A failed run must leave no PDF behind.
        QVERIFY(!QFile::exists(pdf));
    }

    void layoutNameIgnoresCase()
    {
        ReportsFixture f;
        // The file is renamed to upper case but requested in mixed case, so the engine has to find
        // it whatever its case.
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
        // The step records the window's caption, its type and its actions, then returns 0 as the
        // dialog's result, without any user action.
        f.dialogs.then([&](QDialog &dialog) {
            caption = dialog.windowTitle();
            isPreview = qobject_cast<ReportPreview *>(&dialog) != nullptr;
            const QList<QAction *> all = dialog.findChildren<QAction *>();
            for (QAction *a : all)
                actions << a->text();
            return 0;
        });
        ReportRequest r = request(f, QStringLiteral("Event001.rpt"), ReportDestination::Window, QString());
        r.titleText = QStringLiteral("Event General Listing Report");
        QString error;
        QVERIFY2(engine.run(r, &error), qPrintable(error));
        // Exactly one dialog opened: the preview, and nothing else such as a printer or file
        // dialog.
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
        // A PDF path without a suffix shows that the engine adds ".pdf" to it.
        const QString pdf = f.dir.filePath(QStringLiteral("saved"));
        const QString csv = f.dir.filePath(QStringLiteral("saved.csv"));
        f.dialogs.then([&](QDialog &dialog) {
            triggerAction(dialog, LayoutReportEngine::savePdfCaption()); // cancelled
            triggerAction(dialog, LayoutReportEngine::savePdfCaption());
            triggerAction(dialog, LayoutReportEngine::saveCsvCaption());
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
        // Every queued step was used, so each save opened exactly the dialogs expected.
        QVERIFY(f.dialogs.allStepsUsed());
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(pdfText(pdf + QStringLiteral(".pdf")).contains(r.titleText)); // the suffix is added
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray rows = file.readAll();
        // The starter entry's reference shows that the CSV holds the report's records, not just
        // its headings.
        QVERIFY2(rows.startsWith("Reference,Description,") && rows.contains("R000000000001"), rows.constData());
    }

    // A long text wraps inside its column, a word longer than the column is
    // broken inside it, and nothing of either is lost.
    void longTextWrapsWithinItsColumn()
    {
        ReportsFixture f;
        QStringList words;
        // Two-digit numbers keep every word the same length, and the found list can be compared in
        // order with the one written.
        for (int i = 1; i <= 60; ++i)
            words << QStringLiteral("Wrapword%1").arg(i, 2, 10, QLatin1Char('0'));
        // 300 letters with no space cannot fit in the column, so they must be broken inside it.
        const QString unbroken = QStringLiteral("Q").repeated(300);
        auto risk = f.open(DbFile::Risk);
        ReportsFixture::addEntry(*risk, Section::Risk, {{QStringLiteral("Detail.Risk_Description"), words.join(QLatin1Char(' '))}});
        ReportsFixture::addEntry(*risk, Section::Risk, {{QStringLiteral("Detail.Risk_Description"), unbroken}});
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("wrap.pdf"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::PdfFile, pdf), &error),
                 qPrintable(error));
        const QList<PdfWord> all = pdfWords(pdf, 1);
        auto find = [&](const QString &text) {
            for (const PdfWord &w : all) {
                if (w.text == text)
                    return w.box;
            }
            return QRectF();
        };
        // The column runs from its heading to the next column's heading.
        const qreal left = find(QStringLiteral("Description")).left();
        // The column's right edge is the left of the next heading, "Type".
        const qreal right = find(QStringLiteral("Type")).left();
        QVERIFY(left > 0 && right > left);
        QStringList found;
        QSet<int> lines;
        QString qs;
        for (const PdfWord &w : all) {
            if (w.text.startsWith(QLatin1String("Wrapword"))) {
                found << w.text;
                // Line tops are rounded to whole points, so words on one line count once.
                lines << qRound(w.box.top());
            } else if (!w.text.isEmpty() && w.text.count(QLatin1Char('Q')) == w.text.size()) {
                qs += w.text;
            } else {
                continue;
            }
            // Half a point of tolerance on each side allows for rounding in poppler's boxes.
            QVERIFY2(w.box.left() >= left - 0.5 && w.box.right() <= right + 0.5,
                     qPrintable(QStringLiteral("%1 at %2..%3 outside %4..%5")
                                    .arg(w.text).arg(w.box.left()).arg(w.box.right()).arg(left).arg(right)));
        }
        QCOMPARE(found, words);
        QVERIFY2(lines.size() >= 5, "the text took several lines");
        QCOMPARE(qs, unbroken);
    }

    // A page that goes on with an entry's records repeats its heading,
    // marked "(continued)"; the page the entry starts on does not.
    void groupHeadingRepeatedOnContinuedPage()
    {
        ReportsFixture f;
        auto risk = f.open(DbFile::Risk);
        // The first entry added after the starter is id 2, hence R000000000002 in the heading.
        const qint64 id = ReportsFixture::addEntry(*risk, Section::Risk,
                                                   {{QStringLiteral("Detail.Risk_Description"), QStringLiteral("Crane")}});
        // 150 actions under one entry are more than a page holds, so the entry goes on over later
        // pages.
        for (int a = 1; a <= 150; ++a)
            ReportsFixture::addChild(*risk, QStringLiteral("Action"), id,
                                     {{QStringLiteral("Action_Title"), QStringLiteral("Step%1").arg(a, 3, 10, QLatin1Char('0'))}});
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("grouped.pdf"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk003.rpt"), ReportDestination::PdfFile, pdf), &error),
                 qPrintable(error));
        const int pages = pdfPages(pdf);
        QVERIFY(pages >= 2);
        const QString heading = QStringLiteral("Reference: R000000000002 Description: Crane");
        const QString first = pdfText(pdf, 1).simplified();
        QVERIFY2(first.contains(heading) && !first.contains(QStringLiteral("(continued)")), qPrintable(first));
        QStringList steps;
        for (int page = 2; page <= pages; ++page) {
            const QString text = pdfText(pdf, page).simplified();
            // Each later page must repeat the heading marked "(continued)", and before the first
            // action on that page.
            const int at = text.indexOf(heading + QStringLiteral(" (continued)"));
            QVERIFY2(at >= 0, qPrintable(text));
            QVERIFY2(at < text.indexOf(QStringLiteral("Step")), "the heading comes before the records");
        }
        // Counting over the whole document shows that no action is lost or repeated by the page
        // breaks.
        for (auto it = QRegularExpression(QStringLiteral("Step\\d{3}")).globalMatch(pdfText(pdf).simplified()); it.hasNext();)
            steps << it.next().captured(0);
        QCOMPARE(steps.size(), 150);
        QCOMPARE(steps.last(), QStringLiteral("Step150"));
    }

    // A text is set in its column whatever its script: plain letters are
    // set from the font's own advances, anything else (a combining mark, a
    // symbol, a script the font lacks) by the text engine, and both read
    // back from the PDF beside their record's reference.
    void textOfEveryScriptInItsColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin accents") << QStringLiteral("\u00c6r\u00f8sk\u00f8bing");
        QTest::newRow("Greek") << QStringLiteral("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1");
        QTest::newRow("Cyrillic") << QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430");
        QTest::newRow("combining mark") << QStringLiteral("Cafe\u0301");
        QTest::newRow("symbol") << QStringLiteral("Height\u22645m");
        QTest::newRow("plain and other") << QStringLiteral("Fork\u2211lift");
        QTest::newRow("Chinese, from a fallback font") << QStringLiteral("\u5b89\u5168\u68c0\u67e5");
        QTest::newRow("Arabic, shaped") << QStringLiteral("\u0633\u0644\u0627\u0645\u0629");
        QTest::newRow("Chinese and Latin, two fonts") << QStringLiteral("\u5b89\u5168check");
    }

    void textOfEveryScriptInItsColumn()
    {
        QFETCH(QString, text);
        ReportsFixture f;
        auto risk = f.open(DbFile::Risk);
        ReportsFixture::addEntry(*risk, Section::Risk, {{QStringLiteral("Detail.Risk_Description"), text},
                                                        {QStringLiteral("Detail.Location_Area"), QStringLiteral("Yard")}});
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("scripts.pdf"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::PdfFile, pdf), &error),
                 qPrintable(error));
        const QList<PdfWord> all = pdfWords(pdf, 1);
        // Compares in normal form C, so a decomposed "e" plus accent matches whichever form
        // poppler writes. Each test text has no space, so it must come back as a single word.
        auto find = [&](const QString &word) {
            for (const PdfWord &w : all) {
                if (w.text.normalized(QString::NormalizationForm_C) == word.normalized(QString::NormalizationForm_C))
                    return w.box;
            }
            return QRectF();
        };
        const QRectF reference = find(QStringLiteral("R000000000002"));
        const QRectF shown = find(text);
        const QRectF area = find(QStringLiteral("Yard"));
        QVERIFY2(!reference.isNull() && !shown.isNull() && !area.isNull(), qPrintable(pdfText(pdf)));
        // In the Description column from its start, on the record's line,
        // before the next cell.
        QVERIFY(shown.left() >= find(QStringLiteral("Description")).left() - 0.5);
        // The text starts within a point of the column heading's left edge. A width over 5 points
        // shows that it was not set as nothing.
        QVERIFY2(shown.left() <= find(QStringLiteral("Description")).left() + 1 && shown.width() > 5,
                 qPrintable(QStringLiteral("%1 to %2").arg(shown.left()).arg(shown.right())));
        QVERIFY(shown.right() <= find(QStringLiteral("Type")).left() + 0.5);
        // Bottoms within a point of the reference place the text, and the next cell "Yard", on the
        // record's line.
        QVERIFY(qAbs(shown.bottom() - reference.bottom()) < 1);
        QVERIFY(qAbs(area.bottom() - reference.bottom()) < 1);
    }

    // The PDF as written: poppler reads it without a complaint, every
    // object lies where the cross-reference table says, every font is an
    // embedded subset mapped back to its characters, the page is A4 and the
    // title the run's.
    void pdfIsSound_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("listing") << QStringLiteral("Risk002.rpt");
        QTest::newRow("actions under their entry") << QStringLiteral("Risk003.rpt");
    }

    void pdfIsSound()
    {
        QFETCH(QString, file);
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 120);
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("sound.pdf"));
        const ReportRequest r = request(f, file, ReportDestination::PdfFile, pdf);
        QString error;
        QVERIFY2(engine.run(r, &error), qPrintable(error));

        QByteArray fonts;
        // Poppler reports problems with a file on standard error, so each tool must exit with 0
        // and write nothing there.
        for (const char *tool : {"pdfinfo", "pdffonts", "pdftotext"}) {
            QProcess p;
            QStringList args{pdf};
            // pdftotext alone needs "-" to write to standard output and not create a .txt file.
            if (qstrcmp(tool, "pdftotext") == 0)
                args << QStringLiteral("-");
            p.start(QString::fromLatin1(tool), args);
            QVERIFY(p.waitForFinished(60000));
            const QByteArray complaints = p.readAllStandardError();
            QVERIFY2(p.exitCode() == 0 && complaints.isEmpty(), tool + QByteArray(": ") + complaints);
            if (qstrcmp(tool, "pdffonts") == 0)
                fonts = p.readAllStandardOutput();
        }

        const QByteArray bytes = contents(pdf);
        QVERIFY(bytes.startsWith("%PDF-") && bytes.endsWith("%%EOF\n"));
        const qsizetype startxref = bytes.lastIndexOf("startxref\n");
        QVERIFY(startxref > 0);
        // The offset of the cross-reference table is the line that follows "startxref\n", which is
        // 10 bytes long.
        const qsizetype xref = bytes.mid(startxref + 10, 20).split('\n').first().toLongLong();
        // The table begins with one subsection from object 0. Its second line, "0 N", gives the
        // count N, which includes free object 0.
        QVERIFY(bytes.mid(xref, 7) == "xref\n0 ");
        const QList<QByteArray> lines = bytes.mid(xref).split('\n');
        const int objects = lines.at(1).split(' ').at(1).toInt();
        QVERIFY(objects > 5);
        for (int object = 1; object < objects; ++object) {
            const QByteArray entry = lines.at(2 + object);
            // Each entry is a 10-digit offset, a space, a 5-digit generation, " n " and a newline,
            // such as "0000000015 00000 n ".
            QCOMPARE(entry.size(), 19); // and its line break: 20 bytes
            QVERIFY2(entry.endsWith(" 00000 n "), entry.constData());
            const qsizetype at = entry.left(10).toLongLong();
            // The byte at each recorded offset must begin that object's own header, "k 0 obj".
            QVERIFY2(bytes.mid(at).startsWith(QByteArray::number(object) + " 0 obj\n"),
                     qPrintable(QStringLiteral("object %1").arg(object)));
        }

        // pdffonts prints two heading lines, the column names and a rule, before one line per
        // font.
        const QList<QByteArray> fontLines = fonts.split('\n').mid(2);
        int embedded = 0;
        for (const QByteArray &line : fontLines) {
            if (line.trimmed().isEmpty())
                continue;
            static const QRegularExpression subset(
                QStringLiteral("^[A-Z]{6}\\+\\S+\\s+CID TrueType\\s+Identity-H\\s+yes yes yes "));
            QVERIFY2(subset.match(QString::fromLatin1(line)).hasMatch(), line.constData());
            ++embedded;
        }
        QVERIFY2(embedded >= 2, fonts.constData()); // the body and its bold
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Title")), r.titleText);
        QVERIFY2(pdfInfo(pdf, QStringLiteral("Page size")).contains(QLatin1String("(A4)")),
                 qPrintable(pdfInfo(pdf, QStringLiteral("Page size"))));
    }

    // The pages painted, the footer's "of m" and the PDF's own count are all
    // what the first pass announced, for a record taller than a page too.
    void pageCountAsAnnounced_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("tall");
        QTest::newRow("listing") << QStringLiteral("Risk002.rpt") << -1;
        QTest::newRow("record taller than a page") << QStringLiteral("Risk002.rpt") << 40;
        QTest::newRow("actions under their entry") << QStringLiteral("Risk003.rpt") << -1;
    }

    void pageCountAsAnnounced()
    {
        QFETCH(QString, file);
        QFETCH(int, tall);
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 300, tall);
        ProgressLog log;
        LayoutReportEngine engine(f.dialogs);
        // The log takes each progress call of the run, so its counts can be compared with the
        // finished PDF.
        engine.setProgress(logTo(log));
        const QString pdf = f.dir.filePath(QStringLiteral("count.pdf"));
        QString error;
        QVERIFY2(engine.run(request(f, file, ReportDestination::PdfFile, pdf), &error), qPrintable(error));
        const int pages = pdfPages(pdf);
        QVERIFY(pages > 3);
        QVERIFY(!log.laidOut.isEmpty());
        // The count from the last layout call is the final count, and it must equal the pages
        // written.
        QCOMPARE(log.laidOut.last(), pages);
        QCOMPARE(log.painted.size(), pages);
        // Pages are painted once each, in order, and each with the final total, for example (1,5)
        // up to (5,5).
        for (int p = 0; p < pages; ++p)
            QCOMPARE(log.painted.at(p), qMakePair(p + 1, pages));
        QVERIFY(pdfText(pdf, pages).contains(QStringLiteral("Page %1 of %1").arg(pages)));
    }

    // Without a window the progress is a line now and then, and always the last page.
    void progressOnAStream()
    {
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 300);
        // The temporary file is removed by the system once it is closed.
        std::FILE *stream = std::tmpfile();
        QVERIFY(stream);
        LayoutReportEngine engine(f.dialogs);
        engine.setProgress([stream](const QString &) -> std::unique_ptr<ReportProgress> {
            return std::make_unique<StreamProgress>(stream, 0);
        });
        const QString pdf = f.dir.filePath(QStringLiteral("progress.pdf"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::PdfFile, pdf), &error),
                 qPrintable(error));
        std::rewind(stream);
        QFile read;
        // QFile reads the same FILE* after the rewind. It is closed before fclose, so it never
        // touches a closed stream.
        QVERIFY(read.open(stream, QIODevice::ReadOnly));
        const QStringList lines = QString::fromLocal8Bit(read.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        read.close();
        std::fclose(stream);
        const int pages = pdfPages(pdf);
        QVERIFY2(lines.contains(QStringLiteral("Page 1 of %1").arg(pages)), qPrintable(lines.join(QLatin1Char('|'))));
        QCOMPARE(lines.last(), QStringLiteral("Page %1 of %1").arg(pages));
        // Large numbers get a thousands separator: 3139 is printed as "3,139".
        QCOMPARE(ReportProgress::paintedText(120, 3139), QStringLiteral("Page 120 of 3,139"));
    }

    // Cancel, whenever it comes, leaves no output: an earlier file stays as
    // it was and no temporary file is left beside it.
    void cancelLeavesNoFile_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("stopWhen");
        QTest::addColumn<bool>("earlierFile");
        const int pdf = int(ReportDestination::PdfFile);
        const int csv = int(ReportDestination::CsvFile);
        const int printer = int(ReportDestination::Printer);
        QTest::newRow("pdf, laying out") << pdf << QStringLiteral("laying out") << false;
        QTest::newRow("pdf, painting, over an earlier file") << pdf << QStringLiteral("painting") << true;
        QTest::newRow("csv, over an earlier file") << csv << QStringLiteral("writing") << true;
        QTest::newRow("csv") << csv << QStringLiteral("writing") << false;
        // Printer rows write through the printer factory to the target, so an earlier file there
        // is always present to be kept.
        QTest::newRow("printer into a file, laying out") << printer << QStringLiteral("laying out") << true;
        QTest::newRow("printer into a file, painting") << printer << QStringLiteral("painting") << true;
    }

    void cancelLeavesNoFile()
    {
        QFETCH(int, destination);
        QFETCH(QString, stopWhen);
        QFETCH(bool, earlierFile);
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 1100);
        const QString folder = f.dir.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = QDir(folder).filePath(QStringLiteral("report.out"));
        if (earlierFile) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the earlier report") > 0);
        }
        const QStringList before = filesIn(folder);
        ProgressLog log;
        log.stopWhen = stopWhen;
        LayoutReportEngine engine(f.dialogs, [&](QString *) {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            // Only printer runs use this factory. File runs name the target in the request
            // instead.
            printer->setOutputFileName(target);
            return printer;
        });
        engine.setProgress(logTo(log));
        const auto to = ReportDestination(destination);
        QString error;
        QVERIFY(!engine.run(request(f, QStringLiteral("Risk002.rpt"), to,
                                    to == ReportDestination::Printer ? QString() : target),
                            &error));
        QVERIFY(engine.cancelled());
        // A stop while painting comes on the first page painted, which is logged; a stop at any
        // other stage comes before any painting.
        QCOMPARE(log.painted.size(), stopWhen == QLatin1String("painting") ? 1 : 0);
        QCOMPARE(error, ReportProgress::cancelledText());
        // The same listing, hidden files included, means that no temporary or partial file was
        // left, and no file was created where none was before.
        QCOMPARE(filesIn(folder), before);
        if (earlierFile)
            QCOMPARE(contents(target), QByteArray("the earlier report"));
    }

    // Cancel in the progress window, as a user clicks it.
    void cancelInTheProgressWindow()
    {
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 600);
        LayoutReportEngine engine(f.dialogs);
        // Progress is shown in a progress dialog, which the timer below finds and cancels.
        engine.setProgress(LayoutReportEngine::windowProgress(0));
        QString label;
        // With no event loop running yet, the timer can fire only when events are processed inside
        // engine.run, while that dialog is up.
        QTimer::singleShot(0, [&] {
            const QList<QWidget *> windows = QApplication::topLevelWidgets();
            for (QWidget *w : windows) {
                auto *progress = qobject_cast<QProgressDialog *>(w);
                if (!progress || !progress->isVisible())
                    continue;
                label = progress->labelText();
                if (auto *cancel = progress->findChild<QPushButton *>())
                    QTest::mouseClick(cancel, Qt::LeftButton);
            }
        });
        const QString pdf = f.dir.filePath(QStringLiteral("cancelled.pdf"));
        QString error;
        QVERIFY(!engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::PdfFile, pdf), &error));
        // The label shows that the cancel came during the first pass, while pages were still being
        // laid out.
        QVERIFY2(label.startsWith(QLatin1String("Laying out page")), qPrintable(label));
        QVERIFY(engine.cancelled());
        QVERIFY(!QFile::exists(pdf));
    }

    // A write that fails part way (a full disk, here a limit on the size of
    // files) is an error naming the file, and the earlier file stays whole.
    void failedWriteIsAnError_data()
    {
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("entries");
        // Entry counts are chosen per format so that half the output is still a write of some
        // size.
        QTest::newRow("pdf") << int(ReportDestination::PdfFile) << 20;
        QTest::newRow("csv") << int(ReportDestination::CsvFile) << 3000;
    }

    void failedWriteIsAnError()
    {
        QFETCH(int, destination);
        QFETCH(int, entries);
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), entries);
        const ReportDestination to = ReportDestination(destination);
        LayoutReportEngine engine(f.dialogs);
        // An empty source gives no progress, so nothing is shown during the runs.
        engine.setProgress({});
        // The whole output's size, then a limit at half of it.
        const QString whole = f.dir.filePath(QStringLiteral("whole.out"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), to, whole), &error), qPrintable(error));
        // First a full run measures the output. The limit is then half of its size, so the second
        // run's write must fail part way.
        const rlim_t limit = rlim_t(QFileInfo(whole).size() / 2);
        QVERIFY(QFile::remove(whole));
        const QString target = f.dir.filePath(QStringLiteral("full.out"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the earlier report") > 0);
        }
        const QStringList before = filesIn(f.dir.path());
        rlimit saved{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // Growing a file past RLIMIT_FSIZE raises SIGXFSZ, which would end the process. Ignoring
        // it makes the write fail with an error instead.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = limit;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const bool ok = engine.run(request(f, QStringLiteral("Risk002.rpt"), to, target), &error);
        // The limit and the handler are put back before any QVERIFY can return early, so later
        // tests run without them.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(!ok);
        // The error must name the target by its native path.
        QVERIFY2(error.contains(QDir::toNativeSeparators(target)), qPrintable(error));
        QCOMPARE(contents(target), QByteArray("the earlier report"));
        QCOMPARE(filesIn(f.dir.path()), before);
    }

    // A caption too long for its column is wrapped and cut there: the
    // records still print, on as many pages as they need.
    void longCaptionIsWrappedOrCut_data()
    {
        QTest::addColumn<QString>("caption");
        QStringList words;
        for (int i = 0; i < 300; ++i)
            words << QStringLiteral("caption");
        QTest::newRow("300 words") << words.join(QLatin1Char(' '));
        QTest::newRow("one word of 2000 letters") << QStringLiteral("W").repeated(2000);
    }

    void longCaptionIsWrappedOrCut()
    {
        QFETCH(QString, caption);
        ReportsFixture f;
        QFile layout(f.dataPath(QStringLiteral("Riskss.rpt")));
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write(riskLayout(caption, QStringLiteral("Description")));
        layout.close();
        // Three entries after the starter give references 1 to 4, few enough for one page.
        addRiskEntries(*f.open(DbFile::Risk), 3);
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("caption.pdf"));
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Riskss.rpt"), ReportDestination::PdfFile, pdf), &error),
                 qPrintable(error));
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf).simplified();
        for (int i = 1; i <= 4; ++i)
            QVERIFY2(text.contains(referenceCode(QLatin1Char('R'), i)), qPrintable(text.left(2000)));
        QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
        // At least the start of the caption is printed: "caption" or seven W's.
        QVERIFY(text.contains(caption.left(7)));
    }

    void noRecordsSaysSo()
    {
        ReportsFixture f;
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("none.pdf"));
        QString error;
        // A formula that matches no description leaves nothing to list.
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk003.rpt"), ReportDestination::PdfFile, pdf,
                                    QStringLiteral("lowercase('no such text') In lowercase({Detail.Risk_Description})")),
                            &error),
                 qPrintable(error));
        QCOMPARE(pdfPages(pdf), 1);
        const QString text = pdfText(pdf).simplified();
        QVERIFY2(text.contains(QStringLiteral("No records meet the selection.")) && text.contains(QStringLiteral("Page 1 of 1")),
                 qPrintable(text));
    }

    void csvValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QStringLiteral("Ladder") << QByteArray("Ladder");
        // Values with a comma, a quote or a line break are quoted, with inner quotes doubled.
        QTest::newRow("comma") << QStringLiteral("a,b") << QByteArray("\"a,b\"");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QByteArray("\"say \"\"hi\"\"\"");
        QTest::newRow("line break") << QStringLiteral("a\r\nb") << QByteArray("\"a\r\nb\"");
        // A value that begins with =, +, -, @ or a tab gets a leading apostrophe, so spreadsheets
        // read it as text. It is then quoted like any other value, if it needs it.
        QTest::newRow("formula") << QStringLiteral("=HYPERLINK(\"x\")") << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("plus") << QStringLiteral("+1+2") << QByteArray("'+1+2");
        QTest::newRow("minus") << QStringLiteral("-2+3") << QByteArray("'-2+3");
        QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QByteArray("'@SUM(A1)");
        QTest::newRow("tab") << QStringLiteral("\t=1") << QByteArray("'\t=1");
        QTest::newRow("formula with comma") << QStringLiteral("=1,2") << QByteArray("\"'=1,2\"");
        // A value that reads as a number keeps its sign and has no apostrophe.
        QTest::newRow("negative number") << QStringLiteral("-12.5") << QByteArray("-12.5");
        QTest::newRow("signed exponent") << QStringLiteral("+1e3") << QByteArray("+1e3");
        // An "=" that does not begin the value changes nothing.
        QTest::newRow("inside") << QStringLiteral("a=b") << QByteArray("a=b");
        QTest::newRow("accents") << QStringLiteral("\u00e9t\u00e9") << QByteArray("\xc3\xa9t\xc3\xa9");
    }

    void csvValues()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, written);
        QCOMPARE(reportCsvValue(value), written);
    }

    // The preview shows one page at a time; Page Down and the page box step.
    void previewStepsThroughPages()
    {
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 300);
        LayoutReportEngine engine(f.dialogs);
        int pageCount = 0;
        QList<int> shown;
        QSize size;
        f.dialogs.then([&](QDialog &dialog) {
            auto *preview = qobject_cast<ReportPreview *>(&dialog);
            if (!preview)
                return 0;
            // The window is shown and made active so key clicks reach its focus widget.
            preview->show();
            preview->activateWindow();
            if (!QTest::qWaitForWindowActive(preview))
                return 0;
            // The pages are counted between the window's events.
            if (!QTest::qWaitFor([&] { return !preview->counting(); }, 60000))
                return 0;
            auto *box = preview->findChild<QSpinBox *>();
            // Once counting is done, the page box's maximum is the page count.
            pageCount = box->maximum();
            // Pages are zero-based: the start is 0, Page Down gives 1, and two Page Ups stop at 0.
            // Typing 5 in the one-based box shows index 4.
            shown << preview->currentPage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            shown << preview->currentPage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
            shown << preview->currentPage();
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("5"));
            QTest::keyClick(box, Qt::Key_Return);
            shown << preview->currentPage();
            size = preview->size();
            // When ALDMERE_SHOTS names a directory, the preview is also saved there as an image.
            if (const QByteArray shots = qgetenv("ALDMERE_SHOTS"); !shots.isEmpty())
                preview->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("report-preview.png")));
            return 0;
        });
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::Window, QString()), &error),
                 qPrintable(error));
        QVERIFY(pageCount > 5);
        QCOMPARE(shown, (QList<int>{0, 1, 0, 4}));
        // The preview must fit a 1366 by 768 screen.
        QVERIFY(size.width() <= 1366 && size.height() <= 768);
    }

    // The preview opens on its first page while the pages are still being
    // counted: its count says so and its footer gives no count; both are
    // filled in once known, between the window's events or because a save
    // needs every page. The saved PDF has every page the count announced.
    void previewOpensBeforeTheCountIsKnown_data()
    {
        QTest::addColumn<bool>("saveAtOnce");
        QTest::newRow("counted in the background") << false;
        QTest::newRow("saved while counting") << true;
    }

    void previewOpensBeforeTheCountIsKnown()
    {
        QFETCH(bool, saveAtOnce);
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 300);
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("early.pdf"));
        bool countingAtOpen = false;
        int readyAtOpen = 0;
        QString countAtOpen;
        bool counted = false;
        int pages = 0;
        QString countAfter;
        f.dialogs.then([&](QDialog &dialog) {
            auto *preview = qobject_cast<ReportPreview *>(&dialog);
            if (!preview)
                return 0;
            countingAtOpen = preview->counting();
            auto *box = preview->findChild<QSpinBox *>();
            // While counting, the box only goes up to the pages ready so far.
            readyAtOpen = box->maximum();
            countAtOpen = pageCountText(dialog);
            preview->resize(900, 700);
            const QImage shot = preview->grab().toImage();
            if (const QByteArray shots = qgetenv("ALDMERE_SHOTS"); !shots.isEmpty())
                shot.save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("report-preview-counting.png")));
            // A save needs every page, so the count must finish during the save. Otherwise the
            // test waits for the background count to finish.
            if (saveAtOnce)
                triggerAction(dialog, LayoutReportEngine::savePdfCaption());
            else if (!QTest::qWaitFor([&] { return !preview->counting(); }, 60000))
                return 0;
            counted = !preview->counting();
            pages = box->maximum();
            countAfter = pageCountText(dialog);
            return 0;
        });
        if (saveAtOnce) {
            f.dialogs.then(chooseFile(pdf));
            f.dialogs.then([](QDialog &) { return 0; }); // where the file went
        }
        QString error;
        QVERIFY2(engine.run(request(f, QStringLiteral("Risk002.rpt"), ReportDestination::Window, QString()), &error),
                 qPrintable(error));
        QVERIFY(f.dialogs.allStepsUsed());
        QVERIFY(countingAtOpen);
        // While counting, the label says " of n so far ", with n the pages ready when the preview
        // opened.
        QVERIFY2(readyAtOpen >= 1 && countAtOpen == QStringLiteral(" of %1 so far ").arg(readyAtOpen),
                 qPrintable(countAtOpen));
        QVERIFY(counted);
        QVERIFY2(pages > readyAtOpen, qPrintable(QStringLiteral("%1 pages, %2 at first").arg(pages).arg(readyAtOpen)));
        // Once counted, the label drops "so far" and gives the final count.
        QCOMPARE(countAfter, QStringLiteral(" of %1 ").arg(pages));
        if (saveAtOnce) {
            // The PDF saved in the middle of counting has every page, and its last footer gives
            // the final total.
            QCOMPARE(pdfPages(pdf), pages);
            QVERIFY(pdfText(pdf, pages).contains(QStringLiteral("Page %1 of %1").arg(pages)));
        }
    }

    // The first pass taken one record at a time, with the pages ready so far
    // painted between the steps (as the preview does), breaks the pages as
    // one pass in one go; a page painted before the count is known says
    // that it is still counting.
    void steppedFirstPassAsInOneGo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("tall");
        QTest::newRow("listing") << QStringLiteral("Risk002.rpt") << -1;
        QTest::newRow("record taller than a page") << QStringLiteral("Risk002.rpt") << 40;
        QTest::newRow("actions under their entry") << QStringLiteral("Risk003.rpt") << 40;
    }

    void steppedFirstPassAsInOneGo()
    {
        QFETCH(QString, file);
        QFETCH(int, tall);
        ReportsFixture f;
        addRiskEntries(*f.open(DbFile::Risk), 200, tall);
        QString error;
        LaidOutReport whole;
        QVERIFY2(whole.open(f, file, &error), qPrintable(error));
        // The reference report is laid out in one call.
        QVERIFY2(whole.pages->layOut(whole.records, nullptr, &error), qPrintable(error));

        LaidOutReport stepped;
        QVERIFY2(stepped.open(f, file, &error), qPrintable(error));
        ReportPages &pages = *stepped.pages;
        QVERIFY2(pages.startLayOut(stepped.records, &error), qPrintable(error));
        const QString early = f.dir.filePath(QStringLiteral("early.pdf"));
        int painted = 0;
        while (!pages.laidOut()) {
            // One record per step. After each step, each page ready is painted into a QPicture
            // that is thrown away, as the preview paints between steps; this must not change the
            // page breaks.
            QVERIFY2(pages.layOutMore(1, nullptr, &error), qPrintable(error));
            // Painting stops once layout is done, so `painted` counts only pages painted before
            // the count was known.
            for (; painted < pages.pagesReady() && !pages.laidOut(); ++painted) {
                QPicture picture;
                QPainter painter(&picture);
                QVERIFY2(pages.paintPage(painter, painted, &error), qPrintable(error));
            }
            // The first page is also written to a PDF once, as soon as a page is ready, to read
            // its footer while the count is still unknown.
            if (painted > 0 && !QFile::exists(early)) {
                QPdfWriter writer(early);
                // The writer's resolution is the pages' own units per inch, so one painter unit is
                // one layout unit.
                writer.setResolution(int(ReportPages::unitsPerInch));
                writer.setPageLayout(pages.pageLayout());
                QPainter painter(&writer);
                QVERIFY2(pages.paintPage(painter, 0, &error), qPrintable(error));
            }
        }
        // More than one page was painted before the count was known, so painting really came
        // between layout steps.
        QVERIFY(painted > 1);
        QCOMPARE(pages.pageCount(), whole.pages->pageCount());
        const QString firstPage = pdfText(early).simplified();
        // Before the count is known, the footer gives "..." in place of a total, and never a
        // number.
        QVERIFY2(firstPage.contains(QStringLiteral("Page 1 of ...")), qPrintable(firstPage.right(200)));
        QVERIFY(!firstPage.contains(QRegularExpression(QStringLiteral("Page 1 of \\d"))));

        const QString one = f.dir.filePath(QStringLiteral("one.pdf"));
        const QString many = f.dir.filePath(QStringLiteral("stepped.pdf"));
        QVERIFY2(LayoutReportEngine::writePdfFile(*whole.pages, QStringLiteral("One"), one, nullptr, &error),
                 qPrintable(error));
        QVERIFY2(LayoutReportEngine::writePdfFile(pages, QStringLiteral("Stepped"), many, nullptr, &error),
                 qPrintable(error));
        const QString text = pdfText(many);
        // The full text of both PDFs must be the same, which means that the stepped and the single
        // pass broke the pages alike.
        QCOMPARE(text, pdfText(one));
        QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pages.pageCount())));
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
        // Removing Risk009.rpt makes the "missing layout" row fail on the layout that Risk's
        // selection 2 names.
        QVERIFY(QFile::remove(f.dataPath(QStringLiteral("Risk009.rpt"))));
        ReportCommand::Options options;
        options.section = section;
        options.selection = selection;
        const QString pdf = f.dir.filePath(QStringLiteral("out.pdf"));
        const QString csv = f.dir.filePath(QStringLiteral("out.csv"));
        // "pdf" sets only a PDF file, "csv" only a CSV file, and "both" sets both, which the
        // command refuses.
        if (output != QLatin1String("csv"))
            options.pdfFile = pdf;
        if (output != QLatin1String("pdf"))
            options.csvFile = csv;
        // The init file row finds the data directory through a written init file in a config
        // directory; the other rows name the data directory in the options.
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
        // The status is 0 on success and 1 on each failure row. The error text must contain the
        // row's expected words; an empty expectation matches anything.
        QCOMPARE(ReportCommand::run(options, &why), status);
        QVERIFY2(why.contains(error), qPrintable(why));
        if (status != 0) {
            // A failed run must create neither output.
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

ALDMERE_TEST_CLASS(ReportEngineTest);

#include "tst_reportengine.moc"
