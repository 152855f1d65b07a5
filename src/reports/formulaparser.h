#pragma once

#include <QList>
#include <QString>

namespace aldmere {

// One side of a comparison: a text literal or a {Table.Field} reference.
struct FormulaOperand {
    enum class Kind { Text, Field };
    Kind kind = Kind::Text;
    QString text;  // the literal's text, quotes undoubled
    QString table; // of a field reference, as written
    QString field;

    bool operator==(const FormulaOperand &other) const = default;
};

enum class FormulaOp { In, Equal, Less, Greater };

struct FormulaTerm {
    FormulaOperand left;
    FormulaOp op = FormulaOp::Equal;
    FormulaOperand right;

    bool operator==(const FormulaTerm &other) const = default;
};

// A selection formula: terms joined by And; no terms selects every record.
struct Formula {
    QList<FormulaTerm> terms;
};

// The sort entry "+{Table.Field}" (ascending) or "-{Table.Field}".
struct SortEntry {
    bool descending = false;
    QString table;
    QString field;
    bool isEmpty() const { return field.isEmpty(); }
};

// The formula subset the program writes:
//   formula := term { And term }      (empty text: no selection)
//   term    := operand ( In | = | < | > ) operand
//   operand := lowercase( operand ) | 'text' | {Table.Field}
// A quote inside a literal is written doubled. Keywords ignore letter case.
// Comparisons always ignore letter case, so lowercase() changes nothing.
// Pure functions: false and *error (with the position) on any malformed text.
bool parseFormula(const QString &text, Formula *formula, QString *error);
bool parseSortEntry(const QString &text, SortEntry *entry, QString *error);

} // namespace aldmere
