// Times the main window over a data set with many entries in every section:
// start-up to the open binder, stepping, the Human re-sort and adding.
// A report, not a test: it always exits with 0.
//
// Usage: bench_shell [--entries N]   (or ALDMERE_BENCH_ENTRIES; default 100000 per section)
//        ALDMERE_BENCH_RUNS sets the number of timed runs per figure (default 7).
//        ALDMERE_BENCH_ONLY picks figures: any of "startup,step,resort,search,add" (default all).
//        ALDMERE_BENCH_DATA names a data directory to keep and reuse (topped up, never
//        emptied; adds pile up in it); otherwise the data set is built once per size
//        in the cache folder and copied into a temporary directory for each run.

#include "benchdata.h"
#include "conventions.h"
#include "criteria.h"
#include "database.h"
#include "datadirectory.h"
#include "dialoghost.h"
#include "entrycontroller.h"
#include "fieldbinder.h"
#include "searchview.h"
#include "jetpattern.h"
#include "progressgauge.h"
#include "mainwindow.h"
#include "messenger.h"
#include "recordset.h"
#include "sectionpanel.h"
#include "sections.h"
#include "session.h"
#include "starterdata.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
using namespace aldmere::bench;

namespace {

// Tops every section file up to `total` entries; says how many entries each section then holds.
QStringList fill(const QString &dataDir, int total)
{
    // Opens each of the four section files read-write in turn and has the library's fill top it
    // up. Any file that will not open stops the run through die() with the section name and the
    // error text.
    QStringList counts;
    for (Section section : {Section::Human, Section::Risk, Section::COSHH, Section::Event}) {
        const SectionInfo &info = sectionInfo(section);
        QString error;
        std::unique_ptr<Database> db = DataDirectory(dataDir).open(info.file, Database::Mode::ReadWrite, &error);
        if (!db)
            die(QStringLiteral("open %1: %2").arg(info.name, error));
        // The explicit bench:: qualifier is needed because an unqualified call here would find
        // this local fill first and stop looking, and its two-argument signature does not fit. The
        // text reads, for example, "Human 100000".
        counts << QStringLiteral("%1 %2").arg(info.name).arg(bench::fill(*db, section, total));
    }
    return counts;
}

// One line of the final table. All times are in seconds and pass through formatTime() when
// printed. A row with target 0 gets "-" in place of a verdict, and a row with plain 0 gets "-" in
// the plain SQL column.
struct Row {
    QString operation;
    double time = 0;
    double target = 0; // seconds; 0 for a row shown only to compare
    QString how;
    double plain = 0; // the same work in plain SQL, this run; 0 where none is measured
};

// The floors: the SQL each figure cannot do without, on connections of their own.
class PlainFloor
{
public:
    // Keeps only the data directory. Connections are opened lazily, one named connection per file,
    // by connection().
    explicit PlainFloor(const QString &dataDir) : m_dir(dataDir) {}
    // Closes and unregisters every connection this object added, so the named connections do not
    // outlive it.
    ~PlainFloor() { closeAll(); }
    // Copying is ruled out because two copies would both close and remove the same connection
    // names.
    PlainFloor(const PlainFloor &) = delete;
    PlainFloor &operator=(const PlainFloor &) = delete;

    // Opening the files and showing the first entry of the first section, with its count.
    double startup()
    {
        QElapsedTimer t;
        t.start();
        // Closing first means each timed start-up reopens every file from scratch rather than
        // reusing connections from an earlier call. The closing time falls inside the measured
        // interval.
        closeAll();
        // For each section it reads the first row in browse order: the sort field, with rowid
        // breaking ties, exactly as goToPosition orders entries.
        for (const SectionInfo &s : allSections()) {
            QSqlDatabase db = connection(s.file);
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2, rowid LIMIT 1").arg(s.entryTable, s.sortField)))
                die(QStringLiteral("plain start-up: ") + q.lastError().text());
            // Fetching the row makes the engine actually produce it, not just prepare the
            // statement.
            q.next();
            // Only the Human section also gets a row count, and its result is never read.
            if (s.section == Section::Human && !q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(s.entryTable)))
                die(QStringLiteral("plain start-up: ") + q.lastError().text());
        }
        return nowSeconds(t);
    }

