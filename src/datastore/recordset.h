#pragma once

#include "criteria.h"
#include "fielddef.h"

#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

#include <deque>
#include <vector>

namespace aldmere {

class Database;

// Another user's change met by a checked write: the field, the value this set
// read, the value it meant to write and the value now stored.
struct FieldConflict {
    QString field;
    QVariant read;
    QVariant mine;
    QVariant theirs;
};

// A keyset cursor over one table: the row keys are read in windows along the
// sort order as the cursor reaches them (never the whole key list), and a row's
// fields are fetched when it becomes current, attached objects only when asked
// for. The set holds the rows there were when it was opened: rows added through
// it stay at its end until it is opened again, rows added elsewhere wait for the
// next opening, deleted rows leave it when met. The count and the position are
// asked of the engine only when wanted, and then kept while the cursor moves;
// the count of a whole table is the one the file keeps (Database::rowCount).
// Fields are named without regard to case and a null field reads as empty text.
// Errors come back as false + lastError().
class Recordset
{
public:
    explicit Recordset(Database &db);
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    bool open(const QString &table, const Criteria &where = {}, const QStringList &orderBy = {});
    // Opens with no rows, for adding only: reads no keys of a large table.
    bool openForAdding(const QString &table);
    // Opens again with the same table, criteria and order.
    bool requery();
    void close();
    bool isOpen() const { return m_open; }
    const TableDef &table() const { return m_table; }
    Database &database() const { return *m_db; }

    int count() const;
    bool isEmpty() const;
    bool isEof() const;
    bool isBof() const;
    bool hasCurrent() const;
    // -1 before the first row, count() after the last.
    int position() const;
    // Keys read at a time (at least 2); for tests that cross windows with few rows.
    void setWindowSize(int rows) { m_windowSize = std::max(rows, 2); }

    // Moving discards an unfinished edit or add, as the engine does.
    bool moveFirst();
    bool moveLast();
    bool moveNext();     // past the last row sets the end flag
    bool movePrevious(); // before the first row sets the start flag
    bool moveToLastAdded();

    // Not found leaves the current row current and sets noMatch().
    bool findFirst(const Criteria &criteria);
    bool findNext(const Criteria &criteria);
    bool findPrevious(const Criteria &criteria);
    bool noMatch() const { return m_noMatch; }

    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    bool isNull(const QString &field) const { return value(field).isNull(); }
    // The stored key of the current row (the counter where the table has one).
    qint64 currentKey() const;

    bool edit();   // optional: setValue on the current row begins an edit
    bool addNew(); // a new, empty row, written by update()
    bool setValue(const QString &field, const QVariant &value);
    // Writes the row. An edit writes only the fields that changed; a row
    // deleted meanwhile by another user is found (outcome() Deleted). With
    // conflict checks on, each changed field is written only where it still
    // holds the value this set read (else outcome() Conflict).
    bool update();
    // Off by default, so that a caller that cannot settle a conflict with the
    // user (see SaveResolver) keeps writing over other users' changes.
    void setCheckConflicts(bool check) { m_checkConflicts = check; }
    bool checksConflicts() const { return m_checkConflicts; }
    void cancelUpdate();

    enum class Outcome {
        Written,
        Deleted,  // the row is gone; the edit is kept for addAsNew()
        Conflict, // conflicts() lists the fields another user changed; the edit is kept
        Failed,   // the engine refused (lock, read-only file, ...); lastError() says why
    };
    Outcome outcome() const { return m_outcome; }
    const QList<FieldConflict> &conflicts() const { return m_conflicts; }
    // After a conflict: writes the edit over the other user's values ("keep mine").
    bool updateOverwriting();
    // After a conflict: keeps the other user's values of the fields in conflict
    // and writes the rest of the edit ("take theirs"); otherwise drops the edit
    // and reads the row again.
    bool takeTheirs();
    // After Deleted: adds the row as it was read, with the edit, as a new row
    // (the counter gets a new number) and makes it current.
    bool addAsNew();
    // The last write found fields changed by another user besides those it
    // wrote; what shows the row should show it again.
    bool lastWriteTookOthersChanges() const { return m_tookOthersChanges; }
    bool isEditing() const { return m_mode != Mode::None; }
    bool deleteCurrent();
    // Reads the current row again from the file.
    bool refresh();

    QString lastError() const { return m_error; }

private:
    friend class Database;
    void transactionCommitted(int depth);
    void transactionRolledBack(int depth);

