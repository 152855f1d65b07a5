#pragma once

#include "reportdata.h"
#include "reportengine.h"
#include "reportlayout.h"

namespace aldmere {

class DialogHost;

// The report engine of the program: reads the .rpt layout named by the
// request, selects and sorts the records with the compiled formula, and shows
// them in a preview window, prints them on the default printer, or writes a
// PDF or CSV file. Every failure names the layout file and what is wrong.
class LayoutReportEngine : public ReportEngine
{
public:
    explicit LayoutReportEngine(DialogHost &dialogs) : m_dialogs(dialogs) {}

    bool run(const ReportRequest &request, QString *error) override;

    // The layout and the records of a request, without any output.
    static bool prepare(const ReportRequest &request, ReportLayout *layout, ReportData *data, QString *error);

    static bool writePdf(const ReportLayout &layout, const ReportData &data, const QString &title,
                         const QString &path, QString *error, int *pages = nullptr);
    static bool print(const ReportLayout &layout, const ReportData &data, const QString &title, QString *error);

    // The preview window's caption is the title text; its tool bar adds the saves.
    static QString savePdfCaption() { return QStringLiteral("Save as PDF"); }
    static QString saveCsvCaption() { return QStringLiteral("Save as CSV"); }

private:
    bool preview(const ReportLayout &layout, const ReportData &data, const QString &title, QString *error);

    DialogHost &m_dialogs;
};

} // namespace aldmere
