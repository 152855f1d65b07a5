#include "recordset.h"

#include "boundquery.h"
#include "database.h"
#include "history.h"
#include "sqldialect.h"

#include <QSet>
#include <QSqlError>
#include <QSqlField>

#include <algorithm>
#include <optional>

namespace aldmere {

namespace {

// The span of keys a set holds never grows past this many windows.
constexpr int spanWindows = 4;

// Rows whose (c1, .., key) come after (before) `values` in the order, nulls
// first: c1 > v1, or c1 = v1 and c2 > v2, ... One fragment for each "or",
// each holding rows none of the others does. `firstHasNoNulls`: the rows
// asked of are only those with a c1, whose nulls then need no test.
QList<SqlFragment> beyondTerms(const QStringList &columns, const QVariantList &values, bool after,
                               bool firstHasNoNulls = false)
{
    QList<SqlFragment> out;
    QStringList equal;
    QVariantList equalParams;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString &c = columns[i];
        const QVariant &v = values.value(i);
        QString term;
        QVariantList termParams = equalParams;
        if (v.isNull()) {
            if (after)
                term = c + QStringLiteral(" IS NOT NULL");
        } else {
            term = after                        ? c + QStringLiteral(" > ?")
                   : i == 0 && firstHasNoNulls ? c + QStringLiteral(" < ?")
                                               : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(c);
            termParams << v;
        }
        if (!term.isEmpty()) {
            QStringList parts = equal;
            parts << term;
            out << SqlFragment{QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')'), termParams};
        }
        if (v.isNull()) {
            equal << c + QStringLiteral(" IS NULL");
        } else {
            equal << c + QStringLiteral(" = ?");
            equalParams << v;
        }
    }
    return out;
}

SqlFragment beyond(const QStringList &columns, const QVariantList &values, bool after)
{
    SqlFragment out;
    QStringList ors;
    for (const SqlFragment &term : beyondTerms(columns, values, after)) {
        ors << term.sql;
        out.params << term.params;
    }
    out.sql = ors.isEmpty() ? QStringLiteral("1 = 0") : QLatin1Char('(') + ors.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return out;
}

QString idField() { return QStringLiteral("ID"); }

history::Line historyLine(const TableDef &table, qint64 key, const QVariant &entryId, const QString &change,
                          const QString &field, const QVariant &oldValue, const QVariant &newValue)
{
    history::Line l;
    l.table = table.name;
    l.rowKey = key;
    l.entryId = entryId;
    l.change = change;
    l.field = field;
    if (const FieldDef *f = table.field(field)) {
        l.oldValue = history::recordedValue(*f, oldValue);
        l.newValue = history::recordedValue(*f, newValue);
    }
    return l;
}

// Every write of a record set ends here: its history lines go in with it, or
// the write is undone.
bool finishWrite(Database &db, QList<history::Line> &lines, QString *error)
{
    history::append(db, lines);
    if (!db.endWrite(true)) {
        *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace

Recordset::Recordset(Database &db) : m_db(&db) {}

Recordset::~Recordset() { close(); }

bool Recordset::fail(const QString &error)
{
    m_error = error;
    return false;
}

QString Recordset::quotedTable() const { return m_db->dialect().quoteIdentifier(m_table.name); }

const FieldDef *Recordset::resolve(const QString &field) const { return m_table.field(field); }

bool Recordset::open(const QString &table, const Criteria &where, const QStringList &orderBy)
{
    return openImpl(table, where, orderBy, true);
}

bool Recordset::openForAdding(const QString &table) { return openImpl(table, {}, {}, false); }

bool Recordset::openImpl(const QString &table, const Criteria &where, const QStringList &orderBy, bool readKeys)
{
    close();
    m_error.clear();
    if (!m_db->isOpen())
        return fail(QStringLiteral("Database is not open"));
    const TableDef *def = m_db->table(table);
    if (!def)
        return fail(QStringLiteral("No table %1 in %2").arg(table, m_db->definition().fileName));
    m_table = *def;
    for (const QString &f : orderBy) {
        if (!m_table.hasField(f))
            return fail(QStringLiteral("No field %1 in table %2").arg(f, m_table.name));
    }
    m_where = where;
    m_orderBy = orderBy;

    const SqlDialect &d = m_db->dialect();
    m_whereSql = where.toSql(d);
    m_sortColumns.clear();
    for (const QString &f : orderBy)
        m_sortColumns << d.quoteIdentifier(f);
    m_objectFields.clear();
    for (const FieldDef &f : std::as_const(m_table.fields)) {
        if (f.type == FieldType::Object)
            m_objectFields << f.name;
    }
    m_rowSql = rowQuery(false);
    m_lastBaseKey = 0;
    if (!m_db->ensureConnected())
        return fail(m_db->lastError());
    // Rows added after this by anyone else wait for the next opening. Where
    // reads are joined the highest key comes with the first window.
    const bool highestApart = readKeys && !d.joinsReads();
    if (highestApart) {
        const auto last = m_db->scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(d.rowKey(), quotedTable()));
        if (!last)
            return fail(m_db->lastError());
        m_lastBaseKey = last->isNull() ? 0 : last->toLongLong();
    }
    m_open = true;
    m_addingOnly = !readKeys;
    m_db->attach(this);
    if (!readKeys) {
        m_spanAtStart = m_spanAtEnd = true;
        m_spanStart = m_baseCount = 0;
        m_place = Place::End;
        return true;
    }
    if (!loadFirst(highestApart ? nullptr : &m_lastBaseKey)) {
        const QString why = m_error;
        close();
        return fail(why);
    }
    moveTo(Place::Base, 0, Direction::Forward);
    return true;
}

bool Recordset::requery()
{
    const QString table = m_table.name;
    const Criteria where = m_where;
    const QStringList order = m_orderBy;
    return open(table, where, order);
}

void Recordset::resetCursor()
{
    m_span.clear();
    m_spanAtStart = m_spanAtEnd = false;
    m_anchor = KeyRow();
    m_spanStart = m_baseCount = -1;
    m_added.clear();
    m_place = Place::Start;
    m_at = -1;
    m_current = KeyRow();
}

void Recordset::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_db->detach(this);
    resetCursor();
    m_record = QSqlRecord();
    m_recordValid = false;
    m_objectsLoaded = false;
    m_currentDeleted = false;
    m_goneElsewhere = false;
    m_mode = Mode::None;
    m_pending.clear();
    m_lastAdded = -1;
    m_lastAddedRow = QSqlRecord();
    m_lastAddedWrites = -1;
    m_noMatch = false;
    m_journal.clear();
}

