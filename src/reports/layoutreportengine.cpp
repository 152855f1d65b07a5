#include "layoutreportengine.h"

#include "datadirectory.h"
#include "dialoghost.h"
#include "reportcsv.h"
#include "reportdocument.h"
#include "reportoutput.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QToolBar>

namespace aldmere {

namespace {

// The layout file as it lies in its directory: the program spells names in
// several letter cases.
QString findFile(const QString &path)
{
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

} // namespace

LayoutReportEngine::LayoutReportEngine(DialogHost &dialogs, PrinterSource printers)
    : m_dialogs(dialogs), m_printers(std::move(printers))
{
}

LayoutReportEngine::~LayoutReportEngine() = default;

bool LayoutReportEngine::prepare(const ReportRequest &request, ReportLayout *layout, ReportData *data, QString *error)
{
    const QString shown = QDir::toNativeSeparators(request.reportFile);
    auto failed = [&](const QString &why) {
        *error = QStringLiteral("Report %1: %2").arg(shown, why);
        return false;
    };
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
    if (!parseLayout(file.readAll(), layout, &why) || !resolveLayout(layout, &definition, &why))
        return failed(why);

    const DataDirectory dir(QFileInfo(path).absolutePath());
    const auto db = dir.open(definition->file, Database::Mode::ReadOnly, &why);
    if (!db)
        return failed(why);
    if (!fetchReportData(*layout, *db, request.selectionFormula, request.sortEntry, data, &why))
        return failed(why);
    const auto prtHead = dir.open(DbFile::PrtHead, Database::Mode::ReadOnly, &why);
    if (!prtHead || !fetchPrintHeader(*prtHead, data, &why))
        return failed(why);
    return true;
}

bool LayoutReportEngine::writePdf(const ReportLayout &layout, const ReportData &data, const QString &title,
                                  const QString &path, QString *error, int *pages)
{
    {
        QPdfWriter writer(path);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Aldmere"));
        ReportDocument document(layout, data, title);
        if (!document.paint(writer, error))
            return false;
        if (pages)
            *pages = document.pageCount();
    }
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        *error = QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

std::unique_ptr<QPrinter> LayoutReportEngine::defaultPrinter(QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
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

bool LayoutReportEngine::print(QPrinter &printer, const ReportLayout &layout, const ReportData &data,
                               const QString &title, QString *error)
{
    printer.setDocName(title);
    ReportDocument document(layout, data, title);
    if (!document.paint(printer, error))
        return false;
    // A spooler that refused the job says so only now.
    if (printer.printerState() == QPrinter::Error) {
        *error = QStringLiteral("The printer %1 did not take the report").arg(printer.printerName());
        return false;
    }
    return true;
}

QString LayoutReportEngine::askSavePath(QWidget *parent, const QString &caption, const QString &filter,
                                        const QString &suggested)
{
    const QString suffix = QLatin1Char('.') + QFileInfo(suggested).suffix();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QFileDialog dialog(parent, caption, QDir(folder).filePath(suggested), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggested);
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
    m_dialogs.exec(box);
}

bool LayoutReportEngine::preview(const ReportRequest &request, const ReportLayout &layout, const ReportData &data,
                                 QString *error)
{
    const QString &title = request.titleText;
    // The layout lies in the data directory, whose files a save never replaces.
    const QString dataDirectory = QFileInfo(request.reportFile).absolutePath();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(title);
    ReportDocument document(layout, data, title);
    QString paintError;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *target) { document.paint(*target, &paintError); });

    auto saveAs = [&](const QString &caption, const QString &filter, const QString &suffix, auto write) {
        const QString path = askSavePath(&dialog, caption, filter,
                                         suggestedReportFileName(title, QDate::currentDate(), suffix));
        if (path.isEmpty())
            return;
        QString why;
        if (!checkReportOutput(path, dataDirectory, m_configDirectory, &why) || !write(path, &why))
            tell(&dialog, title, why, true);
        else
            tell(&dialog, title, QStringLiteral("The report was written to %1").arg(QDir::toNativeSeparators(path)),
                 false);
    };
    if (auto *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *pdf = bar->addAction(savePdfCaption());
        QObject::connect(pdf, &QAction::triggered, &dialog, [&] {
            saveAs(savePdfCaption(), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf"),
                   [&](const QString &path, QString *why) { return writePdf(layout, data, title, path, why); });
        });
        QAction *csv = bar->addAction(saveCsvCaption());
        QObject::connect(csv, &QAction::triggered, &dialog, [&] {
            saveAs(saveCsvCaption(), QStringLiteral("CSV (*.csv)"), QStringLiteral(".csv"),
                   [&](const QString &path, QString *why) { return writeReportCsv(data, path, why); });
        });
    }
    m_dialogs.exec(dialog);
    if (!paintError.isEmpty()) {
        *error = paintError;
        return false;
    }
    return true;
}

bool LayoutReportEngine::run(const ReportRequest &request, QString *error)
{
    ReportLayout layout;
    ReportData data;
    if (!prepare(request, &layout, &data, error))
        return false;
    switch (request.destination) {
    case ReportDestination::Window: return preview(request, layout, data, error);
    case ReportDestination::Printer: {
        const std::unique_ptr<QPrinter> printer = m_printers(error);
        return printer && print(*printer, layout, data, request.titleText, error);
    }
    case ReportDestination::PdfFile: return writePdf(layout, data, request.titleText, request.outputFile, error);
    case ReportDestination::CsvFile: return writeReportCsv(data, request.outputFile, error);
    }
    return false;
}

} // namespace aldmere
