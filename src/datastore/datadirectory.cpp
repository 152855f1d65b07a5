#include "datadirectory.h"

#include "schema.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace aldmere {

DataDirectory::DataDirectory(const QString &path) : m_path(path) {}

QList<DbFile> DataDirectory::allFiles()
{
    return {DbFile::Human, DbFile::Risk, DbFile::COSHH, DbFile::Event, DbFile::Data, DbFile::User, DbFile::PrtHead};
}

QString DataDirectory::fileName(DbFile file) { return schema::database(file).fileName; }

QString DataDirectory::find(DbFile file) const
{
    const QString wanted = fileName(file);
    const QDir dir(m_path);
    if (!dir.exists())
        return {};
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

QString DataDirectory::newFilePath(DbFile file) const { return QDir(m_path).filePath(fileName(file)); }

QList<DbFile> DataDirectory::presentFiles() const
{
    QList<DbFile> present;
    for (DbFile f : allFiles()) {
        if (!find(f).isEmpty())
            present << f;
    }
    return present;
}

QList<DbFile> DataDirectory::missingFiles() const
{
    QList<DbFile> missing;
    for (DbFile f : allFiles()) {
        if (find(f).isEmpty())
            missing << f;
    }
    return missing;
}

bool DataDirectory::isWritable(QString *why) const
{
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
    if (!QFileInfo(m_path).isDir())
        return State::NoDirectory;
    const qsizetype present = presentFiles().size();
    if (present == 0)
        return State::NoFiles;
    return present == allFiles().size() ? State::AllFiles : State::SomeFiles;
}

bool DataDirectory::check(QString *error) const
{
    const QString shown = QDir::toNativeSeparators(m_path);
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
    return false;
}

std::unique_ptr<Database> DataDirectory::open(DbFile file, Database::Mode mode, QString *error) const
{
    const QString path = find(file);
    if (path.isEmpty()) {
        *error = QStringLiteral("Database file %1 not found in %2").arg(fileName(file), QDir::toNativeSeparators(m_path));
        return nullptr;
    }
    auto db = std::make_unique<Database>(schema::database(file));
    if (!db->open(path, mode)) {
        *error = db->lastError();
        return nullptr;
    }
    return db;
}

} // namespace aldmere
