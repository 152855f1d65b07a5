/*
 * Turns the program's arguments into a CommandLine. Qt's own display and style options are
 * filtered out first, and the rest go through QCommandLineParser. The options that are set then
 * choose one mode by precedence. Conflicting or stray options give Mode::Refused with an error
 * text, and usage supplies the lines to print alongside it.
 */
#include "commandline.h"

#include <QCommandLineParser>

namespace aldmere {

namespace {

// These are option names without their dashes, shared by the parser setup and the conflict checks.
const QString programDir = QStringLiteral("program-dir");
const QString dataDir = QStringLiteral("data-dir");
const QString create = QStringLiteral("create-data-dir");
const QString report = QStringLiteral("report");
const QString selectionName = QStringLiteral("selection");
const QString pdf = QStringLiteral("pdf");
const QString csv = QStringLiteral("csv");
const QString progressName = QStringLiteral("progress");
const QString due = QStringLiteral("due");
const QString daysName = QStringLiteral("days");
const QString history = QStringLiteral("history");
const QString verifyHistory = QStringLiteral("verify-history");
const QString copyData = QStringLiteral("copy-data");

// The options QApplication takes out of the command line itself: with a value, then without.
const QStringList qtWithValue{"platform",        "platformpluginpath", "platformtheme", "plugin",
                              "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
                              "display",         "geometry",           "style",         "stylesheet"};
const QStringList qtAlone{"reverse", "widgetcount", "nograb", "dograb", "sync"};

// Gives the name of a dashed argument without its dashes or any =value; for example,
// --style=fusion gives style and -sync gives sync. An argument without a leading dash gives an
// empty text, which matches no Qt option.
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
        "               [--progress] [--data-dir DIR] [--program-dir DIR]\n"
        "       aldmere --due [--days N] (--pdf FILE | --csv FILE) [--data-dir DIR]\n"
        "       aldmere --history SECTION REFERENCE (--pdf FILE | --csv FILE) [--data-dir DIR]\n"
        "       aldmere --verify-history [--data-dir DIR]\n"
        "       aldmere --copy-data FROM TO\n"
        "\n"
        "  --program-dir DIR      read the configuration files and pictures from DIR\n"
        "  --data-dir DIR         use the data directory DIR instead of the one aldmere.dat names\n"
        "  --create-data-dir DIR  make the starter data set in DIR and exit\n"
        "  --report SECTION       run a saved selection of SECTION (Human, Risk, COSHH or Event) without a window\n"
        "  --selection ID         the number of the saved selection to run\n"
        "  --pdf FILE, --csv FILE where the report goes\n"
        "  --progress             write the pages done to standard error\n"
        "  --due                  what is overdue or due, without a window\n"
        "  --days N               with --due: how many days ahead (default: the data set's setting)\n"
        "  --history SECTION      the history of the entry REFERENCE of SECTION, without a window\n"
        "  --verify-history       check the history chain of each file of the data set\n"
        "  --copy-data FROM TO    copy the whole data set FROM into TO, which must hold none yet\n"
        "  --help                 show this text\n");
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    QStringList ours;
    // Only Qt options are removed here; ours keeps everything else in order, including the program
    // name at index 0, which the parser expects.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The program name and a bare -- are never taken as Qt options.
        const QString qt = i > 0 && argument != QLatin1String("--") ? qtOption(argument) : QString();
        if (qtAlone.contains(qt))
            continue;
        if (qtWithValue.contains(qt)) {
            // Written as -style fusion, a Qt option also swallows the next argument, while
            // -style=fusion carries its value itself.
            if (!argument.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        ours << argument;
    }

    QCommandLineParser parser;
    // With this mode, -data-dir means the same as --data-dir, in keeping with the single-dash Qt
    // style.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(help);
    // Each of these options takes a value, whereas the next three are plain switches.
    for (const QString &name : {programDir, dataDir, create, report, selectionName, pdf, csv, daysName, history, copyData})
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    for (const QString &name : {progressName, due, verifyHistory})
        parser.addOption(QCommandLineOption(name));
    // Unknown options, and value-taking options left without a value, stop here.
    if (!parser.parse(ours)) {
        line.mode = Mode::Refused;
        line.error = parser.errorText();
        return line;
    }
    // Only --history and --copy-data take an argument of their own: the
    // entry's reference, where the copy goes.
    QStringList positional = parser.positionalArguments();
    // At most one positional argument is allowed, and only as --history's reference or
    // --copy-data's destination; for example, --copy-data A B gives copyFrom A and copyTo B. Any
    // other positional argument is refused.
    if (parser.isSet(history) && !positional.isEmpty())
        line.historyReference = positional.takeFirst();
    else if (parser.isSet(copyData) && !positional.isEmpty())
        line.copyTo = positional.takeFirst();
    if (!positional.isEmpty()) {
        line.mode = Mode::Refused;
        line.error = QStringLiteral("Unexpected argument '%1'.").arg(positional.constFirst());
        return line;
    }
    // Help is checked after stray arguments, so --help followed by an unexpected argument is still
    // refused.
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
    line.days = parser.value(daysName);
    line.historySection = parser.value(history);
    line.copyFrom = parser.value(copyData);
    // Modes are chosen by precedence: copy-data, create, report, due, history, verify-history, and
    // otherwise the window. Lower-ranked options set alongside a higher one are ignored, except
    // where copy-data refuses them.
    if (parser.isSet(copyData)) {
        // The two places are named on the line itself; nothing else goes with them.
        line.mode = Mode::CopyData;
        if (line.copyFrom.trimmed().isEmpty() || line.copyTo.trimmed().isEmpty()) {
            line.mode = Mode::Refused;
            line.error = QStringLiteral("--copy-data needs the data set to copy and where it goes.");
            return line;
        }
        // Of the other options only --program-dir may go with --copy-data; --days is refused by
        // the check further down.
        for (const QString &name :
             {dataDir, create, report, due, history, verifyHistory, selectionName, pdf, csv, progressName}) {
            if (parser.isSet(name)) {
                line.mode = Mode::Refused;
                line.error = QStringLiteral("--%1 is not taken with --copy-data.").arg(name);
                return line;
            }
        }
    } else if (parser.isSet(create)) {
        line.mode = Mode::CreateDataDirectory;
    } else if (parser.isSet(report)) {
        line.mode = Mode::Report;
    } else if (parser.isSet(due)) {
        line.mode = Mode::Due;
    } else if (parser.isSet(history)) {
        line.mode = Mode::History;
    } else if (parser.isSet(verifyHistory)) {
        line.mode = Mode::VerifyHistory;
    } else {
        // Options of a command given without the command would be ignored: refused instead.
        for (const QString &name : {selectionName, pdf, csv, progressName}) {
            if (parser.isSet(name)) {
                line.mode = Mode::Refused;
                line.error = QStringLiteral("--%1 is taken with --report only.").arg(name);
                return line;
            }
        }
    }
    // --days is refused in every mode but Due, CopyData included.
    if (parser.isSet(daysName) && line.mode != Mode::Due) {
        line.mode = Mode::Refused;
        line.error = QStringLiteral("--days is taken with --due only.");
        return line;
    }
    // An empty value would otherwise mean the directory aldmere.dat names; here the error is set
    // and the line returns with the values already read.
    if (parser.isSet(dataDir) && line.dataDirectory.trimmed().isEmpty()) {
        line.mode = Mode::Refused;
        line.error = QStringLiteral("--data-dir needs the name of a directory.");
    }
    return line;
}

} // namespace aldmere
