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
class ReportPages;
class ReportProgress;

// The report engine of the program: reads the .rpt layout named by the
// request, selects and sorts the records with the compiled formula, and shows
// them in a preview window, prints them on the default printer, or writes a
// PDF or CSV file. Every failure names the layout file and what is wrong. A
// run that takes long shows its progress, and may be cancelled: then nothing
// is printed and no file is written or changed.
class LayoutReportEngine : public ReportEngine
{
public:
    // The printer of the Printer destination; null and *error when there is none.
    using PrinterSource = std::function<std::unique_ptr<QPrinter>(QString *error)>;
    // The progress of a run (null: none is shown), given the run's title.
    using ProgressSource = std::function<std::unique_ptr<ReportProgress>(const QString &title)>;

    explicit LayoutReportEngine(DialogHost &dialogs, PrinterSource printers = defaultPrinter);
    ~LayoutReportEngine() override;

    // By default a progress window shows after a second.
    void setProgress(ProgressSource progress) { m_progress = std::move(progress); }
    static ProgressSource windowProgress(int delayMs = 1000);

    bool run(const ReportRequest &request, QString *error) override;
    bool cancelled() const override { return m_cancelled; }

    // The settings directory, whose files a save never replaces.
    void setConfigDirectory(const QString &directory) { m_configDirectory = directory; }

    // Paints laid-out pages into a PDF file, put in place only when whole;
    // false and *error when it fails or the progress asked to stop.
    static bool writePdfFile(ReportPages &pages, const QString &title, const QString &path, ReportProgress *progress,
                             QString *error);

    // The system's default printer, used without a dialog.
    static std::unique_ptr<QPrinter> defaultPrinter(QString *error);

    // The preview window's caption is the title text; its tool bar adds the saves.
    static QString savePdfCaption() { return QStringLiteral("Save as PDF"); }
    static QString saveCsvCaption() { return QStringLiteral("Save as CSV"); }

private:
    struct Prepared;
    static bool writeQtPdfFile(ReportPages &pages, const QString &title, const QString &path,
                               ReportProgress *progress, QString *error);
    static bool prepare(const ReportRequest &request, Prepared *report, QString *error);

    bool writePdf(ReportPages &pages, const QString &title, const QString &path, ReportProgress *progress,
                  QString *error);
    bool print(QPrinter &printer, ReportPages &pages, const QString &title, ReportProgress *progress, QString *error);
    bool writeCsv(ReportRecords &records, const ReportData &data, const QString &path, ReportProgress *progress,
                  QString *error);
    bool preview(const ReportRequest &request, ReportPages &pages, const ReportData &data);
    static bool layOutFirstPage(ReportPages &pages, ReportRecords &records, ReportProgress *progress, QString *error);
    QString askSavePath(QWidget *parent, const QString &caption, const QString &filter, const QString &suggested);
    void tell(QWidget *parent, const QString &title, const QString &text, bool problem);

    DialogHost &m_dialogs;
    PrinterSource m_printers;
    ProgressSource m_progress;
    QString m_configDirectory;
    bool m_cancelled = false;
};

} // namespace aldmere
