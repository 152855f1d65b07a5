/*
 * Runs the command-line list commands: a list of what is due, the history of one entry, and a
 * check of the history in every database file. Each list is built as a PlainList of titled columns
 * and string rows. It is then written to exactly one output: a CSV file through the CSV writer, or
 * a landscape PDF through the same page layout and PDF writer that reports use. Command functions
 * return 0 on success and 1 with *error at the first failure; verifyHistory also fills *report.
 */
#include "listcommands.h"

#include "datadirectory.h"
#include "layoutreportengine.h"
#include "reportcatalogue.h"
#include "reportcommand.h"
#include "reportcsv.h"
#include "reportoutput.h"
#include "reportpages.h"

#include <QDir>
#include <QLocale>

namespace aldmere {

namespace {

// This is the exit status of every failed command; success is 0.
constexpr int failed = 1;

ReportData reportDataOf(const PlainList &list)
{
    ReportData data;
    // Captions come from the columns, and each list row becomes one data row with its cells as
    // given.
    for (const LayoutColumn &c : list.columns)
        data.captions << c.caption;
    for (const QStringList &r : list.rows)
        data.rows.append({0, {}, r});
    return data;
}

bool dataDirectoryOf(const ListCommands::Options &options, QString *dataDirectory, QString *error)
{
    return ReportCommand::dataDirectoryFor(options.dataDirectory, options.configDirectory, options.siteConfigDirectory,
                                           dataDirectory, error);
}

bool oneOutput(const ListCommands::Options &options, QString *error)
{
    // Both options empty and both options given are refused alike, since their isEmpty() results
    // are then equal.
    if (options.pdfFile.isEmpty() == options.csvFile.isEmpty()) {
        *error = QStringLiteral("Name one output: --pdf FILE or --csv FILE");
        return false;
    }
    return true;
}

// As for reports: never over a file the program reads.
bool writeOutput(const PlainList &list, const ListCommands::Options &options, const QString &dataDirectory,
                 QString *error)
{
    // A relative name is resolved against the current directory first, so the check sees where the
    // file will really go.
    const QString path = QDir().absoluteFilePath(options.csvFile.isEmpty() ? options.pdfFile : options.csvFile);
    if (!checkReportOutput(path, dataDirectory, options.configDirectory, error))
        return false;
    // The CSV option decides the format, because oneOutput has already ensured that only one of
    // the two is set.
    return options.csvFile.isEmpty() ? writePlainListPdf(list, path, error) : writePlainListCsv(list, path, error);
}

LayoutColumn column(const QString &caption, int width)
{
    LayoutColumn c;
    c.caption = caption;
    c.width = width;
    return c;
}

} // namespace

PlainList PlainList::due(const QList<DueItem> &items, int horizonDays)
{
    PlainList list;
    list.title = QStringLiteral("What Is Due (overdue, and due within %1 days)").arg(horizonDays);
    const QStringList captions = dueCaptions();
    // The widths match dueCaptions() by index, so that list may hold at most seven captions.
    const int widths[] = {7, 14, 24, 22, 14, 11, 12};
    for (int i = 0; i < captions.size(); ++i)
        list.columns << column(captions[i], widths[i]);
    // Only the last column is right-aligned.
    list.columns.last().align = LayoutColumn::Align::Right;
    for (const DueItem &i : items)
        list.rows << dueCells(i);
    return list;
}

PlainList PlainList::history(const QList<history::Line> &lines, const QString &title)
{
    PlainList list;
    list.title = title;
    const QStringList captions = history::captions();
    // Eight widths are matched by index to history::captions(), and the first column is
    // right-aligned.
    const int widths[] = {6, 14, 10, 9, 7, 16, 19, 19};
    for (int i = 0; i < captions.size(); ++i)
        list.columns << column(captions[i], widths[i]);
    list.columns.first().align = LayoutColumn::Align::Right;
    for (const history::Line &l : lines)
        list.rows << history::cells(l);
    return list;
}

bool writePlainListCsv(const PlainList &list, const QString &path, QString *error)
{
    const ReportData data = reportDataOf(list);
    ReportCsvWriter csv(path);
    if (!csv.open(data, error))
        return false;
    for (const ReportData::Row &row : data.rows)
        csv.write(row);
    return csv.commit(error);
}

bool writePlainListPdf(const PlainList &list, const QString &path, QString *error)
{
    ReportLayout layout;
    layout.columns = list.columns;
    // Lists are always laid out landscape, using the list's own columns rather than a layout file.
    layout.landscape = true;
    ReportData data = reportDataOf(list);
    ReportRecords records;
    // The rows are moved into the records that the page layout reads from.
    records.openRows(std::move(data.rows));
    ReportPages pages(layout, data, list.title);
    // No progress is passed, so nothing is shown and nothing can be cancelled.
    return pages.layOut(records, nullptr, error)
        && LayoutReportEngine::writePdfFile(pages, list.title, path, nullptr, error);
}

int ListCommands::due(const Options &options, const QString &days, const QDate &today, QString *error)
{
    if (!oneOutput(options, error))
        return failed;
    QString dataDirectory;
    if (!dataDirectoryOf(options, &dataDirectory, error))
        return failed;
    // The horizon saved in the data directory is the default, and --days replaces it.
    int horizon = dueHorizon::read(dataDirectory);
    if (!days.isEmpty()) {
        bool numeric = false;
        horizon = days.toInt(&numeric);
        // "abc", "-1" and any value above maximumDays are all refused, and the given text is
        // quoted back.
        if (!numeric || horizon < 0 || horizon > dueHorizon::maximumDays) {
            *error = QStringLiteral("--days takes a number of days from 0 to %1, not \"%2\"")
                         .arg(dueHorizon::maximumDays)
                         .arg(days);
            return failed;
        }
    }
    const auto items = readDueItems(DataDirectory(dataDirectory), today, horizon, error);
    if (!items)
        return failed;
    return writeOutput(PlainList::due(*items, horizon), options, dataDirectory, error) ? 0 : failed;
}

bool ListCommands::entryHistory(const QString &dataDirectory, Section section, const QString &reference,
                                QList<history::Line> *lines, QString *error)
{
    const SectionInfo &info = sectionInfo(section);
    const auto db = DataDirectory(dataDirectory).open(info.file, Database::Mode::ReadOnly, error);
    if (!db)
        return false;
    // The reference is looked up in the section's entry table and reference field, and an unknown
    // reference fails with the section's name.
    const auto id = history::entryIdOf(*db, info.entryTable, info.referenceField, reference);
    if (!id) {
        *error = QStringLiteral("There is no %1 entry %2").arg(info.name, reference);
        return false;
    }
    // *lines is written only when the lines were found.
    const auto found = history::entryLines(*db, *id, error);
    if (!found)
        return false;
    *lines = *found;
    return true;
}

int ListCommands::history(const Options &options, const QString &section, const QString &reference,
                          QString *error)
{
    // Checks run in order: section name, reference, one output, then data directory; the first
    // that fails names the problem.
    Section s;
    if (!reports::sectionFromName(section, &s)) {
        *error = QStringLiteral("The section is Human, Risk, COSHH or Event, not \"%1\"").arg(section);
        return failed;
    }
    if (reference.isEmpty()) {
        *error = QStringLiteral("Name the entry: --history SECTION REFERENCE");
        return failed;
    }
    if (!oneOutput(options, error))
        return failed;
    QString dataDirectory;
    if (!dataDirectoryOf(options, &dataDirectory, error))
        return failed;
    QList<history::Line> lines;
    if (!entryHistory(dataDirectory, s, reference, &lines, error))
        return failed;
    const QString title = QStringLiteral("History of %1 entry %2").arg(sectionInfo(s).name, reference);
    return writeOutput(PlainList::history(lines, title), options, dataDirectory, error) ? 0 : failed;
}

int ListCommands::verifyHistory(const Options &options, QString *report, QString *error)
{
    QString dataDirectory;
    if (!dataDirectoryOf(options, &dataDirectory, error))
        return failed;
    const DataDirectory dir(dataDirectory);
    // The data directory is checked as a whole before any file is opened.
    if (!dir.check(error))
        return failed;
    // The count is a qint64 and is printed with English thousands grouping, so 12345 reads 12,345.
    qint64 checked = 0;
    for (const DbFile file : DataDirectory::allFiles()) {
        const auto db = dir.open(file, Database::Mode::ReadOnly, error);
        if (!db)
            return failed;
        const history::Verification v = history::verify(*db);
        // The first file whose history is broken stops the check with its problem text, and later
        // files are not read.
        if (!v.intact) {
            *error = v.problem;
            return failed;
        }
        checked += v.linesChecked;
    }
    *report = QStringLiteral("History intact: %1 lines checked").arg(QLocale(QLocale::English).toString(checked));
    return 0;
}

} // namespace aldmere
