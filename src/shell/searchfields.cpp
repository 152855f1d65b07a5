/*
 * Builds a section's search: a contains-match on each searched field, joined by OR and bound to
 * the entry table's search index, plus the word that messages use for its entries.
 */
#include "searchfields.h"

#include "database.h"

namespace aldmere {

Criteria searchCriteria(Section section, const QString &text, const Database &db)
{
    Criteria criteria;
    bool first = true;
    for (const QString &field : searchedFields(section)) {
        const Criteria term = Criteria::like(field, JetPattern::contains(text));
        criteria = first ? term : criteria || term;
        first = false;
    }
    return criteria.usingIndex(db.searchIndex(sectionInfo(section).entryTable));
}

QString searchEntryName(Section section)
{
    return section == Section::Human ? QStringLiteral("Employee") : sectionInfo(section).name;
}

} // namespace aldmere
