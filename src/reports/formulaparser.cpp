/*
 * Turns selection formula and sort entry texts into Formula and SortEntry values with a
 * recursive-descent Parser that walks one QString using a single position, m_pos. formula() reads
 * operand, operator, operand triples joined by the keyword And, and operand() chooses by the next
 * character between a quoted literal, a {Table.Field} reference and a lowercase(...) wrapper.
 * Every rule reports failure through fail(), which records the message with a 1-based position and
 * returns false, so callers only pass false on. parseFormula and parseSortEntry wrap the parser
 * and copy a result out only on success.
 */
#include "formulaparser.h"

namespace aldmere {

namespace {

class Parser
{
public:
    explicit Parser(const QString &text) : m_text(text) {}

    bool formula(Formula *out)
    {
        // Blank or empty text succeeds with no terms appended.
        skipBlanks();
        if (atEnd())
            return true;
        for (;;) {
            FormulaTerm term;
            // Each term needs all three parts; operand() and op() skip their own leading blanks.
            if (!operand(&term.left, 0) || !op(&term.op) || !operand(&term.right, 0))
                return false;
            out->terms.append(term);
            skipBlanks();
            if (atEnd())
                return true;
            // Only And is accepted between terms, and only as a whole word, so text such as
            // "{A.B}='x' andy" fails here.
            if (!keyword(QStringLiteral("and")))
                return fail(QStringLiteral("\"And\" expected"));
        }
    }

    bool field(QString *table, QString *field)
    {
        if (!take(QLatin1Char('{')))
            return fail(QStringLiteral("\"{\" expected"));
        // The field ends at the first closing brace after the opening one; an inner "{" is
        // rejected below, so braces never nest.
        const int start = m_pos;
        const int close = m_text.indexOf(QLatin1Char('}'), m_pos);
        if (close < 0)
            return fail(QStringLiteral("\"}\" missing"));
        const QString inner = m_text.mid(start, close - start);
        const int dot = inner.indexOf(QLatin1Char('.'));
        // Exactly one dot is required, and it may be neither first nor last, so "{A.B.C}", "{.B}"
        // and "{A.}" all fail; the check runs before trimming, so "{ .B}" passes it and is caught
        // by the empty check below.
        if (dot <= 0 || dot == inner.size() - 1 || inner.indexOf(QLatin1Char('.'), dot + 1) >= 0
            || inner.contains(QLatin1Char('{')))
            return fail(QStringLiteral("a field is written {Table.Field}"));
        *table = inner.left(dot).trimmed();
        *field = inner.mid(dot + 1).trimmed();
        if (table->isEmpty() || field->isEmpty())
            return fail(QStringLiteral("a field is written {Table.Field}"));
        // The position moves past the closing brace only on success.
        m_pos = close + 1;
        return true;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    void skipBlanks()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool fail(const QString &why)
    {
        // Positions are 1-based: for "{A.B} ? 'x'" op() fails with m_pos on the question mark at
        // index 6, so the message says position 7.
        m_error = QStringLiteral("%1 at position %2").arg(why).arg(m_pos + 1);
        return false;
    }
    QString error() const { return m_error; }

private:
    // Nested lowercase() is allowed but bounded, so that no text can exhaust the stack.
    bool operand(FormulaOperand *out, int depth)
    {
        skipBlanks();
        if (atEnd())
            return fail(QStringLiteral("a text or a field expected"));
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('\''))
            return literal(out);
        if (c == QLatin1Char('{')) {
            out->kind = FormulaOperand::Kind::Field;
            return field(&out->table, &out->field);
        }
        if (keyword(QStringLiteral("lowercase"))) {
            // Top-level operands start at depth 0, so eight nested lowercase( ) are accepted and a
            // ninth fails.
            if (depth >= 8)
                return fail(QStringLiteral("lowercase() nested too deep"));
            skipBlanks();
            if (!take(QLatin1Char('(')))
                return fail(QStringLiteral("\"(\" expected"));
            // The inner operand is written straight into out, so the lowercase wrapper leaves no
            // trace in the result.
            if (!operand(out, depth + 1))
                return false;
            skipBlanks();
            if (!take(QLatin1Char(')')))
                return fail(QStringLiteral("\")\" expected"));
            return true;
        }
        return fail(QStringLiteral("a text or a field expected"));
    }

