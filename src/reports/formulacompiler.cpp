/*
 * Compiles report selection formulas and sort entries into SQL over a layout's tables.
 * parseFormula() gives the terms. condition() turns each term into a field-op-text fragment with
 * bound parameters, after resolve() maps the table and field names to their stored spelling.
 * compileFormula() joins the fragments with AND and gathers the conditions on other many tables
 * into one EXISTS per table. compileSort() resolves one field into an ORDER BY term, ordering by
 * each entry's MIN or MAX for multi-row tables. A search index set beforehand adds a narrowing
 * condition to In terms on the fields it covers.
 */
#include "formulacompiler.h"

#include "fielddef.h"
#include "jetpattern.h"
#include "sqldialect.h"

#include <QMap>

namespace aldmere {

namespace {

// The comparison seen from the field's side: 'a' < {f} is {f} > 'a'.
FormulaOp mirrored(FormulaOp op)
{
    switch (op) {
    case FormulaOp::Less: return FormulaOp::Greater;
    case FormulaOp::Greater: return FormulaOp::Less;
    default: return op;
    }
}

// Whether value op text holds, letter case ignored, as the engine compares.
bool holds(const QString &value, FormulaOp op, const QString &text)
{
    // Both sides are case folded before comparing; In is true when value contains text.
    const int c = value.toCaseFolded().compare(text.toCaseFolded());
    switch (op) {
    case FormulaOp::In: return value.toCaseFolded().contains(text.toCaseFolded());
    case FormulaOp::Equal: return c == 0;
    case FormulaOp::Less: return c < 0;
    case FormulaOp::Greater: return c > 0;
    }
    return false;
}

} // namespace

FormulaCompiler::FormulaCompiler(const ReportLayout &layout, const DatabaseDef &database, const SqlDialect &dialect)
    : m_layout(layout), m_database(database), m_dialect(dialect)
{
}

QString FormulaCompiler::column(const QString &table, const QString &field) const
{
    return m_dialect.quoteIdentifier(table) + QLatin1Char('.') + m_dialect.quoteIdentifier(field);
}

QString FormulaCompiler::entryKey(const QString &table) const
{
    // Ties a table's ID to the layout's entry-table ID; the EXISTS and MIN/MAX subqueries use it
    // to stay within the current entry.
    return column(table, QStringLiteral("ID")) + QStringLiteral(" = ")
           + column(m_layout.entryTable, QStringLiteral("ID"));
}

bool FormulaCompiler::resolve(QString *table, QString *field, QString *error) const
{
    QString stored;
    // The table must be one of the layout's tables, matched without letter case; the last match
    // wins.
    for (const QString &t : m_layout.tables()) {
        if (t.compare(*table, Qt::CaseInsensitive) == 0)
            stored = t;
    }
    if (stored.isEmpty()) {
        *error = QStringLiteral("table %1 is not among the tables of the layout").arg(*table);
        return false;
    }
    const TableDef *def = m_database.table(stored);
    const FieldDef *f = def ? def->field(*field) : nullptr;
    // Object fields are refused as if they did not exist.
    if (!f || f->type == FieldType::Object) {
        *error = QStringLiteral("table %1 has no field %2").arg(stored, *field);
        return false;
    }
    *table = stored;
    *field = f->name;
    return true;
}

bool FormulaCompiler::condition(const FormulaTerm &term, SqlFragment *out, QString *table, QString *error) const
{
    using Kind = FormulaOperand::Kind;
    const bool leftField = term.left.kind == Kind::Field;
    const bool rightField = term.right.kind == Kind::Field;
    if (!leftField && !rightField) {
        // Two texts: known now.
        *out = holds(term.left.text, term.op, term.right.text) ? SqlFragment{QStringLiteral("1 = 1"), {}}
                                                              : SqlFragment{QStringLiteral("1 = 0"), {}};
        // A constant condition names no table, so compileFormula() never puts it inside an EXISTS.
        table->clear();
        return true;
    }
    if (leftField && rightField) {
        *error = QStringLiteral("comparing two fields is not supported");
        return false;
    }
    // In is accepted only as text In field, which asks whether the field contains the text.
    if (leftField && term.op == FormulaOp::In) {
        *error = QStringLiteral("\"In\" needs the text before the field");
        return false;
    }
    const FormulaOperand &f = leftField ? term.left : term.right;
    const QString text = leftField ? term.right.text : term.left.text;
    // From here on: field op text.
    const FormulaOp op = leftField ? term.op : mirrored(term.op);
    QString t = f.table, name = f.field;
    if (!resolve(&t, &name, error))
        return false;
    const QString col = column(t, name);
    SqlFragment c;
    if (op == FormulaOp::In) {
        const JetPattern pattern = JetPattern::contains(text);
        c = m_dialect.likeCondition(col, pattern);
        // Narrowing applies only when the index belongs to this term's table and covers this
        // field, and the dialect gives a fragment; its parameters come before the LIKE's, in the
        // same order as in the SQL.
        const bool covered = m_searchIndex.table.compare(t, Qt::CaseInsensitive) == 0 && m_searchIndex.covers(name);
        if (const auto narrow = covered ? m_dialect.searchIndexNarrowing(m_searchIndex, column(t, m_searchIndex.key),
                                                                         col, pattern)
                                        : std::nullopt) {
            c = {QStringLiteral("(%1 AND %2)").arg(narrow->sql, c.sql), narrow->params + c.params};
        }
    } else {
        // The array is indexed by the operator's enum value; In never reaches it.
        static const char *const ops[] = {"", "=", "<", ">"};
        const QLatin1String sign(ops[static_cast<int>(op)]);
        const FieldType type = m_database.table(t)->field(name)->type;
        if (type == FieldType::Text || type == FieldType::Memo) {
            // Letter case ignored in every alphabet, as "In" does.
            c = m_dialect.foldedComparison(col, sign, text);
        } else {
            // Other field types compare with a plain operator and one bound parameter; a null text
            // is bound as empty text, not as NULL.
            c.sql = col + QLatin1Char(' ') + sign + QStringLiteral(" ?");
            c.params.append(text.isNull() ? QString(QLatin1String("")) : text);
        }
    }
    // A null field is empty text: it is kept when empty text would be.
    const bool emptyHolds = op == FormulaOp::In ? text.isEmpty() : holds(QString(), op, text);
    if (emptyHolds)
        c.sql = QStringLiteral("(%1 OR %2 IS NULL)").arg(c.sql, col);
    *out = c;
    *table = t;
    return true;
}

bool FormulaCompiler::compileFormula(const QString &formulaText, SqlFragment *where, QString *error) const
{
    Formula formula;
    if (!parseFormula(formulaText, &formula, error))
        return false;
    SqlFragment result;
    // Joins the conditions with AND and adds each fragment's parameters in the order of its SQL.
    auto append = [&result](const SqlFragment &c) {
        if (!result.sql.isEmpty())
            result.sql += QStringLiteral(" AND ");
        result.sql += c.sql;
        result.params += c.params;
    };
    // Conditions on a many table the records do not come from are asked of
    // its rows together, so that one row must meet them all.
    QMap<QString, SqlFragment> perManyTable;
    for (const FormulaTerm &term : std::as_const(formula.terms)) {
        SqlFragment c;
        QString table;
        if (!condition(term, &c, &table, error)) {
            *error = QStringLiteral("Selection formula: ") + *error;
            return false;
        }
        // A term goes into its table's group only when that table is a many table other than the
        // layout's rows table; every other term is ANDed directly.
        if (!table.isEmpty() && m_layout.isMany(table) && table.compare(m_layout.rows, Qt::CaseInsensitive) != 0) {
            SqlFragment &m = perManyTable[table];
            // Each grouped condition begins with " AND ", so inside the EXISTS the group's SQL
            // follows the entry key.
            m.sql += QStringLiteral(" AND ") + c.sql;
            m.params += c.params;
        } else {
            append(c);
        }
    }
    // The EXISTS clauses come after all direct conditions, in the QMap's order of table names, and
    // their parameters follow in the same order.
    for (auto it = perManyTable.cbegin(); it != perManyTable.cend(); ++it) {
        append({QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2%3)")
                    .arg(m_dialect.quoteIdentifier(it.key()), entryKey(it.key()), it.value().sql),
                it.value().params});
    }
    *where = result;
    return true;
}