// Reads up to `limit` keys of the set strictly after (Forward) or before
// (Backward) `from`, or from the start (end) without it, that also match
// `extra`. `counting` counts them instead, into out->front().key. Rows whose
// first sort value is null sort first and are read as a range of their own, so
// that each SELECT walks one range of the sort field's index. Where the
// dialect joins reads (a trip to a server each) the ranges go in one
// statement when the nulls come first; else they run in turn until a window
// is full. `highest`, given
// where reads are joined, gets the highest row key, read in the same
// statement, which then bounds nothing: the rows it sees are the set's.
// `extraNarrowed` says that `extra` holds the rows to the few the search
// index names (Criteria::narrowedByIndex).
bool Recordset::readKeys(const KeyRow *from, Direction dir, int limit, const SqlFragment &extra,
                         std::vector<KeyRow> &out, bool counting, qint64 *highest, bool extraNarrowed) const
{
    if (!m_db->ensureConnected()) {
        m_error = m_db->lastError();
        return false;
    }
    const SqlDialect &d = m_db->dialect();
    const bool joined = d.joinsReads();
    const QString key = d.rowKey();
    const QString table = quotedTable();
    const bool forward = dir == Direction::Forward;
    const bool sorted = !m_sortColumns.isEmpty();
    const bool fromNull = from && sorted && from->sort.value(0).isNull();
    enum class Range { All, Nulls, Values };
    std::vector<Range> ranges;
    // A count from the start needs no order: one range.
    if (!sorted || (counting && !from))
        ranges = {Range::All};
    else if (forward)
        ranges = fromNull || !from ? std::vector{Range::Nulls, Range::Values} : std::vector{Range::Values};
    else
        ranges = fromNull ? std::vector{Range::Nulls} : std::vector{Range::Values, Range::Nulls};
    // Rows the search index names are read by key and sorted whatever the
    // range: joined, one SELECT with the nulls sorted first has the server
    // plan the index's subquery and the Likes once, where a SELECT per range
    // would plan each its own copy of them at every find.
    if (joined && extraNarrowed && !counting && ranges.size() > 1)
        ranges = {Range::All};
    const bool nullsAnywhere = ranges.front() == Range::All;

    QStringList columns = m_sortColumns;
    columns << key;
    QVariantList fromValues;
    if (from) {
        fromValues = from->sort;
        fromValues << from->key;
    }
    const SqlFragment past = from ? beyond(columns, fromValues, forward) : SqlFragment();
    // Each SELECT of a range reads only the nulls or only the values of the
    // first sort field, and the key is never null: only the fields between
    // can meet nulls, and the first where one SELECT reads all.
    auto orderBy = [&](const QStringList &names) {
        QStringList order;
        for (qsizetype i = 0; i < names.size(); ++i)
            order << d.orderTerm(names[i], !forward, (i > 0 || nullsAnywhere) && i < names.size() - 1);
        return order.join(QStringLiteral(", "));
    };
    // The conditions of a range with the rows past `from` (none: all of it),
    // and the bound of the set's highest key where `bounded`.
    auto conditions = [&](Range range, const SqlFragment *pastFrom, bool bounded, QVariantList &params) {
        QStringList conds;
        if (bounded) {
            conds << key + QStringLiteral(" <= ?");
            params << m_lastBaseKey;
        }
        if (range != Range::All)
            conds << m_sortColumns.first() + (range == Range::Nulls ? QStringLiteral(" IS NULL")
                                                                     : QStringLiteral(" IS NOT NULL"));
        if (!m_whereSql.sql.isEmpty()) {
            conds << QLatin1Char('(') + m_whereSql.sql + QLatin1Char(')');
            params << m_whereSql.params;
        }
        if (!extra.sql.isEmpty()) {
            conds << QLatin1Char('(') + extra.sql + QLatin1Char(')');
            params << extra.params;
        }
        if (pastFrom) {
            // The bound the index walks from; the exact condition follows.
            if (range == Range::Values) {
                conds << m_sortColumns.first() + (forward ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"));
                params << fromValues.first();
            }
            conds << pastFrom->sql;
            params << pastFrom->params;
        }
        return conds;
    };
    auto whereOf = [](const QStringList &conds) {
        return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    };
    auto countOf = [&](const QStringList &conds) {
        return QStringLiteral("(SELECT count(*) FROM %1%2)").arg(table, whereOf(conds));
    };
    // Kept prepared: the same few texts come again at every step and find.
    auto run = [&](const QString &sql, const QVariantList &params) {
        QSqlQuery *q = m_db->queryPrepared(sql, params);
        if (!q)
            m_error = m_db->lastError();
        return q;
    };

    out.clear();
    if (counting) {
        QString sql;
        QVariantList params;
        if (joined) {
            // Each "or" of the rows past `from` is counted apart, so that the
            // one of the rows before (after) the sort value needs only the
            // field's index. The bound on the set's highest key comes off as
            // the rows above it, which the key's index finds at once: on every
            // row it would cost a server a read to the row's last column, the
            // key's copy. In the values' range a test for nulls would cost
            // a comparison on every row the index gives.
            QStringList counts;
            for (size_t r = 0; r < ranges.size(); ++r) {
                if (r == 0 && from) {
                    for (const SqlFragment &term :
                         beyondTerms(columns, fromValues, forward, ranges[r] == Range::Values))
                        counts << countOf(conditions(ranges[r], &term, false, params));
                } else {
                    counts << countOf(conditions(ranges[r], nullptr, false, params));
                }
            }
            QStringList later{key + QStringLiteral(" > ?")};
            params << m_lastBaseKey;
            later << conditions(Range::All, from ? &past : nullptr, false, params);
            sql = QStringLiteral("SELECT %1 - %2").arg(counts.join(QStringLiteral(" + ")), countOf(later));
        }
        qint64 counted = 0;
        auto add = [&](const QString &text, const QVariantList &values) {
            QSqlQuery *q = run(text, values);
            if (!q)
                return false;
            if (q->next())
                counted += q->value(0).toLongLong();
            q->finish();
            return true;
        };
        if (joined && !add(sql, params))
            return false;
        for (size_t r = 0; !joined && r < ranges.size(); ++r) {
            QVariantList rangeParams;
            const QStringList conds = conditions(ranges[r], r == 0 && from ? &past : nullptr, true, rangeParams);
            if (!add(QStringLiteral("SELECT count(*) FROM %1%2").arg(table, whereOf(conds)), rangeParams))
                return false;
        }
        out.push_back({counted, {}});
        return true;
    }

    // The null range first (from the start, from a null) is mostly empty:
    // joined, it costs no trip of its own. The values first (from the end)
    // mostly fill the window, and the nulls after them are then never read.
    const bool together = joined && (highest || (ranges.size() > 1 && ranges.front() == Range::Nulls));
    struct Part {
        QString sql;
        QVariantList params;
    };
    std::vector<Part> parts;
    for (size_t r = 0; r < ranges.size(); ++r) {
        Part part;
        QStringList select{key};
        select << m_sortColumns;
        if (together) {
            // Named apart, so that the statement around can order them.
            select.first() += QStringLiteral(" AS k");
            for (qsizetype i = 1; i < select.size(); ++i)
                select[i] += QStringLiteral(" AS s%1").arg(i);
            select.prepend(QString::number(r) + QStringLiteral(" AS part"));
        }
        const QStringList conds = conditions(ranges[r], r == 0 && from ? &past : nullptr, !highest, part.params);
        part.sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT ")
                       .arg(select.join(QStringLiteral(", ")), table, whereOf(conds), orderBy(columns));
        parts.push_back(std::move(part));
    }
    auto readRows = [&](QSqlQuery *q, int first) {
        while (q->next()) {
            if (highest && q->value(0).toLongLong() == qint64(ranges.size())) {
                *highest = q->value(1).isNull() ? 0 : q->value(1).toLongLong();
                continue;
            }
            if (int(out.size()) >= limit)
                continue;
            KeyRow row;
            row.key = q->value(first).toLongLong();
            for (qsizetype i = 1; i <= m_sortColumns.size(); ++i)
                row.sort << q->value(first + int(i));
            out.push_back(std::move(row));
        }
        q->finish();
    };
    if (!together) {
        for (Part &part : parts) {
            if (int(out.size()) >= limit)
                break;
            part.params << limit - int(out.size());
            QSqlQuery *q = run(part.sql + QLatin1Char('?'), part.params);
            if (!q)
                return false;
            readRows(q, 0);
        }
        return true;
    }
    QStringList selects, names, nulls;
    QVariantList params;
    // The limit written out, not bound: the window from the start then has
    // no value bound at all, and a server plans it once for the session
    // instead of at every read (its plans are otherwise made per run).
    for (size_t r = 0; r < parts.size(); ++r) {
        selects << QStringLiteral("SELECT * FROM (%1%2) AS r%3").arg(parts[r].sql).arg(limit).arg(r);
        params << parts[r].params;
    }
    for (qsizetype i = 1; i <= m_sortColumns.size(); ++i) {
        names << QStringLiteral("s%1").arg(i);
        nulls << QStringLiteral("NULL");
    }
    QStringList read{QStringLiteral("k")};
    read << names;
    names << QStringLiteral("k");
    // Last, so that the first SELECT gives the columns their types.
    if (highest) {
        nulls.prepend(QStringLiteral("max(%1)").arg(key));
        selects << QStringLiteral("SELECT %1 AS part, %2 FROM %3")
                       .arg(QString::number(ranges.size()), nulls.join(QStringLiteral(", ")), table);
    }
    QSqlQuery *q = run(QStringLiteral("SELECT part, %1 FROM (%2) AS w ORDER BY part, %3")
                           .arg(read.join(QStringLiteral(", ")), selects.join(QStringLiteral(" UNION ALL ")),
                                orderBy(names)),
                       params);
    if (!q)
        return false;
    readRows(q, 1);
    return true;
}

bool Recordset::readWindow(const KeyRow *from, Direction dir, std::vector<KeyRow> &rows, bool *exhausted,
                           qint64 *highest)
{
    if (!readKeys(from, dir, m_windowSize + 1, {}, rows, false, highest))
        return false;
    *exhausted = int(rows.size()) <= m_windowSize;
    if (!*exhausted)
        rows.pop_back();
    return true;
}

// What the span's ends tell of the positions.
void Recordset::noteSpanEnds()
{
    if (m_spanAtStart)
        m_spanStart = 0;
    if (m_spanAtEnd && m_spanStart >= 0)
        m_baseCount = m_spanStart + qint64(m_span.size());
}

bool Recordset::loadFirst(qint64 *highest)
{
    std::vector<KeyRow> rows;
    bool exhausted = false;
    if (!readWindow(nullptr, Direction::Forward, rows, &exhausted, highest))
        return false;
    m_span.assign(rows.begin(), rows.end());
    m_spanAtStart = true;
    m_spanAtEnd = exhausted;
    noteSpanEnds();
    return true;
}

bool Recordset::loadLast()
{
    std::vector<KeyRow> rows;
    bool exhausted = false;
    if (!readWindow(nullptr, Direction::Backward, rows, &exhausted))
        return false;
    m_span.assign(rows.rbegin(), rows.rend());
    m_spanAtStart = exhausted;
    m_spanAtEnd = true;
    m_spanStart = exhausted ? 0 : m_baseCount >= 0 ? m_baseCount - qint64(m_span.size()) : -1;
    noteSpanEnds();
    return true;
}

// A span that starts at `row`: where a find lands.
bool Recordset::loadAround(const KeyRow &row)
{
    std::vector<KeyRow> rows;
    bool exhausted = false;
    if (!readWindow(&row, Direction::Forward, rows, &exhausted))
        return false;
    m_span.assign(rows.begin(), rows.end());
    m_span.push_front(row);
    m_spanAtStart = false;
    m_spanAtEnd = exhausted;
    m_spanStart = -1;
    noteSpanEnds();
    return true;
}

// Reads the window after (before) the span; the span keeps a few windows,
// dropping those farthest from the cursor.
bool Recordset::extend(Direction dir)
{
    const bool forward = dir == Direction::Forward;
    const KeyRow edge = m_span.empty() ? m_anchor : forward ? m_span.back() : m_span.front();
    std::vector<KeyRow> rows;
    bool exhausted = false;
    if (!readWindow(edge.key < 0 ? nullptr : &edge, dir, rows, &exhausted))
        return false;
    const int most = spanWindows * m_windowSize;
    if (forward) {
        m_span.insert(m_span.end(), rows.begin(), rows.end());
        m_spanAtEnd = exhausted;
        const int drop = std::clamp(int(m_span.size()) - most, 0, std::max(m_at, 0));
        if (drop > 0) {
            m_span.erase(m_span.begin(), m_span.begin() + drop);
            m_at -= drop;
            if (m_spanStart >= 0)
                m_spanStart += drop;
            m_spanAtStart = false;
        }
    } else {
        m_span.insert(m_span.begin(), rows.rbegin(), rows.rend());
        m_at += int(rows.size());
        m_spanAtStart = exhausted;
        if (m_spanStart >= 0)
            m_spanStart = std::max<qint64>(0, m_spanStart - qint64(rows.size()));
        const int drop = std::clamp(int(m_span.size()) - most, 0, std::max(int(m_span.size()) - 1 - m_at, 0));
        if (drop > 0) {
            m_span.erase(m_span.end() - drop, m_span.end());
            m_spanAtEnd = false;
        }
    }
    if (!m_span.empty())
        m_anchor = KeyRow();
    noteSpanEnds();
    return true;
}

// A row of the span is gone from the file.
void Recordset::forgetSpanRow(int at)
{
    if (m_span.size() == 1)
        m_anchor = m_span.front();
    m_span.erase(m_span.begin() + at);
    if (m_baseCount > 0)
        --m_baseCount;
}

void Recordset::forgetCurrent()
{
    if (m_place == Place::Base && m_at >= 0 && m_at < int(m_span.size()))
        forgetSpanRow(m_at);
    else if (m_place == Place::Added && m_at >= 0 && m_at < int(m_added.size()))
        m_added.erase(m_added.begin() + m_at);
}

qint64 Recordset::countBase(const KeyRow *before) const
{
    if (!before && m_whereSql.sql.isEmpty() && m_db->keepsRowCount(m_table.name)) {
        // The whole table (a count the file keeps), less the rows added since opening.
        const auto all = m_db->rowCount(m_table.name);
        const auto later = m_db->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 > ?")
                                            .arg(quotedTable(), m_db->dialect().rowKey()),
                                        {m_lastBaseKey});
        return all && later ? *all - later->toLongLong() : 0;
    }
    std::vector<KeyRow> out;
    if (!readKeys(before, Direction::Backward, 0, {}, out, true) || out.empty())
        return 0;
    return out.front().key;
}

