#include "criteria.h"

#include "sqldialect.h"

namespace aldmere {

struct Criteria::Node {
    enum class Kind { Like, Compare, IsNull, And, Or } kind;
    QString field;
    JetPattern pattern;
    CompareOp op = CompareOp::Equal;
    QVariant value;
    std::shared_ptr<const Node> left, right;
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

SqlFragment Criteria::toSql(const SqlDialect &dialect) const
{
    SqlFragment out;
    if (m_node)
        render(*m_node, dialect, out);
    return out;
}

void Criteria::render(const Node &node, const SqlDialect &dialect, SqlFragment &out)
{
    switch (node.kind) {
    case Node::Kind::Like: {
        const SqlFragment like = dialect.likeCondition(dialect.quoteIdentifier(node.field), node.pattern);
        out.sql += like.sql;
        out.params += like.params;
        break;
    }
    case Node::Kind::Compare: {
        static const char *const ops[] = {"=", "<", ">", "<=", ">=", "<>"};
        out.sql += dialect.quoteIdentifier(node.field) + QLatin1Char(' ')
                   + QLatin1String(ops[static_cast<int>(node.op)]) + QLatin1String(" ?");
        // An empty box compares as empty text; a null text would bind as SQL NULL.
        const bool nullText = node.value.typeId() == QMetaType::QString && node.value.toString().isNull();
        out.params.append(nullText ? QVariant(QString(QLatin1String(""))) : node.value);
        break;
    }
    case Node::Kind::IsNull:
        out.sql += dialect.quoteIdentifier(node.field) + QLatin1String(" IS NULL");
        break;
    case Node::Kind::And:
    case Node::Kind::Or:
        out.sql += QLatin1Char('(');
        render(*node.left, dialect, out);
        out.sql += node.kind == Node::Kind::And ? QLatin1String(") AND (") : QLatin1String(") OR (");
        render(*node.right, dialect, out);
        out.sql += QLatin1Char(')');
        break;
    }
}

} // namespace aldmere
