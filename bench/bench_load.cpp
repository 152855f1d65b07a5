// Many users saving at once into one data set. Several processes each make a
// number of saves of random fields of random Risk entries (adds and deletes
// among them) through record sets with conflict checks on, as the main window
// saves; each save lands or is reported as a conflict or a deleted row, as a
// user would be told. Afterwards the data set and its history are checked:
// every save that landed is there, nothing of a refused save is, no value was
// written over one its writer never saw, every entry has its detail rows and
// no process hung. Prints the saves per second.
//
// Usage: bench_load [entries] [--processes N] [--saves N] [--think-ms N] [--seed N]
//                   [--engine sqlite|postgresql]
//        (default 16 processes of 200 saves on 40 entries in a shared folder;
//        `./dev test` runs a short one). With --engine postgresql the run is
//        made on a database of its own on the server ALDMERE_BENCH_POSTGRESQL
//        (else ALDMERE_TEST_POSTGRESQL) names, then on a folder to compare;
//        without a server it exits 77 (skipped). Exits 1 when a check fails.

#include "criteria.h"
#include "database.h"
#include "datadirectory.h"
#include "datasetcopy.h"
#include "benchdata.h"
#include "history.h"
#include "recordset.h"
#include "sections.h"
#include "sqldialect.h"
#include "starterdata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace aldmere;

namespace {

// The entry table. Entry IDs are read from here by entryIds, by the worker's random picks and by
// the final check.
const QString entryTable = QStringLiteral("Detail");
const QString detailTable = QStringLiteral("Hazard"); // one-to-one, saved with the entry

// A column and the table it lives in. Edits tell chosen fields apart by name alone, and no two
// fields in the list below share a name.
struct Field {
    QString table;
    QString name;
};

// The text fields a save picks from: of the entry and of its detail row.
const QList<Field> &editableFields()
{
    // Built once per process: five fields of the entry table and three of its detail row.
    static const QList<Field> fields = {
        {entryTable, QStringLiteral("Risk_Description")},
        {entryTable, QStringLiteral("Type")},
        {entryTable, QStringLiteral("Location_Area")},
        {entryTable, QStringLiteral("Assessed_By")},
        {entryTable, QStringLiteral("Work_Activity_Operation")},
        {detailTable, QStringLiteral("Identification_Risk_Hazard_FM")},
        {detailTable, QStringLiteral("Equipment_Function")},
        {detailTable, QStringLiteral("Hazardous_Event_Fault")},
    };
    return fields;
}

// A null read stays JSON null, so the checker gets back a null QVariant rather than empty text.
QJsonValue json(const QVariant &v) { return v.isNull() ? QJsonValue() : QJsonValue(v.toString()); }

// Each record is one compact JSON object on a line of its own. The flush after each one means
// lines already written still reach the parent if the process is killed.
void report(const QJsonObject &record)
{
    std::printf("%s\n", QJsonDocument(record).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

// The IDs are read fresh from the database on each call, so rows added or deleted by other
// processes show. A query that fails gives an empty list.
std::vector<qint64> entryIds(Database &db)
{
    std::vector<qint64> ids;
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT %1 FROM %2").arg(db.dialect().quoteIdentifier(QStringLiteral("ID")),
                                                       db.dialect().quoteIdentifier(entryTable)))) {
        while (q.next())
            ids.push_back(q.value(0).toLongLong());
    }
    return ids;
}

// ---------------------------------------------------------------- one user

class Worker
{
public:
    // Each process gets its own seed, so the sequence of its saves can be repeated from the seed
    // that was printed.
    Worker(Database &db, int index, quint32 seed, int thinkMs) : m_db(db), m_index(index), m_random(seed), m_thinkMs(thinkMs)
    {
    }

