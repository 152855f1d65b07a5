#include "graphcounter.h"

#include "datadirectory.h"
#include "graphfields.h"
#include "schema.h"
#include "searchindex.h"
#include "sqldialect.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

namespace aldmere {

GraphCounter::GraphCounter(const QString &dataDirectory) : m_dataDirectory(dataDirectory) {}

QString GraphCounter::openingText(Section section)
{
    return QStringLiteral("Opening %1 Database").arg(sectionInfo(section).name);
}

QString GraphCounter::lineText(int lineIndex)
{
    return QStringLiteral("In Data Line %1 Search Options").arg(lineIndex + 1);
}

QString GraphCounter::patternError(const QString &matchText)
{
    // As the engine: "[" opens a list that a "]" must close.
    for (qsizetype i = 0; i < matchText.size(); ++i) {
        if (matchText.at(i) != QLatin1Char('['))
            continue;
        const qsizetype end = matchText.indexOf(QLatin1Char(']'), i + 1);
        if (end < 0)
            return QStringLiteral("The match text \"%1\" opens a list with [ that no ] closes").arg(matchText);
        i = end;
    }
    return {};
}

std::optional<CountQuery> GraphCounter::buildQuery(Section section, const DataLine &line)
{
    const QString offered = graphFieldName(section, line.field);
    if (offered.isEmpty())
        return std::nullopt;
    const QString table = graphFieldTable(section, offered);
    // Older files hold Existing_Controls_Basic with a trailing blank.
    const QString field = translateFieldAlias(offered).trimmed();
    const TableDef *tableDef = schema::database(sectionInfo(section).file).table(table);
    const FieldDef *fieldDef = tableDef ? tableDef->field(field) : nullptr;
    if (!fieldDef)
        return std::nullopt;
    const bool like = line.op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0;
    std::optional<JetPattern> pattern;
    Criteria criteria;
    if (like) {
        if (!patternError(line.matchText).isEmpty())
            return std::nullopt;
        pattern = JetPattern::anyRun() + JetPattern::parse(line.matchText) + JetPattern::anyRun();
        criteria = Criteria::like(field, *pattern);
    } else {
        bool known = false;
        criteria = Criteria::fromOperator(field, line.op, line.matchText, &known);
        if (!known)
            return std::nullopt;
        // An empty or null value has nothing to compare: it is neither below nor above.
        if (line.op != u"=")
            criteria = criteria && Criteria::compare(field, CompareOp::NotEqual, QString(QLatin1String("")));
    }
    const QString text = QStringLiteral("SELECT Count(%1) FROM %2 WHERE %1 ").arg(field, table) +
                         (like ? QStringLiteral("Like '*%1*'").arg(line.matchText)
                               : QStringLiteral("%1 '%2'").arg(line.op, line.matchText));
    return CountQuery{table, field, criteria, pattern, text};
}

std::optional<QList<qint64>> GraphCounter::countByValue(Database &db, const std::vector<CountQuery> &lines)
{
    if (lines.empty())
        return std::nullopt;
    const QString &table = lines.front().table;
    const QString &field = lines.front().field;
    const SqlDialect &dialect = db.dialect();
    const QString indexName = dialect.indexName(table, {field});
    const QStringList indexes = dialect.indexNames(db.connection());
    if (!std::any_of(indexes.begin(), indexes.end(),
                     [&](const QString &name) { return name.compare(indexName, Qt::CaseInsensitive) == 0; }))
        return std::nullopt;
    const QString quoted = dialect.quoteIdentifier(field);
    const QString group = dialect.likeGroupingTerm(quoted);
    QStringList sums;
    QVariantList params;
    for (const CountQuery &line : lines) {
        if (line.table != table || line.field != field || !line.like)
            return std::nullopt;
        const SqlFragment where = line.criteria.toSql(dialect);
        sums << QStringLiteral("sum(CASE WHEN %1 THEN rows_of_value ELSE 0 END)").arg(where.sql);
        params += where.params;
    }
    params << valuesCountedByValue + 1;
    // The field's name stands for its value in the grouped rows, so that each condition reads as in a scan.
    const QString sql = QStringLiteral("SELECT count(*), %1 FROM (SELECT %2 AS %3, count(*) AS rows_of_value "
                                       "FROM %4 GROUP BY %2 LIMIT ?) AS by_value")
                            .arg(sums.join(QStringLiteral(", ")), group, quoted, dialect.quoteIdentifier(table));
    const auto row = db.firstRow(sql, params);
    if (!row || row->size() != qsizetype(lines.size()) + 1 || row->at(0).toLongLong() > valuesCountedByValue)
        return std::nullopt;
    QList<qint64> counts;
    for (qsizetype k = 1; k < row->size(); ++k) {
        bool ok = true;
        // No rows sum to null; a server sums to a decimal.
        const qint64 n = row->at(k).isNull() ? 0 : row->at(k).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        counts << n;
    }
    return counts;
}

namespace {

// Reading a row by its key costs about four times reading it in a pass (and
// once the rows named outnumber the table's pages, every page is read anyway),
// so the index counts a table's lines only while the rows it names for them
// stay under this share of the table: there it costs at most half a pass.
constexpr qint64 indexShareOfTable = 8; // an eighth

// Counts the lines of `table` through its search index, each alone and
// narrowed as Find narrows, when that reads fewer rows than one pass over the
// table: every line of the table a Like the index can narrow (a pass takes
// more lines almost free, so one line that needs it gives it all of them), and
// the rows the index names for them, counted in the index up to the budget,
// within a share of the table. False leaves them to the pass.
bool countThroughIndex(Database &db, const QString &table, const std::vector<std::optional<CountQuery>> &queries,
                       std::vector<std::optional<qint64>> &counts)
{
    const SqlDialect &dialect = db.dialect();
    const SearchIndex index = db.searchIndex(table);
    if (index.isEmpty())
        return false;
    std::vector<std::pair<size_t, SqlFragment>> lines; // each with the statement naming its rows
    for (size_t i = 0; i < queries.size(); ++i) {
        const auto &q = queries[i];
        if (!q || q->table != table)
            continue;
        // A pattern that empty text meets counts the rows the index never names.
        if (!q->like || !index.covers(q->field) || q->like->matches(QString()))
            return false;
        const auto candidates = dialect.searchIndexCandidates(index, *q->like);
        if (!candidates)
            return false;
        lines.emplace_back(i, *candidates);
    }
    // Bounds the table's rows from above by its counter, without reading them.
    const QString key = dialect.quoteIdentifier(index.key);
    const auto range =
        db.firstRow(QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(key, dialect.quoteIdentifier(table)));
    if (!range || range->size() != 2)
        return false;
    qint64 budget = (range->at(1).toLongLong() - range->at(0).toLongLong() + 1) / indexShareOfTable;
    for (const auto &[i, candidates] : lines) {
        const auto named = db.scalar(QStringLiteral("SELECT count(*) FROM (%1 LIMIT ?) AS named").arg(candidates.sql),
                                     candidates.params + QVariantList{budget + 1});
        if (!named)
            return false;
        budget -= named->toLongLong();
        if (budget < 0)
            return false;
    }
    for (const auto &[i, candidates] : lines)
        counts[i] = db.count(table, queries[i]->criteria.usingIndex(index));
    return true;
}

// The lines that count in the same table are counted by value where their
// field allows, the rest through the search index where that reads less
// (above), else in one pass over the table: the Like
// lines of one field by one aggregate, which matches each distinct value
// once, the other lines by a conditional count each. A pass or a count that
// fails leaves its lines uncounted, to be counted one by one.
std::vector<std::optional<qint64>> countTogether(Database &db, const std::vector<std::optional<CountQuery>> &queries)
{
    std::vector<std::optional<qint64>> counts(queries.size());
    QStringList tables;
    for (const auto &q : queries) {
        if (q && !tables.contains(q->table))
            tables << q->table;
    }
    for (const QString &table : std::as_const(tables)) {
        // The lines left after those counted by value.
        std::vector<std::optional<CountQuery>> rest = queries;
        QStringList likeFields;
        for (const auto &q : queries) {
            if (q && q->table == table && q->like && !likeFields.contains(q->field))
                likeFields << q->field;
        }
        for (const QString &field : std::as_const(likeFields)) {
            std::vector<size_t> lines;
            std::vector<CountQuery> lineQueries;
            for (size_t i = 0; i < queries.size(); ++i) {
                if (queries[i] && queries[i]->table == table && queries[i]->like && queries[i]->field == field) {
                    lines.push_back(i);
                    lineQueries.push_back(*queries[i]);
                }
            }
            if (const auto byValue = GraphCounter::countByValue(db, lineQueries)) {
                for (size_t j = 0; j < lines.size(); ++j) {
                    counts[lines[j]] = byValue->at(qsizetype(j));
                    rest[lines[j]].reset();
                }
            }
        }
        if (std::none_of(rest.begin(), rest.end(), [&](const auto &q) { return q && q->table == table; }))
            continue;
        if (countThroughIndex(db, table, rest, counts))
            continue;
        // One column of the pass: the Like lines of `likeField`, or one other line.
        struct Column {
            QString likeField;
            std::vector<size_t> lines;
        };
        std::vector<Column> columns;
        for (size_t i = 0; i < rest.size(); ++i) {
            const auto &q = rest[i];
            if (!q || q->table != table)
                continue;
            const auto same = std::find_if(columns.begin(), columns.end(),
                                           [&](const Column &c) { return q->like && c.likeField == q->field; });
            if (same != columns.end())
                same->lines.push_back(i);
            else
                columns.push_back({q->like ? q->field : QString(), {i}});
        }
        QStringList sql;
        QVariantList params;
        for (const Column &c : columns) {
            SqlFragment part;
            if (c.likeField.isEmpty()) {
                const SqlFragment where = queries[c.lines[0]]->criteria.toSql(db.dialect());
                part = {QStringLiteral("count(CASE WHEN %1 THEN 1 END)").arg(where.sql), where.params};
            } else {
                QList<JetPattern> patterns;
                for (size_t i : c.lines)
                    patterns << *queries[i]->like;
                part = db.dialect().likeCounts(c.likeField, patterns);
            }
            sql << part.sql;
            params += part.params;
        }
        const auto row = db.firstRow(QStringLiteral("SELECT %1 FROM %2")
                                         .arg(sql.join(QStringLiteral(", ")), db.dialect().quoteIdentifier(table)),
                                     params);
        if (!row || row->size() != qsizetype(columns.size()))
            continue;
        for (size_t k = 0; k < columns.size(); ++k) {
            const Column &c = columns[k];
            const QVariant value = row->at(qsizetype(k));
            if (c.likeField.isEmpty()) {
                counts[c.lines[0]] = value.toLongLong();
            } else if (const auto tallied = SqlDialect::likeCountsFrom(value, qsizetype(c.lines.size()))) {
                for (size_t j = 0; j < c.lines.size(); ++j)
                    counts[c.lines[j]] = tallied->at(qsizetype(j));
            }
        }
    }
    return counts;
}

} // namespace

namespace {

// A count is one whole number from 0 up, however the engine typed it.
std::optional<qint64> wholeCount(const QVariant &value)
{
    bool ok = false;
    qint64 n = 0;
    // A null keeps the type of its column, and would read as 0.
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        n = value.toLongLong(&ok);
        break;
    case QMetaType::ULongLong: { // a server's count(*), as its driver hands it over
        const qulonglong u = value.toULongLong(&ok);
        ok = ok && u <= qulonglong(std::numeric_limits<qint64>::max());
        n = qint64(u);
        break;
    }
    case QMetaType::Double: {
        // Doubles hold whole numbers exactly up to 2^53.
        const double d = value.toDouble();
        ok = std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= 9007199254740992.0;
        n = ok ? qint64(d) : 0;
        break;
    }
    case QMetaType::QString:
        n = value.toString().trimmed().toLongLong(&ok);
        break;
    default:
        break;
    }
    if (!ok || n < 0)
        return std::nullopt;
    return n;
}

QString shownValue(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("no value");
    const QString text = value.toString();
    return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QChar(0x2026) : text) + QLatin1Char('"');
}

