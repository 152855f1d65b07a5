#pragma once

#include "database.h"
#include "fielddef.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace aldmere {

// The data directory and its seven database files. The program spells the
// file names in several letter cases, so they are found without regard to case.
// A connection text instead of a folder names a data set on a server, whose
// seven parts are schemas of one database.
class DataDirectory
{
public:
    explicit DataDirectory(const QString &path);

    QString path() const { return m_path; }
    bool isServer() const;
    // The folder, or the database and server, as a user reads it.
    QString displayName() const;
    static QString displayName(const QString &path) { return DataDirectory(path).displayName(); }
    // A folder made absolute against the current directory; a connection text as written.
    static QString absolute(const QString &given);
    // Where the report layouts, the help file and Due.dat lie: the folder
    // itself, or the folder a connection text names with files=; empty when
    // a server's text names none (the set then has no layouts or help).
    QString filesFolder() const;
    // "The folder ... holds no database files", "The database ... holds no data set".
    QString holdsNoDataSet() const;
    // Says, in plain words, that filesFolder() is empty and how to name one.
    QString noFilesFolder() const;
    static QList<DbFile> allFiles();
    static QString fileName(DbFile file); // as the program spells it, e.g. "Human.MDB"

    // The path of the file as it lies in the directory, or empty when absent.
    QString find(DbFile file) const;
    // Where a new file of the set is made.
    QString newFilePath(DbFile file) const;

    enum class State { NoDirectory, NoFiles, SomeFiles, AllFiles };
    State state() const;
    QList<DbFile> presentFiles() const;
    QList<DbFile> missingFiles() const;

    // True when every file is there; otherwise *error names the directory or the missing files.
    bool check(QString *error) const;

    // True when this user may write the directory (the engine makes its
    // journal there) and every file of the set in it; otherwise *why names
    // the first that cannot be written.
    bool isWritable(QString *why) const;

    // Opens one file of the set on a handle of its own.
    std::unique_ptr<Database> open(DbFile file, Database::Mode mode, QString *error) const;

private:
    // The parts present on the server, or nothing when it cannot be asked.
    std::optional<QList<DbFile>> serverFiles(QString *error) const;
    QString serverPath(DbFile file) const;

    QString m_path;
};

} // namespace aldmere