    // Each save rolls 0–99: below 8 adds an entry (8%), 8–11 deletes one (4%), and the rest edits
    // one (88%). A failure returns early without the "end" record, which the checker reports as a
    // process that did not finish.
    bool run(int saves)
    {
        Recordset entries(m_db);
        entries.setCheckConflicts(true);
        if (!openEntries(entries, Section::Risk))
            return fail(entries.lastError());
        for (int save = 0; save < saves; ++save) {
            const int kind = pick(100);
            bool ok = true;
            if (kind < 8)
                ok = add(entries, save);
            else if (kind < 12)
                ok = remove(entries, save);
            else
                ok = edit(entries, save);
            if (!ok)
                return false;
            // The requery runs after saves 19, 39, 59 and so on.
            if (save % 20 == 19 && !entries.requery()) // rows other users added come into view
                return fail(entries.lastError());
        }
        QJsonObject end{{QStringLiteral("op"), QStringLiteral("end")}, {QStringLiteral("retries"), m_retries}};
        report(end);
        return true;
    }

private:
    // Uniform over 0 to n-1 inclusive, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // The sleep sits between reading a row and writing it, which leaves time for another process
    // to change or delete that row first.
    void think() const
    {
        if (m_thinkMs > 0)
            QThread::msleep(ulong(m_thinkMs));
    }

    // Writes an "error" record, which the checker counts as a problem, and returns false so that
    // run stops.
    bool fail(const QString &why)
    {
        report({{QStringLiteral("op"), QStringLiteral("error")}, {QStringLiteral("why"), why}});
        return false;
    }

    // Every written value is unique to the process, save and field: process 3, save 42, field 1
    // gives "p3.s42.f1 ü'%_". The leading 'p' is what readHistory indexes by, and the tail carries
    // a non-ASCII letter, a quote and LIKE wildcards into each stored value.
    QString valueOf(int save, int k) const { return QStringLiteral("p%1.s%2.f%3 ü'%_").arg(m_index).arg(save).arg(k); }

    // Makes a random entry of the set current; false when none is found.
    bool findRandom(Recordset &entries)
    {
        // Up to five different random IDs are tried. An ID can be missing from the record set
        // either because it was deleted or because it was added since the last requery.
        for (int tries = 0; tries < 5; ++tries) {
            const std::vector<qint64> ids = entryIds(m_db);
            if (ids.empty())
                return false;
            // The ID comes from the live table, not from the record set, so it may name a row the
            // set has not loaded yet.
            const qint64 id = ids[size_t(pick(int(ids.size())))];
            if (entries.findFirst(Criteria::equals(QStringLiteral("ID"), id)) && !entries.noMatch())
                return true;
            if (!entries.requery()) // added since the set was opened
                return false;
            if (entries.findFirst(Criteria::equals(QStringLiteral("ID"), id)) && !entries.noMatch())
                return true;
        }
        return false;
    }

    // An entry with its detail rows, and the description typed into it: one save.
    bool add(Recordset &entries, int save)
    {
        // There is one transaction per attempt. The loop only ends by returning, either after a
        // commit or when retry gives up.
        for (int attempt = 0;; ++attempt) {
            TransactionGuard transaction(m_db);
            QString error;
            const AddedEntry added = addEntry(entries, Section::Risk, &error);
            const QString value = valueOf(save, 0);
            // A negative id means addEntry made no entry. The description is then set on the new
            // current row and saved inside the same transaction.
            bool ok = added.id >= 0 && entries.setValue(QStringLiteral("Risk_Description"), value) && entries.update();
            ok = ok && transaction.commit();
            if (ok) {
                report({{QStringLiteral("op"), QStringLiteral("add")},
                      {QStringLiteral("save"), save},
                      {QStringLiteral("id"), added.id},
                      {QStringLiteral("value"), value}});
                return true;
            }
            // The error is taken from addEntry first, then from the record set, then from the
            // connection.
            if (error.isEmpty())
                error = entries.lastError().isEmpty() ? m_db.lastError() : entries.lastError();
            // Rolling back and cancelling the pending edit leaves the record set clean for the
            // next attempt.
            transaction.rollback();
            entries.cancelUpdate();
            if (!retry(attempt))
                return fail(QStringLiteral("add: ") + error);
        }
    }

