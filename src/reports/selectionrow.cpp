/*
 * Copies each field of a selections set's current row, as text, into a SelectionRow by name.
 */
#include "selectionrow.h"

#include "recordset.h"

namespace aldmere {

SelectionRow SelectionRow::fromRecordset(const Recordset &selections)
{
    SelectionRow row;
    for (const FieldDef &f : selections.table().fields)
        row.setValue(f.name, selections.text(f.name));
    return row;
}

} // namespace aldmere