int Recordset::count() const
{
    if (!m_open)
        return 0;
    if (m_baseCount < 0)
        m_baseCount = countBase(nullptr);
    return int(m_baseCount + qint64(m_added.size()));
}

bool Recordset::isEmpty() const
{
    if (!m_open)
        return true;
    if (!m_added.empty() || !m_span.empty())
        return false;
    if (m_spanAtStart && m_spanAtEnd)
        return true;
    return count() == 0;
}

int Recordset::position() const
{
    switch (m_place) {
    case Place::Start: return -1;
    case Place::End: return count();
    case Place::Added: return count() - int(m_added.size()) + m_at;
    case Place::Base: break;
    }
    if (m_spanStart < 0 && m_spanAtEnd) {
        // At the end the count places the span: for a whole table it is the
        // count the file keeps, not the rows before the span counted.
        if (m_baseCount < 0)
            m_baseCount = countBase(nullptr);
        m_spanStart = std::max<qint64>(0, m_baseCount - qint64(m_span.size()));
    } else if (m_spanStart < 0) {
        const KeyRow *front = !m_span.empty() ? &m_span.front() : m_anchor.key >= 0 ? &m_anchor : nullptr;
        m_spanStart = front ? countBase(front) : 0;
    }
    return int(m_spanStart) + m_at;
}