    bool remove(Recordset &entries, int save)
    {
        // Below ten entries the delete turns into an edit. main never makes a data set of fewer
        // than ten entries.
        if (entryIds(m_db).size() < 10) // the window never deletes the last entries either
            return edit(entries, save);
        for (int attempt = 0;; ++attempt) {
            if (!findRandom(entries))
                return edit(entries, save);
            // The ID is read before the delete, because there is no current row to read it from
            // afterwards.
            const qint64 id = entries.value(QStringLiteral("ID")).toLongLong();
            think();
            // A refused delete is tried again with a freshly picked random entry, up to retry's
            // limit.
            if (entries.deleteCurrent()) {
                report({{QStringLiteral("op"), QStringLiteral("delete")}, {QStringLiteral("save"), save}, {QStringLiteral("id"), id}});
                return true;
            }
            if (!retry(attempt))
                return fail(QStringLiteral("delete: ") + entries.lastError());
        }
    }

    // One to three fields of the entry and its detail row, in one transaction
    // as the window saves an entry's pages.
    bool edit(Recordset &entries, int save)
    {
        QList<Field> chosen;
        // One to three fields are chosen. They are distinct, and with eight fields to pick from
        // the loop always ends.
        const int count = 1 + pick(3);
        while (chosen.size() < count) {
            const Field &f = editableFields().at(pick(int(editableFields().size())));
            if (!std::any_of(chosen.cbegin(), chosen.cend(), [&](const Field &c) { return c.name == f.name; }))
                chosen << f;
        }
        for (int attempt = 0;; ++attempt) {
            if (!findRandom(entries))
                return fail(QStringLiteral("no entry left to edit"));
            const qint64 id = entries.value(QStringLiteral("ID")).toLongLong();
            // A null result means the entry's detail row is gone, so the entry was deleted after
            // findRandom found it.
            std::unique_ptr<Recordset> detail = openDetailRow(m_db, detailTable, id);
            if (!detail) {
                // Deleted between the two reads: another user's delete met.
                report({{QStringLiteral("op"), QStringLiteral("deleted")}, {QStringLiteral("save"), save}, {QStringLiteral("id"), id}});
                return true;
            }
            // Conflict checks go on for the detail row too, so both halves of the save are checked
            // against what was read.
            detail->setCheckConflicts(true);
            think();
            QJsonArray writes;
            bool set = true;
            for (int k = 0; k < chosen.size(); ++k) {
                Recordset &rs = chosen[k].table == entryTable ? entries : *detail;
                const QString value = valueOf(save, k);
                // The value read before setValue goes into the record. The checker requires the
                // history line of a landed write to show exactly this value as the one replaced.
                writes.append(QJsonObject{{QStringLiteral("table"), chosen[k].table},
                                          {QStringLiteral("field"), chosen[k].name},
                                          {QStringLiteral("read"), json(rs.value(chosen[k].name))},
                                          {QStringLiteral("value"), value}});
                set = set && rs.setValue(chosen[k].name, value);
            }
            if (!set)
                return fail(entries.lastError() + detail->lastError());
            Recordset::Outcome outcome = Recordset::Outcome::Written;
            QString why;
            {
                // Both record sets save in one transaction. Only sets with pending edits are
                // updated, and after the first refusal the rest are skipped, so the outcome and
                // message come from that first refusal.
                TransactionGuard transaction(m_db);
                bool ok = transaction.isActive();
                for (Recordset *rs : {&entries, detail.get()}) {
                    if (ok && rs->isEditing() && !rs->update()) {
                        ok = false;
                        outcome = rs->outcome();
                        why = rs->lastError();
                    }
                }
                // A commit that fails is marked Failed, which is the case that gets retried below.
                if (ok && !transaction.commit()) {
                    ok = false;
                    outcome = Recordset::Outcome::Failed;
                    why = m_db.lastError();
                }
                // Rolling back and cancelling both sets keeps the pending values of a refused save
                // out of the next attempt and out of the next edit.
                if (!ok) {
                    transaction.rollback();
                    entries.cancelUpdate();
                    detail->cancelUpdate();
                }
            }
            QJsonObject record{{QStringLiteral("save"), save}, {QStringLiteral("id"), id}, {QStringLiteral("writes"), writes}};
            // Written, Conflict and Deleted are final and reported with their writes. Failed is
            // taken as a lock and tried again with the same fields, on a newly picked entry.
            switch (outcome) {
            case Recordset::Outcome::Written: record[QStringLiteral("op")] = QStringLiteral("written"); break;
            case Recordset::Outcome::Conflict: record[QStringLiteral("op")] = QStringLiteral("conflict"); break;
            case Recordset::Outcome::Deleted: record[QStringLiteral("op")] = QStringLiteral("deleted"); break;
            case Recordset::Outcome::Failed:
                if (retry(attempt))
                    continue;
                return fail(QStringLiteral("save: ") + why);
            }
            report(record);
            return true;
        }
    }

