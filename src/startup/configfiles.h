#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace aldmere {

class Session;

// The small settings files: aldmere.dat (data directory and "Allow change to
// Refs"), Version.dat ("Use Passwords"), Titles.dat (the twelve personal titles)
// and auto.dat (the picker's Auto Select). Each holds items in double quotes,
// separated by commas or line ends. They are read from the settings directory,
// or from the site's directory when the user has none of a file; they are
// always written to the settings directory. Nothing here shows anything:
// problems come back as texts naming the file.
class ConfigFiles
{
public:
    explicit ConfigFiles(const QString &directory, const QString &siteDirectory = QString());
    // The settings files of a running program.
    static ConfigFiles of(const Session &session);

    static QString initFileName() { return QStringLiteral("aldmere.dat"); }
    static QString passwordFlagFileName() { return QStringLiteral("Version.dat"); }
    static QString titlesFileName() { return QStringLiteral("Titles.dat"); }
    static QString autoSelectFileName() { return QStringLiteral("auto.dat"); }
    // The data directory item that means the program's own directory.
    static QString applicationPath() { return QStringLiteral("Application Path"); }
    static constexpr int titleCount = 12;

    QString directory() const { return m_dir; }
    // Where a file is read from (found without regard to letter case, in the
    // settings directory, then in the site's), or where it would be written.
    QString filePath(const QString &fileName) const;
    // Where a file is written: always in the settings directory.
    QString writePath(const QString &fileName) const;
    // The file is read from the site's directory: the user has none of it.
    bool readsSiteFile(const QString &fileName) const { return filePath(fileName) != writePath(fileName); }

    struct InitSettings {
        QString dataDirectoryItem; // as written: a path or "Application Path"
        QString dataDirectory;     // "Application Path" and relative paths resolved
        QString allowChangeRefs;   // "Yes" or "No"
        QString error;             // names the file; empty when all is well
        bool ok() const { return error.isEmpty(); }
    };
    InitSettings readInit() const;
    bool writeInit(const QString &dataDirectory, const QString &allowChangeRefs, QString *error) const;
    // "Application Path" and relative paths are taken from the folder of the
    // aldmere.dat that names them.
    QString resolveDataDirectory(const QString &item) const;

    struct PasswordFlag {
        QString usePasswords; // "Yes" or "No"
        QString error;
        bool ok() const { return error.isEmpty(); }
    };
    PasswordFlag readPasswordFlag() const;
    bool writePasswordFlag(const QString &usePasswords, QString *error) const;

    // The twelve items of Titles.dat, empty ones included; a missing file gives twelve empty items.
    QStringList titleItems() const;
    // The titles to offer: the non-empty items in file order.
    QStringList titles() const;
    bool writeTitles(const QStringList &items, QString *error) const;

    // Off unless auto.dat holds exactly "True"; a missing file means off.
    bool autoSelect() const;
    bool writeAutoSelect(bool on, QString *error) const;

    // Items as the program reads them: quoted or bare, separated by commas or line ends.
    static QStringList parseItems(const QString &text);
    // The bytes of a file: decoded and split into items, or false with
    // *problem saying what is wrong (to follow "The file X ").
    static bool parseFile(const QByteArray &bytes, QStringList *items, QString *problem);
    // One line of quoted items, as the program writes them: "a","b"
    static QByteArray formatLine(const QStringList &items);

private:
    enum class ReadState { Read, Missing, Unreadable };
    ReadState readItems(const QString &fileName, QStringList *items, QString *error) const;
    bool writeLines(const QString &fileName, const QList<QStringList> &lines, QString *error) const;
    QString shownPath(const QString &fileName) const;

    QString m_dir;
    QString m_siteDir;
};

} // namespace aldmere
