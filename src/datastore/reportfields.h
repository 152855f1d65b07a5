#pragma once

#include "sections.h"

#include <QList>
#include <QString>

namespace aldmere {

// A field name offered to users who narrow reports and graphs, with the table
// that holds it.
struct OfferedField {
    QString table;
    QString name;
};

// The names the report and graph field lists offer for a section, sorted
// without regard to letter case. The rating fields are offered under the alias
// names Risk_Grid_01_Number ... Event_Grid_03_Grid_Ref.
QList<OfferedField> reportFields(Section section);

// The stored field behind an offered name (letter case ignored): aliases
// become the rating fields, any other name is returned unchanged.
QString translateFieldAlias(const QString &offeredName);

} // namespace aldmere
