#include "mainwindow.h"
#include "messenger.h"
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

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Aldmere - health and safety management database"));
    parser.addHelpOption();
    parser.addOption(createOption());
    parser.addOption(programDirOption());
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
        if (QString::fromLocal8Bit(argv[i]).startsWith(QLatin1String("--create-data-dir")))
            return createDataDirectory(argc, argv);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Aldmere"));
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);

    aldmere::DialogMessenger messenger;
    aldmere::ExecDialogHost dialogs;
    aldmere::Session session(messenger, dialogs);
    session.programDirectory = parser.isSet(programDirOption())
                                   ? QDir(parser.value(programDirOption())).absolutePath()
                                   : QCoreApplication::applicationDirPath();

    aldmere::StartupSequence startup(session);
    switch (startup.run()) {
    case aldmere::StartupSequence::Outcome::Ready: break;
    case aldmere::StartupSequence::Outcome::Exited: return 0;
    case aldmere::StartupSequence::Outcome::Stopped: return 1;
    }

    aldmere::MainWindow window(session);
    messenger.setParent(&window);
    QString error;
    if (!window.openDatabases(&error)) {
        messenger.critical(error);
        return 1;
    }
    window.show();
    return app.exec();
}