bool Recordset::isEof() const
{
    if (isEmpty())
        return true;
    switch (m_place) {
    case Place::End: return true;
    case Place::Start: return false;
    case Place::Base: return m_at >= int(m_span.size()) && m_spanAtEnd && m_added.empty();
    case Place::Added: return m_at >= int(m_added.size());
    }
    return false;
}

bool Recordset::isBof() const
{
    return isEmpty() || m_place == Place::Start || (m_place == Place::Base && m_at < 0 && m_spanAtStart);
}

bool Recordset::hasCurrent() const { return m_open && m_recordValid && !m_currentDeleted; }

qint64 Recordset::currentKey() const { return hasCurrent() ? m_current.key : -1; }

// Brings m_at back inside its list, reading windows as needed, or settles on
// the start or the end of the set.
bool Recordset::settlePlace()
{
    for (;;) {
        switch (m_place) {
        case Place::Start:
        case Place::End: return true;
        case Place::Base:
            if (m_at < 0) {
                if (m_spanAtStart) {
                    m_place = Place::Start;
                    m_at = -1;
                    return true;
                }
                if (!extend(Direction::Backward))
                    return false;
                continue;
            }
            if (m_at >= int(m_span.size())) {
                if (m_spanAtEnd) {
                    m_place = Place::Added;
                    m_at = 0;
                    continue;
                }
                if (!extend(Direction::Forward))
                    return false;
                continue;
            }
            return true;
        case Place::Added:
            if (m_at < 0) {
                if (!m_spanAtEnd && !loadLast())
                    return false;
                m_place = Place::Base;
                m_at = int(m_span.size()) - 1;
                continue;
            }
            if (m_at >= int(m_added.size())) {
                m_place = Place::End;
                m_at = -1;
            }
            return true;
        }
    }
}

// The set at the row at `at` of `place`, with nothing pending there yet.
void Recordset::settleAt(Place place, int at)
{
    m_mode = Mode::None;
    m_pending.clear();
    m_outcome = Outcome::Written;
    m_conflicts.clear();
    m_currentDeleted = false;
    m_goneElsewhere = false;
    m_place = place;
    m_at = at;
}

// Settles on the row at `at` of `place`; a row deleted meanwhile by another
// connection leaves the set and the move goes on in the same direction.
bool Recordset::moveTo(Place place, int at, Direction dir)
{
    settleAt(place, at);
    return fetch(dir);
}

QStringList Recordset::rowColumns(bool withObjects) const
{
    const SqlDialect &d = m_db->dialect();
    QStringList columns;
    for (const FieldDef &f : std::as_const(m_table.fields)) {
        if (withObjects || f.type != FieldType::Object)
            columns << d.quoteIdentifier(f.name);
    }
    return columns;
}

QString Recordset::rowQuery(bool withObjects) const
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
        .arg(rowColumns(withObjects).join(QStringLiteral(", ")), quotedTable(), m_db->dialect().rowKey());
}

// A row read without its objects still names them, null until asked for.
void Recordset::addObjectPlaceholders(QSqlRecord &record) const
{
    for (const QString &name : m_objectFields) {
        if (!record.contains(name))
            record.append(QSqlField(name, QMetaType(QMetaType::QByteArray)));
    }
}

