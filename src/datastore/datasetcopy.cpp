#include "datasetcopy.h"

#include "database.h"
#include "datadirectory.h"
#include "history.h"
#include "schema.h"
#include "sqldialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <vector>

namespace aldmere {

namespace {

QString number(qint64 n) { return QLocale(QLocale::English).toString(n); }

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

// The files of a data directory that are not databases: the report layouts
// and the help file.
QStringList companionFiles(const QString &directory)
{
    const QStringList all = QDir(directory).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList wanted;
    for (const QString &name : all) {
        if (name.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive)
            || name.compare(QLatin1String("aldmere32.hlp"), Qt::CaseInsensitive) == 0)
            wanted << name;
    }
    return wanted;
}

// The first name of `names` the directory already holds in any letter case.
QString firstPresent(const QString &directory, const QStringList &names)
{
    const QStringList present = QDir(directory).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        for (const QString &p : present) {
            if (p.compare(name, Qt::CaseInsensitive) == 0)
                return p;
        }
    }
    return {};
}

// Every table of one file's definition, and the history where the source has it.
QList<TableDef> tablesToCopy(Database &source)
{
    QList<TableDef> tables = source.definition().tables;
    if (history::hasTable(source))
        tables << history::table();
    return tables;
}

// Copies one table row for row, keys included, so that detail rows still
// find their entry and the history still names the rows it describes. The
// counter then goes on from where the source's had got to, numbers of
// deleted rows included, so that none is handed out twice.
bool copyTable(Database &source, Database &target, const TableDef &table, qint64 *copied, QString *error)
{
    const SqlDialect &from = source.dialect();
    const SqlDialect &to = target.dialect();
    const FieldDef *counter = table.counter();
    QStringList read, written, marks;
    if (!counter) {
        read << from.rowKey();
        written << to.rowKey();
        marks << QStringLiteral("?");
    }
    for (const FieldDef &f : table.fields) {
        read << from.quoteIdentifier(f.name);
        written << to.quoteIdentifier(f.name);
        marks << QStringLiteral("?");
    }
    const QString fileName = source.definition().fileName;
    QSqlQuery rows(source.connection());
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                       .arg(read.join(QStringLiteral(", ")), from.quoteIdentifier(table.name), from.rowKey()))) {
        *error = QStringLiteral("Cannot read the table %1 of %2: %3")
                     .arg(table.name, fileName, source.describe(rows.lastError()));
        return false;
    }
    QSqlQuery insert(target.connection());
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(to.quoteIdentifier(table.name), written.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", "))))) {
        *error = QStringLiteral("Cannot write the table %1 of %2: %3")
                     .arg(table.name, fileName, target.describe(insert.lastError()));
        return false;
    }
    const int offset = counter ? 0 : 1;
    qint64 n = 0;
    while (rows.next()) {
        for (int i = 0; i < read.size(); ++i) {
            QVariant value = rows.value(i);
            // An object is bytes on every engine, also where a file holds it as text.
            if (i >= offset && table.fields.at(i - offset).type == FieldType::Object && !value.isNull())
                value = value.toByteArray();
            insert.bindValue(i, value);
        }
        if (!insert.exec()) {
            *error = QStringLiteral("Cannot write row %1 of the table %2 of %3: %4")
                         .arg(number(n + 1), table.name, fileName, target.describe(insert.lastError()));
            return false;
        }
        ++n;
    }
    if (rows.lastError().isValid()) {
        *error = QStringLiteral("Cannot read the table %1 of %2: %3")
                     .arg(table.name, fileName, source.describe(rows.lastError()));
        return false;
    }
    rows.finish();

    const qint64 lastIssued = counter ? from.lastCounterIssued(source.connection(), table.name).value_or(0) : 0;
    for (const SqlFragment &step : to.keysContinueAfter(table, lastIssued)) {
        if (!target.exec(step.sql, step.params)) {
            *error = QStringLiteral("Cannot set the counter of the table %1 of %2: %3")
                         .arg(table.name, fileName, target.lastError());
            return false;
        }
    }

    // Else the first statements on a server, until its upkeep comes by, are
    // planned for an empty table (a count of the rows before one: 90 ms
    // instead of 15 at 20,000 entries).
    const QString learn = to.learnRows(to.quoteIdentifier(table.name));
    if (!learn.isEmpty() && !target.exec(learn)) {
        *error = QStringLiteral("Cannot write the table %1 of %2: %3").arg(table.name, fileName, target.lastError());
        return false;
    }

    const auto before = source.count(table.name);
    const auto after = target.count(table.name);
    if (!before || !after) {
        *error = QStringLiteral("Cannot count the rows of the table %1 of %2: %3")
                     .arg(table.name, fileName, !before ? source.lastError() : target.lastError());
        return false;
    }
    if (*before != n || *after != n) {
        *error = QStringLiteral("The table %1 of %2 holds %3 rows, but %4 were read and %5 arrived")
                     .arg(table.name, fileName, number(*before), number(n), number(*after));
        return false;
    }
    *copied = n;
    return true;
}

