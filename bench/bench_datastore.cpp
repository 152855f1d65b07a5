// Times the Risk entry set at full size against the same work written as plain
// SQL on the same file. A report, not a test: it always exits with 0.
//
// Usage: bench_datastore [entries]   (or ALDMERE_BENCH_ENTRIES; default 100000)
//        ALDMERE_BENCH_RUNS sets the number of timed runs per figure (default 7).

#include "conventions.h"
#include "criteria.h"
#include "database.h"
#include "datadirectory.h"
#include "jetpattern.h"
#include "recordset.h"
#include "sections.h"
#include "starterdata.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace aldmere;

namespace {

// Deterministic, so every run fills the same file.
class Rng
{
public:
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return std::uint32_t(m_state >> 16);
    }
    int below(int n) { return int(next() % std::uint32_t(n)); }
    template <size_t N>
    QString pick(const char *const (&words)[N]) { return QString::fromLatin1(words[below(int(N))]); }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

const char *const kTypes[] = {"Manual Handling", "Work at Height", "Fire", "Electrical", "Hazardous Substances",
                              "Display Screen Equipment", "Noise", "Vibration", "Slips and Trips", "Lone Working",
                              "Machinery", "Workplace Transport", "Confined Space", "Stress", "Pressure Systems"};
const char *const kActions[] = {"Lifting", "Cleaning", "Inspecting", "Loading", "Cutting", "Welding", "Painting",
                                "Repairing", "Storing", "Driving", "Sorting", "Servicing", "Moving", "Testing"};
const char *const kObjects[] = {"pallets", "boilers", "ladders", "forklifts", "chemicals", "cables", "scaffolding",
                                "conveyors", "gas cylinders", "compressors", "drums", "glass panels", "roof sheets"};
const char *const kPlaces[] = {"Warehouse Bay", "Main Office Floor", "Loading Dock", "Boiler House", "Workshop",
                               "Canteen", "Car Park Level", "Laboratory", "Plant Room", "Stores", "Yard Gate"};
const char *const kEquipment[] = {"pallet truck", "step ladder", "angle grinder", "pressure washer", "hoist",
                                  "safety harness", "extension lead", "drill", "mobile elevating platform",
                                  "respirator", "ear defenders", "gloves", "visor", "trolley", "spill kit"};
const char *const kFirstNames[] = {"Alan", "Beth", "Carys", "Dafydd", "Elin", "Fergus", "Gwen", "Hamish", "Ines",
                                   "Jonah", "Kirsty", "Lewis", "Morag", "Niall", "Olwen", "Pavel", "Rhian"};
const char *const kSurnames[] = {"Abbott", "Baird", "Cowan", "Dunmore", "Ellery", "Fairlie", "Gorman", "Hendry",
                                 "Irvine", "Jardine", "Kerr", "Lindsay", "Munro", "Nairn", "Ogilvie", "Pryce"};
const char *const kPeriods[] = {"3 Months", "6 Months", "12 Months", "24 Months"};

double nowSeconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) * 1e-9; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString formatTime(double seconds)
{
    if (seconds >= 1)
        return QStringLiteral("%1 s").arg(seconds, 0, 'f', 3);
    if (seconds >= 1e-3)
        return QStringLiteral("%1 ms").arg(seconds * 1e3, 0, 'f', 2);
    return QStringLiteral("%1 us").arg(seconds * 1e6, 0, 'f', 2);
}

