#pragma once

#include "reportrequest.h"
#include "sections.h"
#include "selectionrow.h"

#include <QString>

#include <functional>

namespace aldmere {

class Database;
class ReportEngine;
class Session;

// The Print command of the report view: turns the shown saved selection into
// a report request and hands it to the engine.
class ReportRun
{
public:
    enum class Outcome {
        Printed,      // the engine produced the report
        NeedTopSearch, // a second search text without a first: nothing done
        Failed,       // the print error message was shown
        Cancelled,    // the user stopped the report: nothing printed, no message
    };

    // prtHead: the open Prt_Head.mdb of the data directory.
    ReportRun(Session &session, Database &prtHead, ReportEngine &engine);

    // Stores the shown selection and sets *row to what is stored now (another
    // user's values where a conflict was settled so); false with *error.
    using SaveSelection = std::function<bool(SelectionRow *row, QString *error)>;

    // saveSelection runs after the print header is written and before the
    // report, which shows what was saved.
    Outcome print(Section section, const SelectionRow &shown, const SaveSelection &saveSelection = {});

    // Why the last print failed, for the verbose log and for tests.
    QString lastError() const { return m_error; }

    // The request a selection makes; false with *error for a name the section
    // does not offer or a report that is no plain file name.
    static bool buildRequest(Section section, const SelectionRow &row, const QString &dataDirectory,
                             ReportRequest *request, QString *error);

    // The parts of the request, as the run builds them.
    // The layout file a "Report" choice names: a catalogue title's file, or the choice itself.
    static QString reportFileName(Section section, const QString &reportChoice);
    static QString reportFile(Section section, const QString &reportChoice, const QString &dataDirectory);
    static bool selectionFormula(Section section, const SelectionRow &row, QString *formula, QString *error);
    static bool sortEntry(Section section, const SelectionRow &row, QString *entry, QString *error);
    static bool needsTopSearch(const SelectionRow &row);
    // The title printed above a report: the choice followed by " Report",
    // unless it ends in "Report" already.
    static QString titleText(const QString &reportChoice);
    // Writes the print header (the first row of Printing) from the selection.
    static bool writePrintHeader(Database &prtHead, const SelectionRow &row, QString *error);

    static QString errorMessage() { return QStringLiteral(" - Error Printing Report - Please try Again"); }
    static QString topSearchMessage() { return QStringLiteral(" - Enter Search String in Top Box First"); }

private:
    Outcome fail(const QString &error);

    Session &m_session;
    Database &m_prtHead;
    ReportEngine &m_engine;
    QString m_error;
};

} // namespace aldmere