// Runs a user's statement, which must give one row of one whole number from 0 up.
std::optional<qint64> runSqlLine(Database &db, const QString &statement, QString *error)
{
    QString bare = statement.trimmed();
    while (bare.endsWith(QLatin1Char(';')))
        bare = bare.chopped(1).trimmed();
    if (bare.isEmpty()) {
        *error = QStringLiteral("This SQL line is empty");
        return std::nullopt;
    }
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (!q.prepare(bare) || !q.exec()) {
        *error = db.describe(q.lastError());
        return std::nullopt;
    }
    if (!q.next()) {
        *error = q.lastError().isValid() ? db.describe(q.lastError())
                                         : QStringLiteral("The SQL statement gives no row, where a count is one number");
        return std::nullopt;
    }
    if (q.record().count() != 1) {
        *error = QStringLiteral("The SQL statement gives %1 values in a row, where a count is one number")
                     .arg(q.record().count());
        return std::nullopt;
    }
    const QVariant value = q.value(0);
    if (q.next()) {
        *error = QStringLiteral("The SQL statement gives more than one row, where a count is one number");
        return std::nullopt;
    }
    if (q.lastError().isValid()) {
        *error = db.describe(q.lastError());
        return std::nullopt;
    }
    const auto count = wholeCount(value);
    if (!count)
        *error = QStringLiteral("The SQL statement gives %1, where a count is a whole number from 0 up")
                     .arg(shownValue(value));
    return count;
}

} // namespace

