/*
 * Holds each section's fixed report lists and answers lookups on them. Built-in reports are built
 * once per section as title and numbered layout file pairs. Titles are offered sorted and mapped
 * back to files by exact text. Field lists come from reportFields and are searched by name, letter
 * case ignored. The fixed choices of the report view and the operator swap for selection formulas
 * are plain values. User reports are found by matching the data directory's files against a
 * wildcard for each section.
 */
#include "reportcatalogue.h"

#include "datadirectory.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace aldmere::reports {

namespace {

// Pairs each title with the prefix and its 1-based position padded to three digits: the first
// "Human" title gets "Human001.rpt", the twenty-first "Risk" title "Risk021.rpt". Reordering the
// titles therefore changes the file each one runs.
QList<CatalogueReport> numbered(const char *prefix, std::initializer_list<const char *> titles)
{
    QList<CatalogueReport> out;
    int n = 0;
    for (const char *title : titles)
        out.append({QString::fromLatin1(title),
                    QStringLiteral("%1%2.rpt").arg(QLatin1String(prefix)).arg(++n, 3, 10, QLatin1Char('0'))});
    return out;
}

// Sorted as the field lists are, letter case ignored ("Risk Hazard" before "Risk HAZID").
QStringList sorted(QStringList list)
{
    std::sort(list.begin(), list.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

} // namespace

const QList<CatalogueReport> &catalogue(Section section)
{
    // Each list is built on the first call and kept for the program's life, so the references
    // handed out stay valid.
    static const QList<CatalogueReport> human = numbered(
        "Human", {"Human General Listing", "Human Telephone Extension Listing", "Human Competence Results Listing",
                  "Human Assessment Review Listing", "Human Home Address Listing", "Human Training Listing"});
    static const QList<CatalogueReport> risk = numbered(
        "Risk", {"Risk Failure Mode Effects Analysis Worksheet", "Risk General Listing", "Risk Action Status Report",
                 "Risk HAZID Study WorkSheet", "Risk Action Follow Up Report", "Risk HAZOP Study WorkSheet",
                 "Risk Hazard Analysis Worksheet", "Risk Assessment Full", "Risk Assessment Listing",
                 "Risk Assessment Summary", "Risk Assessment Listing (Liability)", "Risk Assessment Check List",
                 "Risk Task Analysis/Area Inspection", "Risk Testing Programme", "Risk Priority Analysis Summary",
                 "Risk Cost / Benefit Analysis Summary", "Risk Assessment Review Listing", "Risk Action Planning",
                 "Risk Action Assessment Report", "Risk Reporting Sheet", "Risk Action and Reply Status Report"});
    static const QList<CatalogueReport> coshh = numbered(
        "COSHH", {"COSHH General Listing", "COSHH Supplier Listing", "COSHH Emergency Listing",
                  "COSHH Assessment Review Listing", "COSHH Hazard Listing"});
    static const QList<CatalogueReport> event = numbered(
        "Event", {"Event General Listing", "Event Details Listing", "Event Action Follow up Report", "Event Report",
                  "Event Incident (Injured) Listing", "Event Witness Listing", "Event Investigation Outcome Listing",
                  "Event Reporters Listing", "Event Date Listing", "Event Action Planning"});
    switch (section) {
    case Section::Human: return human;
    case Section::Risk: return risk;
    case Section::COSHH: return coshh;
    case Section::Event: return event;
    }
    // Reached only for a Section value outside the four cases; such a value gets the Human list.
    return human;
}

QStringList catalogueTitles(Section section)
{
    QStringList titles;
    for (const CatalogueReport &r : catalogue(section))
        titles << r.title;
    // The catalogue keeps its order for the file numbering; only this copy of the titles is
    // sorted.
    return sorted(titles);
}

QString catalogueFile(Section section, const QString &title)
{
    for (const CatalogueReport &r : catalogue(section)) {
        // Exact, case-sensitive match: a title differing only in letter case gets no file.
        if (r.title == title)
            return r.fileName;
    }
    return {};
}

QStringList allCatalogueFiles()
{
    QStringList files;
    // Files come section by section in allSections() order, each section in catalogue order.
    for (const SectionInfo &info : allSections()) {
        for (const CatalogueReport &r : catalogue(info.section))
            files << r.fileName;
    }
    return files;
}

const QList<ReportField> &fieldList(Section section)
{
    // Built once, in Human, Risk, COSHH, Event order, and indexed by the enum's integer value, so
    // this order has to follow the values of Section.
    static const QList<QList<ReportField>> lists = {reportFields(Section::Human), reportFields(Section::Risk),
                                                    reportFields(Section::COSHH), reportFields(Section::Event)};
    return lists.at(static_cast<int>(section));
}

QStringList fieldNames(Section section)
{
    QStringList names;
    for (const ReportField &f : fieldList(section))
        names << f.name;
    return names;
}

const ReportField *findField(Section section, const QString &name)
{
    for (const ReportField &f : fieldList(section)) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

QString tableOfField(Section section, const QString &name)
{
    const ReportField *f = findField(section, name);
    // An unknown name gives an empty table rather than an error.
    return f ? f->table : QString();
}

QString translateAlias(const QString &name) { return translateFieldAlias(name); }

// Each title here is in that section's catalogue list, so catalogueFile finds it; renaming a
// catalogue title needs the same change here.
QString defaultReport(Section section)
{
    switch (section) {
    case Section::Human: return QStringLiteral("Human General Listing");
    case Section::Risk: return QStringLiteral("Risk Assessment Listing");
    case Section::COSHH: return QStringLiteral("COSHH General Listing");
    case Section::Event: return QStringLiteral("Event General Listing");
    }
    return {};
}

QString keyField(Section section) { return sectionInfo(section).referenceField; }

QStringList operators()
{
    return {QStringLiteral("Like"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">")};
}

QString ascending() { return QStringLiteral("Ascending  1-9 A-Z"); }
QString descending() { return QStringLiteral("Descending  9-1 Z-A"); }
QStringList orderDirections() { return {ascending(), descending()}; }
QString outputScreen() { return QStringLiteral("Screen"); }
QStringList outputs() { return {outputScreen(), QStringLiteral("Printer")}; }

// Chosen "<" gives ">", so the test keeps its meaning with the operands swapped; "=" is symmetric
// and stays.
QString reversedOperator(const QString &chosen)
{
    if (chosen == QLatin1String("Like"))
        return QStringLiteral("In");
    if (chosen == QLatin1String("="))
        return QStringLiteral("=");
    if (chosen == QLatin1String("<"))
        return QStringLiteral(">");
    if (chosen == QLatin1String(">"))
        return QStringLiteral("<");
    return {};
}

QString userReportPattern(Section section) { return sectionInfo(section).name + QStringLiteral("s*.rpt"); }

QString userReportHeading(Section section)
{
    switch (section) {
    case Section::Human: return QStringLiteral("User Defined Human Reports");
    case Section::Risk: return QStringLiteral("User Defined Risk Reports");
    case Section::COSHH: return QStringLiteral("User Defined COSHH Reports");
    case Section::Event: return QStringLiteral("User Defined Events Reports");
    }
    return {};
}

QStringList userReportFiles(Section section, const QString &dataDirectory)
{
    // Listed by hand rather than with name filters, so that letter case is
    // ignored on every file system.
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::wildcardToRegularExpression(
            userReportPattern(section), QRegularExpression::UnanchoredWildcardConversion)),
        QRegularExpression::CaseInsensitiveOption);
    QStringList files;
    const QString folder = DataDirectory(dataDirectory).filesFolder();
    // A data directory with no files folder gives an empty list, not an error.
    if (folder.isEmpty())
        return files;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QString &name : entries) {
        // Whole-name, case-insensitive match: "Risks*.rpt" matches "RISKS12.RPT" but not
        // "OldRisks1.rpt".
        if (pattern.match(name).hasMatch())
            files << name;
    }
    // QDir::Name sorts with letter case, so the matches are sorted again with it ignored, as the
    // other lists are.
    std::sort(files.begin(), files.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return files;
}

bool sectionFromName(const QString &name, Section *section)
{
    for (const SectionInfo &info : allSections()) {
        // Exact, case-sensitive comparison with the stored section name; on false, *section is
        // left unchanged.
        if (info.name == name) {
            *section = info.section;
            return true;
        }
    }
    return false;
}

} // namespace aldmere::reports
