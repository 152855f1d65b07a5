#pragma once

#include <QString>

namespace aldmere {

// Where a report goes. The report view uses the window and the printer; the
// file destinations serve reports run without a window and the preview's saves.
enum class ReportDestination {
    Window = 0,  // preview on screen
    Printer = 1, // the default printer, no dialog
    PdfFile,
    CsvFile,
};

// Exactly what the program hands the report engine for one run.
struct ReportRequest {
    QString reportFile;       // full path of the .rpt layout
    QString selectionFormula; // empty: every record
    QString sortEntry;        // "+{Table.Field}" or "-{Table.Field}"; empty: the layout's order
    ReportDestination destination = ReportDestination::Window;
    QString outputFile;       // the file of a PdfFile or CsvFile destination
    QString titleText;        // e.g. "Human General Listing Report"

    bool operator==(const ReportRequest &other) const = default;
};

} // namespace aldmere