// One file, in one transaction on each side: the source is read as it stood
// when the copy of the file began, and the target gets all of it or nothing.
bool copyFile(Database &source, Database &target, DataSetCopy::Summary *summary, QString *error)
{
    TransactionGuard reading(source);
    TransactionGuard writing(target);
    if (!reading.isActive() || !writing.isActive()) {
        *error = !reading.isActive() ? source.lastError() : target.lastError();
        return false;
    }
    const QList<TableDef> tables = tablesToCopy(source);
    for (const TableDef &table : tables) {
        qint64 rows = 0;
        if (!copyTable(source, target, table, &rows, error))
            return false;
        summary->tables << DataSetCopy::TableCopied{source.definition().fileName, table.name, rows};
    }
    if (!writing.commit()) {
        *error = target.lastError();
        return false;
    }
    return true;
}

// What a copy into a folder made, removed again unless it is kept.
class MadeInFolder
{
public:
    explicit MadeInFolder(const QString &directory) : m_directory(directory) {}
    ~MadeInFolder()
    {
        if (m_keep)
            return;
        for (const QString &path : std::as_const(m_files))
            QFile::remove(path);
        if (m_madeDirectory)
            QDir().rmdir(m_directory);
    }
    MadeInFolder(const MadeInFolder &) = delete;
    MadeInFolder &operator=(const MadeInFolder &) = delete;

    void directoryMade() { m_madeDirectory = true; }
    void add(const QString &path) { m_files << path; }
    void rename(const QString &from, const QString &to) { m_files.replace(m_files.indexOf(from), to); }
    void keep() { m_keep = true; }

private:
    QString m_directory;
    QStringList m_files;
    bool m_madeDirectory = false;
    bool m_keep = false;
};

bool copyBytes(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1").arg(shown(from));
        return false;
    }
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write %1").arg(shown(to));
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            *error = QStringLiteral("Cannot read %1").arg(shown(from));
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            *error = QStringLiteral("Cannot write %1").arg(shown(to));
            return false;
        }
    }
    if (!out.commit()) {
        *error = QStringLiteral("Cannot write %1").arg(shown(to));
        return false;
    }
    return true;
}

// Into a server: each file becomes its schema, made and filled in turn; on any
// failure the schemas this copy made are dropped again.
bool copyToServer(const DataDirectory &source, const DataDirectory &target, const QStringList &companions,
                  DataSetCopy::Summary *summary, QString *error)
{
    const QList<DbFile> present = target.presentFiles();
    if (!present.isEmpty()) {
        *error = QStringLiteral("The data set %1 already holds %2; nothing was copied")
                     .arg(target.displayName(), DataDirectory::fileName(present.first()));
        return false;
    }
    std::vector<std::unique_ptr<Database>> made;
    bool ok = true;
    for (DbFile f : DataDirectory::allFiles()) {
        std::unique_ptr<Database> in = source.open(f, Database::Mode::ReadOnly, error);
        if (!in) {
            ok = false;
            break;
        }
        auto out = std::make_unique<Database>(schema::database(f));
        if (!out->create(target.newFilePath(f))) {
            *error = out->lastError();
            ok = false;
            break;
        }
        made.push_back(std::move(out));
        if (!copyFile(*in, *made.back(), summary, error)) {
            ok = false;
            break;
        }
    }
    // The layouts and help go to the folder the target's text names.
    const QString folder = target.filesFolder();
    if (ok && !companions.isEmpty() && folder.isEmpty())
        summary->filesLeft = target.noFilesFolder() + QStringLiteral(": they were not copied");
    if (ok && !companions.isEmpty() && !folder.isEmpty()) {
        MadeInFolder files(folder);
        if (!QFileInfo::exists(folder)) {
            ok = QDir().mkpath(folder);
            if (ok)
                files.directoryMade();
            else
                *error = QStringLiteral("Cannot create the folder %1").arg(shown(folder));
        }
        for (const QString &name : companions) {
            if (!ok)
                break;
            const QString path = QDir(folder).filePath(name);
            files.add(path);
            ok = copyBytes(QDir(source.filesFolder()).filePath(name), path, error);
            if (ok)
                summary->files << name;
        }
        if (ok)
            files.keep();
    }
    if (!ok) {
        for (const auto &db : made) {
            const QString drop = db->dialect().dropStatement(db->path());
            if (!drop.isEmpty())
                db->exec(drop);
        }
    }
    return ok;
}

} // namespace

