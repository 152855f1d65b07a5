#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace aldmere {

class Session;

// What the login view decides, key by key, without any widget: which users
// are offered, which row is chosen, what the password box shows and what was
// really typed. Messages go through the session's messenger and a successful
// login sets the session's user name and level.
class LoginLogic
{
public:
    struct UserRow {
        QString name;
        QString storedPassword; // the stored form (see PasswordHash)
        QString level;
    };

    // What a key did, so that the view knows where the focus goes.
    enum class Outcome {
        Ignored,   // not a character key: nothing happens
        NoUser,    // dropped, message shown; focus to the name box
        Cleared,   // both texts emptied
        Unchanged, // dropped, or Enter without a match
        Typed,     // one more "X"
        LoggedIn,  // the session holds the user; the view closes
        Rejected,  // too long: message shown, both texts emptied; focus to the password box
    };

    static constexpr int maxShownLength = 20;

    explicit LoginLogic(Session &session);

    // The rows of Passwords with a name and a level, in ID order, from User.mdb
    // of the data directory. On failure *error says why and nothing is offered.
    bool loadUsers(const QString &dataDirectory, QString *error);
    void setUsers(std::vector<UserRow> users);
    QStringList userNames() const;

    // Makes the first row with that name (letter case ignored) the one checked.
    bool chooseUser(const QString &name);
    bool hasChosenUser() const { return m_chosen >= 0; }
    QString chosenName() const;

    // One key pressed in the password box: `key` is a Qt::Key, `text` what it types.
    Outcome keyPressed(int key, const QString &text);

    QString shownText() const { return m_shown; }
    QString typedText() const { return m_typed; }
    bool isLoggedIn() const { return m_loggedIn; }

    static QString loadingText() { return QStringLiteral("Loading .."); }

private:
    void clearTexts();

    Session &m_session;
    std::vector<UserRow> m_users;
    int m_chosen = -1;
    QString m_shown;
    QString m_typed;
    bool m_loggedIn = false;
};

} // namespace aldmere
