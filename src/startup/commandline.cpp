#include "commandline.h"

#include <QCommandLineParser>

namespace aldmere {

namespace {

const QString programDir = QStringLiteral("program-dir");
const QString dataDir = QStringLiteral("data-dir");
const QString create = QStringLiteral("create-data-dir");
const QString report = QStringLiteral("report");
const QString selectionName = QStringLiteral("selection");
const QString pdf = QStringLiteral("pdf");
const QString csv = QStringLiteral("csv");
const QString progressName = QStringLiteral("progress");

// The options QApplication takes out of the command line itself: with a value, then without.
const QStringList qtWithValue{"platform",        "platformpluginpath", "platformtheme", "plugin",
                              "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
                              "display",         "geometry",           "style",         "stylesheet"};
const QStringList qtAlone{"reverse", "widgetcount", "nograb", "dograb", "sync"};

QString qtOption(const QString &argument)
{
    QString name = argument;
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 2);
    else if (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    else
        return {};
    return name.section(QLatin1Char('='), 0, 0);
}

} // namespace

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage: aldmere [--program-dir DIR] [--data-dir DIR]\n"
        "       aldmere --create-data-dir DIR\n"
        "       aldmere --report SECTION --selection ID (--pdf FILE | --csv FILE)\n"
        "               [--data-dir DIR] [--program-dir DIR]\n"
        "\n"
        "  --program-dir DIR      read the configuration files and pictures from DIR\n"
        "  --data-dir DIR         use the data directory DIR instead of the one aldmere.dat names\n"
        "  --create-data-dir DIR  make the starter data set in DIR and exit\n"
        "  --report SECTION       run a saved selection of SECTION (Human, Risk, COSHH or Event) without a window\n"
        "  --selection ID         the number of the saved selection to run\n"
        "  --pdf FILE, --csv FILE where the report goes\n"
        "  --progress             write the pages done to standard error\n"
        "  --help                 show this text\n");
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    QStringList ours;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const QString qt = i > 0 && argument != QLatin1String("--") ? qtOption(argument) : QString();
        if (qtAlone.contains(qt))
            continue;
        if (qtWithValue.contains(qt)) {
            if (!argument.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        ours << argument;
    }

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    for (const QString &name : {programDir, dataDir, create, report, selectionName, pdf, csv})
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(progressName));
    if (!parser.parse(ours)) {
        line.mode = Mode::Refused;
        line.error = parser.errorText();
        return line;
    }
    if (!parser.positionalArguments().isEmpty()) {
        line.mode = Mode::Refused;
        line.error = QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst());
        return line;
    }
    if (parser.isSet(help)) {
        line.mode = Mode::Help;
        return line;
    }
    line.programDirectory = parser.value(programDir);
    line.dataDirectory = parser.value(dataDir);
    line.createDirectory = parser.value(create);
    line.section = parser.value(report);
    line.selection = parser.value(selectionName);
    line.pdfFile = parser.value(pdf);
    line.csvFile = parser.value(csv);
    line.progress = parser.isSet(progressName);
    if (parser.isSet(create)) {
        line.mode = Mode::CreateDataDirectory;
    } else if (parser.isSet(report)) {
        line.mode = Mode::Report;
    } else {
        // Options of a report without --report would be ignored: refused instead.
        for (const QString &name : {selectionName, pdf, csv, progressName}) {
            if (parser.isSet(name)) {
                line.mode = Mode::Refused;
                line.error = QStringLiteral("--%1 is taken with --report only.").arg(name);
                return line;
            }
        }
    }
    if (parser.isSet(dataDir) && line.dataDirectory.trimmed().isEmpty()) {
        line.mode = Mode::Refused;
        line.error = QStringLiteral("--data-dir needs the name of a directory.");
    }
    return line;
}

} // namespace aldmere
