/*
 * Runs one saved report selection into a PDF or CSV file without a window. run checks the options
 * in order: section name, numeric ID, exactly one output. It then resolves the data directory,
 * finds the selection row in Report_Selections of Prt_Head, writes the print header and builds the
 * request. Last it hands the request to the layout engine. Each failure returns 1 with *error set.
 */
#include "reportcommand.h"

#include "configfiles.h"
#include "datadirectory.h"
#include "dialoghost.h"
#include "layoutreportengine.h"
#include "recordset.h"
#include "reportcatalogue.h"
#include "reportoutput.h"
#include "reportprogress.h"
#include "reportrun.h"
#include "selectionrow.h"

#include <QDir>

namespace aldmere {

bool ReportCommand::dataDirectoryFor(const QString &given, const QString &configDirectory,
                                     const QString &siteConfigDirectory, QString *dataDirectory, QString *error)
{
    QString dir = given;
    // Only an empty given directory reads the settings; an error from them is passed on as it is.
    if (dir.isEmpty()) {
        const ConfigFiles::InitSettings init = ConfigFiles(configDirectory, siteConfigDirectory).readInit();
        if (!init.ok()) {
            *error = init.error;
            return false;
        }
        dir = init.dataDirectory;
    }
    *dataDirectory = DataDirectory::absolute(dir);
    return true;
}

int ReportCommand::run(const Options &options, QString *error)
{
    constexpr int failed = 1;
    Section section;
    if (!reports::sectionFromName(options.section, &section)) {
        *error = QStringLiteral("The report section is Human, Risk, COSHH or Event, not \"%1\"").arg(options.section);
        return failed;
    }
    bool numeric = false;
    const qint64 id = options.selection.toLongLong(&numeric);
    if (!numeric) {
        *error = QStringLiteral("The saved selection is named by its number, not \"%1\"").arg(options.selection);
        return failed;
    }
    // True when both are empty or both are given, so "--pdf a.pdf --csv b.csv" is refused just as
    // naming neither is.
    if (options.pdfFile.isEmpty() == options.csvFile.isEmpty()) {
        *error = QStringLiteral("Name one output: --pdf FILE or --csv FILE");
        return failed;
    }
    QString dataDirectory;
    if (!dataDirectoryFor(options.dataDirectory, options.configDirectory, options.siteConfigDirectory, &dataDirectory,
                          error))
        return failed;
    // A relative name is taken against the current working directory, before any check.
    const QString output = QDir().absoluteFilePath(options.pdfFile.isEmpty() ? options.csvFile : options.pdfFile);
    if (!checkReportOutput(output, dataDirectory, options.configDirectory, error))
        return failed;

    auto prtHead = DataDirectory(dataDirectory).open(DbFile::PrtHead, Database::Mode::ReadWrite, error);
    if (!prtHead)
        return failed;
    Recordset selections(*prtHead);
    // Both the section text and the ID must match, so the same ID under another section is not
    // found.
    if (!selections.open(QStringLiteral("Report_Selections"),
                         Criteria::equals(QStringLiteral("Report_Section"), options.section)
                             && Criteria::equals(QStringLiteral("ID"), id))) {
        *error = selections.lastError();
        return failed;
    }
    if (!selections.hasCurrent()) {
        *error = QStringLiteral("There is no saved selection %1 of the %2 reports").arg(id).arg(options.section);
        return failed;
    }
    const SelectionRow row = SelectionRow::fromRecordset(selections);
    if (ReportRun::needsTopSearch(row)) {
        *error = QStringLiteral("Saved selection %1 has a second search text but no first").arg(id);
        return failed;
    }
    ReportRequest request;
    // The print header is written into Prt_Head before the request is built; either step failing
    // stops the run with its own error.
    if (!ReportRun::writePrintHeader(*prtHead, row, error)
        || !ReportRun::buildRequest(section, row, dataDirectory, &request, error))
        return failed;
    // Prt_Head is released here, after its last use and before the engine runs.
    prtHead.reset();
    request.destination = options.pdfFile.isEmpty() ? ReportDestination::CsvFile : ReportDestination::PdfFile;
    request.outputFile = output;
    ExecDialogHost noDialogs; // file outputs open no window
    LayoutReportEngine engine(noDialogs);
    // Without the progress option the factory gives null; the string argument is not used.
    engine.setProgress([&options](const QString &) -> std::unique_ptr<ReportProgress> {
        if (!options.progress)
            return nullptr;
        return std::make_unique<StreamProgress>(stderr);
    });
    return engine.run(request, error) ? 0 : failed;
}

} // namespace aldmere
