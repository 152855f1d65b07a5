#pragma once

#include <QDate>
#include <QString>

namespace aldmere {

// Whether a report may be written to `path`. A report never replaces a file
// the program reads: a file of the data set or a layout in the data directory,
// or a settings file of the settings directory. The folder must be there
// and take files. False with *error naming the file and the reason.
bool checkReportOutput(const QString &path, const QString &dataDirectory, const QString &configDirectory,
                       QString *error);

// The file name a save suggests: the title and the date, e.g.
// "Human General Listing Report 2026-03-16.pdf"; characters a file name
// cannot hold become "-".
QString suggestedReportFileName(const QString &title, const QDate &date, const QString &suffix);

} // namespace aldmere
