#pragma once

#include "reportfields.h"
#include "sections.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace aldmere::reports {

// One built-in report of a section: the title offered and the layout file it runs.
struct CatalogueReport {
    QString title;    // "Human General Listing"
    QString fileName; // "Human001.rpt", in the data directory
};

// The built-in reports of a section, in catalogue order.
const QList<CatalogueReport> &catalogue(Section section);
// The titles sorted, as the "Report" list offers them.
QStringList catalogueTitles(Section section);
// The layout file of a title (exact text), or empty when it is no catalogue title.
QString catalogueFile(Section section, const QString &title);
// Every layout file of every section.
QStringList allCatalogueFiles();

// A field offered to the criteria and the order, with the table that holds
// it; a rating field under its alias.
using ReportField = OfferedField;

// The names offered by the five field lists of a section, sorted.
const QList<ReportField> &fieldList(Section section);
// The same names sorted, as the lists show them.
QStringList fieldNames(Section section);
// The offered field of a name (letter case ignored), or null when the section offers no such name.
const ReportField *findField(Section section, const QString &name);
// The table of an offered name, or empty.
QString tableOfField(Section section, const QString &name);
// The stored field of an offered name: rating aliases become their fields, every other name stays.
QString translateAlias(const QString &name);

// Defaults of a new saved selection.
QString defaultReport(Section section);
QString keyField(Section section);

// The fixed lists of the report view.
QStringList operators();          // "Like", "=", "<", ">"
QString ascending();              // "Ascending  1-9 A-Z"
QString descending();             // "Descending  9-1 Z-A"
QStringList orderDirections();
QString outputScreen();           // "Screen"
QStringList outputs();            // "Screen", "Printer"

// The operator written into the selection formula for a chosen one: the
// formula puts the text first, so "<" and ">" swap and "Like" becomes "In".
// Empty for an operator that is not offered.
QString reversedOperator(const QString &chosen);

// Reports of the site's own: "Humans*.rpt", "Risks*.rpt", "COSHHs*.rpt", "Events*.rpt".
QString userReportPattern(Section section);
QString userReportHeading(Section section);
// The matching file names of the data directory (letter case ignored), sorted.
QStringList userReportFiles(Section section, const QString &dataDirectory);

// "Human", "Risk", "COSHH" or "Event" as the report section is stored; false for any other text.
bool sectionFromName(const QString &name, Section *section);

} // namespace aldmere::reports
