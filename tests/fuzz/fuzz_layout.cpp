// Report layouts (.rpt): any bytes are either refused with a reason or read
// into a layout that keeps the rules the report engine relies on; a layout
// that reads is then checked against the stored tables the same way.

#include "fielddef.h"
#include "reportlayout.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace aldmere;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool named(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

bool fieldsAmong(const QList<LayoutColumn> &columns, const QStringList &tables, const DatabaseDef &database)
{
    for (const LayoutColumn &c : columns) {
        if (!named(tables, c.source.table) || !database.table(c.source.table)->field(c.source.field)
            || c.width < 1 || c.width > 1000)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ReportLayout layout;
    QString error;
    if (!parseLayout(bytes, &layout, &error)) {
        check(!error.isEmpty() && layout.columns.isEmpty());
        return 0;
    }
    check(!layout.columns.isEmpty() && !layout.database.isEmpty() && !layout.entryTable.isEmpty());
    check(layout.rows.isEmpty() || layout.isMany(layout.rows));
    check(layout.group.isEmpty() || !layout.rows.isEmpty());

    const DatabaseDef *database = nullptr;
    error.clear();
    if (!resolveLayout(&layout, &database, &error)) {
        check(!error.isEmpty());
        return 0;
    }
    // Resolved: every name is a stored one, and the engine may look each up.
    const QStringList tables = layout.tables();
    check(database != nullptr);
    for (const QString &t : tables)
        check(database->table(t) != nullptr);
    check(fieldsAmong(layout.columns, tables, *database) && fieldsAmong(layout.group, tables, *database));
    for (const LayoutField &f : std::as_const(layout.sort))
        check(named(tables, f.table) && database->table(f.table)->field(f.field) != nullptr);
    for (const QString &h : std::as_const(layout.header))
        check(printHeaderFields().contains(h));
    return 0;
}