GraphCounter::Result GraphCounter::count(const GraphDefinition &definition,
                                         const std::function<void(const QString &)> &progress,
                                         const StopCheck &stop) const
{
    const auto stage = [&](const QString &text) {
        if (progress)
            progress(text);
        return text;
    };
    const auto failed = [](const QString &at, const QString &detail) { return Result{{}, at, detail}; };
    // The engine asks this while a statement runs, a server's from a thread
    // of its own; it outlives both connections.
    std::mutex stopLock;
    QString stopReason; // once given, kept
    const std::function<bool()> engineStop = [&] {
        const std::lock_guard lock(stopLock);
        if (stopReason.isEmpty() && stop)
            stopReason = stop();
        return !stopReason.isEmpty();
    };
    const auto wasStopped = [&] {
        const std::lock_guard lock(stopLock);
        return !stopReason.isEmpty();
    };
    const auto stopped = [&](const QString &at) {
        const std::lock_guard lock(stopLock);
        return Result{{}, at, stopReason, true};
    };
    const auto watch = [&](Database &db) {
        if (stop) {
            QSqlDatabase connection = db.connection();
            db.dialect().setStopCheck(connection, &engineStop);
        }
    };

    const DbFile file = sectionInfo(definition.section).file;
    QString at = stage(openingText(definition.section));
    QString error;
    const DataDirectory data(m_dataDirectory);
    const auto db = data.open(file, Database::Mode::ReadOnly, &error);
    if (!db)
        return failed(at, error);
    watch(*db);
    std::unique_ptr<Database> userDb; // opened when the first SQL line needs it

    const int n = definition.pointCount();
    std::vector<std::optional<CountQuery>> queries(n);
    for (int i = 0; i < n; ++i) {
        if (!definition.lines[i].isSqlLine())
            queries[i] = buildQuery(definition.section, definition.lines[i]);
    }
    std::vector<std::optional<qint64>> counted = countTogether(*db, queries);

    Result result;
    for (int i = 0; i < n; ++i) {
        at = stage(lineText(i));
        if (engineStop())
            return stopped(at);
        const DataLine &line = definition.lines[i];
        if (line.isSqlLine()) {
            if (!userDb) {
                userDb = data.open(file, Database::Mode::ReadOnly, &error);
                if (!userDb)
                    return failed(at, error);
                if (!userDb->restrictToUserQueries())
                    return failed(at, userDb->lastError());
                watch(*userDb);
            }
            const auto count = runSqlLine(*userDb, line.sql, &error);
            if (wasStopped())
                return stopped(at);
            if (!count)
                return failed(at, error);
            result.counts.append(*count);
            continue;
        }
        if (counted[i]) {
            result.counts.append(*counted[i]);
            continue;
        }
        // Counted alone, so that a failure names its own line.
        const auto &query = queries[i];
        if (!query) {
            if (line.op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0) {
                if (const QString why = patternError(line.matchText); !why.isEmpty())
                    return failed(at, why);
            }
            return failed(at, QStringLiteral("The %1 section has no field %2 to count with %3")
                                  .arg(sectionInfo(definition.section).name, line.field, line.op));
        }
        const auto count = db->count(query->table, query->criteria);
        if (wasStopped())
            return stopped(at);
        if (!count)
            return failed(at, db->lastError() + QStringLiteral(" (") + query->text + QLatin1Char(')'));
        result.counts.append(*count);
    }
    return result;
}

} // namespace aldmere
