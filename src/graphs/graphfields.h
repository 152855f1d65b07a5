#pragma once

#include "reportfields.h"

namespace aldmere {

// The field names a section's data lines offer: the report field list, except
// that Event offers Originators_Name instead of Event_Input_Date_, and Risk
// offers Existing_Controls_Basic with a trailing blank (as older graph files
// hold it).
QList<OfferedField> graphFields(Section section);
QStringList graphFieldNames(Section section);
// The offered name a name stands for, or empty when the section offers none:
// letter case and trailing blanks do not matter (hand-written files differ in
// both from the offered names).
QString graphFieldName(Section section, const QString &name);
// The table of an offered name, or empty when the section does not offer it.
QString graphFieldTable(Section section, const QString &name);

} // namespace aldmere
