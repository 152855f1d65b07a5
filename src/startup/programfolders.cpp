/*
 * Works out where the shipped files and the settings files live, starting from a Place that
 * describes the program's surroundings. For an installed program it then makes the user's settings
 * folder and fills it from the shipped defaults. choose depends only on its Place, which
 * forThisProgram fills from the running process, $HOME and the XDG variables. prepare and applyTo
 * then read the fields that choose set: prepare copies files, and applyTo hands the folders to the
 * Session.
 */
#include "programfolders.h"

#include "configfiles.h"
#include "session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace aldmere {

namespace {

bool holdsInitFile(const QString &directory)
{
    // Only a regular file counts; a folder that happens to carry the init file's name does not.
    return QFileInfo(ConfigFiles(directory).filePath(ConfigFiles::initFileName())).isFile();
}

// A base directory of the XDG variables counts only when absolute.
QString baseDirectory(const QString &variable, const QString &home, const QString &fallback)
{
    // An empty or relative value falls back: with XDG_CONFIG_HOME "cfg", home /home/a and fallback
    // .config, the result is /home/a/.config.
    if (!variable.isEmpty() && QDir::isAbsolutePath(variable))
        return QDir::cleanPath(variable);
    return QDir::cleanPath(QDir(home).filePath(fallback));
}

bool copyFile(const QString &from, const QString &to, QString *error)
{
    const QString shown = QDir::toNativeSeparators(to);
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The default settings file %1 could not be read: %2")
                     .arg(QDir::toNativeSeparators(from), source.errorString());
        return false;
    }
    const QByteArray bytes = source.readAll();
    // QSaveFile replaces the target only on commit, so a failed write leaves no half-written
    // settings file behind.
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit()) {
        *error = QStringLiteral("The settings file %1 could not be written: %2").arg(shown, target.errorString());
        return false;
    }
    return true;
}

} // namespace

ProgramFolders ProgramFolders::choose(const Place &place)
{
    ProgramFolders folders;
    const QString program = QDir::cleanPath(place.programDirectory);
    // A chosen directory overrides every other rule. Shipped and settings files share it,
    // installed stays false so prepare does nothing, and the site folder stays empty.
    if (!place.chosenDirectory.isEmpty()) {
        folders.shippedDirectory = QDir(place.chosenDirectory).absolutePath();
        folders.configDirectory = folders.shippedDirectory;
        return folders;
    }
    const bool ownFiles = holdsInitFile(program);
    const QString shared = QDir::cleanPath(QDir(program).filePath(QStringLiteral("../share/aldmere")));
    // Writable with aldmere.dat, or lacking both aldmere.dat and ../share/aldmere: one folder.
    // Read-only with aldmere.dat, or no aldmere.dat but a share folder: installed.
    if ((ownFiles && place.programDirectoryWritable) || (!ownFiles && !QFileInfo(shared).isDir())) {
        // As built, or a copy of its own: everything in one folder. A folder
        // with no files at all is left for the start-up to report.
        folders.shippedDirectory = program;
        folders.configDirectory = program;
        return folders;
    }
    folders.installed = true;
    folders.shippedDirectory = ownFiles ? program : shared;
    // The program folder's own aldmere.dat is the site's choice for everyone.
    folders.siteDirectory = ownFiles ? program : place.systemSiteDirectory;
    // With both XDG variables unset and home /home/a, this gives /home/a/.config/aldmere and
    // /home/a/.local/share/aldmere/data.
    folders.configDirectory = QDir(baseDirectory(place.configHome, place.home, QStringLiteral(".config")))
                                  .filePath(QStringLiteral("aldmere"));
    folders.newDataSet = QDir(baseDirectory(place.dataHome, place.home, QStringLiteral(".local/share")))
                             .filePath(QStringLiteral("aldmere/data"));
    return folders;
}

ProgramFolders ProgramFolders::forThisProgram(const QString &chosenDirectory)
{
    Place place;
    place.programDirectory = QCoreApplication::applicationDirPath();
    place.programDirectoryWritable = QFileInfo(place.programDirectory).isWritable();
    place.chosenDirectory = chosenDirectory;
    place.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    place.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    place.home = QDir::homePath();
    place.systemSiteDirectory = QStringLiteral("/etc/aldmere");
    return choose(place);
}

QStringList ProgramFolders::copiedFileNames()
{
    return {ConfigFiles::passwordFlagFileName(), ConfigFiles::titlesFileName(), ConfigFiles::autoSelectFileName()};
}

bool ProgramFolders::prepare(QString *error) const
{
    // In a single folder the settings are read and written in place, so there is nothing to create
    // or copy.
    if (!installed)
        return true;
    if (!QDir().mkpath(configDirectory)) {
        *error = QStringLiteral("The folder %1 for your settings could not be made.")
                     .arg(QDir::toNativeSeparators(configDirectory));
        return false;
    }
    const ConfigFiles user(configDirectory, siteDirectory);
    const ConfigFiles shipped(shippedDirectory);
    const QStringList names = copiedFileNames();
    for (const QString &name : names) {
        const QString source = shipped.filePath(name);
        // One the user or the site already has is kept; a default that is not shipped is left out.
        if (QFileInfo(user.filePath(name)).isFile() || !QFileInfo(source).isFile())
            continue;
        // The first failure ends the loop with copyFile's message in error; files copied before it
        // stay.
        if (!copyFile(source, user.writePath(name), error))
            return false;
    }
    return true;
}

void ProgramFolders::applyTo(Session &session) const
{
    session.programDirectory = shippedDirectory;
    session.configDirectory = configDirectory;
    session.siteConfigDirectory = siteDirectory;
}

} // namespace aldmere
