/*
 * Builds a condition as a tree of shared, immutable nodes: the static factories make leaves, and
 * && and || join trees by pointing at the existing nodes rather than copying them. usingIndex
 * copies only the And/Or path down to each Like on a field the search index covers and attaches
 * the index there; the original tree stays as it was. toSql walks the tree through render, which
 * first asks narrowing whether an index condition holds for the whole node. If one does, the
 * output is (narrowing) AND (node rendered as for a scan), so the index only picks the candidates.
 * Wherever empty text passes a term, appendTerm also lets a null field pass.
 */
#include "criteria.h"

#include "searchindex.h"
#include "sqldialect.h"

namespace aldmere {

namespace {

// Whether empty text passes a comparison with a text value.
bool emptyTextPasses(CompareOp op, const QString &value)
{
    // Compares "" against the value: "" < "abc" passes and "" < "" does not. No text is below "",
    // so Greater never passes, while LessOrEqual always does.
    switch (op) {
    case CompareOp::Equal:
    case CompareOp::GreaterOrEqual: return value.isEmpty();
    case CompareOp::Less:
    case CompareOp::NotEqual: return !value.isEmpty();
    case CompareOp::Greater: return false;
    case CompareOp::LessOrEqual: return true;
    }
    return false;
}

// A box left empty may be stored as null; to a user it is empty text all the
// same, so where empty text passes the term a null field passes it too.
void appendTerm(SqlFragment &out, const QString &quotedField, const SqlFragment &term, bool emptyPasses)
{
    // For example, term "f = ?" with emptyPasses gives "(f = ? OR f IS NULL)". The null test adds
    // no placeholder, so the term's params are appended once and unchanged.
    out.sql += emptyPasses ? QStringLiteral("(%1 OR %2 IS NULL)").arg(term.sql, quotedField) : term.sql;
    out.params += term.params;
}

} // namespace

struct Criteria::Node {
    // Kind decides which members count: field for every leaf, pattern for Like, op and value for
    // Compare, and left and right for And and Or.
    enum class Kind { Like, Compare, IsNull, And, Or } kind;
    QString field;
    JetPattern pattern;
    CompareOp op = CompareOp::Equal;
    QVariant value;
    // Children are shared and const, so one subtree can sit in several trees; a change is made on
    // a copy of the node.
    std::shared_ptr<const Node> left, right;
    std::shared_ptr<const SearchIndex> index; // Like only: answered through it
};

Criteria Criteria::like(const QString &field, const JetPattern &pattern)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Like;
    n->field = field;
    n->pattern = pattern;
    return Criteria(std::move(n));
}

Criteria Criteria::compare(const QString &field, CompareOp op, const QVariant &value)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Compare;
    n->field = field;
    n->op = op;
    n->value = value;
    return Criteria(std::move(n));
}

Criteria Criteria::isNull(const QString &field)
{
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::IsNull;
    n->field = field;
    return Criteria(std::move(n));
}

// Only "Like" ignores letter case; "=", "<" and ">" must match exactly. An unknown operator
// returns an empty Criteria, which is no condition at all, so a caller passing ok must check it.
Criteria Criteria::fromOperator(const QString &field, const QString &op, const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    if (op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0)
        return like(field, JetPattern::contains(text));
    if (op == QLatin1String("="))
        return compare(field, CompareOp::Equal, text);
    if (op == QLatin1String("<"))
        return compare(field, CompareOp::Less, text);
    if (op == QLatin1String(">"))
        return compare(field, CompareOp::Greater, text);
    if (ok)
        *ok = false;
    return {};
}

Criteria Criteria::operator&&(const Criteria &other) const
{
    // An empty side means every row, so joining it with "and" leaves only the other side.
    if (isEmpty())
        return other;
    if (other.isEmpty())
        return *this;
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::And;
    n->left = m_node;
    n->right = other.m_node;
    return Criteria(std::move(n));
}

Criteria Criteria::operator||(const Criteria &other) const
{
    if (isEmpty() || other.isEmpty())
        return {}; // "or everything" is everything
    auto n = std::make_shared<Node>();
    n->kind = Node::Kind::Or;
    n->left = m_node;
    n->right = other.m_node;
    return Criteria(std::move(n));
}

Criteria Criteria::usingIndex(const SearchIndex &index) const
{
    // With no condition, or an index that covers nothing, the same shared tree is returned.
    if (!m_node || index.isEmpty())
        return *this;
    return Criteria(withIndex(m_node, std::make_shared<const SearchIndex>(index)));
}

