// The report selection formula and sort entry: any text is either refused
// with a reason or parsed into terms that, written out again the way the
// program writes them, parse to the same terms. Parsed formulas are then
// compiled against a fixed layout with a one-to-many table: every text must
// reach the SQL as a bound value, never inside the statement.

#include "fielddef.h"
#include "formulacompiler.h"
#include "formulaparser.h"
#include "reportlayout.h"
#include "sqlitedialect.h"

#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {

using namespace aldmere;

void check(bool ok)
{
    if (!ok)
        std::abort();
}

QString written(const FormulaOperand &o)
{
    if (o.kind == FormulaOperand::Kind::Field)
        return QStringLiteral("lowercase({%1.%2})").arg(o.table, o.field);
    QString text = o.text;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("lowercase('%1')").arg(text);
}

QString written(const Formula &f)
{
    static const char *const ops[] = {" In ", " = ", " < ", " > "};
    QStringList terms;
    for (const FormulaTerm &t : f.terms)
        terms << written(t.left) + QLatin1String(ops[static_cast<int>(t.op)]) + written(t.right);
    return terms.join(QStringLiteral(" And "));
}

// Risk's entry table with its one-to-one tables and the action rows.
const char layoutJson[] = R"({"aldmereReport": 1, "database": "Risk.MDB", "entry": "Detail",
    "join": ["Hazard", "Risk_Tbl", "Notes"], "many": ["Action"],
    "columns": [{"field": "Detail.Risk_Reference"}]})";

struct Compiler {
    ReportLayout layout;
    const DatabaseDef *database = nullptr;
    Compiler()
    {
        QString error;
        check(parseLayout(QByteArray(layoutJson), &layout, &error));
        check(resolveLayout(&layout, &database, &error));
    }
};

bool sqlHoldsNoValue(const SqlFragment &f)
{
    // Identifiers come from the table definitions and hold no '?': each one
    // in the statement is a bound value.
    return f.sql.count(QLatin1Char('?')) == f.params.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Compiler fixture;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const FormulaCompiler compiler(fixture.layout, *fixture.database, SqliteDialect::instance());

    Formula formula;
    QString error;
    if (parseFormula(text, &formula, &error)) {
        Formula again;
        check(parseFormula(written(formula), &again, &error) && again.terms == formula.terms);
        SqlFragment where;
        QString compileError;
        if (compiler.compileFormula(text, &where, &compileError))
            check(sqlHoldsNoValue(where) && (formula.terms.isEmpty() == where.sql.isEmpty()));
        else
            check(!compileError.isEmpty());
    } else {
        check(!error.isEmpty() && formula.terms.isEmpty());
    }

    SortEntry entry;
    error.clear();
    if (parseSortEntry(text, &entry, &error)) {
        if (!entry.isEmpty()) {
            const QString sort = (entry.descending ? QStringLiteral("-{") : QStringLiteral("+{")) + entry.table
                                 + QLatin1Char('.') + entry.field + QLatin1Char('}');
            SortEntry again;
            check(parseSortEntry(sort, &again, &error) && again.descending == entry.descending
                  && again.table == entry.table && again.field == entry.field);
        }
        QString orderBy;
        QString compileError;
        if (compiler.compileSort(text, &orderBy, &compileError))
            check(!orderBy.contains(QLatin1Char('?')) && orderBy.isEmpty() == entry.isEmpty());
        else
            check(!compileError.isEmpty());
    } else {
        check(!error.isEmpty() && entry.isEmpty());
    }
    return 0;
}