    // A write refused for a lock is tried again, as the user's Retry does.
    bool retry(int attempt)
    {
        // Attempts 0 to 19 may retry, so an operation gets at most 21 tries. Each retry sleeps 5
        // to 24 ms.
        if (attempt >= 20)
            return false;
        ++m_retries;
        QThread::msleep(ulong(5 + pick(20)));
        return true;
    }

    Database &m_db;
    int m_index;
    std::mt19937 m_random;
    int m_thinkMs;
    // Counted over the whole run and reported in the "end" record.
    int m_retries = 0;
};

// ---------------------------------------------------------------- the check

struct Write {
    // One field written or refused in a save. `read` is null for an add, because an add replaces
    // nothing.
    QString table;
    QString field;
    QVariant read;
    QString value;
    int process;
};

// `landed` counts only edits that were written. Adds and deletes have counts of their own, and
// `retries` is the sum of the workers' "end" records.
struct Tally {
    int landed = 0, added = 0, deleted = 0, conflicts = 0, deletedRows = 0, retries = 0;
};

class Checker
{
public:
    explicit Checker(Database &db) : m_db(db) {}

    // Only the first 20 messages are kept for printing, but every problem counts against ok().
    void problem(const QString &what)
    {
        if (m_problems.size() < 20)
            m_problems << what;
        ++m_problemCount;
    }
    bool ok() const { return m_problemCount == 0; }
    QStringList problems() const { return m_problems; }

