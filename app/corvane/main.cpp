/*
 * Starts the graph program either as a windowless renderer or counter of one graph file, or as the
 * graph window. main scans the raw arguments for --render or --counts before any application
 * exists, because the headless path must set the offscreen platform first. Both paths describe the
 * same options to a QCommandLineParser. The headless path takes the data directory from --data-dir
 * or from the init settings of the program folders, applies --timeout and hands the work to
 * HeadlessGraph. The window path prepares the folders, runs startCorvane and shows a GraphWindow
 * only when the outcome is Ready.
 */
#include "configfiles.h"
#include "corvanestart.h"
#include "datadirectory.h"
#include "graphwindow.h"
#include "headlessgraph.h"
#include "messenger.h"
#include "programfolders.h"
#include "session.h"

#include "menushortcuts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <memory>

namespace {

// Each option is made by a function rather than stored once. describe and the later value lookups
// therefore build equal options, and QCommandLineParser matches them by name.
QCommandLineOption programDirOption()
{
    return {QStringLiteral("program-dir"),
            QStringLiteral("Read the configuration files and pictures from <dir> instead of the program's folder."),
            QStringLiteral("dir")};
}
QCommandLineOption renderOption()
{
    return {QStringLiteral("render"), QStringLiteral("Draw the graph file <file> without a window (with --out)."),
            QStringLiteral("file")};
}
QCommandLineOption outOption()
{
    return {QStringLiteral("out"), QStringLiteral("Where --render writes the graph: a .png, .svg or .pdf file."),
            QStringLiteral("file")};
}
QCommandLineOption countsOption()
{
    return {QStringLiteral("counts"),
            QStringLiteral("Print each point of the graph file <file>: its legend, a tab and its count."),
            QStringLiteral("file")};
}
QCommandLineOption dataDirOption()
{
    return {QStringLiteral("data-dir"),
            QStringLiteral("With --render or --counts: the data directory, instead of the one aldmere.dat names."),
            QStringLiteral("dir")};
}

QCommandLineOption timeoutOption()
{
    // The help text carries HeadlessGraph's default, so the default shown always follows that
    // constant.
    return {QStringLiteral("timeout"),
            QStringLiteral("With --render or --counts: stop a count that takes longer than <seconds> (default %1).")
                .arg(aldmere::HeadlessGraph::defaultTimeoutSeconds),
            QStringLiteral("seconds")};
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Corvane - graphs of the Aldmere registers"));
    // addHelpOption adds -h and --help; process then prints the help and exits for them.
    parser.addHelpOption();
    for (const QCommandLineOption &o :
         {programDirOption(), renderOption(), outOption(), countsOption(), dataDirOption(), timeoutOption()})
        parser.addOption(o);
}

aldmere::ProgramFolders programFolders(const QCommandLineParser &parser)
{
    // An unset --program-dir gives an empty string, which is passed to forThisProgram as it is.
    return aldmere::ProgramFolders::forThisProgram(parser.value(programDirOption()));
}

// --render and --counts: no window, no display, no login.
int headless(int argc, char *argv[], bool render)
{
    // Drawing needs a GUI application, but never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Held as the base type so that one variable serves both cases: a QApplication for --render, a
    // QCoreApplication for --counts.
    std::unique_ptr<QCoreApplication> app;
    if (render)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    // process ends the program on --help or on an unknown option, before any data is read.
    parser.process(*app);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // --data-dir wins. Without it, the init settings read from the config and site folders name
    // the data directory, and an init that does not read ends the run with status 1.
    QString dataDir = parser.value(dataDirOption());
    if (dataDir.isEmpty()) {
        const aldmere::ProgramFolders folders = programFolders(parser);
        const aldmere::ConfigFiles::InitSettings init =
            aldmere::ConfigFiles(folders.configDirectory, folders.siteDirectory).readInit();
        if (!init.ok()) {
            err << "corvane: " << init.error << Qt::endl;
            return 1;
        }
        dataDir = init.dataDirectory;
    }
    aldmere::HeadlessGraph graph(aldmere::DataDirectory::absolute(dataDir));
    // Only a --timeout that is given changes the graph. Its value must parse as an int of at least
    // 1, so "0", "-3" or "2.5" return status 2.
    if (parser.isSet(timeoutOption())) {
        bool ok = false;
        const int seconds = parser.value(timeoutOption()).toInt(&ok);
        if (!ok || seconds < 1) {
            err << "corvane: --timeout needs a whole number of seconds from 1 up" << Qt::endl;
            return 2;
        }
        graph.setTimeout(seconds);
    }
    // render is false only when --counts picked this path, so the graph file comes from --counts.
    if (!render)
        return graph.counts(parser.value(countsOption()), out, err);
    // --render without --out is an argument mistake, status 2. It is checked only after the data
    // directory and the timeout.
    if (!parser.isSet(outOption())) {
        err << "corvane: --render needs --out FILE.png, .svg or .pdf" << Qt::endl;
        return 2;
    }
    return graph.render(parser.value(renderOption()), parser.value(outOption()), err);
}

} // namespace

int main(int argc, char *argv[])
{
    // The scan skips the program name and uses startsWith, so "--render=file" and "--counts=file"
    // also take the headless path. The first of the two found decides which.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--render")))
            return headless(argc, argv, true);
        if (arg.startsWith(QLatin1String("--counts")))
            return headless(argc, argv, false);
    }

    // On this path the application type is fixed before the parser runs; the headless path chose
    // its type from the scan above.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    aldmere::MenuShortcuts::install();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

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

    // The three outcomes end as in the Aldmere window: Exited with 0, Stopped with 1, and Ready
    // goes on to the window.
    switch (aldmere::startCorvane(session, 3000, folders.newDataSet)) {
    case aldmere::StartupSequence::Outcome::Ready:
        break;
    case aldmere::StartupSequence::Outcome::Exited:
        return 0;
    case aldmere::StartupSequence::Outcome::Stopped:
        return 1;
    }

    aldmere::GraphWindow window(session);
    messenger.setParent(&window);
    window.show();
    return app.exec();
}
