#pragma once

#include "criteria.h"
#include "formulaparser.h"
#include "reportlayout.h"
#include "searchindex.h"

#include <QString>

namespace aldmere {

struct DatabaseDef;
class SqlDialect;

// Turns a selection formula into a WHERE condition and a sort entry into an
// ORDER BY term over a resolved layout's tables. Every text travels as a bound
// parameter and every field must belong to the layout's tables. A null text
// compares as empty text. Conditions on a one-to-many table that is not the
// layout's rows hold when one of the entry's rows meets them all.
class FormulaCompiler
{
public:
    FormulaCompiler(const ReportLayout &layout, const DatabaseDef &database, const SqlDialect &dialect);

    // An empty formula gives an empty condition.
    bool compileFormula(const QString &formula, SqlFragment *where, QString *error) const;
    // An empty entry gives an empty term. With withinEntry, a field of the
    // layout's rows table orders the entries by their first row's value and
    // *withinEntry orders the rows within each entry; otherwise it is left empty.
    bool compileSort(const QString &sortEntry, QString *orderBy, QString *error,
                     QString *withinEntry = nullptr) const;

    // "In" terms on the fields the index covers ask it first (it only narrows).
    void setSearchIndex(const SearchIndex &index) { m_searchIndex = index; }

    // "Table"."Field" of a layout field.
    QString column(const QString &table, const QString &field) const;

private:
    bool resolve(QString *table, QString *field, QString *error) const;
    bool condition(const FormulaTerm &term, SqlFragment *out, QString *table, QString *error) const;
    QString entryKey(const QString &table) const;

    const ReportLayout &m_layout;
    const DatabaseDef &m_database;
    const SqlDialect &m_dialect;
    SearchIndex m_searchIndex;
};

} // namespace aldmere
