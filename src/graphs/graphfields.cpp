/*
 * Builds the list of fields a section's graph data lines offer from the report field list, with
 * two per-section substitutions, and sorts it by name regardless of letter case. The name and
 * table lookups rebuild that list on each call. They compare names with trailing blanks stripped
 * and case ignored, and return the first match in sorted order.
 */
#include "graphfields.h"

#include <algorithm>
#include <optional>

namespace aldmere {

QList<OfferedField> graphFields(Section section)
{
    QList<OfferedField> fields = reportFields(section);
    for (OfferedField &f : fields) {
        // The whole entry is replaced, not only its name.
        if (section == Section::Event && f.name == u"Event_Input_Date_")
            f = {QStringLiteral("Details"), QStringLiteral("Originators_Name")};
        else if (section == Section::Risk && f.name == u"Existing_Controls_Basic")
            f.name += QLatin1Char(' ');
    }
    // A stable sort keeps report order among names that differ only in letter case.
    std::stable_sort(fields.begin(), fields.end(), [](const OfferedField &a, const OfferedField &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return fields;
}

QStringList graphFieldNames(Section section)
{
    QStringList names;
    const QList<OfferedField> fields = graphFields(section);
    for (const OfferedField &f : fields)
        names << f.name;
    return names;
}

namespace {

QStringView withoutTrailingBlanks(const QString &name)
{
    qsizetype n = name.size();
    // Only spaces are stripped, not tabs: "Name  " gives "Name", and an all-blank name gives an
    // empty view.
    while (n > 0 && name.at(n - 1) == QLatin1Char(' '))
        --n;
    return QStringView(name).left(n);
}

std::optional<OfferedField> offered(Section section, const QString &name)
{
    const QStringView wanted = withoutTrailingBlanks(name);
    const QList<OfferedField> fields = graphFields(section);
    for (const OfferedField &f : fields) {
        // "existing_controls_basic" matches Risk's offered "Existing_Controls_Basic " here.
        if (withoutTrailingBlanks(f.name).compare(wanted, Qt::CaseInsensitive) == 0)
            return f;
    }
    return std::nullopt;
}

} // namespace

QString graphFieldName(Section section, const QString &name)
{
    const auto f = offered(section, name);
    // The offered spelling is returned, so for Risk the trailing blank comes back with it.
    return f ? f->name : QString();
}

QString graphFieldTable(Section section, const QString &name)
{
    const auto f = offered(section, name);
    return f ? f->table : QString();
}

} // namespace aldmere