    bool literal(FormulaOperand *out)
    {
        ++m_pos; // opening quote
        QString text;
        for (;;) {
            if (atEnd())
                return fail(QStringLiteral("text not closed by a quote"));
            const QChar c = m_text.at(m_pos++);
            if (c != QLatin1Char('\'')) {
                text += c;
                continue;
            }
            // Two quotes in a row stand for one quote in the text, so 'O''Neil' gives O'Neil,
            // while a single quote ends the literal.
            if (!atEnd() && m_text.at(m_pos) == QLatin1Char('\'')) {
                text += c;
                ++m_pos;
                continue;
            }
            break;
        }
        out->kind = FormulaOperand::Kind::Text;
        out->text = text;
        return true;
    }

    bool op(FormulaOp *out)
    {
        skipBlanks();
        if (take(QLatin1Char('=')))
            *out = FormulaOp::Equal;
        else if (take(QLatin1Char('<')))
            *out = FormulaOp::Less;
        else if (take(QLatin1Char('>')))
            *out = FormulaOp::Greater;
        else if (keyword(QStringLiteral("in")))
            *out = FormulaOp::In;
        else
            return fail(QStringLiteral("\"In\", \"=\", \"<\" or \">\" expected"));
        return true;
    }

    // A whole word, letter case ignored.
    bool keyword(const QString &word)
    {
        const int end = m_pos + int(word.size());
        // The comparison ignores case, so And, AND and and all match.
        if (end > m_text.size() || m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        // A following letter, digit or underscore means a longer word, so "inside" does not match
        // in; on any mismatch the position is left untouched.
        if (end < m_text.size() && (m_text.at(end).isLetterOrNumber() || m_text.at(end) == QLatin1Char('_')))
            return false;
        m_pos = end;
        return true;
    }

    bool take(QChar c)
    {
        if (atEnd() || m_text.at(m_pos) != c)
            return false;
        ++m_pos;
        return true;
    }

    const QString m_text;
    int m_pos = 0;
    QString m_error;
};

} // namespace

bool parseFormula(const QString &text, Formula *formula, QString *error)
{
    Parser parser(text);
    Formula parsed;
    // On failure *formula is left unchanged and only *error is written, prefixed with the input
    // that failed.
    if (!parser.formula(&parsed)) {
        *error = QStringLiteral("Selection formula: ") + parser.error();
        return false;
    }
    *formula = parsed;
    return true;
}

bool parseSortEntry(const QString &text, SortEntry *entry, QString *error)
{
    Parser parser(text);
    SortEntry parsed;
    // Blank text is a valid, empty sort entry: it has no field, so isEmpty() is true.
    parser.skipBlanks();
    if (parser.atEnd()) {
        *entry = parsed;
        return true;
    }
    const QString trimmed = text.trimmed();
    // The sign is checked on the trimmed text, so blanks before it are allowed.
    if (!trimmed.startsWith(QLatin1Char('+')) && !trimmed.startsWith(QLatin1Char('-'))) {
        *error = QStringLiteral("Sort field: \"+\" or \"-\" expected at position 1");
        return false;
    }
    parsed.descending = trimmed.startsWith(QLatin1Char('-'));
    // A second parser reads what follows the sign, so positions in its messages count from the
    // character after the sign.
    Parser rest(trimmed.mid(1));
    rest.skipBlanks();
    bool ok = rest.field(&parsed.table, &parsed.field);
    if (ok) {
        rest.skipBlanks();
        // fail() returns false, so when anything but blanks follows the closing brace this sets ok
        // to false and records the message.
        ok = rest.atEnd() || rest.fail(QStringLiteral("nothing may follow the field"));
    }
    if (!ok) {
        *error = QStringLiteral("Sort field: ") + rest.error();
        return false;
    }
    *entry = parsed;
    return true;
}

} // namespace aldmere
