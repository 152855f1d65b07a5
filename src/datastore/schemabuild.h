#pragma once

// Small builders that keep the table definitions close to how the layout is
// written down: one line per field.

#include "fielddef.h"

namespace aldmere::schema::build {

// Text wider than 255 characters is stored as long text (memo).
inline FieldDef text(const char *name, int width)
{
    return {QString::fromLatin1(name), width > 255 ? FieldType::Memo : FieldType::Text, width};
}
inline FieldDef memo(const char *name, int width) { return {QString::fromLatin1(name), FieldType::Memo, width}; }
inline FieldDef longInt(const char *name) { return {QString::fromLatin1(name), FieldType::Long, 0}; }
inline FieldDef dbl(const char *name) { return {QString::fromLatin1(name), FieldType::Double, 0}; }
inline FieldDef counter(const char *name) { return {QString::fromLatin1(name), FieldType::Counter, 0}; }
inline FieldDef object(const char *name) { return {QString::fromLatin1(name), FieldType::Object, 0}; }

// A date pair: the display field DD,Mon,YYYY and its sortable companion
// YYYY,MM,DD under the same name with a trailing underscore.
inline QList<FieldDef> datePair(const char *name, int displayWidth = 12, int sortWidth = 10)
{
    const QString n = QString::fromLatin1(name);
    return {{n, FieldType::Text, displayWidth}, {n + QLatin1Char('_'), FieldType::Text, sortWidth}};
}

// The 36 one-character cells of a rating grid, G11 ... G66, row digit first.
inline QList<FieldDef> gridCells()
{
    QList<FieldDef> cells;
    for (int row = 1; row <= 6; ++row)
        for (int col = 1; col <= 6; ++col)
            cells.append({QStringLiteral("G%1%2").arg(row).arg(col), FieldType::Text, 1});
    return cells;
}

// Numbered text fields prefix + number for number first ... last, the number zero-padded
// to `digits`: series("Check_", 1, 10, 80, 2) gives Check_01 ... Check_10.
inline QList<FieldDef> series(const char *prefix, int first, int last, int width, int digits = 1)
{
    QList<FieldDef> fields;
    for (int n = first; n <= last; ++n)
        fields.append({QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0')),
                       FieldType::Text, width});
    return fields;
}

namespace detail {
inline void append(QList<FieldDef> &out, const FieldDef &field) { out.append(field); }
inline void append(QList<FieldDef> &out, const QList<FieldDef> &fields) { out.append(fields); }
} // namespace detail

// A table from single fields and field groups (date pairs, grids, series), in order.
template <typename... Parts>
TableDef table(const char *name, const Parts &...parts)
{
    TableDef t{QString::fromLatin1(name), {}};
    (detail::append(t.fields, parts), ...);
    return t;
}

} // namespace aldmere::schema::build
