/*
 * Builds blank definitions and finds how many leading data lines become graph points.
 */
#include "graphdefinition.h"

namespace aldmere {

GraphDefinition GraphDefinition::blank(Section section)
{
    GraphDefinition d;
    d.section = section;
    for (DataLine &line : d.lines)
        line.field = sectionInfo(section).referenceField;
    return d;
}

int GraphDefinition::pointCount() const
{
    int n = 2;
    while (n < lineCount && (lines[n].isSqlLine() || !lines[n].matchText.isEmpty()))
        ++n;
    return n;
}

} // namespace aldmere
