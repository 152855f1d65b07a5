#include "recordset.h"

#include "boundquery.h"
#include "database.h"
#include "history.h"
#include "sqldialect.h"

#include <QSqlError>

#include <algorithm>

namespace aldmere {

namespace {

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
    if (!history::append(db, lines, error)) {
        db.endWrite(false);
        return false;
    }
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
    const SqlFragment w = where.toSql(d);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(d.rowKey(), quotedTable());
    if (!w.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + w.sql;
    QStringList order;
    for (const QString &f : orderBy)
        order << d.quoteIdentifier(f);
    order << d.rowKey(); // rows of equal sort value keep a stable order
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    if (!m_db->ensureConnected())
        return fail(m_db->lastError());
    if (readKeys) {
        QSqlQuery keys(m_db->connection());
        keys.setForwardOnly(true);
        if (!bindAndExec(keys, sql, w.params))
            return fail(m_db->describe(keys.lastError()));
        while (keys.next())
            m_keys.push_back(keys.value(0).toLongLong());
    }

    m_fetchPrepared = false;
    m_open = true;
    m_db->attach(this);
    moveTo(0, Direction::Forward);
    return true;
}

bool Recordset::requery()
{
    const QString table = m_table.name;
    const Criteria where = m_where;
    const QStringList order = m_orderBy;
    return open(table, where, order);
}

void Recordset::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_db->detach(this);
    m_fetch = QSqlQuery();
    m_fetchPrepared = false;
    m_keys.clear();
    m_pos = -1;
    m_record = QSqlRecord();
    m_recordValid = false;
    m_currentDeleted = false;
    m_goneElsewhere = false;
    m_mode = Mode::None;
    m_pending.clear();
    m_lastAdded = -1;
    m_noMatch = false;
    m_journal.clear();
    m_hits.clear();
    m_hitsStamp = -1;
}

bool Recordset::isEof() const { return m_keys.empty() || m_pos >= count(); }

bool Recordset::isBof() const { return m_keys.empty() || m_pos < 0; }

bool Recordset::hasCurrent() const { return m_open && m_recordValid && !m_currentDeleted; }

qint64 Recordset::currentKey() const
{
    return hasCurrent() ? m_keys[size_t(m_pos)] : -1;
}

// Settles on the row at `pos`; a row deleted meanwhile by another connection
// leaves the set and the move goes on in the same direction.
bool Recordset::moveTo(int pos, Direction dir)
{
    m_mode = Mode::None;
    m_pending.clear();
    m_outcome = Outcome::Written;
    m_conflicts.clear();
    m_currentDeleted = false;
    m_goneElsewhere = false;
    m_pos = std::clamp(pos, -1, count());
    return fetch(dir);
}

bool Recordset::fetch(Direction dir)
{
    m_error.clear();
    m_recordValid = false;
    m_record = QSqlRecord();
    if (m_pos >= 0 && m_pos < count() && !m_db->ensureConnected())
        return fail(m_db->lastError());
    if (m_fetchPrepared && m_fetchGeneration != m_db->connectionGeneration())
        m_fetchPrepared = false;
    // Prepared on first use: sets opened only for adding never read a row.
    if (!m_fetchPrepared && m_pos >= 0 && m_pos < count()) {
        m_fetch = QSqlQuery(m_db->connection());
        m_fetch.setForwardOnly(true);
        if (!m_fetch.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?")
                                 .arg(quotedTable(), m_db->dialect().rowKey())))
            return fail(m_db->describe(m_fetch.lastError()));
        m_fetchPrepared = true;
        m_fetchGeneration = m_db->connectionGeneration();
    }
    while (m_pos >= 0 && m_pos < count()) {
        m_fetch.bindValue(0, m_keys[size_t(m_pos)]);
        if (!m_fetch.exec())
            return fail(m_db->describe(m_fetch.lastError()));
        if (m_fetch.next()) {
            m_record = m_fetch.record();
            m_fetch.finish();
            m_recordValid = true;
            return true;
        }
        m_fetch.finish();
        m_keys.erase(m_keys.begin() + m_pos);
        if (dir == Direction::Backward)
            --m_pos;
    }
    return false;
}

bool Recordset::moveFirst()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    return moveTo(0, Direction::Forward);
}

bool Recordset::moveLast()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    return moveTo(count() - 1, Direction::Backward);
}

