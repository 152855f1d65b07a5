/*
 * Gives the shell tests a main window that is already open on a starter data set. Titles.dat is
 * written before the window is made. If the databases cannot be opened, the test process ends
 * through qFatal, because a constructor cannot fail a QTest check. The accessors go through the
 * window's controller and panel for a section.
 */
#pragma once

#include "datadirectory.h"
#include "entrycontroller.h"
#include "fieldbinder.h"
#include "mainwindow.h"
#include "recordset.h"
#include "sectionpanel.h"
#include "session.h"
#include "starterfixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace aldmere::test {

// A main window over a fresh starter data set, with recorded messages and
// scripted dialogs. The binder is opened unless asked not to. `dataSet`
// names another data set to open instead (a server's, say).
struct ShellFixture : StarterFixture {
    std::unique_ptr<MainWindow> window;

    explicit ShellFixture(bool openBinder = true, const QString &level = Session::levelAdministrator(),
                          const QString &dataSet = {})
        : StarterFixture(level)
    {
        // The data directory is swapped before the window is built, so the window opens the given
        // set and never the starter one.
        if (!dataSet.isEmpty())
            session.dataDirectory = dataSet;
        QFile titles(QDir(session.programDirectory).filePath("Titles.dat"));
        // Twelve quoted lines: "Mr", "Mrs" and "Dr" in the first, second and fourth places, and
        // all the others empty.
        if (titles.open(QIODevice::WriteOnly))
            titles.write("\"Mr\"\n\"Mrs\"\n\"\"\n\"Dr\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n");
        titles.close();
        window = std::make_unique<MainWindow>(session);
        QString error;
        if (!window->openDatabases(&error))
            qFatal("open databases: %s", qPrintable(error));
        if (openBinder)
            window->openBinder();
    }

    EntryController &controller(Section s) { return window->controller(s); }
    SectionPanel &panel(Section s) { return window->panel(s); }
    Recordset &entries(Section s) { return controller(s).entries(); }
    QString shown(Section s, const QString &field) { return panel(s).binder().text(field); }

    // This opens its own connection to the file, so it shows what is stored on disk rather than
    // what the window's recordsets hold. It returns the field from the first row whose
    // referenceField equals reference.
    QString stored(DbFile file, const QString &table, const QString &field, const QString &reference,
                   const QString &referenceField)
    {
        auto db = open(file);
        Recordset rs(*db);
        rs.open(table, Criteria::equals(referenceField, reference));
        return rs.text(field);
    }
};

} // namespace aldmere::test
