#include "graphfields.h"

#include <algorithm>

namespace aldmere {

QList<OfferedField> graphFields(Section section)
{
    QList<OfferedField> fields = reportFields(section);
    for (OfferedField &f : fields) {
        if (section == Section::Event && f.name == u"Event_Input_Date_")
            f = {QStringLiteral("Details"), QStringLiteral("Originators_Name")};
        else if (section == Section::Risk && f.name == u"Existing_Controls_Basic")
            f.name += QLatin1Char(' ');
    }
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

QString graphFieldTable(Section section, const QString &name)
{
    const QList<OfferedField> fields = graphFields(section);
    for (const OfferedField &f : fields) {
        if (f.name == name)
            return f.table;
    }
    return {};
}

} // namespace aldmere