    enum class Mode { None, Edit, Add };
    enum class Direction { Forward, Backward };
    // Where the cursor stands: before the first row, on a row read from the
    // file (m_span[m_at]), on a row added through the set (m_added[m_at]), or
    // after the last row. m_at may stand just outside its list until settled.
    enum class Place { Start, Base, Added, End };
    // A row's key with its sort values: where a window of keys starts or ends.
    struct KeyRow {
        qint64 key = -1;
        QVariantList sort;
    };

    bool fail(const QString &error);
    bool openImpl(const QString &table, const Criteria &where, const QStringList &orderBy, bool readKeys);
    void resetCursor();
    void settleAt(Place place, int at);
    bool moveTo(Place place, int at, Direction dir);
    bool settlePlace();
    bool fetch(Direction dir);
    bool readKeys(const KeyRow *from, Direction dir, int limit, const SqlFragment &extra, std::vector<KeyRow> &out,
                  bool counting, qint64 *highest = nullptr, bool extraNarrowed = false) const;
    bool readWindow(const KeyRow *from, Direction dir, std::vector<KeyRow> &rows, bool *exhausted,
                    qint64 *highest = nullptr);
    void noteSpanEnds();
    // At opening, `highest` gets the highest key, read in the same statement.
    bool loadFirst(qint64 *highest = nullptr);
    bool loadLast();
    bool loadAround(const KeyRow &row);
    bool extend(Direction dir);
    void forgetSpanRow(int at);
    void forgetCurrent();
    qint64 countBase(const KeyRow *before) const;
    bool find(const Criteria &criteria, bool fromStart, Direction dir);
    bool findAdded(const SqlFragment &c, int from, Direction dir, int *found);
    bool loadObjects() const;
    QStringList rowColumns(bool withObjects) const;
    QString rowQuery(bool withObjects) const;
    void addObjectPlaceholders(QSqlRecord &record) const;
    const FieldDef *resolve(const QString &field) const;
    bool sameAsStored(const FieldDef &field, const QVariant &value) const;
    static bool sameValue(const FieldDef &field, const QVariant &a, const QVariant &b);
    bool writeEdit();
    bool settleUnwritten();
    QString quotedTable() const;

    Database *m_db;
    TableDef m_table;
    Criteria m_where;
    QStringList m_orderBy;
    bool m_open = false;
    bool m_addingOnly = false; // opened by openForAdding: never reads a row
    // The rows of the file in the set: those whose key is at most
    // m_lastBaseKey and that match m_where, in (sort fields, key) order.
    qint64 m_lastBaseKey = -1;
    SqlFragment m_whereSql;
    QStringList m_sortColumns; // quoted
    int m_windowSize = 100;
    std::deque<KeyRow> m_span; // consecutive rows of that order, read so far
    bool m_spanAtStart = false;
    bool m_spanAtEnd = false;
    KeyRow m_anchor;           // the last row the span lost, while it is empty
    mutable qint64 m_spanStart = -1; // position of m_span.front(), -1 unknown
    mutable qint64 m_baseCount = -1; // rows of the file in the set, -1 unknown
    std::vector<qint64> m_added;     // rows added through the set, in order
    Place m_place = Place::Start;
    int m_at = -1;
    KeyRow m_current; // the current row's place in the order (kept once deleted)
    QStringList m_objectFields; // read only when asked for
    mutable bool m_objectsLoaded = false;
    bool m_currentDeleted = false; // the current row was deleted; the next move settles
    bool m_goneElsewhere = false;  // ... by another user, found by a write
    QString m_rowSql; // the row read at each step, its text made once
    mutable QSqlRecord m_record;
    bool m_recordValid = false;
    Mode m_mode = Mode::None;
    QList<QPair<QString, QVariant>> m_pending;
    qint64 m_lastAdded = -1;
    // The last added row as the engine returned it from the INSERT, while the
    // connection has written nothing since (Database's count of writes).
    QSqlRecord m_lastAddedRow;
    qint64 m_lastAddedWrites = -1;
    bool m_noMatch = false;
    mutable QString m_error;
    Outcome m_outcome = Outcome::Written;
    QList<FieldConflict> m_conflicts;
    QSqlRecord m_deletedRecord; // the row as read, for addAsNew()
    QSqlRecord m_theirs;        // the row as another user left it, after a conflict
    bool m_tookOthersChanges = false;
    bool m_checkConflicts = false;

    struct JournalEntry {
        int depth;
        bool added; // else deleted
        qint64 key;
        int addedAt; // where in m_added; -1 for a row of the file
    };
    std::vector<JournalEntry> m_journal;
};

} // namespace aldmere
