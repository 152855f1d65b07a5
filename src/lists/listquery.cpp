/*
 * Builds and runs the SELECT for a ListQuery. Table, column and order names are checked against
 * the database's table definitions and quoted by its dialect. The criteria become a WHERE fragment
 * whose values are bound, and each result row is read into plain texts.
 */
#include "listquery.h"

#include "database.h"
#include "sqldialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace aldmere {

ListQuery::ListQuery(const QString &table, const QStringList &columns, const Criteria &where, const QString &orderBy)
    : m_table(table), m_columns(columns), m_where(where), m_orderBy(orderBy)
{
}

ListQuery ListQuery::pickList(const QString &table, const Criteria &where)
{
    // A pick list reads the single Data column, ordered by Data.
    return ListQuery(table, {QStringLiteral("Data")}, where, QStringLiteral("Data"));
}

bool ListQuery::read(Database &db, QList<QStringList> *rows, QString *error) const
{
    // Rows are cleared first, so a caller gets no rows from any failed read.
    rows->clear();
    const TableDef *def = db.table(m_table);
    if (!def) {
        *error = QStringLiteral("No table %1 in %2").arg(m_table, db.definition().fileName);
        return false;
    }
    // Names come from the table definitions only; every value is bound.
    const SqlDialect &d = db.dialect();
    QStringList columns;
    for (const QString &c : m_columns) {
        // Each column must exist in the definition, and the definition's own name is the one
        // quoted.
        const FieldDef *f = def->field(c);
        if (!f) {
            *error = QStringLiteral("No field %1 in table %2").arg(c, m_table);
            return false;
        }
        columns << d.quoteIdentifier(f->name);
    }
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), d.quoteIdentifier(def->name));
    const SqlFragment where = m_where.toSql(d);
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    QStringList order;
    if (!m_orderBy.isEmpty()) {
        const FieldDef *f = def->field(m_orderBy);
        if (!f) {
            *error = QStringLiteral("No field %1 in table %2").arg(m_orderBy, m_table);
            return false;
        }
        order << d.quoteIdentifier(f->name);
    }
    // The row key is appended even when no order field is set, so every query has an ORDER BY.
    order << d.rowKey(); // equal values keep their stored order
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    // Values are bound in the order of the fragment's placeholders; a failed prepare falls through
    // to the single error check below.
    bool ok = q.prepare(sql);
    for (const QVariant &v : where.params)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) {
        *error = q.lastError().text();
        return false;
    }
    const int n = int(m_columns.size());
    while (q.next()) {
        QStringList row;
        row.reserve(n);
        // Only as many values as requested columns are read from each row.
        for (int i = 0; i < n; ++i)
            row << q.value(i).toString();
        rows->append(std::move(row));
    }
    return true;
}

} // namespace aldmere
