#pragma once

#include <QString>

namespace aldmere {

// A saved selection run without a window, as Print runs it, into a PDF or CSV
// file: aldmere --report SECTION --selection ID --pdf FILE (or --csv FILE).
class ReportCommand
{
public:
    struct Options {
        QString section;   // "Human", "Risk", "COSHH" or "Event"
        QString selection; // the ID of a row of Report_Selections of that section
        QString pdfFile;
        QString csvFile;
        QString dataDirectory;       // when empty, the one aldmere.dat names
        QString configDirectory;     // where aldmere.dat is read
        QString siteConfigDirectory; // read when configDirectory has no aldmere.dat
        bool progress = false;       // the pages done, on standard error
    };

    // 0 when the file was written; otherwise non-zero and *error says why.
    static int run(const Options &options, QString *error);

    // The data directory a command reads: the one given, else the one
    // aldmere.dat names (the user's, else the site's); absolute.
    static bool dataDirectoryFor(const QString &given, const QString &configDirectory,
                                 const QString &siteConfigDirectory, QString *dataDirectory, QString *error);
};

} // namespace aldmere
