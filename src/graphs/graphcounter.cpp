#include "graphcounter.h"

#include "datadirectory.h"
#include "graphfields.h"
#include "schema.h"
#include "sqldialect.h"

#include <algorithm>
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

std::optional<CountQuery> GraphCounter::buildQuery(Section section, const DataLine &line)
{
    const QString table = graphFieldTable(section, line.field);
    if (table.isEmpty())
        return std::nullopt;
    // Older files hold Existing_Controls_Basic with a trailing blank.
    const QString field = translateFieldAlias(line.field).trimmed();
    const TableDef *tableDef = schema::database(sectionInfo(section).file).table(table);
    const FieldDef *fieldDef = tableDef ? tableDef->field(field) : nullptr;
    if (!fieldDef)
        return std::nullopt;
    bool known = false;
    Criteria criteria = Criteria::fromOperator(field, line.op, line.matchText, &known);
    if (!known)
        return std::nullopt;
    const bool like = line.op.compare(QLatin1String("Like"), Qt::CaseInsensitive) == 0;
    // A null text is empty text, and empty text comes before any other.
    if (fieldDef->isText() && line.op == u"<" && !line.matchText.isEmpty())
        criteria = criteria || Criteria::isNull(field);

    const QString text = QStringLiteral("SELECT Count(%1) FROM %2 WHERE %1 ").arg(field, table) +
                         (like ? QStringLiteral("Like '*%1*'").arg(line.matchText)
                               : QStringLiteral("%1 '%2'").arg(line.op, line.matchText));
    std::optional<JetPattern> pattern;
    if (like)
        pattern = JetPattern::contains(line.matchText);
    return CountQuery{table, field, criteria, pattern, text};
}

namespace {

// The lines that count in the same table are counted in one pass over it:
// the Like lines of one field by one aggregate, which matches each distinct
// value once, the other lines by a conditional count each. A pass that fails
// leaves its lines uncounted, to be counted one by one.
std::vector<std::optional<qint64>> countTogether(Database &db, const std::vector<std::optional<CountQuery>> &queries)
{
    std::vector<std::optional<qint64>> counts(queries.size());
    QStringList tables;
    for (const auto &q : queries) {
        if (q && !tables.contains(q->table))
            tables << q->table;
    }
    for (const QString &table : std::as_const(tables)) {
        // One column of the pass: the Like lines of `likeField`, or one other line.
        struct Column {
            QString likeField;
            std::vector<size_t> lines;
        };
        std::vector<Column> columns;
        for (size_t i = 0; i < queries.size(); ++i) {
            const auto &q = queries[i];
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

GraphCounter::Result GraphCounter::count(const GraphDefinition &definition,
                                         const std::function<void(const QString &)> &progress) const
{
    const auto stage = [&](const QString &text) {
        if (progress)
            progress(text);
        return text;
    };
    const auto failed = [](const QString &at, const QString &detail) { return Result{{}, at, detail}; };

    const DbFile file = sectionInfo(definition.section).file;
    QString at = stage(openingText(definition.section));
    QString error;
    const DataDirectory data(m_dataDirectory);
    const auto db = data.open(file, Database::Mode::ReadOnly, &error);
    if (!db)
        return failed(at, error);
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
        const DataLine &line = definition.lines[i];
        if (line.isSqlLine()) {
            if (!userDb) {
                userDb = data.open(file, Database::Mode::ReadOnly, &error);
                if (!userDb)
                    return failed(at, error);
                if (!userDb->restrictToUserQueries())
                    return failed(at, userDb->lastError());
            }
            const auto value = userDb->scalar(line.sql);
            if (!value)
                return failed(at, userDb->lastError());
            bool isNumber = false;
            const qint64 count = value->toLongLong(&isNumber);
            if (!isNumber)
                return failed(at, QStringLiteral("The SQL statement gives no count"));
            result.counts.append(count);
            continue;
        }
        if (counted[i]) {
            result.counts.append(*counted[i]);
            continue;
        }
        // Counted alone, so that a failure names its own line.
        const auto &query = queries[i];
        if (!query)
            return failed(at, QStringLiteral("The %1 section has no field %2 to count with %3")
                                  .arg(sectionInfo(definition.section).name, line.field, line.op));
        const auto count = db->count(query->table, query->criteria);
        if (!count)
            return failed(at, db->lastError() + QStringLiteral(" (") + query->text + QLatin1Char(')'));
        result.counts.append(*count);
    }
    return result;
}

} // namespace aldmere
