#pragma once

#include <QString>
#include <QStringList>

namespace aldmere {

// What the window program's command line asks for, read before any window
// (or display) is needed, so that a mistyped option is refused with the usage
// lines rather than ignored or left to the platform.
struct CommandLine {
    enum class Mode {
        Window,              // the program with its windows
        CreateDataDirectory, // --create-data-dir DIR
        Report,              // --report SECTION ... without a window
        Due,                 // --due [--days N] (--csv FILE | --pdf FILE)
        History,             // --history SECTION REFERENCE (--csv FILE | --pdf FILE)
        VerifyHistory,       // --verify-history
        CopyData,            // --copy-data FROM TO
        Help,                // --help: the usage lines on standard output
        Refused,             // `error` says why; the usage lines follow it
    };

    Mode mode = Mode::Window;
    QString programDirectory; // empty: the program's folder
    QString dataDirectory;    // empty: the one aldmere.dat names
    QString createDirectory;
    QString section;
    QString selection;
    QString pdfFile;
    QString csvFile;
    bool progress = false; // --progress: a report's pages done on standard error
    QString days;             // --due's horizon; empty: the data set's setting
    QString historySection;
    QString historyReference;
    QString copyFrom; // --copy-data's data set and where it goes
    QString copyTo;
    QString error;

    // `arguments` as the program got them, the program itself first. The
    // options the Qt application takes itself (-platform NAME, -style NAME,
    // ...) are passed over.
    static CommandLine parse(const QStringList &arguments);
    static QString usage();
};

} // namespace aldmere
