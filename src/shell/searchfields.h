#pragma once

#include "criteria.h"
#include "searchindex.h"
#include "sections.h"

#include <QStringList>

namespace aldmere {

class Database;

// The text anywhere in any of the searched fields, matched as typed; through
// the file's search index where it has one.
Criteria searchCriteria(Section section, const QString &text, const Database &db);
// How the search messages name the entries: "Employee", "Risk", "COSHH", "Event".
QString searchEntryName(Section section);

} // namespace aldmere