    // One step: the entry's row and its one-to-one rows, each read by key.
    double step(Section section, qint64 id, int steps)
    {
        const SectionInfo &info = sectionInfo(section);
        QSqlDatabase db = connection(info.file);
        // One statement per table (the entry table, then each detail table), all prepared before
        // the timer starts. Preparation is therefore not counted in the per-step figure.
        std::vector<std::unique_ptr<QSqlQuery>> reads;
        for (const QString &table : QStringList{info.entryTable} + info.detailTables) {
            auto q = std::make_unique<QSqlQuery>(db);
            q->setForwardOnly(true);
            if (!q->prepare(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(table)))
                die(QStringLiteral("plain step: ") + q->lastError().text());
            reads.push_back(std::move(q));
        }
        QElapsedTimer t;
        t.start();
        QVariant sink;
        for (int i = 0; i < steps; ++i) {
            for (const auto &q : reads) {
                // (i & 1) alternates the key between id and id + 1, mirroring the alternating next
                // and previous in stepping. With 200 steps, each table is read 100 times at id and
                // 100 times at id + 1.
                q->bindValue(0, id + (i & 1));
                if (!q->exec())
                    die(QStringLiteral("plain step: ") + q->lastError().text());
                if (q->next()) {
                    // Every column of the found row is copied into sink, so each value is really
                    // fetched. A key with no row simply reads nothing.
                    for (int c = 0; c < q->record().count(); ++c)
                        sink = q->value(c);
                }
                // Releases the result set before the same statement runs again on the next step.
                q->finish();
            }
        }
        // The mean time of one step, meaning one read of every table, over all steps.
        return nowSeconds(t) / steps;
    }

    // One add: the entry row, its one-to-one rows and its reference, one commit.
    double add(Section section, int adds)
    {
        const SectionInfo &info = sectionInfo(section);
        QSqlDatabase db = connection(info.file);
        // One QSqlQuery is reused for every statement. run() prepares the statement, binds the
        // parameters in order, executes it, and stops the program on any error.
        QSqlQuery q(db);
        auto run = [&](const QString &sql, const QVariantList &params = {}) {
            if (!q.prepare(sql))
                die(QStringLiteral("plain add: ") + q.lastError().text());
            for (const QVariant &v : params)
                q.addBindValue(v);
            if (!q.exec())
                die(QStringLiteral("plain add: ") + q.lastError().text());
        };
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < adds; ++i) {
            // The explicit BEGIN and COMMIT make each add a single transaction with a single
            // commit, matching what the "add" row compares against.
            run(QStringLiteral("BEGIN"));
            run(QStringLiteral("INSERT INTO %1 (Ostrel) VALUES (?)").arg(info.entryTable), {ostrel::added});
            // The last insert id is the new rowid. The entry's ID column is then read back through
            // it. If no row comes back, the rowid itself is used as the ID.
            const qint64 key = q.lastInsertId().toLongLong();
            run(QStringLiteral("SELECT ID FROM %1 WHERE rowid = ?").arg(info.entryTable), {key});
            const qint64 id = q.next() ? q.value(0).toLongLong() : key;
            // Each one-to-one detail table gets a row keyed by the entry's ID and nothing else.
            for (const QString &table : info.detailTables)
                run(QStringLiteral("INSERT INTO %1 (ID) VALUES (?)").arg(table), {id});
            // The reference code, built from the section letter and the ID, is written through the
            // rowid. This is a separate UPDATE because the ID is only known after the insert.
            run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(info.entryTable, info.referenceField),
                {referenceCode(info.letter, id), key});
            run(QStringLiteral("COMMIT"));
        }
        // The mean time per add, commit included. Every call leaves its rows in the file, so the
        // section keeps growing.
        return nowSeconds(t) / adds;
    }

