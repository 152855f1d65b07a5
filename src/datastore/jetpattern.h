#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace aldmere {

// A Like pattern in the engine's own notation: "*" any run, "?" one character,
// "#" one digit, "[abc]", "[a-z]" and "[!abc]" one character of (not of) a list.
// Patterns are assembled from pieces so that text a user typed is always
// matched as itself: literal("50%*") matches exactly those four characters.
class JetPattern
{
public:
    JetPattern() = default;

    static JetPattern literal(const QString &text);
    static JetPattern parse(const QString &jetText); // the program's own pattern texts
    static JetPattern anyRun();
    static JetPattern oneChar();
    static JetPattern oneDigit();
    static JetPattern contains(const QString &text) { return anyRun() + literal(text) + anyRun(); }
    static JetPattern startsWith(const QString &text) { return literal(text) + anyRun(); }

    JetPattern operator+(const JetPattern &other) const;

    // Letter case is ignored, for every alphabet.
    bool matches(const QString &value) const;

    // Canonical text in the engine's notation; special characters of literal
    // pieces are written in brackets ("[*]", "[[]"), so parse(toJetText()) == *this.
    QString toJetText() const;

    // The same pattern for SQL LIKE with the given escape character, when
    // LIKE can express it exactly: no digit or list pieces, and no letters
    // outside ASCII (LIKE folds ASCII letters only).
    std::optional<QString> toSqlLike(QChar escape) const;

    // The same pattern as an anchored regular expression (POSIX, advanced
    // flavour), for engines whose LIKE cannot take digits or lists; matched
    // without regard to case by the caller.
    QString toRegex() const;

    // The texts every match holds as they stand (letter case aside): the
    // literal pieces between wildcards and lists, longest runs first.
    QStringList literalRuns() const;

    bool operator==(const JetPattern &other) const;

    // The pattern compiled for repeated matching.
    class Matcher
    {
    public:
        explicit Matcher(const JetPattern &pattern);
        bool matches(const std::u32string &foldedValue) const;
        bool matchesUtf8(const char *utf8, int length) const;

    private:
        enum class Op { AnyRun, OneChar, OneDigit, Char, Set };
        struct Step {
            Step(Op o, char32_t c = 0) : op(o), ch(c) {}
            Op op;
            char32_t ch;
            std::vector<std::pair<char32_t, char32_t>> ranges;
            bool negated = false;
        };
        bool stepMatches(const Step &s, char32_t c) const;
        std::vector<Step> m_steps;
        // "*text*", the common case, is a plain search for the folded text.
        std::optional<std::u32string> m_contained;
    };

    static char32_t fold(char32_t c);
    // Decodes UTF-8 into `out` with every character folded, ready for Matcher::matches.
    static void foldUtf8(const char *utf8, int length, std::u32string &out);

private:
    enum class Kind { Literal, AnyRun, OneChar, OneDigit, List };
    struct Piece {
        Kind kind;
        QString text; // literal text, or the list body without brackets and "!"
        bool negated = false;
        bool operator==(const Piece &o) const = default;
    };
    void append(const Piece &piece);
    QList<Piece> m_pieces;
};

} // namespace aldmere
