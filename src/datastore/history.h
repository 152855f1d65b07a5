#pragma once

#include "fielddef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace aldmere {

class Database;

// The history of a database file: one line for each field of every add,
// change and delete made through a record set, written in the same
// transaction as the write. Each line carries the SHA-256 of the line before
// it and of its own content, so that a line changed, removed or inserted by
// hand breaks the chain.
namespace history {

// Kept beside the program's tables; no view, report or graph offers it.
QString tableName(); // "Change_History"
const TableDef &table();

struct Line {
    qint64 number = 0;
    QString timeUtc; // ISO 8601 with milliseconds, "Z"
    QString user;
    QString file;
    QString table;
    qint64 rowKey = -1;
    QVariant entryId; // the `ID` of the entry the row belongs to, null where the table has none
    QString change;   // "Add", "Change" or "Delete"
    QString field;
    QVariant oldValue; // text or null
    QVariant newValue;
    QString hash;
};

QString changeAdd();
QString changeEdit();
QString changeDelete();

// The name written into every line from now on; where nobody logged in, the
// system account is written.
void setUserName(const QString &name);
QString userName();

// A value as a line keeps it: an object by its size and SHA-256, not its bytes;
// anything else as text; null stays null.
QVariant recordedValue(const FieldDef &field, const QVariant &value);

// The SHA-256 (hex) of the previous line's hash and this line's content.
QString chainHash(const QString &previousHash, const Line &line);

// Makes the table where the file lacks it (a data set of an earlier version).
bool ensureTable(Database &db, QString *error);
bool hasTable(Database &db);

// The statement that keeps other users from appending to the history until
// this transaction ends, where the engine needs one and the transaction does
// not hold it yet; empty otherwise. A writer that runs it, and the statement
// that reads the last line's hash after it, notes so with that hash.
QString lockStillNeeded(Database &db);
QString lastLineQuery(Database &db);
void noteLocked(Database &db, const QVariant &lastLineHash);

// Fills in time, user and file and hands the lines to the caller's
// transaction, which writes them when it commits (Database::holdHistory).
void append(Database &db, QList<Line> lines);

// Chains the lines on from the last one stored and writes them, in one
// statement where they fit, inside the caller's transaction.
bool writeLines(Database &db, QList<Line> &lines, QString *error);

// Every line of one entry (its `ID`), newest first.
std::optional<QList<Line>> entryLines(Database &db, qint64 entryId, QString *error);

// The `ID` of the entry with this reference code, found in the entry table or,
// for a deleted entry, in the history; nothing when neither knows it.
std::optional<qint64> entryIdOf(Database &db, const QString &entryTable, const QString &referenceField,
                                const QString &reference);

// The columns a person reads a line by, in views and printed lists alike.
QStringList captions(); // Line, Time (UTC), User, Table, Change, Field, Old value, New value
QStringList cells(const Line &line);

struct Verification {
    bool intact = true;
    qint64 linesChecked = 0;
    QString problem; // in the user's words, when not intact
};
// Walks the chain of one file from its first line.
Verification verify(Database &db);

} // namespace history
} // namespace aldmere