private:
    QSqlDatabase connection(DbFile file)
    {
        // The name holds the file's enum value, so a repeat call for the same file returns the
        // open connection rather than adding another. Only newly added names are recorded for
        // closeAll().
        const QString name = QStringLiteral("plain-floor-%1").arg(int(file));
        if (QSqlDatabase::contains(name))
            return QSqlDatabase::database(name);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(DataDirectory(m_dir).find(file));
        if (!db.open())
            die(QStringLiteral("plain open: ") + db.lastError().text());
        m_names << name;
        return db;
    }
    // Closes each recorded connection and removes it from Qt's registry. After this, connection()
    // opens fresh ones.
    void closeAll()
    {
        for (const QString &name : std::as_const(m_names)) {
            QSqlDatabase::database(name).close();
            QSqlDatabase::removeDatabase(name);
        }
        m_names.clear();
    }

    QString m_dir;
    QStringList m_names;
};

// Runs every posted event, so that a shown window is laid out and painted.
void settle()
{
    // Sends the events already posted, then processes whatever the event loop has pending, which
    // includes the layout and paint work of a shown window.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless the environment already picks one, so the benchmark runs
    // without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const int total = entriesWanted(argc, argv);
    // Seven timed runs per figure unless the environment sets another count. Each figure also gets
    // one extra warm-up run.
    const int runs = runsWanted(7);

    // Empty parts are skipped, so "step,,add" yields {"step", "add"}. An empty list makes every
    // figure wanted.
    const QStringList only = qEnvironmentVariable("ALDMERE_BENCH_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto wanted = [&](const char *figure) { return only.isEmpty() || only.contains(QLatin1String(figure)); };

    // The temporary directory holds the program directory and, unless a kept data directory is
    // named, the data set. Qt removes it when tmp goes out of scope.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        die(QStringLiteral("no temporary directory"));
    const QString keptData = qEnvironmentVariable("ALDMERE_BENCH_DATA");

    // The messenger records what would have been shown to the user. unexpectedMessages() below
    // reports and clears it after each figure.
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    Session session(messages, dialogs);
    session.programDirectory = tmp.filePath(QStringLiteral("program"));
    // A kept directory is made absolute so every later DataDirectory and printed path refers to
    // the same place.
    session.dataDirectory = keptData.isEmpty() ? tmp.filePath(QStringLiteral("data")) : QDir(keptData).absolutePath();
    session.userName = QStringLiteral("Ann");
    session.userLevel = Session::levelAdministrator();
    QDir().mkpath(session.programDirectory);
    {
        // Writes a Titles.dat of twelve quoted lines, five titles followed by seven empty ones,
        // into the program directory. If the file cannot be opened, nothing is written and the run
        // goes on.
        QFile titles(QDir(session.programDirectory).filePath(QStringLiteral("Titles.dat")));
        if (titles.open(QIODevice::WriteOnly))
            titles.write("\"Mr\"\n\"Mrs\"\n\"Ms\"\n\"Dr\"\n\"Miss\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n");
    }

    // This timer covers getting the data set ready and topping it up, and is printed as the Setup
    // time.
    QElapsedTimer timer;
    timer.start();
    QString error;
    QString cacheNote;
    // There are three cases. Without a kept directory, the cached data set for this size is copied
    // in. With a kept directory that lacks some file, starter data is created there. A complete
    // kept directory is used as it stands.
    if (keptData.isEmpty()) {
        const CachedData data = cachedDataSet(QStringLiteral("shell"), total,
                                              {Section::Human, Section::Risk, Section::COSHH, Section::Event},
                                              session.dataDirectory);
        cacheNote = QStringLiteral("from %1 (%2), copied in %3")
                        .arg(QDir::toNativeSeparators(data.cache),
                             data.built ? QStringLiteral("built in ") + formatTime(data.buildSeconds)
                                        : QStringLiteral("reused"),
                             formatTime(data.copySeconds));
    } else if (DataDirectory(session.dataDirectory).state() != DataDirectory::State::AllFiles
               && !StarterData::create(session.dataDirectory, &error)) {
        die(QStringLiteral("starter data: ") + error);
    }
    // Filling runs in every case: a copied or kept data set is topped up to total entries per
    // section. For a kept directory this includes entries added by earlier runs.
    const QStringList counts = fill(session.dataDirectory, total);
    const double fillTime = nowSeconds(timer);
    // The plain SQL floors work on the same files as the window, through connections of their own.
    PlainFloor floor(session.dataDirectory);

    // The sum of all section file sizes, in millions of bytes.
    double megabytes = 0;
    for (const SectionInfo &s : allSections())
        megabytes += double(QFileInfo(DataDirectory(session.dataDirectory).find(s.file)).size()) / 1e6;
    std::printf("Entries: %s   runs per figure: %d   platform %s\n", qPrintable(counts.join(QStringLiteral(", "))), runs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("Setup: the data set ready in %s, %.1f MB, in %s\n", qPrintable(formatTime(fillTime)), megabytes,
                qPrintable(QDir::toNativeSeparators(session.dataDirectory)));
    if (!cacheNote.isEmpty())
        std::printf("       %s\n", qPrintable(cacheNote));
    std::printf("\n");
    // Flushing shows the setup lines before the long timed figures begin.
    std::fflush(stdout);

    std::vector<Row> rows;
    // Any message the window showed during a figure goes to stderr and is cleared. This does not
    // stop the run or change any figure.
    auto unexpectedMessages = [&](const char *where) {
        if (!messages.shown().empty()) {
            std::fprintf(stderr, "bench_shell: %s showed: %s\n", where,
                         qPrintable(messages.texts().join(QStringLiteral(" | "))));
            messages.clear();
        }
    };

    // 1. From the end of the splash to the open binder.
    if (wanted("startup")) {
        std::vector<double> core, shown, plain;
        double first = 0;
        // This loop makes runs + 1 passes. Pass 0 only records its core time as the first-run
        // note, and every later pass feeds the medians.
        for (int r = 0; r <= runs; ++r) { // run 0 warms up
            QElapsedTimer t;
            t.start();
            auto window = std::make_unique<MainWindow>(session);
            if (!window->openDatabases(&error))
                die(QStringLiteral("open databases: ") + error);
            window->openBinder();
            // c stops before show(), so it covers construction, opening the databases and opening
            // the binder. s also includes showing the window and running its posted events.
            const double c = nowSeconds(t);
            window->show();
            settle();
            const double s = nowSeconds(t);
            if (!window->isBinderOpen())
                die(QStringLiteral("the binder did not open"));
            if (r == 0) {
                first = c;
            } else {
                core.push_back(c);
                shown.push_back(s);
            }
            // The window is destroyed and its deferred events run, so each pass starts with no
            // window. The plain floor is measured only after that.
            window.reset();
            settle();
            if (r > 0)
                plain.push_back(floor.startup());
        }
        unexpectedMessages("start-up");
        // The core figure is judged against 150 ms, with the plain start-up floor alongside it.
        // The shown figure below is judged against one second and has no plain counterpart.
        rows.push_back({QStringLiteral("start-up to open binder"), median(core), 150e-3,
                        QStringLiteral("MainWindow + openDatabases() + openBinder() (first run %1); plain: open the "
                                       "files, each section's first row, one count")
                            .arg(formatTime(first)),
                        median(plain)});
        rows.push_back({QStringLiteral("  + show, first paint"), median(shown), 1.0,
                        QStringLiteral("the same, then show() and every posted event run")});
    }

    // One window is now opened for all the remaining figures, which share it and its session.
    auto window = std::make_unique<MainWindow>(session);
    if (!window->openDatabases(&error))
        die(QStringLiteral("open databases: ") + error);
    window->openBinder();
    window->show();
    settle();

    // Puts the section's entry set on the entry at `position` in its browse order.
    auto goToPosition = [&](Section section, int position) {
        EntryController &c = window->controller(section);
        const SectionInfo &info = sectionInfo(section);
        // Reads the reference of the row at OFFSET position in browse order straight from the
        // section's database. For example, position 0 is the first row sorted by the sort field,
        // then by rowid.
        const auto reference =
            c.database().scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid LIMIT 1 OFFSET %4")
                                    .arg(info.referenceField, info.entryTable, info.sortField)
                                    .arg(position));
        // A missing or invalid result means the section has fewer rows than position, and the run
        // stops.
        if (!reference || !reference->isValid())
            die(QStringLiteral("no %1 entry at position %2").arg(info.name).arg(position));
        // The entry set is then positioned by finding that reference. A failed find or a find with
        // no match stops the run. c.show() refreshes the panel for the entry found.
        if (!c.entries().findFirst(Criteria::equals(info.referenceField, *reference)) || c.entries().noMatch())
            die(QStringLiteral("cannot find the %1 entry %2").arg(info.name, reference->toString()));
        c.show();
    };

    // 2. Previous / next in the middle of a section, the panel refreshed each step.
    auto stepping = [&](Section section, const QString &label) {
        // There are 200 steps, alternating next then previous. Because the count is even and the
        // first step is next, each pass ends back on the middle entry, which is checked against
        // middle below.
        const int steps = 200;
        window->switchSection(section);
        EntryController &c = window->controller(section);
        goToPosition(section, c.entries().count() / 2);
        const int middle = c.entries().position();
        std::vector<double> calls, painted, saves, plain;
        for (int r = 0; r <= runs; ++r) {
            // Each run makes two passes. The first times the calls alone, and the second also runs
            // the posted events after every step, so the paint cost shows.
            for (const bool paint : {false, true}) {
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < steps; ++i) {
                    (i & 1) ? window->previousEntry() : window->nextEntry();
                    if (paint)
                        settle();
                }
                const double s = nowSeconds(t) / steps;
                if (c.entries().position() != middle)
                    die(QStringLiteral("%1 steps did not come back to the middle").arg(label));
                // Timings from run 0 are dropped as warm-up.
                if (r > 0)
                    (paint ? painted : calls).push_back(s);
            }
            // The save each step begins with, on its own.
            const int alone = steps / 4;
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < alone; ++i) {
                if (!c.save())
                    die(QStringLiteral("save: ") + messages.lastText());
            }
            if (r > 0) {
                saves.push_back(nowSeconds(t) / alone);
                // The plain floor reads the current entry's rows by its ID, for the same 200
                // steps.
                plain.push_back(floor.step(section, c.entries().value(QStringLiteral("ID")).toLongLong(), steps));
            }
        }
        // Stepping through entries without editing them must leave nameChanged unset. A set flag
        // would mean the next move re-sorts.
        if (session.nameChanged)
            die(QStringLiteral("stepping %1 set a name change").arg(label));
        unexpectedMessages("stepping");
        // Judged against 1 ms per step for the calls alone, and 5 ms with the repaint. The save
        // row is shown only to compare.
        rows.push_back({QStringLiteral("next/previous ") + label, median(calls), 1e-3,
                        QStringLiteral("mean of %1 alternating nextEntry()/previousEntry(); plain: the entry's "
                                       "rows by ID")
                            .arg(steps),
                        median(plain)});
        rows.push_back({QStringLiteral("  + repaint"), median(painted), 5e-3,
                        QStringLiteral("the same, each step followed by the posted events (paint)")});
        rows.push_back({QStringLiteral("  of which save()"), median(saves), 0,
                        QStringLiteral("controller save() alone, as each step does first")});
    };
    if (wanted("step")) {
        stepping(Section::Risk, QStringLiteral("Risk"));
        stepping(Section::Human, QStringLiteral("Human"));

        // What one commit costs on this file system, for reading the figures above.
        Database &db = window->controller(Section::Risk).database();
        // The current entry's key is used as the rowid of the Detail row that the timed UPDATE
        // changes.
        const qint64 key = window->controller(Section::Risk).entries().currentKey();
        const int commits = 20;
        std::vector<double> times;
        for (int r = 0; r <= runs; ++r) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < commits; ++i) {
                // A real change, so the engine writes; an even count ends on the stored text.
                const QString mark = (i & 1) ? ostrel::added : ostrel::added.toLower();
                if (!db.exec(QStringLiteral("UPDATE Detail SET Ostrel = ? WHERE rowid = ?"), {mark, key}))
                    die(QStringLiteral("plain commit: ") + db.lastError());
            }
            if (r > 0)
                times.push_back(nowSeconds(t) / commits);
        }
        rows.push_back({QStringLiteral("  (one plain commit)"), median(times), 0,
                        QStringLiteral("plain SQL: a one-row UPDATE committing on its own")});
    }

    // 3. The Human re-sort after a changed name.
    if (wanted("resort")) {
        window->switchSection(Section::Human);
        EntryController &human = window->controller(Section::Human);
        SectionPanel &panel = window->panel(Section::Human);
        std::vector<double> direct, viaNext, requeries, finds;
        for (int r = 0; r <= runs; ++r) {
            for (const bool next : {false, true}) {
                // The position moves 7 on each run, and 3 more for the nextEntry pass. For
                // example, with 100000 entries, run 2's passes start at 33347 and 33350, so each
                // change applies to a different entry.
                goToPosition(Section::Human, human.entries().count() / 3 + r * 7 + (next ? 3 : 0));
                // A real change of the surname moves the entry to another place.
                panel.binder().setText(QStringLiteral("LastName"), surname(r * 2 + next));
                // The flag is set as a name edit would set it. Both ways of re-sorting must clear
                // it again, which the check after the timing enforces.
                session.nameChanged = true;
                QElapsedTimer t;
                t.start();
                bool ok = true;
                // The nextEntry pass re-sorts, then steps and refreshes the panel. The direct pass
                // calls resort() alone.
                if (next)
                    window->nextEntry();
                else
                    ok = human.resort();
                const double s = nowSeconds(t);
                if (!ok || session.nameChanged)
                    die(QStringLiteral("the re-sort failed: ") + messages.lastText());
                if (r > 0)
                    (next ? viaNext : direct).push_back(s);
            }
            // Two parts of the re-sort on their own: the find of the marked entry (the
            // mark matches nothing now; two texts in turn so no cached result serves) ...
            QElapsedTimer t;
            t.start();
            // The mark alternates between ostrel::resorting and the same text with an "x"
            // appended, so consecutive finds never ask the same question.
            const QString mark = (r & 1) ? ostrel::resorting : ostrel::resorting + QLatin1Char('x');
            // Only a failed find stops the run. Finding no entry is the expected outcome here.
            if (!human.entries().findFirst(Criteria::equals(QStringLiteral("Ostrel"), mark)))
                die(QStringLiteral("find: ") + human.entries().lastError());
            if (r > 0)
                finds.push_back(nowSeconds(t));
            // ... and reading the keys again in name order.
            t.restart();
            if (!human.entries().requery())
                die(QStringLiteral("requery: ") + human.entries().lastError());
            if (r > 0)
                requeries.push_back(nowSeconds(t));
        }
        unexpectedMessages("re-sort");
        // Both ways of re-sorting are judged against 300 ms. The two parts measured on their own
        // are shown only to compare.
        rows.push_back({QStringLiteral("Human re-sort"), median(direct), 300e-3,
                        QStringLiteral("changed LastName, nameChanged, controller(Human).resort()")});
        rows.push_back({QStringLiteral("  via nextEntry()"), median(viaNext), 300e-3,
                        QStringLiteral("the same through nextEntry(): re-sort, step, panel")});
        rows.push_back({QStringLiteral("  of which find by mark"), median(finds), 0,
                        QStringLiteral("findFirst(Ostrel = \"cur\") alone, no cached hits")});
        rows.push_back({QStringLiteral("  of which requery()"), median(requeries), 0,
                        QStringLiteral("the entry set read again in name order")});
    }

    // Search: Find over the whole Risk section, and Search Forward to a match far on.
    if (wanted("search")) {
        window->switchSection(Section::Risk);
        EntryController &risk = window->controller(Section::Risk);
        const int near = 5;
        // The far position is capped at the last entry. For example, with 30000 entries far is
        // 29999 rather than 50005.
        const int far = std::min(risk.entries().count() - 1, near + 50000);
        // Two entries carry a text found nowhere else: Find lands on the first, and
        // Search Forward goes 50,000 entries on to the second.
        for (const int position : {near, far}) {
            goToPosition(Section::Risk, position);
            window->panel(Section::Risk).binder().setText(QStringLiteral("Task_Equipment"), QStringLiteral("qzmark"));
            risk.save();
        }
        std::vector<double> finds, forwards, forwardsFresh;
        for (int r = 0; r <= runs; ++r) {
            // Find with a text that matches nothing scans every entry; two texts in turn.
            window->searchView().setText((r & 1) ? QStringLiteral("zzqx") : QStringLiteral("qxzz"));
            QElapsedTimer t;
            t.start();
            window->find();
            if (r > 0)
                finds.push_back(nowSeconds(t));
            // Clears whatever the unmatched Find left in the messenger, so it is not reported as
            // unexpected.
            messages.clear();
            // Each run makes two passes. Both re-run the successful Find, which must land on near.
            // The changed pass also writes an unchanged value to Detail row 1 before Search
            // Forward.
            for (const bool changed : {false, true}) {
                window->searchView().setText(QStringLiteral("qzmark"));
                window->find();
                if (risk.entries().position() != near)
                    die(QStringLiteral("Find stopped at %1, not %2").arg(risk.entries().position()).arg(near));
                // Another user's write makes the matches be read again.
                if (changed)
                    risk.database().exec(QStringLiteral("UPDATE Detail SET Ostrel = Ostrel WHERE rowid = 1"));
                t.restart();
                window->searchForward();
                if (r > 0)
                    (changed ? forwardsFresh : forwards).push_back(nowSeconds(t));
                // Search Forward must arrive at far in both passes, otherwise the run stops.
                if (risk.entries().position() != far)
                    die(QStringLiteral("Search Forward stopped at %1, not %2")
                            .arg(risk.entries().position())
                            .arg(far));
            }
        }
        // Find is judged against 200 ms, and both Search Forward figures against 100 ms.
        rows.push_back({QStringLiteral("Find, whole Risk section"), median(finds), 200e-3,
                        QStringLiteral("search view Find with a text that matches nothing")});
        rows.push_back({QStringLiteral("Search Forward 50,000 on"), median(forwards), 100e-3,
                        QStringLiteral("after a successful Find, to a match 50,000 entries on")});
        rows.push_back({QStringLiteral("  file changed meanwhile"), median(forwardsFresh), 100e-3,
                        QStringLiteral("the same when another user's write makes the matches be read again")});
    }

    // 4. Adding an entry.
    auto adding = [&](Section section, const QString &label) {
        // Each run adds 20 entries through the window, 20 through the entry set and 20 more
        // through the plain floor. That is 60 new entries per run in the section.
        const int adds = 20;
        window->switchSection(section);
        EntryController &c = window->controller(section);
        goToPosition(section, c.entries().count() / 2);
        std::vector<double> times, layer, gauge, plain;
        for (int r = 0; r <= runs; ++r) {
            // The count before the adds lets the check below confirm that every window add
            // produced exactly one new entry.
            const int before = c.entries().count();
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < adds; ++i)
                window->addEntry();
            const double s = nowSeconds(t) / adds;
            if (c.entries().count() != before + adds)
                die(QStringLiteral("%1 adds left %2 entries, expected %3: %4")
                        .arg(label).arg(c.entries().count()).arg(before + adds).arg(messages.lastText()));
            if (r > 0)
                times.push_back(s);

            // Two parts of the add on their own: the entry set's add (one commit) ...
            t.restart();
            for (int i = 0; i < adds; ++i) {
                QString why;
                // A negative id means the add failed, and why carries the reason.
                if (addEntry(c.entries(), section, &why).id < 0)
                    die(QStringLiteral("addEntry: ") + why);
            }
            if (r > 0)
                layer.push_back(nowSeconds(t) / adds);
            c.show(); // the panel must show the current entry before the next save
            // ... and the gauge as an add drives it, painted at once each time.
            t.restart();
            // Each round drives the gauge through the same four steps and finish that an add uses,
            // painted each time. This gives the gauge's share of an add.
            for (int i = 0; i < adds; ++i) {
                window->gauge().step(QStringLiteral("Adding"), 15);
                window->gauge().step(QStringLiteral("Adding"), 40);
                window->gauge().step(QStringLiteral("Adding"), 70);
                window->gauge().step(QStringLiteral("Loading"), 100);
                window->gauge().finish();
            }
            if (r > 0) {
                gauge.push_back(nowSeconds(t) / adds);
                plain.push_back(floor.add(section, adds));
            }
        }
        // Adding a Human entry marks a name change; the next move would re-sort.
        session.nameChanged = false;
        unexpectedMessages("adding");
        // Judged against 20 ms per add, with the plain BEGIN-to-COMMIT floor alongside it. The two
        // parts measured on their own are shown only to compare.
        rows.push_back({QStringLiteral("add ") + label, median(times), 20e-3,
                        QStringLiteral("mean of %1 addEntry() in a row; plain: BEGIN, the rows, the reference, "
                                       "COMMIT")
                            .arg(adds),
                        median(plain)});
        rows.push_back({QStringLiteral("  of which addEntry()"), median(layer), 0,
                        QStringLiteral("the datastore's addEntry() alone, its own commit")});
        rows.push_back({QStringLiteral("  of which the gauge"), median(gauge), 0,
                        QStringLiteral("four gauge steps and finish, each step painted at once")});
    };
    if (wanted("add")) {
        adding(Section::Risk, QStringLiteral("Risk"));
        adding(Section::Human, QStringLiteral("Human"));
    }

    // The window is destroyed before the table is printed, after all figures are taken.
    window.reset();

    // The fifth column, left without a heading, holds the verdict.
    std::printf("%-26s %12s %12s %10s %5s   what\n", "operation", "time", "plain SQL", "target", "");
    for (const Row &r : rows) {
        // A verdict is given only for rows with a target. PASS needs a time strictly below the
        // target, so 0.9 ms against 1 ms passes and 1 ms exactly misses.
        const bool judged = r.target > 0;
        std::printf("%-26s %12s %12s %10s %5s   %s\n", qPrintable(r.operation), qPrintable(formatTime(r.time)),
                    r.plain > 0 ? qPrintable(formatTime(r.plain)) : "-",
                    judged ? qPrintable(QStringLiteral("< ") + formatTime(r.target)) : "-",
                    judged ? (r.time < r.target ? "PASS" : "MISS") : "-", qPrintable(r.how));
    }
    // The footer states how many timed runs each median covers. The warm-up run is not counted.
    std::printf("\nEach figure is the median of %d runs after one warm-up run. The data set lies on the file\n"
                "system of the temporary directory; each save commits to it.\n",
                runs);
    return 0;
}
