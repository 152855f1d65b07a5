/*
 * Walks through start-up in a fixed order. If no aldmere.dat exists and a new data set was
 * offered, the user picks or makes one first. Then come the configuration files, the server when
 * the data set lives on one, the data directory itself, and finally the splash with the login.
 * Each step that fails reports through stop and makes run return Stopped. Exit in the data-set
 * question or in the login gives Exited, and only a full pass gives Ready.
 */
#include "startupsequence.h"

#include "configfiles.h"
#include "datadirectory.h"
#include "loginview.h"
#include "postgresdialect.h"
#include "session.h"
#include "starterdata.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>

namespace aldmere {

StartupSequence::StartupSequence(Session &session) : m_session(session) {}

void StartupSequence::offerDataSet(const QString &newDataSet, std::function<QString()> pickFolder)
{
    m_newDataSet = newDataSet;
    m_pickFolder = std::move(pickFolder);
    // Without a given picker, a folder dialog opens at the home folder. An empty answer, as on
    // cancel, makes chooseDataSet ask again.
    if (!m_pickFolder) {
        m_pickFolder = [] {
            return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Choose the Data Set Folder"),
                                                     QDir::homePath());
        };
    }
}

StartupSequence::Outcome StartupSequence::run()
{
    const bool named = QFileInfo(ConfigFiles::of(m_session).filePath(ConfigFiles::initFileName())).isFile();
    // The offer is made only when aldmere.dat is missing and offerDataSet named a place. Otherwise
    // run goes straight on to reading the configuration.
    if (!named && !m_newDataSet.isEmpty()) {
        const Outcome chosen = chooseDataSet();
        if (chosen != Outcome::Ready)
            return chosen;
    }
    // The order matters: readConfiguration sets the session's data directory, which the server and
    // folder checks then read. The && stops at the first failure, whose message stop has already
    // shown.
    if (!readConfiguration() || !reachServer() || !prepareDataDirectory())
        return Outcome::Stopped;
    return showSplash();
}

void StartupSequence::stop(const QString &text)
{
    m_session.messenger().critical(text + QStringLiteral("\n\n%1 cannot start and will close now.").arg(m_programName));
}

bool StartupSequence::readConfiguration()
{
    const ConfigFiles files = ConfigFiles::of(m_session);
    const ConfigFiles::InitSettings init = files.readInit();
    if (!init.ok()) {
        stop(init.error);
        return false;
    }
    const ConfigFiles::PasswordFlag flag = files.readPasswordFlag();
    if (!flag.ok()) {
        stop(flag.error);
        return false;
    }
    // A directory given on the command line wins over the one aldmere.dat names.
    m_session.dataDirectory = m_dataDirectory.isEmpty() ? init.dataDirectory : m_dataDirectory;
    // Both flags are compared as exact text: "yes" is not "Yes".
    m_session.allowChangeRefs = init.allowChangeRefs == u"Yes";
    m_session.usePasswords = flag.usePasswords == u"Yes";
    return true;
}

bool StartupSequence::reachServer()
{
    const DataDirectory data(m_session.dataDirectory);
    if (!data.isServer())
        return true;
    const QString server = data.displayName();
    QString error;
    bool asked = false;
    // Each failed attempt either stops or asks for a password, remembers it and tries again; the
    // loop ends only when schemas succeeds. Example: a first failure that needs a password asks; a
    // wrong password then comes back as refused and asks again with the server's words; cancelling
    // stops.
    while (!PostgresDialect::schemas(m_session.dataDirectory, &error)) {
        // A password typed wrong is asked for again; one from ~/.pgpass is not.
        const bool refused = asked && error.startsWith(QLatin1String("The server refused the user name or password"));
        if (!PostgresDialect::needsPassword(error) && !refused) {
            stop(error);
            return false;
        }
        const QString question = refused ? error + QStringLiteral(".\n\nYour password:")
                                         : QStringLiteral("%1 asks for your password:").arg(server);
        std::optional<QString> password;
        // A prompt set through setPasswordPrompt takes the place of the dialog; OK on an empty box
        // still counts as a given password.
        if (m_passwordPrompt) {
            password = m_passwordPrompt(question);
        } else {
            bool ok = false;
            const QString typed = QInputDialog::getText(nullptr, QStringLiteral("Password"), question,
                                                        QLineEdit::Password, QString(), &ok);
            if (ok)
                password = typed;
        }
        if (!password) {
            stop(QStringLiteral("No password was given for %1.").arg(server));
            return false;
        }
        PostgresDialect::rememberPassword(m_session.dataDirectory, *password);
        asked = true;
    }
    return true;
}