bool FormulaCompiler::compileSort(const QString &sortText, QString *orderBy, QString *error,
                                  QString *withinEntry) const
{
    SortEntry entry;
    // withinEntry is cleared first, so it stays empty on an error, on an empty entry and for
    // fields outside the rows table.
    if (withinEntry)
        withinEntry->clear();
    if (!parseSortEntry(sortText, &entry, error))
        return false;
    if (entry.isEmpty()) {
        orderBy->clear();
        return true;
    }
    QString t = entry.table, name = entry.field;
    if (!resolve(&t, &name, error)) {
        *error = QStringLiteral("Sort field: ") + *error;
        return false;
    }
    QString expr = column(t, name);
    const bool rowsTable = t.compare(m_layout.rows, Qt::CaseInsensitive) == 0;
    if (rowsTable && withinEntry) {
        // The entry's rows stay together: they are ordered among themselves too.
        *withinEntry = m_dialect.orderTerm(expr, entry.descending);
    }
    // A many table gets the MIN or MAX subquery, except the rows table when no withinEntry was
    // asked; then the rows are sorted directly by the column.
    if (m_layout.isMany(t) && (!rowsTable || withinEntry)) {
        // An entry with several rows sorts by the first of them in the asked direction.
        expr = QStringLiteral("(SELECT %1(%2) FROM %3 WHERE %4)")
                   .arg(entry.descending ? QStringLiteral("MAX") : QStringLiteral("MIN"), expr,
                        m_dialect.quoteIdentifier(t), entryKey(t));
    }
    // Empty fields first going up, as on every engine.
    *orderBy = m_dialect.orderTerm(expr, entry.descending);
    return true;
}

} // namespace aldmere