bool Recordset::loadObjects() const
{
    if (m_objectsLoaded || m_objectFields.isEmpty() || !hasCurrent())
        return true;
    const SqlDialect &d = m_db->dialect();
    QStringList columns;
    for (const QString &name : m_objectFields)
        columns << d.quoteIdentifier(name);
    QSqlQuery q(m_db->connection());
    q.setForwardOnly(true);
    if (!bindAndExec(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                            .arg(columns.join(QStringLiteral(", ")), quotedTable(), d.rowKey()),
                     {m_current.key})) {
        m_error = m_db->describe(q.lastError());
        return false;
    }
    if (q.next()) {
        for (qsizetype i = 0; i < m_objectFields.size(); ++i)
            m_record.setValue(m_objectFields[i], q.value(int(i)));
    }
    m_objectsLoaded = true;
    return true;
}

bool Recordset::fetch(Direction dir)
{
    m_error.clear();
    m_recordValid = false;
    m_objectsLoaded = false;
    m_record = QSqlRecord();
    for (;;) {
        if (!settlePlace())
            return false;
        if (m_place == Place::Start || m_place == Place::End)
            return false;
        m_current = m_place == Place::Base ? m_span[size_t(m_at)] : KeyRow{m_added[size_t(m_at)], {}};
        if (!m_db->ensureConnected())
            return fail(m_db->lastError());
        // Kept prepared by the connection, for every set of the table.
        QSqlQuery *q = m_db->queryPrepared(m_rowSql, {m_current.key});
        if (!q)
            return fail(m_db->lastError());
        if (q->next()) {
            m_record = q->record();
            q->finish();
            addObjectPlaceholders(m_record);
            m_recordValid = true;
            return true;
        }
        q->finish();
        if (m_place == Place::Base)
            forgetSpanRow(m_at);
        else
            m_added.erase(m_added.begin() + m_at);
        if (dir == Direction::Backward)
            --m_at;
    }
}

bool Recordset::moveFirst()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    if (!m_spanAtStart && !loadFirst())
        return false;
    return moveTo(Place::Base, 0, Direction::Forward);
}

bool Recordset::moveLast()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    if (!m_added.empty())
        return moveTo(Place::Added, int(m_added.size()) - 1, Direction::Backward);
    if (!m_spanAtEnd && !loadLast())
        return false;
    return moveTo(Place::Base, int(m_span.size()) - 1, Direction::Backward);
}

bool Recordset::moveNext()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    switch (m_place) {
    case Place::Start: return moveFirst();
    case Place::End: return moveTo(Place::End, -1, Direction::Forward);
    case Place::Base:
    case Place::Added: break;
    }
    // After a delete the following row already stands at the current index.
    return moveTo(m_place, m_currentDeleted ? m_at : m_at + 1, Direction::Forward);
}

bool Recordset::movePrevious()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    switch (m_place) {
    case Place::Start: return moveTo(Place::Start, -1, Direction::Backward);
    case Place::End: return moveLast();
    case Place::Base:
    case Place::Added: break;
    }
    return moveTo(m_place, m_at - 1, Direction::Backward);
}

bool Recordset::moveToLastAdded()
{
    if (!m_open || m_lastAdded < 0)
        return fail(QStringLiteral("No row was added"));
    const auto it = std::find(m_added.rbegin(), m_added.rend(), m_lastAdded);
    if (it == m_added.rend())
        return fail(QStringLiteral("The row last added is gone"));
    const int at = int(m_added.rend() - it) - 1;
    if (m_lastAddedWrites < 0 || m_lastAddedWrites != m_db->m_writes)
        return moveTo(Place::Added, at, Direction::Forward);
    // Nothing was written since the add returned the row: it is as read now.
    settleAt(Place::Added, at);
    m_error.clear();
    m_current = KeyRow{m_lastAdded, {}};
    m_record = m_lastAddedRow;
    addObjectPlaceholders(m_record);
    m_objectsLoaded = false;
    m_recordValid = true;
    return true;
}

// The index in m_added of the nearest row at or after (before) `from` that
// matches, or -1.
bool Recordset::findAdded(const SqlFragment &c, int from, Direction dir, int *found)
{
    *found = -1;
    if (m_added.empty() || from < 0 || from >= int(m_added.size()))
        return true;
    const SqlDialect &d = m_db->dialect();
    QStringList marks;
    QVariantList params;
    for (const qint64 key : m_added) {
        marks << QStringLiteral("?");
        params << key;
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (%3)")
                      .arg(d.rowKey(), quotedTable(), marks.join(QStringLiteral(", ")));
    if (!c.sql.isEmpty()) {
        sql += QStringLiteral(" AND (") + c.sql + QLatin1Char(')');
        params << c.params;
    }
    QSqlQuery q(m_db->connection());
    q.setForwardOnly(true);
    if (!bindAndExec(q, sql, params))
        return fail(m_db->describe(q.lastError()));
    QSet<qint64> hits;
    while (q.next())
        hits.insert(q.value(0).toLongLong());
    const int step = dir == Direction::Forward ? 1 : -1;
    for (int i = from; i >= 0 && i < int(m_added.size()); i += step) {
        if (hits.contains(m_added[size_t(i)])) {
            *found = i;
            break;
        }
    }
    return true;
}

// Searches from the start (or the current row) with one statement that walks
// the order from there and stops at the first match.
bool Recordset::find(const Criteria &criteria, bool fromStart, Direction dir)
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    m_error.clear();
    const SqlFragment c = criteria.toSql(m_db->dialect());
    const bool narrowed = criteria.narrowedByIndex(m_db->dialect());
    const Place place = fromStart ? Place::Start : m_place;
    const KeyRow here = m_current;
    std::optional<KeyRow> inFile;
    int added = -1;
    std::vector<KeyRow> rows;
    if (dir == Direction::Forward) {
        if (place == Place::Start || place == Place::Base) {
            if (!readKeys(place == Place::Base ? &here : nullptr, dir, 1, c, rows, false, nullptr, narrowed))
                return false;
            if (!rows.empty())
                inFile = rows.front();
            else if (!findAdded(c, 0, dir, &added))
                return false;
        } else if (place == Place::Added && !findAdded(c, m_currentDeleted ? m_at : m_at + 1, dir, &added)) {
            return false;
        }
    } else if (place != Place::Start) {
        const int last = place == Place::End ? int(m_added.size()) - 1 : m_at - 1;
        if (place != Place::Base && !findAdded(c, last, dir, &added))
            return false;
        if (added < 0) {
            if (!readKeys(place == Place::Base ? &here : nullptr, dir, 1, c, rows, false, nullptr, narrowed))
                return false;
            if (!rows.empty())
                inFile = rows.front();
        }
    }
    m_noMatch = !inFile && added < 0;
    if (m_noMatch)
        return true;
    if (added >= 0)
        return moveTo(Place::Added, added, dir);
    for (size_t i = 0; i < m_span.size(); ++i) {
        if (m_span[i].key == inFile->key)
            return moveTo(Place::Base, int(i), dir);
    }
    // Found past the span: its position follows from the span's by counting
    // only the rows in between, which the find walked over anyway.
    qint64 start = -1;
    if (!fromStart && m_spanStart >= 0 && !m_span.empty()) {
        const bool forward = dir == Direction::Forward;
        const KeyRow &first = forward ? m_span.back() : *inFile;
        const KeyRow &last = forward ? *inFile : m_span.front();
        QVariantList lastValues = last.sort;
        lastValues << last.key;
        QStringList columns = m_sortColumns;
        columns << m_db->dialect().rowKey();
        SqlFragment before = beyond(columns, lastValues, false);
        // The index's bound, where every row counted has a sort value.
        if (!m_sortColumns.isEmpty() && !first.sort.value(0).isNull() && !last.sort.value(0).isNull()) {
            before.sql += QStringLiteral(" AND %1 <= ?").arg(m_sortColumns.first());
            before.params << last.sort.first();
        }
        std::vector<KeyRow> counted;
        if (!readKeys(&first, Direction::Forward, 0, before, counted, true))
            return false;
        const qint64 between = counted.empty() ? 0 : counted.front().key;
        start = forward ? m_spanStart + qint64(m_span.size()) + between : m_spanStart - between - 1;
    }
    if (!loadAround(*inFile))
        return false;
    if (start >= 0)
        m_spanStart = start;
    return moveTo(Place::Base, 0, dir);
}