    // Reads each process's account of its saves; false when one is missing.
    void takeJournal(int process, const QByteArray &output, Tally *tally)
    {
        bool ended = false;
        const QList<QByteArray> lines = output.split('\n');
        for (const QByteArray &line : lines) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject r = QJsonDocument::fromJson(line).object();
            const QString op = r.value(QStringLiteral("op")).toString();
            if (op == QLatin1String("end")) {
                ended = true;
                tally->retries += r.value(QStringLiteral("retries")).toInt();
            } else if (op == QLatin1String("error")) {
                problem(QStringLiteral("process %1: a save neither landed nor was reported as a conflict or a deleted row: %2")
                            .arg(process)
                            .arg(r.value(QStringLiteral("why")).toString()));
            } else if (op == QLatin1String("add")) {
                ++tally->added;
                m_landed << Write{entryTable, QStringLiteral("Risk_Description"), QVariant(),
                                  r.value(QStringLiteral("value")).toString(), process};
                m_added << r.value(QStringLiteral("id")).toInteger();
            } else if (op == QLatin1String("delete")) {
                ++tally->deleted;
                m_deleted << r.value(QStringLiteral("id")).toInteger();
            } else {
                const QJsonArray writes = r.value(QStringLiteral("writes")).toArray();
                for (const QJsonValue &w : writes) {
                    const QJsonObject o = w.toObject();
                    const QJsonValue read = o.value(QStringLiteral("read"));
                    Write write{o.value(QStringLiteral("table")).toString(), o.value(QStringLiteral("field")).toString(),
                                read.isNull() ? QVariant() : QVariant(read.toString()),
                                o.value(QStringLiteral("value")).toString(), process};
                    (op == QLatin1String("written") ? m_landed : m_refused) << write;
                }
                if (op == QLatin1String("written"))
                    ++tally->landed;
                else if (op == QLatin1String("conflict"))
                    ++tally->conflicts;
                else
                    ++tally->deletedRows;
            }
        }
        if (!ended)
            problem(QStringLiteral("process %1 did not finish its saves").arg(process));
    }

    void check()
    {
        readHistory();
        // Every save that landed is in the history once, with the value its
        // writer read as the one replaced (an add replaces nothing).
        for (const Write &w : std::as_const(m_landed)) {
            // The value has to appear in exactly one history line. Values are unique per save, so
            // two lines would mean it was written twice.
            const auto found = m_byValue.constFind(w.value);
            if (found == m_byValue.cend() || found->size() != 1) {
                problem(QStringLiteral("the save of %1 by process %2 did not land once").arg(w.value).arg(w.process));
                continue;
            }
            const Line &line = m_lines[size_t(found->first())];
            // The table name must match exactly, while the field name is compared ignoring case.
            if (line.table != w.table || line.field.compare(w.field, Qt::CaseInsensitive) != 0)
                problem(QStringLiteral("%1 landed in %2.%3").arg(w.value, line.table, line.field));
            if (line.change == history::changeEdit() && !same(line.oldValue, w.read))
                problem(QStringLiteral("%1 replaced %2, not the %3 its writer read")
                            .arg(w.value, line.oldValue.toString(), w.read.toString()));
        }
        // Nothing of a save that was refused.
        for (const Write &w : std::as_const(m_refused)) {
            // Any history line that carries a refused value means part of a refused save was
            // written.
            if (m_byValue.contains(w.value))
                problem(QStringLiteral("%1 was reported as refused but was written").arg(w.value));
        }
        // No update lost: each value replaced is the one written before it.
        QHash<QString, QVariant> current; // table/row/field -> last value written
        // The history is replayed in line order. For each key such as
        // "Hazard/17/equipment_function", every line that is not an add must replace the value the
        // previous line for that key left. A key seen for the first time must have a null or empty
        // old value, because current.value returns a null QVariant.
        for (const Line &line : m_lines) {
            if (line.field.isEmpty())
                continue;
            const QString key = line.table + QLatin1Char('/') + QString::number(line.rowKey) + QLatin1Char('/')
                              + line.field.toLower();
            if (line.change != history::changeAdd()) {
                const QVariant before = current.value(key);
                if (!same(line.oldValue, before))
                    problem(QStringLiteral("line %1 replaced %2 in %3, but %4 had been written there")
                                .arg(line.number)
                                .arg(line.oldValue.toString(), key, before.toString()));
            }
            current[key] = line.newValue;
        }
        // ... and the rows hold the last value written.
        for (const Field &f : editableFields()) {
            QSqlQuery q(m_db.connection());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT %1, %2 FROM %3")
                       .arg(m_db.dialect().rowKey(), m_db.dialect().quoteIdentifier(f.name),
                            m_db.dialect().quoteIdentifier(f.table)));
            while (q.next()) {
                const QString key = f.table + QLatin1Char('/') + q.value(0).toString() + QLatin1Char('/') + f.name.toLower();
                if (!same(q.value(1), current.value(key)))
                    problem(QStringLiteral("%1 holds %2, but %3 was written last")
                                .arg(key, q.value(1).toString(), current.value(key).toString()));
            }
        }
        checkEntriesWhole();
        // The check on the history table itself comes from history::verify, and any problem it
        // finds is added to the list.
        const history::Verification chain = history::verify(m_db);
        if (!chain.intact)
            problem(chain.problem);
    }

