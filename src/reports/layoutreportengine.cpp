/*
 * Carries a report request from its layout file to its output. prepare() finds the layout file
 * regardless of letter case, parses and resolves it, opens its database read-only from the
 * layout's own directory, opens the records with the request's selection formula and sort entry,
 * and fetches captions and the print header. run() then either streams the records into a CSV file
 * or lays them out into ReportPages for the preview, a printer or a PDF file. File outputs go to a
 * temporary file first and replace the target only when complete. m_cancelled is shared by every
 * path: it is set when a progress cancellation ended an operation, so no error message follows it.
 */
#include "layoutreportengine.h"

#include "datadirectory.h"
#include "dialoghost.h"
#include "pdfdocument.h"
#include "reportcsv.h"
#include "reportoutput.h"
#include "reportpages.h"
#include "reportpreview.h"
#include "reportprogress.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QToolBar>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace aldmere {

namespace {

// The layout file as it lies in its directory: the program spells names in
// several letter cases.
QString findFile(const QString &path)
{
    // An exact match wins; otherwise the directory is scanned and the first name equal to it,
    // letter case ignored, is taken in entryList order. An empty result means no match.
    const QFileInfo info(path);
    if (info.isFile())
        return info.absoluteFilePath();
    const QDir dir = info.absoluteDir();
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &name : entries) {
        if (name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

QString cannotWrite(const QString &path, const QString &why)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), why);
}

// With 3000 records the progress is told at 1024 and 2048 rows, and once more with the final count
// after the loop.
constexpr int csvProgressEvery = 1024;
// Records laid out between looks at whether the preview's first page is done.
constexpr int firstPageStep = 16;

} // namespace

// A request made ready: its layout, captions and print header, and its
// records waiting to be read.
struct LayoutReportEngine::Prepared {
    ReportLayout layout;
    ReportData data;
    std::unique_ptr<Database> db;
    ReportRecords records; // declared after db: closed before it
};

// The progress source defaults to windowProgress() with its one-second delay.
LayoutReportEngine::LayoutReportEngine(DialogHost &dialogs, PrinterSource printers)
    : m_dialogs(dialogs), m_printers(std::move(printers)), m_progress(windowProgress())
{
}

LayoutReportEngine::~LayoutReportEngine() = default;

LayoutReportEngine::ProgressSource LayoutReportEngine::windowProgress(int delayMs)
{
    return [delayMs](const QString &title) -> std::unique_ptr<ReportProgress> {
        // The parent is looked up each time a progress is made, so it is whichever window is
        // active when the run starts.
        return std::make_unique<WindowProgress>(QApplication::activeWindow(), title, delayMs);
    };
}