bool Recordset::findFirst(const Criteria &criteria) { return find(criteria, true, Direction::Forward); }

bool Recordset::findNext(const Criteria &criteria) { return find(criteria, false, Direction::Forward); }

bool Recordset::findPrevious(const Criteria &criteria) { return find(criteria, false, Direction::Backward); }

QVariant Recordset::value(const QString &field) const
{
    const FieldDef *f = resolve(field);
    if (!f)
        return {};
    for (const auto &[name, v] : m_pending) {
        if (name == f->name)
            return v;
    }
    if (m_mode == Mode::Add || !hasCurrent())
        return {};
    // An attached object is read only when asked for.
    if (f->type == FieldType::Object && !loadObjects())
        return {};
    return m_record.value(f->name);
}

bool Recordset::edit()
{
    if (!hasCurrent())
        return fail(QStringLiteral("No current row"));
    if (m_mode == Mode::None)
        m_mode = Mode::Edit;
    return true;
}

bool Recordset::addNew()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    m_pending.clear();
    m_mode = Mode::Add;
    return true;
}

bool Recordset::setValue(const QString &field, const QVariant &value)
{
    const FieldDef *f = resolve(field);
    if (!f)
        return fail(QStringLiteral("No field %1 in table %2").arg(field, m_table.name));
    if (f->type == FieldType::Counter)
        return fail(QStringLiteral("Field %1 is numbered by the engine").arg(f->name));
    if (m_mode == Mode::None && !edit())
        return false;
    QVariant v = value;
    // Empty boxes are stored as empty text, never as null.
    if (f->isText() && v.typeId() == QMetaType::QString && v.toString().isNull())
        v = QString(QLatin1String(""));
    m_pending.removeIf([f](const QPair<QString, QVariant> &entry) { return entry.first == f->name; });
    // Writing back what is stored changes nothing, and would cost a commit.
    if (m_mode == Mode::Edit && hasCurrent() && sameAsStored(*f, v))
        return true;
    m_pending.append({f->name, v});
    return true;
}

bool Recordset::sameValue(const FieldDef &field, const QVariant &a, const QVariant &b)
{
    if (field.isText())
        return a.toString() == b.toString(); // null and empty text read alike
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

bool Recordset::sameAsStored(const FieldDef &field, const QVariant &value) const
{
    return sameValue(field, m_record.value(field.name), value);
}

bool Recordset::update()
{
    m_conflicts.clear();
    m_tookOthersChanges = false;
    m_outcome = Outcome::Failed;
    if (m_mode == Mode::None)
        return fail(QStringLiteral("Nothing to write"));
    if (m_mode == Mode::Edit)
        return writeEdit();

    const SqlDialect &d = m_db->dialect();
    QVariantList params;
    QStringList cols, marks;
    for (const auto &[name, v] : m_pending) {
        cols << d.quoteIdentifier(name);
        marks << QStringLiteral("?");
        params << v;
    }
    // Where the engine can, the row comes back whole with its key, sparing
    // the read of the move to it that usually follows in a set that reads rows.
    const QString returnsRow =
        m_addingOnly ? QString() : d.returningColumns(QStringList{d.rowKey()} + rowColumns(false));
    const QString sql = (cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable())
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(quotedTable(), cols.join(QStringLiteral(", ")),
                                                   marks.join(QStringLiteral(", "))))
                        + (returnsRow.isEmpty() ? d.returningKey() : returnsRow);
    if (!m_db->beginWrite())
        return fail(m_db->lastError());
    auto q = m_db->execPrepared(sql, params);
    if (!q) {
        const QString why = m_db->lastError();
        m_db->endWrite(false);
        return fail(why);
    }
    qint64 key = -1;
    QSqlRecord row;
    if (d.returningKey().isEmpty()) {
        key = q->lastInsertId().toLongLong();
    } else if (q->next()) {
        key = q->value(0).toLongLong();
        if (!returnsRow.isEmpty()) {
            row = q->record();
            row.remove(0);
        }
    }
    q->finish();
    {
        const FieldDef *counter = m_table.counter();
        const FieldDef *id = m_table.field(idField());
        QVariant entryId;
        if (id && id->type == FieldType::Counter)
            entryId = key;
        for (const auto &[name, v] : m_pending) {
            if (id && name == id->name)
                entryId = v;
        }
        QList<history::Line> lines;
        if (counter)
            lines << historyLine(m_table, key, entryId, history::changeAdd(), counter->name, {}, key);
        for (const auto &[name, v] : m_pending)
            lines << historyLine(m_table, key, entryId, history::changeAdd(), name, {}, v);
        if (lines.isEmpty())
            lines << historyLine(m_table, key, entryId, history::changeAdd(), {}, {}, {});
        QString why;
        if (!finishWrite(*m_db, lines, &why))
            return fail(why);
    }
    m_db->noteWrite();

    // The cursor stays where it was, also at the end.
    m_added.push_back(key);
    m_lastAdded = key;
    m_lastAddedRow = row;
    m_lastAddedWrites = row.isEmpty() ? -1 : m_db->m_writes;
    if (m_db->transactionDepth() > 0)
        m_journal.push_back({m_db->transactionDepth(), true, key, int(m_added.size()) - 1});
    m_mode = Mode::None;
    m_pending.clear();
    m_outcome = Outcome::Written;
    return true;
}

