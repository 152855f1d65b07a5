#pragma once

#include "criteria.h"
#include "sections.h"

#include <QStringList>

namespace aldmere {

// The fields a free-text search looks in, in the order of the criteria.
QStringList searchedFields(Section section);
// The text anywhere in any of the searched fields, matched as typed.
Criteria searchCriteria(Section section, const QString &text);
// How the search messages name the entries: "Employee", "Risk", "COSHH", "Event".
QString searchEntryName(Section section);

} // namespace aldmere
