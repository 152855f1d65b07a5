#pragma once

#include "reportdata.h"
#include "reportengine.h"
#include "reportlayout.h"

#include <QPrinter>

#include <functional>
#include <memory>

class QWidget;

namespace aldmere {

class DialogHost;

// The report engine of the program: reads the .rpt layout named by the
// request, selects and sorts the records with the compiled formula, and shows
// them in a preview window, prints them on the default printer, or writes a
// PDF or CSV file. Every failure names the layout file and what is wrong.
class LayoutReportEngine : public ReportEngine
{
public:
    // The printer of the Printer destination; null and *error when there is none.
    using PrinterSource = std::function<std::unique_ptr<QPrinter>(QString *error)>;

    explicit LayoutReportEngine(DialogHost &dialogs, PrinterSource printers = defaultPrinter);
    ~LayoutReportEngine() override;

    bool run(const ReportRequest &request, QString *error) override;

    // The settings directory, whose files a save never replaces.
    void setConfigDirectory(const QString &directory) { m_configDirectory = directory; }

    // The layout and the records of a request, without any output.
    static bool prepare(const ReportRequest &request, ReportLayout *layout, ReportData *data, QString *error);

    static bool writePdf(const ReportLayout &layout, const ReportData &data, const QString &title,
                         const QString &path, QString *error, int *pages = nullptr);
    static bool print(QPrinter &printer, const ReportLayout &layout, const ReportData &data, const QString &title,
                      QString *error);

    // The system's default printer, used without a dialog.
    static std::unique_ptr<QPrinter> defaultPrinter(QString *error);

    // The preview window's caption is the title text; its tool bar adds the saves.
    static QString savePdfCaption() { return QStringLiteral("Save as PDF"); }
    static QString saveCsvCaption() { return QStringLiteral("Save as CSV"); }

private:
    bool preview(const ReportRequest &request, const ReportLayout &layout, const ReportData &data, QString *error);
    QString askSavePath(QWidget *parent, const QString &caption, const QString &filter, const QString &suggested);
    void tell(QWidget *parent, const QString &title, const QString &text, bool problem);

    DialogHost &m_dialogs;
    PrinterSource m_printers;
    QString m_configDirectory;
};

} // namespace aldmere
