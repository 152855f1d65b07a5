#pragma once

#include "dialoghost.h"
#include "messenger.h"
#include "sections.h"

#include <QString>

namespace aldmere {

// The program-wide values that views hand each other, in one place.
class Session
{
public:
    Session(Messenger &messenger, DialogHost &dialogs) : m_messenger(&messenger), m_dialogs(&dialogs) {}

    Messenger &messenger() const { return *m_messenger; }
    DialogHost &dialogs() const { return *m_dialogs; }

    // Start-up values.
    QString programDirectory; // pictures and the files shipped with the program
    // The settings files (.dat): the program directory when empty. Files the
    // user lacks are read from the site's directory when one is set.
    QString configDirectory;
    QString siteConfigDirectory;
    QString dataDirectory;
    bool allowChangeRefs = false; // "Allow change to Refs"
    bool usePasswords = false;    // "Use Passwords"
    // The data directory or a file of it cannot be written by this user: the
    // files are opened read only and nothing offers to change them.
    bool readOnly = false;

    // The user logged in; with passwords off, nobody with the level "Administrator".
    QString userName;
    QString userLevel = levelAdministrator();

    // What the main window is doing.
    Section currentSection = Section::Human;
    bool nameChanged = false;  // the next Human move re-sorts
    QString listCallerKey;     // which view and field asked the picker
    QString calendarCallerKey; // which box asked the calendar
    Section reportSection = Section::Human; // whose reports the report view shows

    // Access levels, compared as exact text; any other text acts as "Edit/Add".
    enum class Permission { UserSetup, Delete, EditLists, OtherWork };
    static bool levelAllows(const QString &level, Permission permission);
    bool allows(Permission permission) const { return levelAllows(userLevel, permission); }

    static QString levelAdministrator() { return QStringLiteral("Administrator"); }
    static QString levelEditAddDelete() { return QStringLiteral("Edit/Add/Delete"); }
    static QString levelEditAdd() { return QStringLiteral("Edit/Add"); }
    static QString levelAdd() { return QStringLiteral("Add"); }

    // A message about the user's work: " " + user name + text.
    QString userText(const QString &text) const { return Messenger::forUser(userName, text); }
    void inform(const QString &text) const { m_messenger->info(userText(text)); }

private:
    Messenger *m_messenger;
    DialogHost *m_dialogs;
};

} // namespace aldmere