bool LayoutReportEngine::prepare(const ReportRequest &request, Prepared *report, QString *error)
{
    const QString shown = QDir::toNativeSeparators(request.reportFile);
    auto failed = [&](const QString &why) {
        *error = QStringLiteral("Report %1: %2").arg(shown, why);
        return false;
    };
    // A missing file, an unreadable one and one over 1 MiB each stop here, with the layout's path
    // in the message.
    const QString path = findFile(request.reportFile);
    if (path.isEmpty())
        return failed(QStringLiteral("the file is not there"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("the file cannot be read: %1").arg(file.errorString()));
    // A layout is a few kilobytes; anything huge is no layout.
    if (file.size() > 1024 * 1024)
        return failed(QStringLiteral("the file is too large for a report layout"));
    QString why;
    const DatabaseDef *definition = nullptr;
    // resolveLayout supplies the database definition that the layout reads from; because of the
    // short-circuit it runs only on a parsed layout.
    if (!parseLayout(file.readAll(), &report->layout, &why) || !resolveLayout(&report->layout, &definition, &why))
        return failed(why);

    // Database files are looked for in the directory holding the layout, not in the current
    // directory.
    const DataDirectory dir(QFileInfo(path).absolutePath());
    report->db = dir.open(definition->file, Database::Mode::ReadOnly, &why);
    if (!report->db)
        return failed(why);
    // Selection and sorting are applied here, so a malformed formula or sort entry fails before
    // any output is started.
    if (!report->records.open(report->layout, *report->db, request.selectionFormula, request.sortEntry, &why))
        return failed(why);
    setReportCaptions(report->layout, &report->data);
    // The print header comes from its own file, opened read-only; if that file is missing, the
    // whole run fails.
    const auto prtHead = dir.open(DbFile::PrtHead, Database::Mode::ReadOnly, &why);
    if (!prtHead || !fetchPrintHeader(*prtHead, &report->data, &why))
        return failed(why);
    return true;
}

bool LayoutReportEngine::writePdf(ReportPages &pages, const QString &title, const QString &path,
                                  ReportProgress *progress, QString *error)
{
    // The static writer cannot reach m_cancelled, so this wrapper records whether a failure came
    // from the progress asking to stop rather than from an error.
    const bool ok = writePdfFile(pages, title, path, progress, error);
    m_cancelled = !ok && pages.cancelled();
    return ok;
}

bool LayoutReportEngine::writePdfFile(ReportPages &pages, const QString &title, const QString &path,
                                      ReportProgress *progress, QString *error)
{
    // Written beside the target and put in its place only when whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = cannotWrite(path, file.errorString());
        return false;
    }
    bool unsupported = false;
    {
        // The PDF document lives in this block, so it is finished and destroyed before the file is
        // committed.
        PdfDocument pdf(file, pages.pageLayout(), ReportPages::unitsPerInch, title);
        if (!pages.paint(pdf, progress, error)) {
            file.cancelWriting();
            // Any failure other than an unsupported font ends the save; the document's write error
            // replaces the painting error when there is one, while a cancelled paint keeps its own
            // message.
            if (!pdf.unsupported()) {
                if (!pdf.errorString().isEmpty())
                    *error = cannotWrite(path, pdf.errorString());
                return false;
            }
            unsupported = true;
        }
    }
    // The cancelled save file leaves the target as it was, and the Qt writer starts again on a
    // fresh one.
    if (unsupported)
        return writeQtPdfFile(pages, title, path, progress, error);
    if (!file.commit()) {
        *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

// A report whose font has no TrueType outlines (our PDF writer embeds only
// those) goes through Qt's PDF writer.
bool LayoutReportEngine::writeQtPdfFile(ReportPages &pages, const QString &title, const QString &path,
                                        ReportProgress *progress, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = cannotWrite(path, file.errorString());
        return false;
    }
    {
        // The writer is scoped so it finishes the document into the file before commit.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Aldmere"));
        // Setting the resolution to the pages' units per inch lets the painted coordinates stand
        // unchanged.
        writer.setResolution(int(ReportPages::unitsPerInch));
        if (!pages.paint(writer, progress, error)) {
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

std::unique_ptr<QPrinter> LayoutReportEngine::defaultPrinter(QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // The message tells a system with no printers apart from one whose default is unset.
    if (info.isNull()) {
        *error = QPrinterInfo::availablePrinters().isEmpty() ? QStringLiteral("No printer is installed")
                                                             : QStringLiteral("No default printer is set");
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid()) {
        *error = QStringLiteral("The printer %1 cannot be used").arg(info.printerName());
        return nullptr;
    }
    return printer;
}

bool LayoutReportEngine::print(QPrinter &printer, ReportPages &pages, const QString &title, ReportProgress *progress,
                               QString *error)
{
    printer.setDocName(title);
    // The document name is set first, so the job carries the title on every path below.
    const QString target = printer.outputFileName();
    // A printer printing into a PDF file writes it as any PDF is written.
    if (!target.isEmpty() && printer.outputFormat() == QPrinter::PdfFormat)
        return writePdf(pages, title, target, progress, error);
    // Into a file in the printer's own format: a temporary file beside it,
    // renamed over it when whole.
    QString temporary;
    if (!target.isEmpty()) {
        const QFileInfo info(target);
        // The hidden temporary name sits in the target's directory, so the later rename stays on
        // one file system; out.ps becomes .out.ps followed by six random characters.
        QTemporaryFile file(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
        // Auto-removal is off so the file outlives this block for the printer to write into; on
        // failure it is removed by hand.
        file.setAutoRemove(false);
        if (!file.open()) {
            *error = cannotWrite(target, file.errorString());
            return false;
        }
        temporary = file.fileName();
        printer.setOutputFileName(temporary);
    }
    bool ok = pages.paint(printer, progress, error);
    // This is taken before the spooler check, so a cancelled paint is never reported as a printer
    // error.
    m_cancelled = pages.cancelled();
    // A spooler that refused the job says so only now.
    if (ok && printer.printerState() == QPrinter::Error) {
        *error = QStringLiteral("The printer %1 did not take the report").arg(printer.printerName());
        ok = false;
    }
    if (!temporary.isEmpty()) {
        // The printer gets its target name back whatever the outcome.
        printer.setOutputFileName(target);
        // Only a complete job replaces the target; std::rename gives no QString error, so errno
        // supplies the reason.
        if (ok && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
            *error = cannotWrite(target, QString::fromLocal8Bit(std::strerror(errno)));
            ok = false;
        }
        if (!ok)
            QFile::remove(temporary);
    }
    return ok;
}

bool LayoutReportEngine::writeCsv(ReportRecords &records, const ReportData &data, const QString &path,
                                  ReportProgress *progress, QString *error)
{
    // Records go straight from the reader to the CSV writer, with no page layout.
    ReportCsvWriter csv(path);
    if (!csv.open(data, error))
        return false;
    ReportData::Row row;
    int count = 0;
    while (records.next(&row)) {
        csv.write(row);
        // Cancellation is checked only on each 1024th row, when written() returns false, and the
        // writer is then never committed.
        if (++count % csvProgressEvery == 0 && progress && !progress->written(count)) {
            m_cancelled = true;
            *error = ReportProgress::cancelledText();
            return false;
        }
    }
    // When next() returns false it has hit either the end or a read error, and the records' error
    // text tells the two apart.
    if (!records.error().isEmpty()) {
        *error = records.error();
        return false;
    }
    // The final count is reported after the loop; its answer is ignored, since every row is
    // already written.
    if (progress)
        progress->written(count);
    return csv.commit(error);
}

QString LayoutReportEngine::askSavePath(QWidget *parent, const QString &caption, const QString &filter,
                                        const QString &suggested)
{
    // The suggested name's suffix completes a typed name that lacks one: with Report.pdf
    // suggested, typing march gives march.pdf.
    const QString suffix = QLatin1Char('.') + QFileInfo(suggested).suffix();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, caption, QDir(folder).filePath(suggested), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggested);
    // Cancelling the dialog, or accepting it with no file, gives an empty path, which the callers
    // treat as nothing to do.
    if (m_dialogs.exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString path = dialog.selectedFiles().first();
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    return path;
}

void LayoutReportEngine::tell(QWidget *parent, const QString &title, const QString &text, bool problem)
{
    QMessageBox box(problem ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok, parent);
    // Message boxes run through the dialog host like every other dialog here.
    m_dialogs.exec(box);
}

bool LayoutReportEngine::preview(const ReportRequest &request, ReportPages &pages, const ReportData &data)
{
    const QString &title = request.titleText;
    // The layout lies in the data directory, whose files a save never replaces.
    const QString dataDirectory = QFileInfo(request.reportFile).absolutePath();
    ReportPreview dialog(pages, title);
    // A print or save needs every page: the first pass ends first.
    auto counted = [&](ReportProgress *progress, QString *why) {
        // finishCounting lays out the pages still missing; a failure that came from cancelling is
        // marked, so no error box follows it.
        if (dialog.finishCounting(progress, why))
            return true;
        m_cancelled = pages.cancelled();
        return false;
    };
    auto saveAs = [&](const QString &caption, const QString &filter, const QString &suffix, auto write) {
        const QString path =
            askSavePath(&dialog, caption, filter, suggestedReportFileName(title, QDate::currentDate(), suffix));
        if (path.isEmpty())
            return;
        QString why;
        // A path inside the data or settings directory is refused before anything is laid out or
        // written.
        if (!checkReportOutput(path, dataDirectory, m_configDirectory, &why)) {
            tell(&dialog, title, why, true);
            return;
        }
        // Each save gets its own progress, and m_cancelled is cleared before and after, so one
        // action's cancellation never carries into the next action or into run()'s result.
        std::unique_ptr<ReportProgress> progress = m_progress ? m_progress(title) : nullptr;
        m_cancelled = false;
        // The write runs only once every page is laid out.
        const bool written = counted(progress.get(), &why) && write(path, progress.get(), &why);
        // The progress window closes before any message box opens.
        progress.reset();
        if (written)
            tell(&dialog, title, QStringLiteral("The report was written to %1").arg(QDir::toNativeSeparators(path)),
                 false);
        else if (!m_cancelled)
            tell(&dialog, title, why, true);
        m_cancelled = false;
    };
    QObject::connect(dialog.printAction(), &QAction::triggered, &dialog, [&] {
        QString why;
        // When no printer comes back, its reason is left in why and shown below like any other
        // failure.
        std::unique_ptr<QPrinter> printer = m_printers(&why);
        std::unique_ptr<ReportProgress> progress = m_progress ? m_progress(title) : nullptr;
        m_cancelled = false;
        if ((!printer || !counted(progress.get(), &why) || !print(*printer, pages, title, progress.get(), &why)) &&
            !m_cancelled)
            tell(&dialog, title, why, true);
        m_cancelled = false;
    });
    QToolBar *bar = dialog.toolBar();
    bar->addSeparator();
    QAction *pdf = bar->addAction(savePdfCaption());
    QObject::connect(pdf, &QAction::triggered, &dialog, [&] {
        saveAs(savePdfCaption(), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"),
               [&](const QString &path, ReportProgress *progress, QString *why) {
                   return writePdf(pages, title, path, progress, why);
               });
    });
    QAction *csv = bar->addAction(saveCsvCaption());
    QObject::connect(csv, &QAction::triggered, &dialog, [&] {
        saveAs(saveCsvCaption(), QStringLiteral("CSV (*.csv)"), QStringLiteral(".csv"),
               [&](const QString &path, ReportProgress *progress, QString *why) {
                   // The layout has already consumed the preview's records, so the rows are read
                   // back from the laid-out pages instead.
                   ReportCsvWriter writer(path);
                   if (!writer.open(data, why))
                       return false;
                   int count = 0;
                   const bool read = pages.forEachRecord(
                       [&](const ReportData::Row &row) {
                           writer.write(row);
                           // Returning false stops forEachRecord, and m_cancelled then suppresses
                           // the message.
                           if (++count % csvProgressEvery == 0 && progress && !progress->written(count)) {
                               m_cancelled = true;
                               return false;
                           }
                           return true;
                       },
                       why);
                   // The file is committed only when every row was read.
                   return read && writer.commit(why);
               });
    });
    m_dialogs.exec(dialog);
    // The preview returns true once its window closes, since failures inside it were already
    // shown.
    return true;
}

bool LayoutReportEngine::layOutFirstPage(ReportPages &pages, ReportRecords &records, ReportProgress *progress,
                                         QString *error)
{
    if (!pages.startLayOut(records, error))
        return false;
    // Layout goes on 16 records at a time until one page is ready, or until all records are laid
    // out, which ends the loop even when the records do not fill a page.
    while (!pages.laidOut() && pages.pagesReady() < 1) {
        if (!pages.layOutMore(firstPageStep, progress, error))
            return false;
    }
    return true;
}

bool LayoutReportEngine::run(const ReportRequest &request, QString *error)
{
    m_cancelled = false;
    // report is declared before pages, so its records and database outlive the pages built from
    // them.
    Prepared report;
    if (!prepare(request, &report, error))
        return false;
    std::unique_ptr<ReportProgress> progress = m_progress ? m_progress(request.titleText) : nullptr;
    // CSV output needs neither a printer nor a layout, so it is handled before both.
    if (request.destination == ReportDestination::CsvFile)
        return writeCsv(report.records, report.data, request.outputFile, progress.get(), error);
    std::unique_ptr<QPrinter> printer;
    if (request.destination == ReportDestination::Printer) {
        // The printer is obtained before layout, so a missing printer fails before the long layout
        // runs.
        printer = m_printers(error);
        if (!printer)
            return false;
    }
    ReportPages pages(report.layout, report.data, request.titleText);
    // The preview opens once its first page is laid out; it goes on with the rest.
    const bool laidOut = request.destination == ReportDestination::Window
                             ? layOutFirstPage(pages, report.records, progress.get(), error)
                             : pages.layOut(report.records, progress.get(), error);
    if (!laidOut) {
        m_cancelled = pages.cancelled();
        return false;
    }
    switch (request.destination) {
    case ReportDestination::Window:
        progress.reset(); // its window closes before the preview opens
        return preview(request, pages, report.data);
    case ReportDestination::Printer:
        return print(*printer, pages, request.titleText, progress.get(), error);
    case ReportDestination::PdfFile:
        return writePdf(pages, request.titleText, request.outputFile, progress.get(), error);
    // CSV returned earlier, so this case and the final false are never reached.
    case ReportDestination::CsvFile:
        break;
    }
    return false;
}

} // namespace aldmere