private:
    // One history row, as readHistory reads it.
    struct Line {
        qint64 number;
        QString table;
        qint64 rowKey;
        QString change;
        QString field;
        QVariant oldValue;
        QVariant newValue;
    };

    // Null and empty text are one for this check: a box left empty is both.
    static bool same(const QVariant &a, const QVariant &b) { return a.toString() == b.toString(); }

    // Lines are read ordered by their Line column, so m_lines follows the order the history
    // recorded. m_byValue maps each new value beginning with 'p' to its positions in m_lines, and
    // every value a worker writes begins that way.
    void readHistory()
    {
        const SqlDialect &d = m_db.dialect();
        QSqlQuery q(m_db.connection());
        q.setForwardOnly(true);
        QStringList columns;
        for (const char *name : {"Line", "Table_Name", "Row_Key", "Change", "Field_Name", "Old_Value", "New_Value"})
            columns << d.quoteIdentifier(QLatin1String(name));
        if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(columns.join(QStringLiteral(", ")), d.quoteIdentifier(history::tableName()), columns.first()))) {
            problem(QStringLiteral("the history cannot be read"));
            return;
        }
        while (q.next()) {
            m_lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString(),
                               q.value(4).toString(), q.value(5), q.value(6)});
            const QString value = q.value(6).toString();
            if (value.startsWith(QLatin1Char('p')))
                m_byValue[value] << int(m_lines.size() - 1);
        }
    }

    // Every entry has one row in each of its detail tables; every entry added
    // is there unless deleted, and every one deleted is gone.
    void checkEntriesWhole()
    {
        // Only entries that still exist are checked for detail rows: each needs exactly one row in
        // every detail table of its section, and a missing row counts as 0.
        const std::vector<qint64> ids = entryIds(m_db);
        const QSet<qint64> present(ids.begin(), ids.end());
        for (const QString &table : sectionInfo(Section::Risk).detailTables) {
            QHash<qint64, int> rows;
            QSqlQuery q(m_db.connection());
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT %1 FROM %2").arg(m_db.dialect().quoteIdentifier(QStringLiteral("ID")),
                                                           m_db.dialect().quoteIdentifier(table)));
            while (q.next())
                ++rows[q.value(0).toLongLong()];
            for (qint64 id : present) {
                if (rows.value(id) != 1)
                    problem(QStringLiteral("entry %1 has %2 rows in %3").arg(id).arg(rows.value(id)).arg(table));
            }
        }
        // Any added entry that is gone has to be in the delete records.
        for (qint64 id : std::as_const(m_added)) {
            if (!present.contains(id) && !m_deleted.contains(id))
                problem(QStringLiteral("entry %1 was added but is gone, and nobody deleted it").arg(id));
        }
        for (qint64 id : std::as_const(m_deleted)) {
            if (present.contains(id))
                problem(QStringLiteral("entry %1 was deleted but is still there").arg(id));
        }
    }

    Database &m_db;
    QList<Write> m_landed;
    QList<Write> m_refused;
    QList<qint64> m_added;
    QSet<qint64> m_deleted;
    std::vector<Line> m_lines;
    QHash<QString, QList<int>> m_byValue;
    QStringList m_problems;
    int m_problemCount = 0;
};

// ---------------------------------------------------------------- the run

// Without its data set the run checks nothing, which must not pass for a success.
[[noreturn]] void setupFailed(const QString &why)
{
    std::fprintf(stderr, "bench_load: %s\n", qPrintable(why));
    std::exit(1);
}

int runWorker(const QString &place, int index, int saves, quint32 seed, int thinkMs)
{
    // Each process writes history under its own user name, "load 0", "load 1" and so on.
    history::setUserName(QStringLiteral("load %1").arg(index));
    QString error;
    // A data set that fails to open becomes an "error" record with no "end" record after it, so
    // the parent reports both problems.
    std::unique_ptr<Database> db = DataDirectory(place).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    if (!db) {
        report({{QStringLiteral("op"), QStringLiteral("error")}, {QStringLiteral("why"), error}});
        return 1;
    }
    Worker worker(*db, index, seed, thinkMs);
    return worker.run(saves) ? 0 : 1;
}

// The defaults used when no option is given. The seed of 0 is replaced in main by a random one
// unless --seed is set.
struct Options {
    int processes = 16;
    int saves = 200;
    int thinkMs = 1;
    int entries = 40;
    quint32 seed = 0;
};

