#include "starterdata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Aldmere"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Health and safety management database"));
    parser.addHelpOption();
    const QCommandLineOption createOption(QStringLiteral("create-data-dir"),
                                          QStringLiteral("Create the starter data set in <dir> and exit."),
                                          QStringLiteral("dir"));
    parser.addOption(createOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (parser.isSet(createOption)) {
        const QString dir = QDir(parser.value(createOption)).absolutePath();
        QString error;
        if (!aldmere::StarterData::create(dir, &error)) {
            err << "aldmere: " << error << Qt::endl;
            return 1;
        }
        out << "Starter data set created in " << QDir::toNativeSeparators(dir) << Qt::endl;
        return 0;
    }
    err << "aldmere: the main window is not built yet; use --create-data-dir DIR" << Qt::endl;
    return 2;
}
