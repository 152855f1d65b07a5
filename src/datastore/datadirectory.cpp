/*
 * Finds the seven database files of a data set and opens them: in a folder a file matches its name
 * in any letter case, and on a server each file is the schema named after it, listed in a single
 * query through PostgresDialect. state(), check(), missingFiles() and isWritable() all build on
 * presentFiles(), which rests on find() for a folder and on serverFiles() for a server. open()
 * resolves one file with find() and opens it with that file's definition, passing back the
 * database's lastError() when it fails.
 */
#include "datadirectory.h"

#include "postgresdialect.h"
#include "schema.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace aldmere {

DataDirectory::DataDirectory(const QString &path) : m_path(path) {}

bool DataDirectory::isServer() const { return ServerAddress::isServerText(m_path); }

QString DataDirectory::displayName() const
{
    // A server text is shown without its schema part, a folder with the platform's separators.
    return isServer() ? PostgresDialect::instance().displayName(ServerAddress::withoutSchema(m_path))
                      : QDir::toNativeSeparators(m_path);
}

QString DataDirectory::absolute(const QString &given)
{
    // A server text is only trimmed, never resolved against the current directory.
    return ServerAddress::isServerText(given) ? given.trimmed() : QDir(given).absolutePath();
}

QString DataDirectory::filesFolder() const
{
    if (!isServer())
        return m_path;
    // The parse error is dropped: an unparsable text and one naming no files= both give an empty
    // folder.
    QString ignored;
    const auto address = ServerAddress::parse(m_path, &ignored);
    return address ? address->files : QString();
}

QString DataDirectory::holdsNoDataSet() const
{
    return isServer() ? QStringLiteral("The database %1 holds no data set").arg(displayName())
                      : QStringLiteral("The folder %1 holds no database files").arg(displayName());
}

QString DataDirectory::noFilesFolder() const
{
    return QStringLiteral("The data set %1 names no folder for its report layouts and help; add files=FOLDER to its "
                          "connection text")
        .arg(displayName());
}

// "Human.MDB" is the schema human, "Prt_Head.mdb" prt_head.
QString DataDirectory::serverPath(DbFile file) const
{
    // The schema follows the '#', so serverFiles() and isWritable() can read it back from this
    // path.
    return ServerAddress::withoutSchema(m_path) + QLatin1Char('#') + QFileInfo(fileName(file)).completeBaseName().toLower();
}

std::optional<QList<DbFile>> DataDirectory::serverFiles(QString *error) const
{
    // Nothing comes back, with *error set, when the server cannot be asked; present parts are then
    // unknown, not none.
    const auto schemas = PostgresDialect::schemas(m_path, error);
    if (!schemas)
        return std::nullopt;
    QList<DbFile> present;
    for (DbFile f : allFiles()) {
        QString ignored;
        // A part whose path does not parse counts as absent.
        const auto address = ServerAddress::parse(serverPath(f), &ignored);
        if (address && schemas->contains(address->schema))
            present << f;
    }
    return present;
}

QList<DbFile> DataDirectory::allFiles()
{
    return {DbFile::Human, DbFile::Risk, DbFile::COSHH, DbFile::Event, DbFile::Data, DbFile::User, DbFile::PrtHead};
}

QString DataDirectory::fileName(DbFile file) { return schema::database(file).fileName; }

