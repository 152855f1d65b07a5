#pragma once

#include <QString>
#include <QStringList>

namespace aldmere {

class Session;

// Where a program finds the files it ships with and where it keeps the
// settings files. Run from a folder that holds aldmere.dat and can be written
// (the build folder, a copy on a share), both are that folder. Installed, the
// program's folder is not the user's to write: the settings files live in the
// user's configuration folder, copied from the shipped defaults at the first
// start, and a file the user lacks is read from the site's folder.
struct ProgramFolders {
    QString shippedDirectory; // pictures, the graphs help, default settings files
    QString configDirectory;  // the settings files read and written
    QString siteDirectory;    // settings files the user lacks; empty when none
    QString newDataSet;       // offered for a new data set at the first start
    bool installed = false;

    // What the choice depends on, gathered by forThisProgram().
    struct Place {
        QString programDirectory; // the folder of the program file
        bool programDirectoryWritable = false;
        QString chosenDirectory;     // --program-dir; empty when not given
        QString configHome;          // $XDG_CONFIG_HOME
        QString dataHome;            // $XDG_DATA_HOME
        QString home;                // $HOME
        QString systemSiteDirectory; // /etc/aldmere
    };
    static ProgramFolders choose(const Place &place);
    // The folders of the running program; chosenDirectory is --program-dir.
    static ProgramFolders forThisProgram(const QString &chosenDirectory);

    // The settings files an installed program copies from the shipped defaults.
    // aldmere.dat is not among them: without one the user has no data set yet.
    static QStringList copiedFileNames();
    // Installed: makes the configuration folder and copies into it each default
    // the user and the site lack. Nothing to do otherwise.
    bool prepare(QString *error) const;
    void applyTo(Session &session) const;
};

} // namespace aldmere