bool Recordset::moveNext()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    // After a delete the following row already stands at the current index.
    return moveTo(m_currentDeleted ? m_pos : m_pos + 1, Direction::Forward);
}

bool Recordset::movePrevious()
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    return moveTo(m_pos - 1, Direction::Backward);
}

bool Recordset::moveToLastAdded()
{
    if (!m_open || m_lastAdded < 0)
        return fail(QStringLiteral("No row was added"));
    const auto it = std::find(m_keys.rbegin(), m_keys.rend(), m_lastAdded);
    if (it == m_keys.rend())
        return fail(QStringLiteral("The row last added is gone"));
    return moveTo(int(m_keys.rend() - it) - 1, Direction::Forward);
}

int Recordset::findFrom(const Criteria &criteria, int start, Direction dir)
{
    const SqlDialect &d = m_db->dialect();
    const SqlFragment c = criteria.toSql(d);
    const qint64 stamp = m_db->changeStamp();
    if (c.sql != m_hitsSql || c.params != m_hitsParams || stamp != m_hitsStamp || m_hitsStamp < 0) {
        m_hits.clear();
        m_hitsStamp = -1;
        if (!m_db->ensureConnected()) {
            fail(m_db->lastError());
            return -2;
        }
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(d.rowKey(), quotedTable());
        if (!c.sql.isEmpty())
            sql += QStringLiteral(" WHERE ") + c.sql;
        QSqlQuery q(m_db->connection());
        q.setForwardOnly(true);
        if (!bindAndExec(q, sql, c.params)) {
            fail(m_db->describe(q.lastError()));
            return -2;
        }
        while (q.next())
            m_hits.insert(q.value(0).toLongLong());
        m_hitsSql = c.sql;
        m_hitsParams = c.params;
        m_hitsStamp = stamp;
    }
    if (m_hits.isEmpty())
        return -1;
    if (dir == Direction::Forward) {
        for (int i = std::max(start, 0); i < count(); ++i)
            if (m_hits.contains(m_keys[size_t(i)]))
                return i;
    } else {
        for (int i = std::min(start, count() - 1); i >= 0; --i)
            if (m_hits.contains(m_keys[size_t(i)]))
                return i;
    }
    return -1;
}

bool Recordset::find(const Criteria &criteria, int start, Direction dir)
{
    if (!m_open)
        return fail(QStringLiteral("Record set is not open"));
    const int found = findFrom(criteria, start, dir);
    m_noMatch = found < 0;
    if (found == -2)
        return false;
    return m_noMatch || moveTo(found, dir);
}

bool Recordset::findFirst(const Criteria &criteria)
{
    return find(criteria, 0, Direction::Forward);
}

bool Recordset::findNext(const Criteria &criteria)
{
    return find(criteria, m_currentDeleted ? m_pos : m_pos + 1, Direction::Forward);
}

