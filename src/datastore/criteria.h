#pragma once

#include "jetpattern.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace aldmere {

class SqlDialect;

// SQL text with positional placeholders and the values bound to them.
struct SqlFragment {
    QString sql;
    QVariantList params;
};

enum class CompareOp { Equal, Less, Greater, LessOrEqual, GreaterOrEqual, NotEqual };

// A condition on the fields of one table, built rather than concatenated:
// values always travel as bound parameters, field names are quoted, and Like
// patterns are translated by the dialect. Text comparisons ignore letter case,
// and a null field compares as empty text.
class Criteria
{
public:
    Criteria() = default; // no condition: every row

    static Criteria like(const QString &field, const JetPattern &pattern);
    static Criteria compare(const QString &field, CompareOp op, const QVariant &value);
    static Criteria equals(const QString &field, const QVariant &value) { return compare(field, CompareOp::Equal, value); }
    static Criteria isNull(const QString &field);
    // "Like", "=", "<", ">" as saved selections and graph lines name them; a
    // Like finds the text anywhere in the field. Unknown operators set *ok false.
    static Criteria fromOperator(const QString &field, const QString &op, const QString &text, bool *ok = nullptr);

    Criteria operator&&(const Criteria &other) const;
    Criteria operator||(const Criteria &other) const;

    bool isEmpty() const { return !m_node; }
    SqlFragment toSql(const SqlDialect &dialect) const;

private:
    struct Node;
    explicit Criteria(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    static void render(const Node &node, const SqlDialect &dialect, SqlFragment &out);
    std::shared_ptr<const Node> m_node;
};

} // namespace aldmere