// Writes the changed fields where each still holds what this set read. The
// check rides on the UPDATE itself, so a write nobody interfered with costs
// no extra statement.
bool Recordset::writeEdit()
{
    if (m_currentDeleted && m_goneElsewhere) {
        m_outcome = Outcome::Deleted;
        return fail(QStringLiteral("The row was deleted by another user"));
    }
    if (!hasCurrent())
        return fail(QStringLiteral("No current row"));
    const SqlDialect &d = m_db->dialect();
    // Another user's change that does not clash (the same value, null for
    // empty text) is taken in and the write tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (m_pending.isEmpty()) {
            m_mode = Mode::None;
            m_outcome = Outcome::Written;
            return true;
        }
        // A written object is checked against the one the object view read
        // (or, if none was read, the one stored now).
        const bool writesObject = std::any_of(m_pending.cbegin(), m_pending.cend(), [this](const auto &p) {
            return resolve(p.first)->type == FieldType::Object;
        });
        if (writesObject && !loadObjects())
            return fail(m_error);
        // The check is always made, so that the history's old values are
        // exactly what the write replaced; without conflict checks a changed
        // field is taken in and written over.
        QStringList sets, checks;
        QVariantList params, checkParams;
        QSqlRecord expected = m_record;
        for (const auto &[name, v] : m_pending) {
            const QString quoted = d.quoteIdentifier(name);
            sets << quoted + QStringLiteral(" = ?");
            params << v;
            checks << d.unchangedCondition(quoted, resolve(name)->isText());
            checkParams << m_record.value(name);
            expected.setValue(name, v);
        }
        const qint64 key = m_current.key;
        params << key;
        params << checkParams;
        // Where the engine can, the row comes back as written, others' changes
        // to other fields included, sparing the read after the write.
        const QString returning = d.returningColumns(rowColumns(false));
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                                .arg(quotedTable(), sets.join(QStringLiteral(", ")), d.rowKey(),
                                     checks.join(QStringLiteral(" AND ")))
                            + returning;
        if (!m_db->beginWrite())
            return fail(m_db->lastError());
        auto q = m_db->execPrepared(sql, params);
        if (!q) {
            const QString why = m_db->lastError();
            m_db->endWrite(false);
            return fail(why);
        }
        QSqlRecord written;
        const bool wrote = returning.isEmpty() ? q->numRowsAffected() > 0 : q->next();
        if (wrote && !returning.isEmpty())
            written = q->record();
        q->finish();
        if (!wrote) {
            m_db->endWrite(false);
            if (!settleUnwritten())
                return false;
            continue;
        }
        {
            QVariant entryId = m_record.value(idField());
            for (const auto &[name, v] : m_pending) {
                if (name.compare(idField(), Qt::CaseInsensitive) == 0)
                    entryId = v;
            }
            QList<history::Line> lines;
            for (const auto &[name, v] : m_pending)
                lines << historyLine(m_table, key, entryId, history::changeEdit(), name, m_record.value(name), v);
            QString why;
            if (!finishWrite(*m_db, lines, &why))
                return fail(why);
            m_db->noteWrite();
            m_mode = Mode::None;
            m_pending.clear();
            if (returning.isEmpty()) {
                if (!refresh())
                    return false;
            } else {
                m_record = written;
                addObjectPlaceholders(m_record);
                m_recordValid = true;
                m_objectsLoaded = false;
            }
            for (int i = 0; i < expected.count() && !m_tookOthersChanges; ++i) {
                const FieldDef *f = resolve(expected.fieldName(i));
                // Objects are not read again after the write.
                m_tookOthersChanges = f && f->type != FieldType::Object
                                      && !sameValue(*f, expected.value(i), m_record.value(f->name));
            }
            m_outcome = Outcome::Written;
            return true;
        }
    }
    return fail(QStringLiteral("The row kept changing while it was written"));
}

// Nothing was written: the row is gone, or another user changed a field this
// set writes. Anything else is taken in for the next try.
bool Recordset::settleUnwritten()
{
    QSqlQuery q(m_db->connection());
    q.setForwardOnly(true);
    if (!bindAndExec(q, rowQuery(true),
                     {m_current.key}))
        return fail(m_db->describe(q.lastError()));
    if (!q.next()) {
        // The edit stays pending for addAsNew(); the next move goes on from here.
        m_deletedRecord = m_record;
        forgetCurrent();
        m_recordValid = false;
        m_currentDeleted = true;
        m_goneElsewhere = true;
        m_outcome = Outcome::Deleted;
        return fail(QStringLiteral("The row was deleted by another user"));
    }
    const QSqlRecord now = q.record();
    for (const auto &[name, mine] : m_pending) {
        const FieldDef *f = resolve(name);
        const QVariant read = m_record.value(name);
        const QVariant theirs = now.value(name);
        if (!sameValue(*f, read, theirs) && !sameValue(*f, theirs, mine))
            m_conflicts.append({name, read, mine, theirs});
    }
    if (!m_checkConflicts)
        m_conflicts.clear();
    if (!m_conflicts.isEmpty()) {
        m_outcome = Outcome::Conflict;
        m_theirs = now;
        return fail(QStringLiteral("Another user changed the row"));
    }
    m_record = now;
    m_objectsLoaded = true;
    m_tookOthersChanges = true;
    m_pending.removeIf([this](const QPair<QString, QVariant> &p) { return sameAsStored(*resolve(p.first), p.second); });
    return true;
}

bool Recordset::updateOverwriting()
{
    if (m_outcome != Outcome::Conflict || m_mode != Mode::Edit || !hasCurrent())
        return fail(QStringLiteral("No conflict to settle"));
    // Checked again against what is stored now: a third change is not lost either.
    m_record = m_theirs;
    m_objectsLoaded = true;
    return update();
}

