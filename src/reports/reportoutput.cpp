/*
 * Guards report output and names report files. checkReportOutput() resolves the chosen path,
 * follows a link to the file it points to, and refuses a folder, a missing folder, a file the
 * program reads from the data directory, a program configuration file, or anything it cannot
 * write; the error names the path in native separators. suggestedReportFileName() turns a title
 * and a date into a file name without characters that file names cannot hold.
 */
#include "reportoutput.h"

#include "configfiles.h"
#include "datadirectory.h"

#include <QDir>
#include <QFileInfo>

namespace aldmere {

namespace {

// Compares canonical paths, so a path that does not exist, whose canonical path is empty, never
// matches, and an empty b never matches either.
bool sameFolder(const QString &a, const QString &b)
{
    if (b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

bool oneOf(const QString &name, const QStringList &names)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// Whether a file of that name in the data directory is one the program reads:
// a file of the data set or its journal ("Risk.MDB-journal"), or a layout.
bool dataDirectoryFile(const QString &name)
{
    // A prefix match, so any name starting with a data file's name counts, including
    // "Risk.MDB.pdf" as well as the journal.
    for (DbFile file : DataDirectory::allFiles()) {
        if (name.startsWith(DataDirectory::fileName(file), Qt::CaseInsensitive))
            return true;
    }
    return QFileInfo(name).suffix().compare(QLatin1String("rpt"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Checks run in order, and the first refusal is the error: folder target, missing folder,
// data-directory file, configuration file, read-only folder, read-only file.
bool checkReportOutput(const QString &path, const QString &dataDirectory, const QString &configDirectory,
                       QString *error)
{
    const QFileInfo target(QDir().absoluteFilePath(path));
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    auto refuse = [&](const QString &why) {
        *error = QStringLiteral("The report cannot be written to %1: %2").arg(shown, why);
        return false;
    };
    const QString folder = target.absolutePath();
    if (target.fileName().isEmpty() || target.isDir())
        return refuse(QStringLiteral("that is a folder, not a file"));
    if (!QFileInfo(folder).isDir())
        return refuse(QStringLiteral("the folder %1 does not exist").arg(QDir::toNativeSeparators(folder)));
    // A link is judged by the file it points to.
    const QFileInfo real = target.exists() ? QFileInfo(target.canonicalFilePath()) : target;
    const QString realFolder = real.absolutePath();
    // Phrases the refusal to say whether the target is the protected file or links to it.
    const QString linked = real.absoluteFilePath() == target.absoluteFilePath()
                               ? QStringLiteral("it is")
                               : QStringLiteral("it links to %1,").arg(QDir::toNativeSeparators(real.absoluteFilePath()));
    const QString dataFiles = DataDirectory(dataDirectory).filesFolder();
    if (sameFolder(realFolder, dataFiles) && dataDirectoryFile(real.fileName()))
        return refuse(QStringLiteral("%1 a file of the data directory %2")
                          .arg(linked, QDir::toNativeSeparators(QDir(dataFiles).absolutePath())));
    const QStringList configuration{ConfigFiles::initFileName(), ConfigFiles::passwordFlagFileName(),
                                    ConfigFiles::titlesFileName(), ConfigFiles::autoSelectFileName()};
    if (sameFolder(realFolder, configDirectory) && oneOf(real.fileName(), configuration))
        return refuse(QStringLiteral("%1 a configuration file of the program").arg(linked));
    // Writability is checked on the folder of the path as typed, not on the folder a link points
    // into.
    if (!QFileInfo(folder).isWritable())
        return refuse(QStringLiteral("the folder %1 is read only").arg(QDir::toNativeSeparators(folder)));
    if (target.exists() && !target.isWritable())
        return refuse(QStringLiteral("the file is read only"));
    return true;
}

// Whitespace is collapsed, each forbidden or control character becomes '-', an empty result
// becomes "Report", and a space, the ISO date (YYYY-MM-DD) and suffix follow. Example: "Actions:
// open / late" with ".pdf" gives "Actions- open - late", a space, the date and ".pdf".
QString suggestedReportFileName(const QString &title, const QDate &date, const QString &suffix)
{
    QString name = title.simplified();
    static const QString notInNames = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name) {
        if (notInNames.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    if (name.isEmpty())
        name = QStringLiteral("Report");
    return name + QLatin1Char(' ') + date.toString(Qt::ISODate) + suffix;
}

} // namespace aldmere