[[noreturn]] void die(const QString &why)
{
    std::fprintf(stderr, "bench_datastore: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::exit(0); // a report, never a failing check
}

const QStringList &searchedFields()
{
    static const QStringList fields = {
        QStringLiteral("Risk_Description"), QStringLiteral("Risk_Reference"), QStringLiteral("Type"),
        QStringLiteral("Location_Area"), QStringLiteral("Report"), QStringLiteral("Work_Activity_Operation"),
        QStringLiteral("Task_Equipment"), QStringLiteral("Assessed_By"), QStringLiteral("Assessed_Date"),
        QStringLiteral("Assessed_Period"), QStringLiteral("Assessed_Next")};
    return fields;
}

// Tops Risk.MDB up to `total` entries with plain inserts in one transaction.
void fill(Database &db, int total)
{
    const qint64 have = db.scalar(QStringLiteral("SELECT count(*) FROM Detail")).value_or(0).toLongLong();
    const qint64 firstId = db.scalar(QStringLiteral("SELECT coalesce(max(ID), 0) + 1 FROM Detail")).value_or(1).toLongLong();
    const QSqlDatabase conn = db.connection();
    QSqlQuery detail(conn), hazard(conn), risk(conn), notes(conn);
    bool ok = detail.prepare(QStringLiteral(
                  "INSERT INTO Detail (ID, Risk_Reference, Report, Risk_Description, Type, Location_Area, "
                  "Work_Activity_Operation, Task_Equipment, Assessed_By, Assessed_Date, Assessed_Date_, "
                  "Assessed_Period, Assessed_Next, Assessed_Next_, Ostrel) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))
              && hazard.prepare(QStringLiteral(
                  "INSERT INTO Hazard (ID, Identification_Risk_Hazard_FM, Equipment_Function) VALUES (?, ?, ?)"))
              && risk.prepare(QStringLiteral(
                  "INSERT INTO Risk_Tbl (ID, Authority, Risk_Management, Existing_Controls) VALUES (?, ?, ?, ?)"))
              && notes.prepare(QStringLiteral(
                  "INSERT INTO Notes (ID, Notes, Possible_Cause, Priority) VALUES (?, ?, ?, ?)"));
    if (!ok)
        die(QStringLiteral("cannot prepare the fill: ") + detail.lastError().text() + hazard.lastError().text()
            + risk.lastError().text() + notes.lastError().text());

    Rng rng;
    const QDate base(2015, 1, 1);
    TransactionGuard transaction(db);
    for (qint64 id = firstId; id < firstId + (total - have); ++id) {
        const QString type = rng.pick(kTypes);
        const QString place = rng.pick(kPlaces) + QLatin1Char(' ') + QString::number(1 + rng.below(40));
        const QString action = rng.pick(kActions);
        const QString object = rng.pick(kObjects);
        const QString equipment = rng.pick(kEquipment) + QStringLiteral(", ") + rng.pick(kEquipment)
                                  + QStringLiteral(" and ") + rng.pick(kEquipment);
        const QString assessor = rng.pick(kFirstNames) + QLatin1Char(' ') + rng.pick(kSurnames);
        const QDate assessed = base.addDays(rng.below(3650));
        const QString period = rng.pick(kPeriods);
        const DatePair on = DatePair::fromDate(assessed);
        const DatePair next = DatePair::fromDate(assessed.addMonths(period.section(QLatin1Char(' '), 0, 0).toInt()));

        const QVariantList row = {
            id,
            referenceCode(QLatin1Char('R'), id),
            QStringLiteral("Review of %1 risks at %2").arg(type.toLower(), place),
            (action + QLatin1Char(' ') + object + QStringLiteral(" in ") + place).left(45),
            type,
            place,
            QStringLiteral("%1 %2 by hand and with the %3; staff trained, area kept clear while the work goes on.")
                .arg(action, object, rng.pick(kEquipment)),
            equipment,
            assessor,
            on.display,
            on.sortable,
            period,
            next.display,
            next.sortable,
            ostrel::added,
        };
        for (int i = 0; i < row.size(); ++i)
            detail.bindValue(i, row[i]);
        hazard.bindValue(0, id);
        hazard.bindValue(1, QStringLiteral("%1 of %2").arg(type, object));
        hazard.bindValue(2, equipment);
        risk.bindValue(0, id);
        risk.bindValue(1, QStringLiteral("Site Manager"));
        risk.bindValue(2, QStringLiteral("Monitor"));
        risk.bindValue(3, QStringLiteral("Training, supervision and a written safe system of work."));
        notes.bindValue(0, id);
        notes.bindValue(1, QStringLiteral("Reviewed by %1.").arg(assessor));
        notes.bindValue(2, QStringLiteral("Poor technique or worn %1.").arg(rng.pick(kEquipment)));
        notes.bindValue(3, QStringLiteral("Medium"));
        if (!detail.exec() || !hazard.exec() || !risk.exec() || !notes.exec())
            die(QStringLiteral("fill failed at ID %1: %2 %3 %4 %5")
                    .arg(QString::number(id), detail.lastError().text(), hazard.lastError().text(), risk.lastError().text(),
                         notes.lastError().text()));
    }
    if (!transaction.commit())
        die(QStringLiteral("fill commit failed: ") + db.lastError());
}

Criteria searchCriteria(const QString &text)
{
    // Started from the first field: an empty criteria means every row, also in an "or".
    const QStringList &fields = searchedFields();
    Criteria c = Criteria::like(fields.first(), JetPattern::contains(text));
    for (qsizetype i = 1; i < fields.size(); ++i)
        c = c || Criteria::like(fields[i], JetPattern::contains(text));
    return c;
}

struct Row {
    QString operation;
    QString plainWhat;
    double layer = 0;
    double plain = 0;
    double target = 0; // seconds, for the layer figure; 0 for a row shown only to compare
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    int total = 100000;
    if (qEnvironmentVariableIsSet("ALDMERE_BENCH_ENTRIES"))
        total = qEnvironmentVariableIntValue("ALDMERE_BENCH_ENTRIES");
    if (argc > 1)
        total = QString::fromLocal8Bit(argv[1]).toInt();
    total = std::max(total, 10);
    int runs = 7;
    if (qEnvironmentVariableIsSet("ALDMERE_BENCH_RUNS"))
        runs = std::max(1, qEnvironmentVariableIntValue("ALDMERE_BENCH_RUNS"));

    QTemporaryDir tmp;
    if (!tmp.isValid())
        die(QStringLiteral("no temporary directory"));
    const QString dataDir = tmp.path() + QStringLiteral("/data");

    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!StarterData::create(dataDir, &error))
        die(QStringLiteral("starter data: ") + error);
    const double starterTime = nowSeconds(timer);

    std::unique_ptr<Database> db = DataDirectory(dataDir).open(DbFile::Risk, Database::Mode::ReadWrite, &error);
    if (!db)
        die(QStringLiteral("open Risk: ") + error);
    timer.restart();
    fill(*db, total);
    const double fillTime = nowSeconds(timer);
    const qint64 entries = db->scalar(QStringLiteral("SELECT count(*) FROM Detail")).value_or(0).toLongLong();

    std::printf("Risk entries: %lld   runs per figure: %d   SQLite %s, journal %s, synchronous %s\n",
                entries, runs, qPrintable(db->scalar(QStringLiteral("SELECT sqlite_version()")).value_or(QVariant()).toString()),
                qPrintable(db->scalar(QStringLiteral("PRAGMA journal_mode")).value_or(QVariant()).toString()),
                qPrintable(db->scalar(QStringLiteral("PRAGMA synchronous")).value_or(QVariant()).toString()));
    std::printf("Setup: starter data %s, fill %s (%s per entry), file %.1f MB\n\n", qPrintable(formatTime(starterTime)),
                qPrintable(formatTime(fillTime)), qPrintable(formatTime(fillTime / std::max<qint64>(1, entries - 1))),
                double(QFileInfo(db->path()).size()) / 1e6);
    std::fflush(stdout);

    const QSqlDatabase conn = db->connection();
    std::vector<Row> rows;

    // Layer and plain runs alternate so that drift (cache, file growth) hits both alike.
    auto measure = [&](const std::function<double()> &layerRun, const std::function<double()> &plainRun) {
        layerRun(); // warm-up
        plainRun();
        std::vector<double> l, p;
        for (int r = 0; r < runs; ++r) {
            if (r % 2) {
                p.push_back(plainRun());
                l.push_back(layerRun());
            } else {
                l.push_back(layerRun());
                p.push_back(plainRun());
            }
        }
        return std::pair{median(l), median(p)};
    };

    // a. Opening the entry set in reference order.
    {
        int seen = 0;
        auto layer = [&] {
            Recordset rs(*db);
            QElapsedTimer t;
            t.start();
            if (!openEntries(rs, Section::Risk))
                die(QStringLiteral("openEntries: ") + rs.lastError());
            const double s = nowSeconds(t);
            seen = rs.count();
            return s;
        };
        auto plainKeys = [&] {
            QElapsedTimer t;
            t.start();
            QSqlQuery q(conn);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT rowid FROM Detail ORDER BY Risk_Reference")))
                die(q.lastError().text());
            std::vector<qint64> keys;
            while (q.next())
                keys.push_back(q.value(0).toLongLong());
            return nowSeconds(t);
        };
        auto plainAll = [&] {
            QElapsedTimer t;
            t.start();
            QSqlQuery q(conn);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT * FROM Detail ORDER BY Risk_Reference")))
                die(q.lastError().text());
            qint64 n = 0;
            while (q.next())
                ++n;
            return nowSeconds(t);
        };
        const auto [l, p] = measure(layer, plainKeys);
        const auto [l2, pAll] = measure(layer, plainAll);
        Q_UNUSED(l2);
        if (seen != entries)
            die(QStringLiteral("the entry set holds %1 rows, the file %2").arg(seen).arg(entries));
        rows.push_back({QStringLiteral("open entry set"), QStringLiteral("SELECT rowid ... ORDER BY Risk_Reference, all rows"),
                        l, p, 150e-3});
        rows.push_back({QStringLiteral("  (for comparison)"), QStringLiteral("SELECT * ... ORDER BY Risk_Reference, all rows"),
                        l, pAll, 0});
    }

    // b. One step next or previous in the middle of the set.
    {
        const int steps = 10000;
        Recordset rs(*db);
        if (!openEntries(rs, Section::Risk))
            die(rs.lastError());
        const QString middleRef = referenceCode(QLatin1Char('R'), entries / 2);
        if (!rs.findFirst(Criteria::equals(QStringLiteral("Risk_Reference"), middleRef)) || rs.noMatch())
            die(QStringLiteral("cannot find the middle entry ") + middleRef);
        const int middle = rs.position();
        std::vector<qint64> keys;
        {
            QSqlQuery q(conn);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT rowid FROM Detail ORDER BY Risk_Reference"));
            while (q.next())
                keys.push_back(q.value(0).toLongLong());
        }
        auto layer = [&] {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < steps; ++i) {
                if (!((i & 1) ? rs.movePrevious() : rs.moveNext()))
                    die(QStringLiteral("step: ") + rs.lastError());
            }
            const double s = nowSeconds(t) / steps;
            if (rs.position() != middle)
                die(QStringLiteral("the steps did not come back to the middle"));
            return s;
        };
        QString sink;
        auto layerRead = [&] {
            const QStringList names = [&] {
                QStringList n;
                for (const FieldDef &f : rs.table().fields)
                    n << f.name;
                return n;
            }();
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < steps; ++i) {
                (i & 1) ? rs.movePrevious() : rs.moveNext();
                for (const QString &n : names)
                    sink = rs.text(n);
            }
            return nowSeconds(t) / steps;
        };
        QSqlQuery byKey(conn);
        byKey.setForwardOnly(true);
        if (!byKey.prepare(QStringLiteral("SELECT * FROM Detail WHERE rowid = ?")))
            die(byKey.lastError().text());
        auto plain = [&] {
            QElapsedTimer t;
            t.start();
            QVariant v;
            for (int i = 0; i < steps; ++i) {
                byKey.bindValue(0, keys[size_t(middle + ((i & 1) ? 0 : 1))]);
                if (!byKey.exec() || !byKey.next())
                    die(QStringLiteral("plain step: ") + byKey.lastError().text());
                const int n = byKey.record().count();
                for (int c = 0; c < n; ++c)
                    v = byKey.value(c);
                byKey.finish();
            }
            return nowSeconds(t) / steps;
        };
        const auto [l, p] = measure(layer, plain);
        const auto [lr, p2] = measure(layerRead, plain);
        Q_UNUSED(p2);
        rows.push_back({QStringLiteral("step next/previous"),
                        QStringLiteral("prepared SELECT * WHERE rowid = ?, read every field"), l, p, 50e-6});
        rows.push_back({QStringLiteral("  + read all fields"), QStringLiteral("(same) - layer reads each field by name"),
                        lr, p, 0});
    }

    // c. Find first over the eleven searched fields, matching nothing.
    {
        Recordset rs(*db);
        if (!openEntries(rs, Section::Risk))
            die(rs.lastError());
        // Two texts in turn, so the cached hits of the last find never serve.
        const QString texts[] = {QStringLiteral("zzqx"), QStringLiteral("qxzz")};
        const Criteria criteria[] = {searchCriteria(texts[0]), searchCriteria(texts[1])};
        int turn = 0;
        auto layer = [&] {
            const Criteria &c = criteria[turn++ % 2];
            QElapsedTimer t;
            t.start();
            if (!rs.findFirst(c))
                die(QStringLiteral("find: ") + rs.lastError());
            const double s = nowSeconds(t);
            if (!rs.noMatch())
                die(QStringLiteral("the find matched an entry"));
            return s;
        };
        QStringList ors;
        for (const QString &f : searchedFields())
            ors << f + QStringLiteral(" LIKE ?");
        QSqlQuery count(conn);
        count.setForwardOnly(true);
        if (!count.prepare(QStringLiteral("SELECT count(*) FROM Detail WHERE ") + ors.join(QStringLiteral(" OR "))))
            die(count.lastError().text());
        int plainTurn = 0;
        auto plain = [&] {
            const QString like = QLatin1Char('%') + texts[plainTurn++ % 2] + QLatin1Char('%');
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < searchedFields().size(); ++i)
                count.bindValue(i, like);
            if (!count.exec() || !count.next())
                die(QStringLiteral("plain find: ") + count.lastError().text());
            const qint64 n = count.value(0).toLongLong();
            count.finish();
            const double s = nowSeconds(t);
            if (n != 0)
                die(QStringLiteral("the plain find matched an entry"));
            return s;
        };
        const auto [l, p] = measure(layer, plain);
        rows.push_back({QStringLiteral("find first, 11 fields"),
                        QStringLiteral("SELECT count(*) WHERE f1 LIKE '%..%' OR ... f11"), l, p, 150e-3});
    }

    // d. Adding one entry with its three detail rows.
    {
        const int adds = 50;
        Recordset rs(*db);
        if (!openEntries(rs, Section::Risk))
            die(rs.lastError());
        auto layer = [&] {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < adds; ++i) {
                QString why;
                if (addEntry(rs, Section::Risk, &why).id < 0)
                    die(QStringLiteral("addEntry: ") + why);
            }
            return nowSeconds(t) / adds;
        };
        auto plain = [&] {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < adds; ++i) {
                bool ok = db->exec(QStringLiteral("BEGIN"))
                          && db->exec(QStringLiteral("INSERT INTO Detail (Ostrel) VALUES (?)"), {ostrel::added});
                const qint64 id = ok ? db->scalar(QStringLiteral("SELECT last_insert_rowid()")).value_or(-1).toLongLong() : -1;
                ok = ok && id > 0 && db->exec(QStringLiteral("INSERT INTO Hazard (ID) VALUES (?)"), {id})
                     && db->exec(QStringLiteral("INSERT INTO Risk_Tbl (ID) VALUES (?)"), {id})
                     && db->exec(QStringLiteral("INSERT INTO Notes (ID) VALUES (?)"), {id})
                     && db->exec(QStringLiteral("UPDATE Detail SET Risk_Reference = ? WHERE rowid = ?"),
                                 {referenceCode(QLatin1Char('R'), id), id})
                     && db->exec(QStringLiteral("COMMIT"));
                if (!ok)
                    die(QStringLiteral("plain add: ") + db->lastError());
            }
            return nowSeconds(t) / adds;
        };
        const auto [l, p] = measure(layer, plain);
        rows.push_back({QStringLiteral("add entry + 3 detail rows"),
                        QStringLiteral("BEGIN; 4 INSERTs; UPDATE reference; COMMIT"), l, p, 5e-3});
    }

    // e. Saving an entry with one changed field: the layer's checked write
    // (the field must still hold what was read) beside the save as it was
    // before the check, an UPDATE by key and the re-read of the row.
    double checkOverhead = 0;
    {
        const int saves = 200;
        Recordset rs(*db);
        rs.setCheckConflicts(true);
        if (!openEntries(rs, Section::Risk))
            die(rs.lastError());
        const QString middleRef = referenceCode(QLatin1Char('R'), entries / 2);
        if (!rs.findFirst(Criteria::equals(QStringLiteral("Risk_Reference"), middleRef)) || rs.noMatch())
            die(QStringLiteral("cannot find the middle entry ") + middleRef);
        const qint64 key = rs.currentKey();
        int turn = 0;
        auto layer = [&] {
            rs.refresh(); // the plain runs wrote the field behind the set's back
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < saves; ++i) {
                if (!rs.setValue(QStringLiteral("Risk_Description"), QStringLiteral("Saved %1").arg(turn++))
                    || !rs.update())
                    die(QStringLiteral("save: ") + rs.lastError());
            }
            return nowSeconds(t) / saves;
        };
        QSqlQuery write(conn);
        QSqlQuery reread(conn);
        reread.setForwardOnly(true);
        if (!write.prepare(QStringLiteral("UPDATE \"Detail\" SET \"Risk_Description\" = ? WHERE rowid = ?"))
            || !reread.prepare(QStringLiteral("SELECT * FROM \"Detail\" WHERE rowid = ?")))
            die(write.lastError().text());
        auto plain = [&] {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < saves; ++i) {
                write.addBindValue(QStringLiteral("Saved %1").arg(turn++));
                write.addBindValue(key);
                reread.addBindValue(key);
                if (!write.exec() || !reread.exec() || !reread.next())
                    die(QStringLiteral("plain save: ") + write.lastError().text());
                reread.finish();
            }
            return nowSeconds(t) / saves;
        };
        const auto [l, p] = measure(layer, plain);
        checkOverhead = p > 0 ? l / p - 1 : 0;
        rows.push_back({QStringLiteral("save 1 changed field"),
                        QStringLiteral("UPDATE ... WHERE rowid = ?; SELECT * WHERE rowid = ? (no check)"), l, p, 0});
    }

    std::printf("%-26s %12s %12s %7s %10s %5s %6s   plain SQL equivalent\n", "operation", "layer", "plain SQL",
                "ratio", "target", "time", "ratio");
    for (const Row &r : rows) {
        const double ratio = r.plain > 0 ? r.layer / r.plain : 0;
        const bool judged = r.target > 0;
        std::printf("%-26s %12s %12s %7.2f %10s %5s %6s   %s\n", qPrintable(r.operation), qPrintable(formatTime(r.layer)),
                    qPrintable(formatTime(r.plain)), ratio,
                    judged ? qPrintable(QStringLiteral("< ") + formatTime(r.target)) : "-",
                    judged ? (r.layer < r.target ? "PASS" : "MISS") : "-", judged ? (ratio < 2 ? "PASS" : "MISS") : "-",
                    qPrintable(r.plainWhat));
    }
    std::printf("\nTargets: the layer time below the target and the ratio layer / plain SQL below 2.\n"
                "Step is the mean of 10000 alternating moveNext/movePrevious; add the mean of 50 adds; each figure\n"
                "the median of %d runs. The open compares with the key query, the work a keyset cursor does.\n",
                runs);
    std::printf("The conflict check (each written field must still hold what was read) adds %.1f%% to a save of\n"
                "one changed field, against the save without it (target below 10%%: %s).\n",
                checkOverhead * 100, checkOverhead < 0.10 ? "PASS" : "MISS");
    return 0;
}
