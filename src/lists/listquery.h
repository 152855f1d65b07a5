#pragma once

#include "criteria.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace aldmere {

class Database;

// What a list view reads: some columns of one table, perhaps filtered, in the
// order of one field. The picker keeps the one it read last so that the list
// editor works on the same rows.
class ListQuery
{
public:
    ListQuery() = default;
    ListQuery(const QString &table, const QStringList &columns, const Criteria &where = {},
              const QString &orderBy = {});
    // The values of a pick list in order of value.
    static ListQuery pickList(const QString &table, const Criteria &where = {});

    QString table() const { return m_table; }
    QStringList columns() const { return m_columns; }
    Criteria where() const { return m_where; }
    QString orderBy() const { return m_orderBy; }

    // Every row, each with the columns' texts (null reads as empty text).
    bool read(Database &db, QList<QStringList> *rows, QString *error) const;

private:
    QString m_table;
    QStringList m_columns;
    Criteria m_where;
    QString m_orderBy; // empty: stored order
};

} // namespace aldmere