// One run on the data set at `place`: the processes, then the check. Gives
// the saves per second, or a negative number when a check failed.
double runLoad(const QString &place, const QString &engineName, const Options &o)
{
    // This connection is only used for the final check, after every worker process has finished.
    QString error;
    std::unique_ptr<Database> db = DataDirectory(place).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    if (!db)
        setupFailed(error);
    std::printf("%s: %d processes x %d saves on %d Risk entries, think time %d ms, seed %u\n", qPrintable(engineName),
                o.processes, o.saves, o.entries, o.thinkMs, o.seed);
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    // Each worker is this same program started with --worker. Its stderr passes through and its
    // stdout is kept as its journal. Process i gets seed o.seed+i.
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < o.processes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--worker"), QString::number(i), QStringLiteral("--data"), place, QStringLiteral("--saves"),
                  QString::number(o.saves), QStringLiteral("--think-ms"), QString::number(o.thinkMs),
                  QStringLiteral("--seed"), QString::number(o.seed + quint32(i))});
        workers.push_back(std::move(p));
    }
    // A generous bound: a process still saving after it has hung on a lock.
    const int limitMs = std::max(120000, o.saves * o.processes * 200);
    Checker checker(*db);
    Tally tally;
    QList<QByteArray> outputs;
    for (int i = 0; i < o.processes; ++i) {
        QProcess &p = *workers[size_t(i)];
        // All the waits share one deadline measured from the start. Each process still gets at
        // least one second even after the deadline has passed.
        const qint64 left = std::max<qint64>(1000, limitMs - timer.elapsed());
        // A process that is killed after hanging still has the lines it flushed read back, so its
        // finished saves are checked.
        if (!p.waitForFinished(int(left))) {
            checker.problem(QStringLiteral("process %1 hung (deadlock?)").arg(i));
            p.kill();
            p.waitForFinished(5000);
        }
        outputs << p.readAllStandardOutput();
    }
    // The time runs from the first start to the last process finishing, so process startup is
    // included.
    const double seconds = double(timer.elapsed()) / 1000.0;
    for (int i = 0; i < o.processes; ++i)
        checker.takeJournal(i, outputs.at(i), &tally);
    checker.check();

    const int total = tally.landed + tally.added + tally.deleted + tally.conflicts + tally.deletedRows;
    const double perSecond = double(total) / seconds;
    std::printf("%d saves in %.2f s: %.0f saves per second\n", total, seconds, perSecond);
    std::printf("landed %d (of them %d adds, %d deletes), conflicts %d, deleted rows met %d, retries after a lock %d\n",
                tally.landed + tally.added + tally.deleted, tally.added, tally.deleted, tally.conflicts,
                tally.deletedRows, tally.retries);
    if (total != o.processes * o.saves)
        checker.problem(QStringLiteral("%1 saves accounted for, %2 made").arg(total).arg(o.processes * o.saves));
    if (!checker.ok()) {
        const QStringList problems = checker.problems();
        for (const QString &p : problems)
            std::printf("FAILED: %s\n", qPrintable(p));
        std::fflush(stdout);
        return -1;
    }
    std::printf("Every save landed or was reported; no update lost, no process hung, no partial entry\n\n");
    std::fflush(stdout);
    return perSecond;
}

// The starter data set with `entries` Risk entries, in a folder.
void makeDataSet(const QString &dataDir, int entries)
{
    // The starter data set is made first, and then entries are added until the Risk set holds
    // `entries`. A starter set that already holds that many gets none added.
    QString error;
    if (!StarterData::create(dataDir, &error))
        setupFailed(QStringLiteral("starter data: ") + error);
    std::unique_ptr<Database> db = DataDirectory(dataDir).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    if (!db)
        setupFailed(error);
    Recordset rs(*db);
    if (!openEntries(rs, Section::Risk))
        setupFailed(rs.lastError());
    // addEntry must leave the new entry in the record set, or count() never grows and this loop
    // never ends.
    while (rs.count() < entries) {
        if (addEntry(rs, Section::Risk, &error).id < 0)
            setupFailed(error);
    }
}

