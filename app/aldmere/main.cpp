#include "mainwindow.h"
#include "menushortcuts.h"
#include "messenger.h"
#include "programfolders.h"
#include "reportcommand.h"
#include "session.h"
#include "starterdata.h"
#include "startupsequence.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

#include <memory>

namespace {

QCommandLineOption createOption()
{
    return {QStringLiteral("create-data-dir"), QStringLiteral("Create the starter data set in <dir> and exit."),
            QStringLiteral("dir")};
}

QCommandLineOption programDirOption()
{
    return {QStringLiteral("program-dir"),
            QStringLiteral("Read the configuration files and pictures from <dir> instead of the program's folder."),
            QStringLiteral("dir")};
}

QCommandLineOption reportOption()
{
    return {QStringLiteral("report"),
            QStringLiteral("Run a saved selection of <section> (Human, Risk, COSHH or Event) without a window."),
            QStringLiteral("section")};
}
QCommandLineOption selectionOption()
{
    return {QStringLiteral("selection"), QStringLiteral("The number of the saved selection to run with --report."),
            QStringLiteral("id")};
}
QCommandLineOption pdfOption()
{
    return {QStringLiteral("pdf"), QStringLiteral("Write the report of --report to <file> as PDF."),
            QStringLiteral("file")};
}
QCommandLineOption csvOption()
{
    return {QStringLiteral("csv"), QStringLiteral("Write the records of --report to <file> as CSV."),
            QStringLiteral("file")};
}
QCommandLineOption dataDirOption()
{
    return {QStringLiteral("data-dir"),
            QStringLiteral("With --report: read the data directory <dir> instead of the one aldmere.dat names."),
            QStringLiteral("dir")};
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Aldmere - health and safety management database"));
    parser.addHelpOption();
    parser.addOption(createOption());
    parser.addOption(programDirOption());
    parser.addOption(reportOption());
    parser.addOption(selectionOption());
    parser.addOption(pdfOption());
    parser.addOption(csvOption());
    parser.addOption(dataDirOption());
}

aldmere::ProgramFolders programFolders(const QCommandLineParser &parser)
{
    return aldmere::ProgramFolders::forThisProgram(parser.value(programDirOption()));
}

// Only the error of the run reaches a cron job's mail, not Qt's notes on the platform.
void errorsOnly(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << message << Qt::endl;
}

// A report into a file needs no display: it runs from a cron job as well.
int runReport(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(errorsOnly);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    aldmere::ReportCommand::Options options;
    options.section = parser.value(reportOption());
    options.selection = parser.value(selectionOption());
    options.pdfFile = parser.value(pdfOption());
    options.csvFile = parser.value(csvOption());
    options.dataDirectory = parser.value(dataDirOption());
    const aldmere::ProgramFolders folders = programFolders(parser);
    options.configDirectory = folders.configDirectory;
    options.siteConfigDirectory = folders.siteDirectory;
    QString error;
    const int status = aldmere::ReportCommand::run(options, &error);
    if (status != 0)
        QTextStream(stderr) << "aldmere: " << error << Qt::endl;
    return status;
}

// Making a data set needs no display.
int createDataDirectory(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    // An empty name would fill the current directory.
    if (parser.value(createOption()).trimmed().isEmpty()) {
        QTextStream(stderr) << "aldmere: --create-data-dir needs the name of a directory" << Qt::endl;
        return 2;
    }
    const QString dir = QDir(parser.value(createOption())).absolutePath();
    QString error;
    if (!aldmere::StarterData::create(dir, &error)) {
        QTextStream(stderr) << "aldmere: " << error << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Starter data set created in " << QDir::toNativeSeparators(dir) << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--create-data-dir")))
            return createDataDirectory(argc, argv);
        if (arg == QLatin1String("--report") || arg.startsWith(QLatin1String("--report=")))
            return runReport(argc, argv);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Aldmere"));
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    aldmere::MenuShortcuts::install();

    aldmere::DialogMessenger messenger;
    aldmere::ExecDialogHost dialogs;
    aldmere::Session session(messenger, dialogs);
    const aldmere::ProgramFolders folders = programFolders(parser);
    QString error;
    if (!folders.prepare(&error)) {
        messenger.critical(error);
        return 1;
    }
    folders.applyTo(session);

    aldmere::StartupSequence startup(session);
    if (folders.installed)
        startup.offerDataSet(folders.newDataSet);
    switch (startup.run()) {
    case aldmere::StartupSequence::Outcome::Ready: break;
    case aldmere::StartupSequence::Outcome::Exited: return 0;
    case aldmere::StartupSequence::Outcome::Stopped: return 1;
    }

    aldmere::MainWindow window(session);
    messenger.setParent(&window);
    if (!window.openDatabases(&error)) {
        messenger.critical(error);
        return 1;
    }
    window.show();
    return app.exec();
}
