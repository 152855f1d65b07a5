#pragma once

#include "fielddef.h"

namespace aldmere::schema {

// The Action table: Risk.MDB and Event.MDB keep their actions in the same layout.
TableDef actionTable();

} // namespace aldmere::schema