QString DataDirectory::find(DbFile file) const
{
    // Whether a schema is there, opening it tells: asking costs a connection.
    if (isServer())
        return serverPath(file);
    // The exact spelling is tried first, saving a listing of the folder.
    const QString wanted = fileName(file);
    const QDir dir(m_path);
    // A missing folder finds nothing, so every file reads as absent.
    if (!dir.exists())
        return {};
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Among several spellings differing only in case, the first in the listing's name order wins.
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QString DataDirectory::newFilePath(DbFile file) const
{
    return isServer() ? serverPath(file) : QDir(m_path).filePath(fileName(file));
}

QList<DbFile> DataDirectory::presentFiles() const
{
    if (isServer()) {
        QString ignored;
        // The error is dropped: a server that cannot be asked reads as holding no files.
        return serverFiles(&ignored).value_or(QList<DbFile>());
    }
    QList<DbFile> present;
    for (DbFile f : allFiles()) {
        if (!find(f).isEmpty())
            present << f;
    }
    return present;
}

QList<DbFile> DataDirectory::missingFiles() const
{
    if (isServer()) {
        // One schema listing serves all seven parts instead of a query per file.
        const QList<DbFile> present = presentFiles();
        QList<DbFile> missing;
        for (DbFile f : allFiles()) {
            if (!present.contains(f))
                missing << f;
        }
        return missing;
    }
    QList<DbFile> missing;
    for (DbFile f : allFiles()) {
        if (find(f).isEmpty())
            missing << f;
    }
    return missing;
}

bool DataDirectory::isWritable(QString *why) const
{
    if (isServer()) {
        QStringList schemas;
        // The text after '#' is the schema name.
        for (DbFile f : allFiles())
            schemas << serverPath(f).section(QLatin1Char('#'), 1);
        const auto may = PostgresDialect::mayWrite(m_path, schemas, why);
        // A definite no replaces *why with a plain message; no answer at all also returns false.
        if (may && !*may)
            *why = QStringLiteral("The data set %1 cannot be written by you").arg(displayName());
        return may.value_or(false);
    }
    // The folder itself is checked before any file, since the engine writes its journal there.
    const QFileInfo dir(m_path);
    if (!dir.isWritable()) {
        *why = QStringLiteral("The data directory %1 cannot be written by you").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    for (DbFile file : presentFiles()) {
        const QFileInfo info(find(file));
        if (!info.isWritable()) {
            *why = QStringLiteral("The database file %1 cannot be written by you")
                       .arg(QDir::toNativeSeparators(info.filePath()));
            return false;
        }
    }
    return true;
}

DataDirectory::State DataDirectory::state() const
{
    if (isServer()) {
        QString ignored;
        const auto present = serverFiles(&ignored);
        // A server that cannot be asked is treated like a folder that does not exist.
        if (!present)
            return State::NoDirectory;
        if (present->isEmpty())
            return State::NoFiles;
        return present->size() == allFiles().size() ? State::AllFiles : State::SomeFiles;
    }
    if (!QFileInfo(m_path).isDir())
        return State::NoDirectory;
    const qsizetype present = presentFiles().size();
    if (present == 0)
        return State::NoFiles;
    return present == allFiles().size() ? State::AllFiles : State::SomeFiles;
}

bool DataDirectory::check(QString *error) const
{
    if (isServer()) {
        // Unlike state(), this passes the server's own error through.
        const auto present = serverFiles(error);
        if (!present)
            return false;
        if (present->size() == allFiles().size())
            return true;
        QStringList names;
        for (DbFile f : allFiles()) {
            if (!present->contains(f))
                names << serverPath(f).section(QLatin1Char('#'), 1);
        }
        *error = present->isEmpty() ? QStringLiteral("The database %1 holds no data set").arg(displayName())
                                    : QStringLiteral("The data set %1 lacks %2").arg(displayName(), names.join(QStringLiteral(", ")));
        return false;
    }
    const QString shown = QDir::toNativeSeparators(m_path);
    // A folder's answer comes from state(); for SomeFiles the missing ones are named by file name,
    // e.g. "lacks Risk.MDB, User.MDB".
    switch (state()) {
    case State::AllFiles: return true;
    case State::NoDirectory: *error = QStringLiteral("Data directory %1 does not exist").arg(shown); return false;
    case State::NoFiles: *error = QStringLiteral("Data directory %1 holds no database files").arg(shown); return false;
    case State::SomeFiles: {
        QStringList names;
        for (DbFile f : missingFiles())
            names << fileName(f);
        *error = QStringLiteral("Data directory %1 lacks %2").arg(shown, names.join(QStringLiteral(", ")));
        return false;
    }
    }
    // Not reached for any listed State.
    return false;
}

std::unique_ptr<Database> DataDirectory::open(DbFile file, Database::Mode mode, QString *error) const
{
    // A server path is never empty here, so on a server a failure shows up only in db->open().
    const QString path = find(file);
    if (path.isEmpty()) {
        *error = QStringLiteral("Database file %1 not found in %2").arg(fileName(file), displayName());
        return nullptr;
    }
    // open() then checks that the file holds every table of this definition.
    auto db = std::make_unique<Database>(schema::database(file));
    if (!db->open(path, mode)) {
        *error = db->lastError();
        return nullptr;
    }
    return db;
}

} // namespace aldmere
