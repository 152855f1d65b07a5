#pragma once

#include "jetpattern.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace aldmere {

class SqlDialect;
struct SearchIndex;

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

    // The same condition, its Likes on fields the index covers answered
    // through it where the dialect can: the index narrows the rows, the Like
    // still decides, so the rows are those of the scan. An empty index changes nothing.
    Criteria usingIndex(const SearchIndex &index) const;

    bool isEmpty() const { return !m_node; }
    SqlFragment toSql(const SqlDialect &dialect) const;
    // Whether toSql() holds every row to the candidates the search index
    // names (the dialect can narrow the whole condition): few rows, read by key.
    bool narrowedByIndex(const SqlDialect &dialect) const;

private:
    struct Node;
    explicit Criteria(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}
    static std::shared_ptr<const Node> withIndex(const std::shared_ptr<const Node> &node,
                                                 const std::shared_ptr<const SearchIndex> &index);
    static std::optional<SqlFragment> narrowing(const Node &node, const SqlDialect &dialect);
    static void render(const Node &node, const SqlDialect &dialect, SqlFragment &out, bool narrowed);
    std::shared_ptr<const Node> m_node;
};

} // namespace aldmere
