#pragma once

#include <QHash>
#include <QString>

namespace aldmere {

class Recordset;

// The values of one saved selection (a row of Report_Selections) by field
// name, letter case ignored; a missing or null field reads as empty text.
class SelectionRow
{
public:
    QString value(const QString &field) const { return m_values.value(field.toLower()); }
    void setValue(const QString &field, const QString &value) { m_values.insert(field.toLower(), value); }
    bool operator==(const SelectionRow &other) const = default;

    // Every field of the current row of a set over Report_Selections.
    static SelectionRow fromRecordset(const Recordset &selections);

private:
    QHash<QString, QString> m_values;
};

} // namespace aldmere
