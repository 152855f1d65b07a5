#include "reportrun.h"

#include "database.h"
#include "datadirectory.h"
#include "recordset.h"
#include "reportcatalogue.h"
#include "reportengine.h"
#include "schema.h"
#include "session.h"

#include <QDir>

namespace aldmere {

namespace {

QString criterionField(const char *stem, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(n, 2, 10, QLatin1Char('0'));
}

// A text inside a formula's string literal: a quote mark is doubled, so that
// it is matched as typed rather than ending the literal.
QString formulaLiteral(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// "{Table.Field}" of an offered name: the table of the name as offered, the field after alias translation.
bool qualified(Section section, const QString &name, QString *out, QString *error)
{
    const reports::ReportField *field = reports::findField(section, name);
    if (!field) {
        *error = QStringLiteral("The %1 reports offer no field named \"%2\"").arg(sectionInfo(section).name, name);
        return false;
    }
    *out = QLatin1Char('{') + field->table + QLatin1Char('.') + reports::translateAlias(field->name) + QLatin1Char('}');
    return true;
}

} // namespace

ReportRun::ReportRun(Session &session, Database &prtHead, ReportEngine &engine)
    : m_session(session), m_prtHead(prtHead), m_engine(engine)
{
}

bool ReportRun::needsTopSearch(const SelectionRow &row)
{
    return row.value(QStringLiteral("Find01")).isEmpty() && !row.value(QStringLiteral("Find02")).isEmpty();
}

QString ReportRun::reportFileName(Section section, const QString &reportChoice)
{
    const QString catalogued = reports::catalogueFile(section, reportChoice);
    return catalogued.isEmpty() ? reportChoice : catalogued;
}

QString ReportRun::reportFile(Section section, const QString &reportChoice, const QString &dataDirectory)
{
    const QString folder = DataDirectory(dataDirectory).filesFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(reportFileName(section, reportChoice));
}

bool ReportRun::selectionFormula(Section section, const SelectionRow &row, QString *formula, QString *error)
{
    const TableDef *selections = schema::database(DbFile::PrtHead).table(QStringLiteral("Report_Selections"));
    QStringList terms;
    // Rows count from the first up to the first empty search text.
    for (int n = 1; n <= 4; ++n) {
        const QString findField = criterionField("Find", n);
        const QString text = row.value(findField);
        if (text.isEmpty())
            break;
        // The box takes no more; a longer text was written past it and is no search.
        const int width = selections->field(findField)->width;
        if (text.size() > width) {
            *error = QStringLiteral("Search text %1 has %2 characters; a search text holds at most %3")
                         .arg(n)
                         .arg(text.size())
                         .arg(width);
            return false;
        }
        const QString chosen = row.value(criterionField("Option", n));
        const QString op = reports::reversedOperator(chosen);
        if (op.isEmpty()) {
            *error = QStringLiteral("\"%1\" is no search operator").arg(chosen);
            return false;
        }
        QString field;
        if (!qualified(section, row.value(criterionField("Field", n)), &field, error))
            return false;
        terms << QStringLiteral("lowercase(%1) %2 lowercase(%3)").arg(formulaLiteral(text), op, field);
    }
    *formula = terms.join(QStringLiteral(" And "));
    return true;
}

bool ReportRun::sortEntry(Section section, const SelectionRow &row, QString *entry, QString *error)
{
    QString field;
    if (!qualified(section, row.value(QStringLiteral("FieldOrder")), &field, error))
        return false;
    const bool up = row.value(QStringLiteral("Ass_Des")) == reports::ascending();
    *entry = (up ? QLatin1Char('+') : QLatin1Char('-')) + field;
    return true;
}

bool ReportRun::buildRequest(Section section, const SelectionRow &row, const QString &dataDirectory,
                             ReportRequest *request, QString *error)
{
    const QString choice = row.value(QStringLiteral("Report_Type"));
    // The report is a file of the data directory and nowhere else. A catalogue
    // title may hold a slash; the file it names is what must be a plain name.
    const QString file = reportFileName(section, choice);
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'))
        || file == QLatin1String("..") || file == QLatin1String(".")) {
        *error = QStringLiteral("\"%1\" is not the name of a report file").arg(choice);
        return false;
    }
    ReportRequest r;
    r.reportFile = reportFile(section, choice, dataDirectory);
    if (r.reportFile.isEmpty()) {
        *error = DataDirectory(dataDirectory).noFilesFolder();
        return false;
    }
    if (!selectionFormula(section, row, &r.selectionFormula, error) || !sortEntry(section, row, &r.sortEntry, error))
        return false;
    r.destination = row.value(QStringLiteral("Output")) == reports::outputScreen() ? ReportDestination::Window
                                                                                   : ReportDestination::Printer;
    r.titleText = titleText(choice);
    *request = r;
    return true;
}

QString ReportRun::titleText(const QString &reportChoice)
{
    // Several catalogue titles end in "Report" already ("Event Report").
    if (reportChoice.endsWith(QLatin1String("Report"), Qt::CaseInsensitive))
        return reportChoice;
    return reportChoice + QStringLiteral(" Report");
}

bool ReportRun::writePrintHeader(Database &prtHead, const SelectionRow &row, QString *error)
{
    Recordset header(prtHead);
    if (!header.open(QStringLiteral("Printing")) || !header.moveFirst()) {
        *error = header.lastError().isEmpty() ? QStringLiteral("The print header row of Prt_Head.mdb is missing")
                                              : header.lastError();
        return false;
    }
    // Printing's fields carry the names of the selection's fields (Userhead1 for UserHead1).
    for (const FieldDef &f : header.table().fields) {
        if (!header.setValue(f.name, row.value(f.name))) {
            *error = header.lastError();
            return false;
        }
    }
    if (!header.update()) {
        *error = header.lastError();
        return false;
    }
    return true;
}

ReportRun::Outcome ReportRun::fail(const QString &error)
{
    m_error = error;
    // The reason on a line of its own: "try again" cannot help a missing printer.
    QString text = m_session.userText(errorMessage());
    if (!error.isEmpty())
        text += QLatin1Char('\n') + error;
    m_session.messenger().show(text, Messenger::mainTitle(), Messenger::Icon::Question, Messenger::Buttons::Ok);
    return Outcome::Failed;
}

ReportRun::Outcome ReportRun::print(Section section, const SelectionRow &shown, const SaveSelection &saveSelection)
{
    SelectionRow row = shown;
    m_error.clear();
    if (needsTopSearch(row)) {
        m_session.messenger().show(m_session.userText(topSearchMessage()), Messenger::mainTitle(),
                                   Messenger::Icon::Question, Messenger::Buttons::Ok);
        return Outcome::NeedTopSearch;
    }
    QString error;
    if (!writePrintHeader(m_prtHead, row, &error))
        return fail(error);
    if (saveSelection) {
        SelectionRow saved = row;
        if (!saveSelection(&saved, &error))
            return fail(error);
        // A settled conflict may have stored other values than those shown: print what was saved.
        if (!(saved == row)) {
            row = saved;
            if (!writePrintHeader(m_prtHead, row, &error))
                return fail(error);
        }
    }
    ReportRequest request;
    if (!buildRequest(section, row, m_session.dataDirectory, &request, &error))
        return fail(error);
    if (!m_engine.run(request, &error)) {
        if (m_engine.cancelled())
            return Outcome::Cancelled;
        return fail(error);
    }
    return Outcome::Printed;
}

} // namespace aldmere