bool Recordset::takeTheirs()
{
    if (m_outcome != Outcome::Conflict || m_mode != Mode::Edit || !hasCurrent()) {
        cancelUpdate();
        return refresh();
    }
    // Their values for the fields in conflict; the rest of the edit still goes in.
    for (const FieldConflict &c : std::as_const(m_conflicts))
        m_pending.removeIf([&c](const QPair<QString, QVariant> &p) { return p.first == c.field; });
    m_record = m_theirs;
    m_objectsLoaded = true;
    if (m_pending.isEmpty()) {
        cancelUpdate();
        return refresh();
    }
    return update();
}

bool Recordset::addAsNew()
{
    if (m_outcome != Outcome::Deleted || m_mode != Mode::Edit)
        return fail(QStringLiteral("No deleted row to add again"));
    QList<QPair<QString, QVariant>> values;
    for (const FieldDef &f : m_table.fields) {
        if (f.type == FieldType::Counter)
            continue;
        QVariant v = m_deletedRecord.value(f.name);
        for (const auto &[name, mine] : m_pending) {
            if (name == f.name)
                v = mine;
        }
        if (!v.isNull())
            values.append({f.name, v});
    }
    m_mode = Mode::Add;
    m_pending = values;
    if (!update())
        return false;
    m_deletedRecord = QSqlRecord();
    return moveToLastAdded();
}

void Recordset::cancelUpdate()
{
    m_mode = Mode::None;
    m_pending.clear();
    m_outcome = Outcome::Written;
    m_conflicts.clear();
}

bool Recordset::deleteCurrent()
{
    if (!hasCurrent())
        return fail(QStringLiteral("No current row"));
    const qint64 key = m_current.key;
    if (!m_db->beginWrite())
        return fail(m_db->lastError());
    // The row comes back as it was stored, for the history.
    auto q = m_db->execPrepared(m_db->dialect().deleteReturningRow(quotedTable()), {key});
    if (!q) {
        const QString why = m_db->lastError();
        m_db->endWrite(false);
        return fail(why);
    }
    QList<history::Line> lines;
    if (q->next()) {
        const QSqlRecord gone = q->record();
        const QVariant entryId = gone.value(idField());
        for (const FieldDef &f : std::as_const(m_table.fields)) {
            const QVariant v = gone.value(f.name);
            if (!v.isNull() && !(f.isText() && v.toString().isEmpty()))
                lines << historyLine(m_table, key, entryId, history::changeDelete(), f.name, v, {});
        }
        if (lines.isEmpty())
            lines << historyLine(m_table, key, entryId, history::changeDelete(), {}, {}, {});
    }
    q->finish();
    QString why;
    if (!finishWrite(*m_db, lines, &why))
        return fail(why);
    m_db->noteWrite();
    if (m_db->transactionDepth() > 0)
        m_journal.push_back({m_db->transactionDepth(), false, key, m_place == Place::Added ? m_at : -1});
    forgetCurrent();
    m_mode = Mode::None;
    m_pending.clear();
    m_record = QSqlRecord();
    m_recordValid = false;
    m_currentDeleted = true;
    return true;
}

bool Recordset::refresh()
{
    if (!m_open || m_currentDeleted)
        return fail(QStringLiteral("No current row"));
    return fetch(Direction::Forward);
}

void Recordset::transactionCommitted(int depth)
{
    if (depth == 0) {
        m_journal.clear();
        return;
    }
    for (JournalEntry &e : m_journal)
        e.depth = std::min(e.depth, depth);
}

void Recordset::transactionRolledBack(int depth)
{
    // Undo, newest first, what this set did inside the rolled-back part.
    const bool onRow = m_place == Place::Base || m_place == Place::Added;
    // The row the cursor stands on; after a delete, the one that took its place.
    KeyRow stay = m_current;
    if (m_currentDeleted && m_place == Place::Base && m_at >= 0 && m_at < int(m_span.size()))
        stay = m_span[size_t(m_at)];
    else if (m_currentDeleted && m_place == Place::Added && m_at >= 0 && m_at < int(m_added.size()))
        stay = {m_added[size_t(m_at)], {}};
    bool fileRowsBack = false;
    while (!m_journal.empty() && m_journal.back().depth > depth) {
        const JournalEntry e = m_journal.back();
        m_journal.pop_back();
        if (e.added) {
            std::erase(m_added, e.key);
            if (m_lastAdded == e.key)
                m_lastAdded = -1;
        } else if (e.addedAt >= 0) {
            m_added.insert(m_added.begin() + std::min<int>(e.addedAt, int(m_added.size())), e.key);
        } else {
            fileRowsBack = true;
        }
    }
    // Rows of the file are back: the keys are read again from the current row.
    if (fileRowsBack) {
        m_span.clear();
        m_anchor = KeyRow();
        m_spanAtStart = m_spanAtEnd = false;
        m_spanStart = m_baseCount = -1;
        if (m_place == Place::Base && stay.key >= 0 && stay.sort.size() == m_sortColumns.size()) {
            if (loadAround(stay))
                m_at = 0;
        } else if (m_place == Place::Base) {
            if (loadFirst())
                m_at = 0;
        }
    }
    // Stay on the same row where it still exists; otherwise on what took its place.
    if (onRow && m_place == Place::Added && stay.key >= 0) {
        const auto it = std::find(m_added.begin(), m_added.end(), stay.key);
        if (it != m_added.end())
            m_at = int(it - m_added.begin());
    }
    // A write refused for another user's change or delete is the caller's to
    // settle: keep the edit, what was read, and the place of a deleted row, so
    // that a retry can neither pass the check nor land on the next row.
    if (m_outcome == Outcome::Conflict || (m_currentDeleted && m_goneElsewhere))
        return;
    m_mode = Mode::None;
    m_pending.clear();
    m_currentDeleted = false;
    const auto keyHere = [this]() -> qint64 {
        if (m_place == Place::Base && m_at >= 0 && m_at < int(m_span.size()))
            return m_span[size_t(m_at)].key;
        if (m_place == Place::Added && m_at >= 0 && m_at < int(m_added.size()))
            return m_added[size_t(m_at)];
        return -1;
    };
    const bool samePlace = onRow && stay.key >= 0 && keyHere() == stay.key;
    const QSqlRecord before = m_record;
    const bool wasValid = m_recordValid;
    const bool objectsLoaded = m_objectsLoaded;
    // A file locked by another user can refuse the re-read; the row is still
    // there, so keep what was read rather than lose the current row.
    if (!fetch(Direction::Forward) && samePlace && wasValid && !m_error.isEmpty()) {
        m_record = before;
        m_recordValid = true;
        m_objectsLoaded = objectsLoaded;
        m_current = stay;
    }
}

} // namespace aldmere