std::shared_ptr<const Criteria::Node> Criteria::withIndex(const std::shared_ptr<const Node> &node,
                                                          const std::shared_ptr<const SearchIndex> &index)
{
    switch (node->kind) {
    case Node::Kind::Like: {
        // A Like on a field the index does not cover is returned as the same node, so no copy is
        // made.
        if (!index->covers(node->field))
            return node;
        auto n = std::make_shared<Node>(*node);
        n->index = index;
        return n;
    }
    case Node::Kind::And:
    case Node::Kind::Or: {
        // The node is copied before its children are replaced, because other trees may share the
        // original.
        auto n = std::make_shared<Node>(*node);
        n->left = withIndex(node->left, index);
        n->right = withIndex(node->right, index);
        return n;
    }
    case Node::Kind::Compare:
    case Node::Kind::IsNull: break;
    }
    return node;
}

// A condition every row meeting the node meets, answered by an index: a
// Like's own; for "or" the one both sides share (a search asks the same text
// of many fields, so the index is asked once); for "and" either side's.
std::optional<SqlFragment> Criteria::narrowing(const Node &node, const SqlDialect &dialect)
{
    switch (node.kind) {
    case Node::Kind::Like:
        // A pattern that matches empty text also passes empty and null fields, as render allows.
        // No index narrowing is offered for such a pattern.
        if (!node.index || node.pattern.matches(QString()))
            return std::nullopt;
        return dialect.searchIndexNarrowing(*node.index, dialect.quoteIdentifier(node.index->key),
                                            dialect.quoteIdentifier(node.field), node.pattern);
    case Node::Kind::Or: {
        const auto left = narrowing(*node.left, dialect);
        if (!left)
            return std::nullopt;
        const auto right = narrowing(*node.right, dialect);
        // Both sides must give identical SQL and identical params; otherwise neither side alone
        // holds every row of the "or".
        if (!right || right->sql != left->sql || right->params != left->params)
            return std::nullopt;
        return left;
    }
    case Node::Kind::And:
        // Every row of an "and" meets both sides, so the left side's narrowing is used when it has
        // one, and the right side's otherwise.
        if (auto left = narrowing(*node.left, dialect))
            return left;
        return narrowing(*node.right, dialect);
    case Node::Kind::Compare:
    case Node::Kind::IsNull: break;
    }
    return std::nullopt;
}

SqlFragment Criteria::toSql(const SqlDialect &dialect) const
{
    SqlFragment out;
    // An empty condition gives empty SQL and no params; count() then leaves out WHERE.
    if (m_node)
        render(*m_node, dialect, out, false);
    return out;
}

bool Criteria::narrowedByIndex(const SqlDialect &dialect) const
{
    return m_node && narrowing(*m_node, dialect).has_value();
}

void Criteria::render(const Node &node, const SqlDialect &dialect, SqlFragment &out, bool narrowed)
{
    // Passing narrowed as true below stops nested nodes from adding the index condition again. A
    // node without a narrowing of its own recurses with false, so one of its children can still be
    // narrowed. For example, in an "or" of a covered Like and a Compare, only the Like side is
    // narrowed.
    if (!narrowed) {
        if (const auto narrow = narrowing(node, dialect)) {
            // The index names the candidates; the node itself, rendered as
            // for a scan, still decides each of them.
            out.sql += QLatin1Char('(') + narrow->sql + QLatin1String(") AND (");
            out.params += narrow->params;
            render(node, dialect, out, true);
            out.sql += QLatin1Char(')');
            return;
        }
    }
    switch (node.kind) {
    case Node::Kind::Like: {
        const QString field = dialect.quoteIdentifier(node.field);
        appendTerm(out, field, dialect.likeCondition(field, node.pattern), node.pattern.matches(QString()));
        break;
    }
    case Node::Kind::Compare: {
        // Indexed by the CompareOp value, so this list must keep the enum's order, Equal through
        // NotEqual.
        static const char *const ops[] = {"=", "<", ">", "<=", ">=", "<>"};
        const QString field = dialect.quoteIdentifier(node.field);
        // Only text values get the empty-and-null handling; numbers and dates compare as given.
        const bool text = node.value.typeId() == QMetaType::QString;
        // An empty box compares as empty text; a null text would bind as SQL NULL.
        const QVariant value = text && node.value.toString().isNull() ? QVariant(QString(QLatin1String("")))
                                                                      : node.value;
        const SqlFragment term{field + QLatin1Char(' ') + QLatin1String(ops[static_cast<int>(node.op)])
                                   + QLatin1String(" ?"),
                               {value}};
        appendTerm(out, field, term, text && emptyTextPasses(node.op, value.toString()));
        break;
    }
    case Node::Kind::IsNull:
        out.sql += dialect.quoteIdentifier(node.field) + QLatin1String(" IS NULL");
        break;
    case Node::Kind::And:
    case Node::Kind::Or:
        out.sql += QLatin1Char('(');
        render(*node.left, dialect, out, narrowed);
        out.sql += node.kind == Node::Kind::And ? QLatin1String(") AND (") : QLatin1String(") OR (");
        render(*node.right, dialect, out, narrowed);
        out.sql += QLatin1Char(')');
        break;
    }
}

} // namespace aldmere