bool DataSetCopy::run(const QString &from, const QString &to, Summary *summary, QString *error)
{
    *summary = {};
    const DataDirectory source(from);
    if (!source.check(error))
        return false;

    const DataDirectory target(to);
    // A server data set keeps its layouts and help in the folder its text
    // names, if any.
    const QString sourceFiles = source.filesFolder();
    const QStringList companions = sourceFiles.isEmpty() ? QStringList() : companionFiles(sourceFiles);
    if (target.isServer()) {
        const QString folder = target.filesFolder();
        if (const QString present = folder.isEmpty() ? QString() : firstPresent(folder, companions);
            !present.isEmpty()) {
            *error = QStringLiteral("The folder %1 already holds %2; nothing was copied").arg(shown(folder), present);
            return false;
        }
        return copyToServer(source, target, companions, summary, error);
    }
    if (QFileInfo::exists(to) && !QFileInfo(to).isDir()) {
        *error = QStringLiteral("%1 is not a directory").arg(shown(to));
        return false;
    }
    QStringList ours;
    for (DbFile f : DataDirectory::allFiles())
        ours << DataDirectory::fileName(f);
    const QString present = firstPresent(to, ours + companions);
    if (!present.isEmpty()) {
        *error = QStringLiteral("The data directory %1 already holds %2; nothing was copied").arg(shown(to), present);
        return false;
    }

    MadeInFolder made(to);
    if (!QFileInfo::exists(to)) {
        if (!QDir().mkpath(to)) {
            *error = QStringLiteral("Cannot create the data directory %1").arg(shown(to));
            return false;
        }
        made.directoryMade();
    }

    // Each file is filled under a name no user opens and takes its own name
    // only once every file is whole, so that a copy cut short never passes
    // for a data set.
    const QString partial = QStringLiteral(".copying-%1-").arg(QCoreApplication::applicationPid());
    QList<QPair<QString, QString>> renames;
    for (DbFile f : DataDirectory::allFiles()) {
        std::unique_ptr<Database> in = source.open(f, Database::Mode::ReadOnly, error);
        if (!in)
            return false;
        const QString name = DataDirectory::fileName(f);
        const QString path = QDir(to).filePath(partial + name);
        Database out(schema::database(f));
        if (!out.create(path)) {
            *error = out.lastError();
            return false;
        }
        made.add(path);
        if (!copyFile(*in, out, summary, error))
            return false;
        out.close();
        renames << QPair<QString, QString>{path, target.newFilePath(f)};
    }
    for (const QString &name : companions) {
        const QString path = QDir(to).filePath(name);
        made.add(path);
        if (!copyBytes(QDir(sourceFiles).filePath(name), path, error))
            return false;
        summary->files << name;
    }
    for (const auto &[temporary, final] : std::as_const(renames)) {
        if (!QFile::rename(temporary, final)) {
            *error = QStringLiteral("Cannot name the copied file %1").arg(shown(final));
            return false;
        }
        made.rename(temporary, final);
    }
    made.keep();
    return true;
}

QString DataSetCopy::describe(const Summary &summary)
{
    QString out;
    for (const TableCopied &t : summary.tables) {
        out += QStringLiteral("%1 %2: %3 %4\n")
                   .arg(t.file, t.table, number(t.rows), t.rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
    }
    for (const QString &file : summary.files)
        out += file + QLatin1Char('\n');
    if (!summary.filesLeft.isEmpty())
        out += summary.filesLeft + QLatin1Char('\n');
    return out;
}

} // namespace aldmere
