#pragma once

#include <QString>
#include <QStringList>

namespace aldmere {

// The data set a new installation starts from: the seven files with one entry
// per section, the ten user rows, the organisation rows, a grid per section,
// a saved selection per section, the print header and filled pick lists.
class StarterData
{
public:
    // Creates the directory when needed. Refuses, changing nothing, when any of
    // the seven files is already there or the directory cannot be written; on
    // any failure the files this call made are removed again.
    static bool create(const QString &directory, QString *error);

    // Copies the report layouts the program ships into the data set's folder
    // of files (DataDirectory::filesFolder; none for a server naming none),
    // leaving every file already there (a site may have changed it) as it is.
    // *installed lists the files copied, also when a later one fails.
    static bool installReportLayouts(const QString &directory, QString *error, QStringList *installed = nullptr);
};

} // namespace aldmere
