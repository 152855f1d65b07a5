#pragma once

#include "sections.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <vector>

namespace aldmere {

class Database;

namespace bench {

// Timing and reporting helpers of the benchmarks.
double nowSeconds(const QElapsedTimer &t);
double median(std::vector<double> v);
QString formatTime(double seconds);
// Says why the benchmark cannot go on and ends it: a report, never a failing check.
[[noreturn]] void die(const QString &why);

// Entries per section: `--entries N` (or a first argument N), else
// ALDMERE_BENCH_ENTRIES, else 100000; at least 10.
int entriesWanted(int argc, char **argv);
// Timed runs per figure: ALDMERE_BENCH_RUNS, else `fallback`.
int runsWanted(int fallback);

// One of the surnames the filler gives people, by index (cycling).
QString surname(int index);

// Tops the section's file up to `total` entries, each with its one-to-one
// rows, with plain inserts in one transaction; the same data on every run.
// Gives the number of entries the file then holds.
qint64 fill(Database &db, Section section, int total);

// A data directory of the starter data set with `sections` filled to `total`
// entries, built once into the cache folder ($XDG_CACHE_HOME/aldmere-bench,
// named by `name`, the size and the schema) and copied from there into
// `workDir`, so that a run's writes never reach the cache. Says in `built`
// whether this run built it, and how long building and copying took.
struct CachedData {
    QString directory;
    QString cache;
    bool built = false;
    double buildSeconds = 0;
    double copySeconds = 0;
};
CachedData cachedDataSet(const QString &name, int total, const QList<Section> &sections, const QString &workDir);

// A database of its own on the server a connection text names, dropped again
// at the end; its own connection text names it.
class ServerScratch
{
public:
    explicit ServerScratch(const QString &connectionText);
    ~ServerScratch();
    ServerScratch(const ServerScratch &) = delete;
    ServerScratch &operator=(const ServerScratch &) = delete;
    QString text() const { return m_text; }

private:
    QString m_connection;
    QString m_database;
    QString m_text;
};

} // namespace bench
} // namespace aldmere