bool StartupSequence::prepareDataDirectory()
{
    const DataDirectory data(m_session.dataDirectory);
    // A path of any length may stand in the file; the message shows a readable part.
    const QString shown = Messenger::excerpt(QDir::toNativeSeparators(m_session.dataDirectory), 260);
    const QString initFile =
        QDir::toNativeSeparators(ConfigFiles::of(m_session).filePath(ConfigFiles::initFileName()));
    const bool given = !m_dataDirectory.isEmpty();
    const QString whereNamed = given ? QStringLiteral("given with --data-dir") : QStringLiteral("named in ") + initFile;
    // AllFiles and each refusal return from inside the switch. Only NoFiles in a program that
    // makes starter data reaches the code after it.
    switch (data.state()) {
    case DataDirectory::State::AllFiles: {
        // Report layouts of a newer program join an older data set. A directory we
        // may not write to still works; a missing layout is reported when it is run.
        // A program that writes no data leaves the directory alone.
        if (m_makesStarterData) {
            QString ignored;
            StarterData::installReportLayouts(m_session.dataDirectory, &ignored);
        }
        // Found now rather than at the first save: the program opens the files
        // read only and says so, once.
        QString why;
        // isWritable fills why, which the message below cuts to 300 characters.
        m_session.readOnly = !data.isWritable(&why);
        if (m_session.readOnly)
            m_session.messenger().info(
                QStringLiteral("%1, so %2 opens the data read only: you can look at the entries, but not add, "
                               "delete or change them.")
                    .arg(Messenger::excerpt(why, 300), m_programName));
        return true;
    }
    case DataDirectory::State::NoDirectory:
        stop(QStringLiteral("The data directory %1, %2, does not exist.").arg(shown, whereNamed));
        return false;
    case DataDirectory::State::SomeFiles: {
        QStringList missing;
        const QList<DbFile> files = data.missingFiles();
        // The names of the missing files are gathered so one message can list them all, separated
        // by commas.
        for (DbFile file : files)
            missing << DataDirectory::fileName(file);
        stop(QStringLiteral("The data directory %1 lacks these database files: %2.\n\nNothing has been changed. "
                            "Restore the missing files, or %3.")
                 .arg(shown, missing.join(QStringLiteral(", ")),
                      given ? QStringLiteral("give another data directory with --data-dir")
                            : QStringLiteral("name another data directory in ") + initFile));
        return false;
    }
    case DataDirectory::State::NoFiles:
        if (!m_makesStarterData) {
            stop(QStringLiteral("The data directory %1, %2, holds no database files.").arg(shown, whereNamed));
            return false;
        }
        // Leads on to making the starter data set below.
        break;
    }
    QString error;
    if (!StarterData::create(m_session.dataDirectory, &error)) {
        stop(QStringLiteral("The data directory %1 holds no database files, and a new set could not be made "
                            "there: %2")
                 .arg(shown, error));
        return false;
    }
    m_session.messenger().info(QStringLiteral("The data directory %1 held no database files, so a new set has "
                                              "been made there with one example entry in each section.")
                                   .arg(shown));
    return true;
}

StartupSequence::Outcome StartupSequence::chooseDataSet()
{
    const ConfigFiles files = ConfigFiles::of(m_session);
    if (!m_makesStarterData) {
        stop(QStringLiteral("No data set has been chosen yet. Start Aldmere once to make a new data set or to "
                            "choose the folder of an existing one."));
        return Outcome::Stopped;
    }
    const QString shownNew = QDir::toNativeSeparators(m_newDataSet);
    const QString text =
        QStringLiteral("No data set has been chosen yet. Aldmere keeps its entries in a data set: a folder of "
                       "database files that several people can share.\n\nCreate a new data set in %1, or choose "
                       "the folder of an existing one (an empty folder gets a new one)?")
            .arg(shownNew);
    QString directory;
    // The question repeats until a directory is named. Create fails with Stopped if the folder
    // cannot be made, a cancelled folder dialog asks again, and Exit returns Exited.
    while (directory.isEmpty()) {
        const int answer = m_session.messenger().choose(text, Messenger::mainTitle(), Messenger::Icon::Question,
                                                        {createButton(), chooseButton(), exitButton()});
        // The answer is the index in the button list: 0 is Create, 1 is Choose, and any other
        // value counts as Exit.
        if (answer == 0) {
            if (!QDir().mkpath(m_newDataSet)) {
                stop(QStringLiteral("The folder %1 could not be made.").arg(shownNew));
                return Outcome::Stopped;
            }
            directory = m_newDataSet;
        } else if (answer == 1) {
            // Cancelling the folder dialog asks again.
            directory = m_pickFolder();
        } else {
            return Outcome::Exited;
        }
    }
    QString error;
    // The absolute path is written, so a relative pick does not depend on the working directory of
    // a later start.
    if (!files.writeInit(QDir(directory).absolutePath(), QStringLiteral("No"), &error)) {
        stop(error);
        return Outcome::Stopped;
    }
    return Outcome::Ready;
}

StartupSequence::Outcome StartupSequence::showSplash()
{
    SplashView splash(m_session, m_splashWaitMs, nullptr, m_splashPicture);
    const int result = m_session.dialogs().exec(splash);
    // The splash only ends through finish(); anything else (a scripted view that never
    // waited) counts as leaving the program.
    if (!splash.isFinished())
        return Outcome::Exited;
    return result == LoginView::LoggedIn ? Outcome::Ready : Outcome::Exited;
}

} // namespace aldmere
