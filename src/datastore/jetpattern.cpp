/*
 * Parses wildcard text with *, ?, # and bracket lists into a list of pieces, and renders the
 * pieces back as wildcard text, as an anchored regular expression, or as a SQL LIKE pattern where
 * LIKE can say it. Adjacent literals merge and runs of * collapse as pieces are appended, so
 * patterns that match alike compare equal piece by piece. Matching compiles the pieces into a
 * Matcher of single-character steps over case-folded code points, and a pattern of the form *text*
 * becomes a substring search. foldUtf8 and matchesUtf8 let a Matcher test UTF-8 bytes without
 * building a QString.
 */
#include "jetpattern.h"

#include <QChar>

#include <algorithm>

namespace aldmere {

namespace {
// The four characters parse treats as wildcards; toJetText brackets them when they appear in
// literal text.
bool isSpecial(QChar c)
{
    return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('[');
}

// Surrogate pairs become single code points, so one ? matches one character beyond the BMP too.
std::u32string toCodePoints(const QString &s)
{
    std::u32string out;
    out.reserve(s.size());
    for (char32_t c : s.toUcs4())
        out.push_back(c);
    return out;
}
} // namespace

// ASCII is folded by hand, 'A' to 'Z' by adding 32; everything else goes through Unicode case
// folding.
char32_t JetPattern::fold(char32_t c)
{
    if (c < 128)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

JetPattern JetPattern::literal(const QString &text)
{
    JetPattern p;
    // Empty text gives an empty pattern, not an empty literal piece.
    if (!text.isEmpty())
        p.append({Kind::Literal, text, false});
    return p;
}

JetPattern JetPattern::anyRun()
{
    JetPattern p;
    p.append({Kind::AnyRun, {}, false});
    return p;
}

JetPattern JetPattern::oneChar()
{
    JetPattern p;
    p.append({Kind::OneChar, {}, false});
    return p;
}

JetPattern JetPattern::oneDigit()
{
    JetPattern p;
    p.append({Kind::OneDigit, {}, false});
    return p;
}

JetPattern JetPattern::parse(const QString &jetText)
{
    JetPattern p;
    for (qsizetype i = 0; i < jetText.size(); ++i) {
        const QChar c = jetText.at(i);
        if (c == QLatin1Char('*')) {
            p.append({Kind::AnyRun, {}, false});
        } else if (c == QLatin1Char('?')) {
            p.append({Kind::OneChar, {}, false});
        } else if (c == QLatin1Char('#')) {
            p.append({Kind::OneDigit, {}, false});
        } else if (c == QLatin1Char('[')) {
            // "[" with no closing bracket, and "[]", are taken as themselves.
            const qsizetype end = jetText.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0 || end == i + 1) {
                p.append({Kind::Literal, QString(c), false});
                continue;
            }
            // The text between the brackets: "[a-c]" gives "a-c".
            QString body = jetText.mid(i + 1, end - i - 1);
            bool negated = false;
            // A lone "!" is no negation: "[!]" keeps the body "!" and becomes the literal "!".
            if (body.startsWith(QLatin1Char('!')) && body.size() > 1) {
                negated = true;
                body.remove(0, 1);
            }
            // A one-character list is how a special character is written literally.
            if (!negated && body.size() == 1)
                p.append({Kind::Literal, body, false});
            else
                p.append({Kind::List, body, negated});
            // Resume after the closing bracket.
            i = end;
        } else {
            p.append({Kind::Literal, QString(c), false});
        }
    }
    return p;
}

void JetPattern::append(const Piece &piece)
{
    // Adjacent literals merge, so parse("ab") is one piece and equals literal("ab").
    if (piece.kind == Kind::Literal && !m_pieces.isEmpty() && m_pieces.last().kind == Kind::Literal) {
        m_pieces.last().text += piece.text;
        return;
    }
    // Runs of "*" mean the same as one.
    if (piece.kind == Kind::AnyRun && !m_pieces.isEmpty() && m_pieces.last().kind == Kind::AnyRun)
        return;
    m_pieces.append(piece);
}

JetPattern JetPattern::operator+(const JetPattern &other) const
{
    // Appending piece by piece merges literals and collapses * across the seam: "a*" + "*b" gives
    // "a*b".
    JetPattern p = *this;
    for (const Piece &piece : other.m_pieces)
        p.append(piece);
    return p;
}

// Equality is by pieces, so "**" and "*" are equal.
bool JetPattern::operator==(const JetPattern &other) const { return m_pieces == other.m_pieces; }

QString JetPattern::toJetText() const
{
    QString out = QLatin1String("");
    for (const Piece &piece : m_pieces) {
        switch (piece.kind) {
        case Kind::AnyRun: out += QLatin1Char('*'); break;
        case Kind::OneChar: out += QLatin1Char('?'); break;
        case Kind::OneDigit: out += QLatin1Char('#'); break;
        case Kind::List:
            out += QLatin1Char('[');
            if (piece.negated)
                out += QLatin1Char('!');
            out += piece.text + QLatin1Char(']');
            break;
        case Kind::Literal:
            // A special character in literal text is bracketed, so a literal "*" prints as "[*]"
            // and parses back to the same literal.
            for (QChar c : piece.text) {
                if (isSpecial(c))
                    out += QLatin1Char('[') + c + QLatin1Char(']');
                else
                    out += c;
            }
            break;
        }
    }
    return out;
}

QString JetPattern::toRegex() const
{
    // Every character that is not a letter or digit is escaped, so that
    // literal text is always matched as itself.
    const auto escaped = [](QChar c) {
        // Characters from 128 up are kept as they are.
        return c.isLetterOrNumber() || c.unicode() >= 128 ? QString(c) : QLatin1Char('\\') + c;
    };
    QString out = QStringLiteral("^");
    for (const Piece &piece : m_pieces) {
        switch (piece.kind) {
        case Kind::AnyRun: out += QLatin1String(".*"); break;
        case Kind::OneChar: out += QLatin1Char('.'); break;
        case Kind::OneDigit: out += QLatin1String("[0-9]"); break;
        case Kind::List: {
            out += QLatin1Char('[');
            if (piece.negated)
                out += QLatin1Char('^');
            const QString &body = piece.text;
            for (qsizetype i = 0; i < body.size(); ++i) {
                // "a-z" stays a range with escaped bounds; a "-" at either end of the list is just
                // a character.
                if (i + 2 < body.size() && body[i + 1] == QLatin1Char('-')) {
                    out += escaped(body[i]) + QLatin1Char('-') + escaped(body[i + 2]);
                    i += 2;
                } else {
                    out += escaped(body[i]);
                }
            }
            out += QLatin1Char(']');
            break;
        }
        case Kind::Literal:
            for (QChar c : piece.text)
                out += escaped(c);
            break;
        }
    }
    // Anchored at both ends, so the whole value must match.
    return out + QLatin1Char('$');
}

std::optional<QString> JetPattern::toSqlLike(QChar escape) const
{
    QString out = QLatin1String(""); // never null: a null text binds as SQL NULL
    for (const Piece &piece : m_pieces) {
        switch (piece.kind) {
        case Kind::AnyRun: out += QLatin1Char('%'); break;
        case Kind::OneChar: out += QLatin1Char('_'); break;
        case Kind::OneDigit:
        // # and lists have no LIKE form, so the caller gets nothing and must match another way.
        case Kind::List: return std::nullopt;
        case Kind::Literal:
            for (QChar c : piece.text) {
                // Non-ASCII literal text likewise gives nothing.
                if (c.unicode() >= 128)
                    return std::nullopt;
                // LIKE's own wildcards and the escape character itself are preceded by escape:
                // with '\\', "50%" becomes "50\\%".
                if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == escape)
                    out += escape;
                out += c;
            }
            break;
        }
    }
    return out;
}

