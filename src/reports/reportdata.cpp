/*
 * Reads the records a report layout shows. ReportRecords::open compiles the selection formula and
 * sort entry into SQL. It runs one forward-only SELECT of the entry ID, group fields and columns
 * over the entry table and its joined tables. next turns each result row into text.
 * fetchReportData drains the records into a ReportData with captions, and fetchPrintHeader loads
 * the Printing row into the header map.
 */
#include "reportdata.h"

#include "database.h"
#include "formulacompiler.h"
#include "recordset.h"
#include "sqldialect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace aldmere {

namespace {

QString cellText(const QVariant &v)
{
    if (v.isNull())
        return {};
    // Doubles keep 15 significant digits, so 0.1 prints as "0.1" rather than a longer binary
    // expansion, and 1e20 as "1e+20".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

ReportRecords::ReportRecords() = default;
ReportRecords::~ReportRecords() = default;

bool ReportRecords::open(const ReportLayout &layout, Database &db, const QString &formula, const QString &sortEntry,
                         QString *error)
{
    const DatabaseDef &def = db.definition();
    const SqlDialect &dialect = db.dialect();
    FormulaCompiler compiler(layout, def, dialect);
    compiler.setSearchIndex(db.searchIndex(layout.entryTable));
    // A grouped layout prints each entry's rows under one heading, so every
    // term that orders rows orders them within their entry.
    const bool grouped = !layout.group.isEmpty() && !layout.rows.isEmpty();
    SqlFragment where;
    QString userOrder, userRowOrder;
    // userRowOrder is asked for only for a grouped layout and is placed after the entry ID below.
    if (!compiler.compileFormula(formula, &where, error)
        || !compiler.compileSort(sortEntry, &userOrder, error, grouped ? &userRowOrder : nullptr))
        return false;

    auto col = [&](const LayoutField &f) { return compiler.column(f.table, f.field); };
    auto joinOn = [&](const QString &join, const QString &table) {
        return QStringLiteral(" %1 %2 ON %3 = %4")
            .arg(join, dialect.quoteIdentifier(table), compiler.column(table, QStringLiteral("ID")),
                 compiler.column(layout.entryTable, QStringLiteral("ID")));
    };

    // Far more than a page can show; the engine would refuse the query in its own words.
    constexpr int mostFields = 255;
    if (layout.group.size() + layout.columns.size() > mostFields) {
        *error = QStringLiteral("the layout prints %1 fields; a report prints at most %2")
                     .arg(layout.group.size() + layout.columns.size())
                     .arg(mostFields);
        return false;
    }
    // Result columns: 0 is the entry ID, then the group fields, then the columns; next reads them
    // by these positions.
    QStringList select{compiler.column(layout.entryTable, QStringLiteral("ID"))};
    for (const LayoutColumn &c : layout.group)
        select << col(c.source);
    for (const LayoutColumn &c : layout.columns)
        select << col(c.source);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(select.join(QStringLiteral(", ")),
                                                          dialect.quoteIdentifier(layout.entryTable));
    // A missing one-to-one row reads as empty fields; the records of a rows
    // table are its rows, so an entry without any is left out.
    for (const QString &t : layout.join)
        sql += joinOn(QStringLiteral("LEFT JOIN"), t);
    if (!layout.rows.isEmpty())
        sql += joinOn(QStringLiteral("JOIN"), layout.rows);
    if (!where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    QStringList order, rowOrder;
    if (!userOrder.isEmpty())
        order << userOrder;
    if (!userRowOrder.isEmpty())
        rowOrder << userRowOrder;
    for (const LayoutField &f : layout.sort) {
        // In a grouped layout, a sort field of the rows table orders rows inside their entry, so
        // it goes after the entry ID; any other field orders entries.
        const bool ofRows = grouped && f.table.compare(layout.rows, Qt::CaseInsensitive) == 0;
        (ofRows ? rowOrder : order) << dialect.orderTerm(col(f), false);
    }
    // For example, a user sort on Surname and a layout sort on a row Date give ORDER BY Surname,
    // ID, Date, then the rows key; the entry ID keeps each entry's rows together.
    order << compiler.column(layout.entryTable, QStringLiteral("ID")) << rowOrder;
    if (!layout.rows.isEmpty()) {
        // The rows table's counter field, else the dialect's row key, fixes the order of rows
        // within an entry.
        const FieldDef *key = def.table(layout.rows)->counter();
        order << compiler.column(layout.rows, key ? key->name : dialect.rowKey());
    }
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    m_query = std::make_unique<QSqlQuery>(db.connection());
    QSqlQuery &query = *m_query;
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        *error = db.describe(query.lastError());
        return false;
    }
    // Parameters bind by position, in the order the formula compiler listed them.
    for (const QVariant &p : std::as_const(where.params))
        query.addBindValue(p);
    if (!query.exec()) {
        *error = db.describe(query.lastError());
        return false;
    }
    m_db = &db;
    // These counts tell next how many values of each result row are group fields and how many are
    // cells.
    m_groups = int(layout.group.size());
    m_cells = int(layout.columns.size());
    m_error.clear();
    return true;
}

void ReportRecords::openRows(QList<ReportData::Row> rows)
{
    // Drops any open query and serves the given rows instead, in their order.
    m_query.reset();
    m_rows = std::move(rows);
    m_nextRow = 0;
}

bool ReportRecords::next(ReportData::Row *row)
{
    if (m_nextRow >= 0) {
        if (m_nextRow >= m_rows.size())
            return false;
        *row = m_rows.at(m_nextRow++);
        return true;
    }
    if (!m_query || !m_query->next()) {
        // A false next() means either the end or a read failure; only a valid lastError records an
        // error.
        if (m_query && m_query->lastError().isValid())
            m_error = m_db->describe(m_query->lastError());
        return false;
    }
    row->entryId = m_query->value(0).toLongLong();
    // The caller's lists are resized, not rebuilt, so one Row can be reused for every record.
    row->group.resize(m_groups);
    row->cells.resize(m_cells);
    for (int i = 0; i < m_groups; ++i)
        row->group[i] = cellText(m_query->value(1 + i));
    for (int i = 0; i < m_cells; ++i)
        row->cells[i] = cellText(m_query->value(1 + m_groups + i));
    return true;
}

void setReportCaptions(const ReportLayout &layout, ReportData *data)
{
    data->groupCaptions.clear();
    data->captions.clear();
    for (const LayoutColumn &c : layout.group)
        data->groupCaptions << c.caption;
    for (const LayoutColumn &c : layout.columns)
        data->captions << c.caption;
}

bool fetchReportData(const ReportLayout &layout, Database &db, const QString &formula, const QString &sortEntry,
                     ReportData *data, QString *error)
{
    ReportRecords records;
    if (!records.open(layout, db, formula, sortEntry, error))
        return false;
    setReportCaptions(layout, data);
    data->rows.clear();
    ReportData::Row row;
    while (records.next(&row))
        data->rows.append(row);
    // The loop also stops on a read error, so the error is checked after it.
    if (!records.error().isEmpty()) {
        *error = records.error();
        return false;
    }
    return true;
}

bool fetchPrintHeader(Database &prtHead, ReportData *data, QString *error)
{
    Recordset header(prtHead);
    if (!header.open(QStringLiteral("Printing")) || !header.moveFirst()) {
        *error = header.lastError().isEmpty() ? QStringLiteral("The print header row of Prt_Head.mdb is missing")
                                              : header.lastError();
        return false;
    }
    data->header.clear();
    for (const FieldDef &f : header.table().fields)
        data->header.insert(f.name.toLower(), header.text(f.name));
    return true;
}

} // namespace aldmere