// What ctest takes for a skipped test.
constexpr int skipped = 77;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption processesOption(QStringLiteral("processes"), QString(), QStringLiteral("n"), QStringLiteral("16"));
    const QCommandLineOption savesOption(QStringLiteral("saves"), QString(), QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption thinkOption(QStringLiteral("think-ms"), QString(), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QString(), QStringLiteral("n"));
    const QCommandLineOption engineOption(QStringLiteral("engine"), QString(), QStringLiteral("name"), QStringLiteral("sqlite"));
    const QCommandLineOption workerOption(QStringLiteral("worker"), QString(), QStringLiteral("index"));
    const QCommandLineOption dataOption(QStringLiteral("data"), QString(), QStringLiteral("place"));
    parser.addOptions({processesOption, savesOption, thinkOption, seedOption, engineOption, workerOption, dataOption});
    parser.process(app);

    Options o;
    // --saves and --think-ms are read before the worker branch because workers use them too. A
    // worker's --seed is the one its parent passed.
    o.saves = parser.value(savesOption).toInt();
    o.thinkMs = parser.value(thinkOption).toInt();
    if (parser.isSet(workerOption)) {
        return runWorker(parser.value(dataOption), parser.value(workerOption).toInt(), o.saves,
                         parser.value(seedOption).toUInt(), o.thinkMs);
    }
    o.processes = parser.value(processesOption).toInt();
    const QStringList positional = parser.positionalArguments();
    // Fewer than ten entries, or text that is not a number, gives ten, which is the floor below
    // which a delete turns into an edit.
    o.entries = positional.isEmpty() ? 40 : std::max(10, positional.first().toInt());
    // The seed is printed by runLoad, so a failing run can be repeated with --seed.
    o.seed = parser.isSet(seedOption) ? parser.value(seedOption).toUInt() : std::random_device{}();
    if (o.processes < 1 || o.saves < 1)
        setupFailed(QStringLiteral("--processes and --saves take a number above 0"));
    const QString engine = parser.value(engineOption);
    if (engine != QLatin1String("sqlite") && engine != QLatin1String("postgresql"))
        setupFailed(QStringLiteral("--engine takes sqlite or postgresql"));

    QTemporaryDir tmp;
    if (!tmp.isValid())
        setupFailed(QStringLiteral("no temporary folder"));
    const QString folder = tmp.filePath(QStringLiteral("data"));
    makeDataSet(folder, o.entries);

    double server = 0;
    if (engine == QLatin1String("postgresql")) {
        // On a database of its own on the server, the same data set copied there.
        const QString text = qEnvironmentVariableIsSet("ALDMERE_BENCH_POSTGRESQL")
                                 ? qEnvironmentVariable("ALDMERE_BENCH_POSTGRESQL")
                                 : qEnvironmentVariable("ALDMERE_TEST_POSTGRESQL");
        if (text.isEmpty()) {
            std::printf("No server: set ALDMERE_BENCH_POSTGRESQL to a connection text (./dev test sets "
                        "ALDMERE_TEST_POSTGRESQL)\n");
            return skipped;
        }
        // The data set is copied to the database named by scratch.text(), and the run is made
        // there. The folder itself stays unchanged for the comparison run.
        bench::ServerScratch scratch(text);
        DataSetCopy::Summary copied;
        QString error;
        if (!DataSetCopy::run(folder, scratch.text(), &copied, &error))
            setupFailed(QStringLiteral("copy to the server: ") + error);
        server = runLoad(scratch.text(), QStringLiteral("PostgreSQL server"), o);
        if (server < 0)
            return 1;
    }
    // The shared folder, for comparison on a server run.
    const double files = runLoad(folder, QStringLiteral("SQLite folder"), o);
    if (files < 0)
        return 1;
    // A server run that returned passed its checks and has a positive rate, so this line is
    // printed only after both runs.
    if (server > 0)
        std::printf("Saves per second: server %.0f, shared folder %.0f\n", server, files);
    return 0;
}