bool Recordset::findPrevious(const Criteria &criteria)
{
    return find(criteria, m_pos - 1, Direction::Backward);
}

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
    QSqlQuery q(m_db->connection());
    QVariantList params;
    QStringList cols, marks;
    for (const auto &[name, v] : m_pending) {
        cols << d.quoteIdentifier(name);
        marks << QStringLiteral("?");
        params << v;
    }
    const QString sql = (cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedTable())
                                        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(quotedTable(), cols.join(QStringLiteral(", ")),
                                                   marks.join(QStringLiteral(", "))))
                        + d.returningKey();
    if (!m_db->beginWrite())
        return fail(m_db->lastError());
    if (!bindAndExec(q, sql, params)) {
        const QString why = m_db->describe(q.lastError());
        m_db->endWrite(false);
        return fail(why);
    }
    const qint64 key = d.returningKey().isEmpty() ? q.lastInsertId().toLongLong()
                                                  : (q.next() ? q.value(0).toLongLong() : -1);
    q.finish();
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

    const bool atEnd = m_pos >= count();
    m_keys.push_back(key);
    if (atEnd)
        m_pos = count();
    m_lastAdded = key;
    if (m_db->transactionDepth() > 0)
        m_journal.push_back({m_db->transactionDepth(), true, key, count() - 1});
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
        const qint64 key = m_keys[size_t(m_pos)];
        params << key;
        params << checkParams;
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                                .arg(quotedTable(), sets.join(QStringLiteral(", ")), d.rowKey(),
                                     checks.join(QStringLiteral(" AND ")));
        if (!m_db->beginWrite())
            return fail(m_db->lastError());
        QSqlQuery q(m_db->connection());
        if (!bindAndExec(q, sql, params)) {
            const QString why = m_db->describe(q.lastError());
            m_db->endWrite(false);
            return fail(why);
        }
        const bool written = q.numRowsAffected() > 0;
        q.finish();
        if (!written) {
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
            if (!refresh())
                return false;
            for (int i = 0; i < expected.count() && !m_tookOthersChanges; ++i) {
                const FieldDef *f = resolve(expected.fieldName(i));
                m_tookOthersChanges = f && !sameValue(*f, expected.value(i), m_record.value(i));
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
    if (!bindAndExec(q, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(quotedTable(), m_db->dialect().rowKey()),
                     {m_keys[size_t(m_pos)]}))
        return fail(m_db->describe(q.lastError()));
    if (!q.next()) {
        // The edit stays pending for addAsNew(); the next move goes on from here.
        m_deletedRecord = m_record;
        m_keys.erase(m_keys.begin() + m_pos);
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
    const qint64 key = m_keys[size_t(m_pos)];
    if (!m_db->beginWrite())
        return fail(m_db->lastError());
    QSqlQuery q(m_db->connection());
    // The row comes back as it was stored, for the history.
    if (!bindAndExec(q, m_db->dialect().deleteReturningRow(quotedTable()), {key})) {
        const QString why = m_db->describe(q.lastError());
        m_db->endWrite(false);
        return fail(why);
    }
    QList<history::Line> lines;
    if (q.next()) {
        const QSqlRecord gone = q.record();
        const QVariant entryId = gone.value(idField());
        for (const FieldDef &f : std::as_const(m_table.fields)) {
            const QVariant v = gone.value(f.name);
            if (!v.isNull() && !(f.isText() && v.toString().isEmpty()))
                lines << historyLine(m_table, key, entryId, history::changeDelete(), f.name, v, {});
        }
        if (lines.isEmpty())
            lines << historyLine(m_table, key, entryId, history::changeDelete(), {}, {}, {});
    }
    q.finish();
    QString why;
    if (!finishWrite(*m_db, lines, &why))
        return fail(why);
    m_db->noteWrite();
    if (m_db->transactionDepth() > 0)
        m_journal.push_back({m_db->transactionDepth(), false, key, m_pos});
    m_keys.erase(m_keys.begin() + m_pos);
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
    const qint64 currentKey = (m_pos >= 0 && m_pos < count()) ? m_keys[size_t(m_pos)] : -1;
    while (!m_journal.empty() && m_journal.back().depth > depth) {
        const JournalEntry e = m_journal.back();
        m_journal.pop_back();
        if (e.added) {
            const auto it = std::find(m_keys.begin(), m_keys.end(), e.key);
            if (it != m_keys.end())
                m_keys.erase(it);
            if (m_lastAdded == e.key)
                m_lastAdded = -1;
        } else {
            m_keys.insert(m_keys.begin() + std::min<int>(e.pos, count()), e.key);
        }
    }
    m_hitsStamp = -1;
    // Stay on the same row where it still exists; otherwise on what took its place.
    if (currentKey >= 0) {
        const auto it = std::find(m_keys.begin(), m_keys.end(), currentKey);
        if (it != m_keys.end())
            m_pos = int(it - m_keys.begin());
    }
    // A write refused for another user's change or delete is the caller's to
    // settle: keep the edit, what was read, and the place of a deleted row, so
    // that a retry can neither pass the check nor land on the next row.
    if (m_outcome == Outcome::Conflict || (m_currentDeleted && m_goneElsewhere)) {
        m_pos = std::clamp(m_pos, -1, count());
        return;
    }
    m_mode = Mode::None;
    m_pending.clear();
    m_currentDeleted = false;
    const bool samePlace = m_pos >= 0 && m_pos < count() && m_keys[size_t(m_pos)] == currentKey;
    const QSqlRecord before = m_record;
    const bool wasValid = m_recordValid;
    m_pos = std::clamp(m_pos, -1, count());
    // A file locked by another user can refuse the re-read; the row is still
    // there, so keep what was read rather than lose the current row.
    if (!fetch(Direction::Forward) && samePlace && wasValid && !m_error.isEmpty()) {
        m_record = before;
        m_recordValid = true;
    }
}

} // namespace aldmere