QStringList JetPattern::literalRuns() const
{
    QStringList runs;
    for (const Piece &piece : m_pieces) {
        if (piece.kind == Kind::Literal)
            runs << piece.text;
    }
    // Longest first; the sort is stable, so runs of equal length keep pattern order. "*ab*cde*"
    // gives "cde", then "ab".
    std::stable_sort(runs.begin(), runs.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return runs;
}

bool JetPattern::matches(const QString &value) const
{
    // The value is folded once here; the Matcher folded its steps when built, so comparison
    // ignores case.
    std::u32string folded = toCodePoints(value);
    for (char32_t &c : folded)
        c = fold(c);
    return Matcher(*this).matches(folded);
}

JetPattern::Matcher::Matcher(const JetPattern &pattern)
{
    // Each literal character becomes one folded Char step; a list becomes one Set, each lone
    // character a range of one.
    for (const Piece &piece : pattern.m_pieces) {
        switch (piece.kind) {
        case Kind::AnyRun: m_steps.push_back({Op::AnyRun}); break;
        case Kind::OneChar: m_steps.push_back({Op::OneChar}); break;
        case Kind::OneDigit: m_steps.push_back({Op::OneDigit}); break;
        case Kind::Literal:
            for (char32_t c : toCodePoints(piece.text))
                m_steps.push_back({Op::Char, fold(c)});
            break;
        case Kind::List: {
            Step s{Op::Set};
            s.negated = piece.negated;
            const std::u32string body = toCodePoints(piece.text);
            for (size_t i = 0; i < body.size(); ++i) {
                if (i + 2 < body.size() && body[i + 1] == U'-') {
                    s.ranges.emplace_back(body[i], body[i + 2]);
                    i += 2;
                } else {
                    s.ranges.emplace_back(body[i], body[i]);
                }
            }
            m_steps.push_back(s);
            break;
        }
        }
    }
    // A pattern of *, only literal characters, then *, such as "*abc*", needs no backtracking, so
    // its middle is kept for a substring search.
    const bool contains =
        m_steps.size() >= 2 && m_steps.front().op == Op::AnyRun && m_steps.back().op == Op::AnyRun &&
        std::all_of(m_steps.begin() + 1, m_steps.end() - 1, [](const Step &s) { return s.op == Op::Char; });
    if (contains) {
        std::u32string text;
        for (size_t i = 1; i + 1 < m_steps.size(); ++i)
            text.push_back(m_steps[i].ch);
        m_contained = std::move(text);
    }
}

bool JetPattern::Matcher::stepMatches(const Step &s, char32_t c) const
{
    switch (s.op) {
    case Op::OneChar: return true;
    case Op::OneDigit: return c >= U'0' && c <= U'9';
    case Op::Char: return s.ch == c;
    case Op::Set: {
        bool in = false;
        for (const auto &[lo, hi] : s.ranges) {
            // The value is folded; compare against both cases of the bounds.
            if ((c >= fold(lo) && c <= fold(hi)) || (c >= lo && c <= hi)) {
                in = true;
                break;
            }
        }
        // Comparing with negated flips the result for [!...] lists.
        return in != s.negated;
    }
    // matches() handles AnyRun itself, so here it never consumes a character.
    case Op::AnyRun: return false;
    }
    return false;
}

// Wildcard matching with one backtrack point: linear in practice.
bool JetPattern::Matcher::matches(const std::u32string &v) const
{
    // The substring path set up by the constructor.
    if (m_contained)
        return v.find(*m_contained) != std::u32string::npos;
    size_t si = 0, vi = 0;
    // starStep is the last * seen and starValue where its run began; npos means no * yet.
    size_t starStep = std::string::npos, starValue = 0;
    while (vi < v.size()) {
        // A * first matches nothing and records where to resume.
        if (si < m_steps.size() && m_steps[si].op == Op::AnyRun) {
            starStep = si++;
            starValue = vi;
        } else if (si < m_steps.size() && stepMatches(m_steps[si], v[vi])) {
            ++si;
            ++vi;
        } else if (starStep != std::string::npos) {
            si = starStep + 1;
            vi = ++starValue;
        } else {
            return false;
        }
    }
    // Trailing * steps match the empty rest of the value.
    while (si < m_steps.size() && m_steps[si].op == Op::AnyRun)
        ++si;
    return si == m_steps.size();
}

bool JetPattern::Matcher::matchesUtf8(const char *utf8, int length) const
{
    // One buffer per thread, reused across calls so its capacity is kept.
    thread_local std::u32string buffer;
    foldUtf8(utf8, length, buffer);
    return matches(buffer);
}

void JetPattern::foldUtf8(const char *utf8, int length, std::u32string &out)
{
    out.clear();
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    const auto *end = p + length;
    while (p < end) {
        char32_t c = *p;
        int extra = 0;
        // ASCII bytes are folded directly.
        if (c < 0x80) {
            ++p;
            out.push_back(fold(c));
            continue;
        }
        // The lead byte gives the count of continuation bytes: 110xxxxx one, 1110xxxx two, any
        // other three. Its payload bits start the code point.
        if ((c & 0xE0) == 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else {
            c &= 0x07;
            extra = 3;
        }
        ++p;
        // Each continuation byte adds six bits; a sequence cut short by the end keeps the bits
        // read so far.
        for (int k = 0; k < extra && p < end; ++k, ++p)
            c = (c << 6) | (*p & 0x3F);
        // Folded the way matches() folds a QString, so both paths compare the same code points.
        out.push_back(fold(c));
    }
}

} // namespace aldmere
