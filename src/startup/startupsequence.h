#pragma once

#include "splashview.h"

#include <QString>

#include <functional>
#include <optional>

namespace aldmere {

class Session;

// Everything before the main window: the configuration files of the program
// directory, a usable data directory, the splash and the login. Problems are
// told through the session's messenger; the caller ends the program unless
// the outcome is Ready.
class StartupSequence
{
public:
    enum class Outcome {
        Ready,   // the session holds the data directory, flags and user
        Stopped, // a message said why; end the program
        Exited,  // Exit in the login view; end the program
    };

    explicit StartupSequence(Session &session);

    // 0 in tests; the splash waits this long before the login.
    void setSplashWait(int ms) { m_splashWaitMs = ms; }
    // What differs between the two programs: the name in messages, the splash
    // picture, and whether the program writes into the data directory (an
    // empty one gets the starter data set, an older one the newer report
    // layouts); the graphs program never writes there.
    void setProgram(const QString &name, const QString &splashPicture, bool makesStarterData)
    {
        m_programName = name;
        m_splashPicture = splashPicture;
        m_makesStarterData = makesStarterData;
    }

    // An installed program offers, when no aldmere.dat names a data set, to
    // make one in newDataSet or to use a folder the user picks (pickFolder;
    // a folder dialog unless given), instead of stopping.
    void offerDataSet(const QString &newDataSet, std::function<QString()> pickFolder = {});
    // A data directory given on the command line, used instead of the one
    // aldmere.dat names (empty: that one).
    void setDataDirectory(const QString &directory) { m_dataDirectory = directory; }
    // Asks for the password of a server data set the server will not open
    // without one (given the question to show; nothing when the user
    // cancels). A password dialog unless given; the password is kept in
    // memory for this run only.
    void setPasswordPrompt(std::function<std::optional<QString>(const QString &question)> prompt)
    {
        m_passwordPrompt = std::move(prompt);
    }

    Outcome run();

    // The steps of run(), each true when start-up may go on.
    // Reads aldmere.dat and Version.dat of the session's program directory into the session.
    bool readConfiguration();
    // Reaches the server of a server data set, asking for its password when
    // ~/.pgpass and PGPASSWORD give none; true at once for a folder.
    bool reachServer();
    // Makes the starter data set in a data directory without database files;
    // refuses a directory that does not exist or lacks only some of the files.
    bool prepareDataDirectory();
    // Asks for a data set and writes aldmere.dat naming it; Ready when one was named.
    Outcome chooseDataSet();
    // Shows the splash modally through the session's dialog host.
    Outcome showSplash();

    static QString createButton() { return QStringLiteral("&Create"); }
    static QString chooseButton() { return QStringLiteral("C&hoose a Folder..."); }
    static QString exitButton() { return QStringLiteral("E&xit"); }

private:
    void stop(const QString &text);

    Session &m_session;
    int m_splashWaitMs = SplashView::defaultWaitMs;
    QString m_programName = QStringLiteral("Aldmere");
    QString m_splashPicture = SplashView::pictureFileName();
    bool m_makesStarterData = true;
    QString m_newDataSet;
    std::function<QString()> m_pickFolder;
    QString m_dataDirectory;
    std::function<std::optional<QString>(const QString &)> m_passwordPrompt;
};

} // namespace aldmere
