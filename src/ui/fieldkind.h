#pragma once

#include <QString>
#include <QStringList>

namespace aldmere {

// How a field is shown and edited.
enum class FieldKind {
    Text,      // single line, at most `width` characters
    Multi,     // multi-line, at most `width` characters
    FixedList, // drop-down of fixed items; no typing; longer text cut to `width`
    Date,      // date box without companion
    DatePair,  // date box writing its hidden "_" companion too
    Pick,      // box + button opening a pick list
    MultiPick, // multi-line box + button opening a pick list
    People,    // box + button opening the people list
    Long,      // whole number; empty stays empty
    Double,    // number; empty stays empty
    Reference, // reference code, protected by the "Allow change to Refs" flag
    Hidden,    // kept and written back unseen
};

// One box of a view: its label, stored field, kind and width, written as data.
struct FieldSpec {
    QString label; // shown, and the box's accessible name
    QString field; // stored name
    FieldKind kind = FieldKind::Text;
    int width = 0;
    QStringList items; // fixed list items
    QString listKey;   // pick list: which list the button opens
    QString listTitle; // pick list: its title, and the button's accessible name
};

// The helpers every view's field table is written with.

// A box with no list: label, field, kind and width.
inline FieldSpec fieldSpec(const QString &label, const QString &field, FieldKind kind, int width = 0)
{
    FieldSpec s;
    s.label = label;
    s.field = field;
    s.kind = kind;
    s.width = width;
    return s;
}

// A drop-down of fixed items.
inline FieldSpec listSpec(const QString &label, const QString &field, int width, const QStringList &items)
{
    FieldSpec s = fieldSpec(label, field, FieldKind::FixedList, width);
    s.items = items;
    return s;
}

// A box whose button opens the pick list `listKey`, titled `listTitle`.
inline FieldSpec pickSpec(const QString &label, const QString &field, int width, const QString &listTitle,
                          const QString &listKey)
{
    FieldSpec s = fieldSpec(label, field, FieldKind::Pick, width);
    s.listTitle = listTitle;
    s.listKey = listKey;
    return s;
}

} // namespace aldmere
