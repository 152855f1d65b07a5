/*
 * Turns each key pressed in the password box into an Outcome, keeping the real typed text apart
 * from the mask of "X" characters that is shown. Users come from the Passwords table through
 * loadUsers or are set directly through setUsers, and chooseUser picks the row that is checked.
 * keyPressed needs a chosen user. It appends letters, digits and spaces, checks the stored
 * password after every key, and rejects the text once it is two characters longer than the stored
 * one. A match writes the user to the session and the history, and every later key is ignored.
 */
#include "loginlogic.h"

#include "criteria.h"
#include "datadirectory.h"
#include "history.h"
#include "passwordhash.h"
#include "recordset.h"
#include "session.h"

#include <Qt>

#include <algorithm>

namespace aldmere {

namespace {

enum class KeyKind { None, Clear, Enter, Allowed, Other };

// Backspace and Delete count as clearing whether they come as a key code or as the control
// character they type. Only a single space, ASCII digit or ASCII letter is Allowed; punctuation,
// accented letters and multi-character texts are Other.
KeyKind classify(int key, const QString &text)
{
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || text == u"\b" || text == QString(QChar(127)))
        return KeyKind::Clear;
    if (key == Qt::Key_Return || key == Qt::Key_Enter || text == u"\r")
        return KeyKind::Enter;
    if (text.isEmpty())
        return KeyKind::None; // Shift, arrows and the like type nothing
    if (text.size() == 1) {
        const char16_t c = text.at(0).unicode();
        if (c == u' ' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))
            return KeyKind::Allowed;
    }
    return KeyKind::Other;
}

} // namespace

LoginLogic::LoginLogic(Session &session) : m_session(session) {}

bool LoginLogic::loadUsers(const QString &dataDirectory, QString *error)
{
    // Cleared first, so a failed load leaves no users and no chosen row.
    m_users.clear();
    m_chosen = -1;
    auto db = DataDirectory(dataDirectory).open(DbFile::User, Database::Mode::ReadOnly, error);
    if (!db)
        return false;
    Recordset rows(*db);
    const Criteria offered = Criteria::compare(QStringLiteral("User_Name"), CompareOp::Greater, QString()) &&
                             Criteria::compare(QStringLiteral("User_Level"), CompareOp::Greater, QString());
    // Rows come in ID order.
    if (!rows.open(QStringLiteral("Passwords"), offered, {QStringLiteral("ID")})) {
        *error = rows.lastError();
        return false;
    }
    for (; !rows.isEof(); rows.moveNext()) {
        m_users.push_back({rows.text(QStringLiteral("User_Name")), rows.text(QStringLiteral("User_Password")),
                           rows.text(QStringLiteral("User_Level"))});
    }
    return true;
}

void LoginLogic::setUsers(std::vector<UserRow> users)
{
    m_users = std::move(users);
    // The old index would point into the replaced list.
    m_chosen = -1;
}

QStringList LoginLogic::userNames() const
{
    QStringList names;
    for (const UserRow &row : m_users)
        names << row.name;
    return names;
}

// With duplicate names the first row wins; an unknown name leaves the earlier choice in place.
bool LoginLogic::chooseUser(const QString &name)
{
    for (int k = 0; k < int(m_users.size()); ++k) {
        if (m_users[k].name.compare(name, Qt::CaseInsensitive) == 0) {
            m_chosen = k;
            return true;
        }
    }
    return false;
}

QString LoginLogic::chosenName() const
{
    return m_chosen < 0 ? QString() : m_users[m_chosen].name;
}

void LoginLogic::clearTexts()
{
    m_shown.clear();
    m_typed.clear();
}

LoginLogic::Outcome LoginLogic::keyPressed(int key, const QString &text)
{
    const KeyKind kind = classify(key, text);
    // Checked before the user check, so Shift and similar keys never raise the message.
    if (kind == KeyKind::None || m_loggedIn)
        return Outcome::Ignored;
    if (m_chosen < 0) {
        m_session.messenger().info(QStringLiteral("Select a Users Name First"));
        return Outcome::NoUser;
    }
    if (kind == KeyKind::Clear) {
        clearTexts();
        return Outcome::Cleared;
    }
    // Other and Enter keys add nothing but still reach the check below. The typed text itself has
    // no limit; only the mask stops at maxShownLength, so 25 typed characters show 20 "X".
    if (kind == KeyKind::Allowed) {
        m_typed += text;
        if (m_shown.size() < maxShownLength)
            m_shown += QLatin1Char('X');
    }

    // Tested after every key, so no Enter is needed once the text matches.
    const UserRow &row = m_users[m_chosen];
    // The whole typed text is compared, so a correct password is accepted on its last character.
    if (PasswordHash::verify(row.storedPassword, m_typed)) {
        m_loggedIn = true;
        m_session.userName = row.name;
        history::setUserName(row.name);
        m_session.userLevel = row.level;
        m_shown = loadingText();
        return Outcome::LoggedIn;
    }
    // A stored text of unknown form never matches; it gives up as an empty password would.
    const int storedLength = std::max(0, PasswordHash::storedLength(row.storedPassword));
    // With a three-character password the fifth character is refused and the fourth is not.
    if (m_typed.size() >= storedLength + 2) {
        // Nobody is logged in yet, so the name in front is still empty.
        m_session.inform(QStringLiteral(" - Incorrect Password Try Again"));
        clearTexts();
        return Outcome::Rejected;
    }
    // Other keys and Enter without a match both report Unchanged.
    return kind == KeyKind::Allowed ? Outcome::Typed : Outcome::Unchanged;
}

} // namespace aldmere
