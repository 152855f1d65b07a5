#pragma once

#include "criteria.h"
#include "graphdefinition.h"
#include "jetpattern.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace aldmere {

class Database;

// The count query of an ordinary data line: rows of `table` meeting `criteria`.
struct CountQuery {
    QString table;
    QString field; // after alias translation
    Criteria criteria;
    std::optional<JetPattern> like; // the pattern of a Like line, which `criteria` holds too
    // The query as the engine's own SQL would say it (for error details), e.g.
    // SELECT Count(Type_Of_Accident) FROM Injured WHERE Type_Of_Accident Like '*fall*'
    QString text;
};

// Counts the data lines of a definition in its section's database. Every
// count is made on a connection opened read-only; a match text is a bound
// value (a quote in it is matched as typed, the pattern characters of a Like
// line act as the engine's wildcards), an SQL statement runs on a connection
// that refuses anything but reading, and a null text counts as empty text
// (which "<" and ">" never count: it has nothing to compare).
class GraphCounter
{
public:
    explicit GraphCounter(const QString &dataDirectory);

    // The stage texts that error messages quote.
    static QString idleText() { return QStringLiteral("Undefined Contact Software Support"); }
    static QString openingText(Section section);
    static QString lineText(int lineIndex); // "In Data Line 1 Search Options" for index 0
    static QString drawingText() { return QStringLiteral("While drawing graph"); }

    // The query of an ordinary line, or nothing when the section offers no
    // such field or the match text of a Like line is no pattern.
    static std::optional<CountQuery> buildQuery(Section section, const DataLine &line);
    // Counts Like lines, all on one field of one table, from the field's
    // values: each value with the number of its rows, read from the field's
    // own index, and each line's condition asked once per value. Nothing when
    // the field has no index of its own or more than valuesCountedByValue
    // values (a reference, say); after reading that many, the caller counts
    // another way.
    static constexpr qint64 valuesCountedByValue = 8192;
    static std::optional<QList<qint64>> countByValue(Database &db, const std::vector<CountQuery> &lines);
    // Why a Like line's match text is no pattern, or empty when it is one.
    static QString patternError(const QString &matchText);

    struct Result {
        QList<qint64> counts; // one per point; empty on failure
        QString stage;        // the stage that failed
        QString detail;       // why, in words for the user
        bool stopped = false; // the stop check ended it; `detail` holds its reason
        bool ok() const { return stage.isEmpty(); }
    };
    // Asked every so often while counting, also on another thread while a
    // server's statement runs: a reason stops the count with it.
    using StopCheck = std::function<QString()>;
    // Counts the definition's points; `progress` hears each stage as it begins.
    Result count(const GraphDefinition &definition, const std::function<void(const QString &)> &progress = {},
                 const StopCheck &stop = {}) const;

private:
    QString m_dataDirectory;
};

} // namespace aldmere
