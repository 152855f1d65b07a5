#pragma once

#include "loginlogic.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace aldmere {

class Session;

// The login view (form "Password"): a user name list, a password box that
// shows one X per character, and Exit. Every decision is LoginLogic's; this
// class only routes keys to it and shows what it says.
class LoginView : public QDialog
{
    Q_OBJECT

public:
    // What exec() returns.
    enum Result { Exited = QDialog::Rejected, LoggedIn = QDialog::Accepted };

    // Offers the users of the session's data directory.
    explicit LoginView(Session &session, QWidget *parent = nullptr);

    QComboBox *nameBox() const { return m_names; }
    QLineEdit *passwordBox() const { return m_password; }
    QPushButton *exitButton() const { return m_exit; }
    const LoginLogic &logic() const { return m_logic; }

    // The Exit button: ends the program, which is the caller's to do.
    void exitProgram();
    // Escape and the window manager's close do nothing: Exit is the only way out.
    void reject() override {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void userChosen(int index);
    bool nameBoxKey(int key, const QString &text);
    void passwordKey(int key, const QString &text);

    LoginLogic m_logic;
    QComboBox *m_names;
    QLineEdit *m_password;
    QPushButton *m_exit;
};

} // namespace aldmere
