/*
 * Parses the command line once, then either prints the usage, runs one windowless command (making
 * or copying a data set, writing a report, listing due entries or history, or verifying the
 * history) or opens the main window. The file commands share two helpers. fileCommandOptions fills
 * in their output files and folders. runWithoutWindow forces the offscreen platform and keeps only
 * critical messages on stderr. The window path builds a Session over a messenger and a dialog
 * host, prepares the program folders and runs a StartupSequence; only when that sequence returns
 * Ready does it open the MainWindow and its databases and enter the event loop. Status 2 marks a
 * mistake in the arguments.
 */
#include "commandline.h"
#include "datadirectory.h"
#include "datasetcopy.h"
#include "listcommands.h"
#include "mainwindow.h"
#include "menushortcuts.h"
#include "messenger.h"
#include "programfolders.h"
#include "reportcommand.h"
#include "session.h"
#include "starterdata.h"
#include "startupsequence.h"

#include <QApplication>
#include <QDate>
#include <QTextStream>

#include <memory>

namespace {

aldmere::ProgramFolders programFolders(const aldmere::CommandLine &line)
{
    // The window and every file command get their folders through this one call, so for a given
    // line they read the same configuration and site folders.
    return aldmere::ProgramFolders::forThisProgram(line.programDirectory);
}

// Only the error of the run reaches a cron job's mail, not Qt's notes on the platform.
void errorsOnly(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped. Critical and fatal messages are written to
    // stderr, each ending with a newline.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << Qt::endl;
}

// The outputs and folders every command into a file takes from its line.
template <typename Options>
Options fileCommandOptions(const aldmere::CommandLine &line)
{
    // Options must have pdfFile, csvFile, dataDirectory, configDirectory and siteConfigDirectory
    // fields; both ReportCommand::Options and ListCommands::Options are filled through here.
    Options options;
    options.pdfFile = line.pdfFile;
    options.csvFile = line.csvFile;
    options.dataDirectory = line.dataDirectory;
    const aldmere::ProgramFolders folders = programFolders(line);
    options.configDirectory = folders.configDirectory;
    options.siteConfigDirectory = folders.siteDirectory;
    return options;
}

// A command into a file needs no display: it runs from a cron job as well.
// `run` returns the exit status, and *error when it is not 0.
template <typename Run>
int runWithoutWindow(int argc, char *argv[], Run run)
{
    // Set before the QApplication is constructed, because the platform is chosen then. A full
    // QApplication is still made, only without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application exists, so messages raised while it is built also go
    // through the filter.
    qInstallMessageHandler(errorsOnly);
    QApplication app(argc, argv);
    QString error;
    // A nonzero status from run becomes the process's exit status unchanged, and the error text
    // goes to stderr after the program name.
    const int status = run(&error);
    if (status != 0)
        QTextStream(stderr) << "aldmere: " << error << Qt::endl;
    return status;
}

int runReport(int argc, char *argv[], const aldmere::CommandLine &line)
{
    // The lambda captures line by reference; that is sound because runWithoutWindow calls it
    // before returning.
    return runWithoutWindow(argc, argv, [&](QString *error) {
        auto options = fileCommandOptions<aldmere::ReportCommand::Options>(line);
        options.section = line.section;
        options.selection = line.selection;
        options.progress = line.progress;
        return aldmere::ReportCommand::run(options, error);
    });
}

// The due list and the history, for a daily mail from cron.
int runListCommand(int argc, char *argv[], const aldmere::CommandLine &line)
{
    return runWithoutWindow(argc, argv, [&](QString *error) {
        const auto options = fileCommandOptions<aldmere::ListCommands::Options>(line);
        // The verify report is printed to stdout only when the check returns 0; on failure only
        // the error text reaches stderr.
        if (line.mode == aldmere::CommandLine::Mode::VerifyHistory) {
            QString report;
            const int status = aldmere::ListCommands::verifyHistory(options, &report, error);
            if (status == 0)
                QTextStream(stdout) << report << Qt::endl;
            return status;
        }
        if (line.mode == aldmere::CommandLine::Mode::History)
            return aldmere::ListCommands::history(options, line.historySection, line.historyReference, error);
        // Reached only for Mode::Due, the one other mode main sends here. The list is given
        // line.days and today's date.
        return aldmere::ListCommands::due(options, line.days, QDate::currentDate(), error);
    });
}

// Making a data set needs no display.
int createDataDirectory(int argc, char *argv[], const aldmere::CommandLine &line)
{
    // Built first, even though the name check below may return at once.
    QCoreApplication app(argc, argv);
    // An empty name would fill the current directory.
    if (line.createDirectory.trimmed().isEmpty()) {
        QTextStream(stderr) << "aldmere: --create-data-dir needs the name of a directory" << Qt::endl;
        // Status 2, as for a refused command line, because the mistake is in the arguments.
        return 2;
    }
    // The name is made absolute before StarterData gets it, and that same absolute path is shown
    // back to the user.
    const QString dir = aldmere::DataDirectory::absolute(line.createDirectory);
    QString error;
    if (!aldmere::StarterData::create(dir, &error)) {
        QTextStream(stderr) << "aldmere: " << error << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Starter data set created in " << aldmere::DataDirectory::displayName(dir) << Qt::endl;
    return 0;
}

// Moving a data set needs no display either.
int copyDataSet(int argc, char *argv[], const aldmere::CommandLine &line)
{
    QCoreApplication app(argc, argv);
    // Both ends are made absolute before the copy. The summary is filled by run and printed only
    // after run succeeds.
    const QString from = aldmere::DataDirectory::absolute(line.copyFrom);
    const QString to = aldmere::DataDirectory::absolute(line.copyTo);
    aldmere::DataSetCopy::Summary summary;
    QString error;
    if (!aldmere::DataSetCopy::run(from, to, &summary, &error)) {
        QTextStream(stderr) << "aldmere: " << error << Qt::endl;
        return 1;
    }
    QTextStream out(stdout);
    // The copy summary text is written first, then the line naming both ends.
    out << aldmere::DataSetCopy::describe(summary);
    out << "Data set copied from " << aldmere::DataDirectory::displayName(from) << " to "
        << aldmere::DataDirectory::displayName(to) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Checked before anything needs a display, so that a mistake gets the usage lines.
    QStringList arguments;
    // argv[0] is kept: parse gets the whole list, the program name included.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const aldmere::CommandLine line = aldmere::CommandLine::parse(arguments);
    // Every mode except Window returns inside this switch, so the code after it runs only for the
    // window.
    switch (line.mode) {
    case aldmere::CommandLine::Mode::Refused:
        // On stderr the usage lines follow the error. Help prints the same lines to stdout and
        // exits with 0.
        QTextStream(stderr) << "aldmere: " << line.error << Qt::endl << aldmere::CommandLine::usage();
        return 2;
    case aldmere::CommandLine::Mode::Help:
        QTextStream(stdout) << aldmere::CommandLine::usage();
        return 0;
    case aldmere::CommandLine::Mode::CreateDataDirectory:
        return createDataDirectory(argc, argv, line);
    case aldmere::CommandLine::Mode::CopyData:
        return copyDataSet(argc, argv, line);
    case aldmere::CommandLine::Mode::Report:
        return runReport(argc, argv, line);
    // These three modes share one handler, which tells them apart by line.mode.
    case aldmere::CommandLine::Mode::Due:
    case aldmere::CommandLine::Mode::History:
    case aldmere::CommandLine::Mode::VerifyHistory:
        return runListCommand(argc, argv, line);
    case aldmere::CommandLine::Mode::Window:
        break;
    }

    // Only the window path builds its application here. Each earlier mode built its own inside its
    // handler.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Aldmere"));
    aldmere::MenuShortcuts::install();

    // Both are declared before the session, so in C++ they are destroyed after it.
    aldmere::DialogMessenger messenger;
    aldmere::ExecDialogHost dialogs;
    aldmere::Session session(messenger, dialogs);
    const aldmere::ProgramFolders folders = programFolders(line);
    QString error;
    // A folder that cannot be prepared ends the run with status 1, before the session is given any
    // folders.
    if (!folders.prepare(&error)) {
        messenger.critical(error);
        return 1;
    }
    folders.applyTo(session);

    aldmere::StartupSequence startup(session);
    // A data set is offered only when the program runs installed. A data directory given on the
    // line is handed to the sequence after any offer, as an absolute path.
    if (folders.installed)
        startup.offerDataSet(folders.newDataSet);
    if (!line.dataDirectory.isEmpty())
        startup.setDataDirectory(aldmere::DataDirectory::absolute(line.dataDirectory));
    // Exited ends with 0 and Stopped with 1, both without a window; only Ready goes on.
    switch (startup.run()) {
    case aldmere::StartupSequence::Outcome::Ready: break;
    case aldmere::StartupSequence::Outcome::Exited: return 0;
    case aldmere::StartupSequence::Outcome::Stopped: return 1;
    }

    aldmere::MainWindow window(session);
    // The messenger is parented before the databases open, while the window is still hidden.
    messenger.setParent(&window);
    if (!window.openDatabases(&error)) {
        messenger.critical(error);
        return 1;
    }
    // The window is shown only once its databases are open. The event loop's result becomes the
    // exit status.
    window.show();
    return app.exec();
}
