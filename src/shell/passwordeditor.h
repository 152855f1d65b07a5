#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;

namespace aldmere {

class FixedListBox;
class Session;

// The user list: ten lines of name, password and level. Passwords are stored
// hashed, so a line's box starts empty; an untouched box keeps the stored
// password, a touched one (Backspace empties it) stores its text.
class PasswordEditor : public QDialog
{
    Q_OBJECT

public:
    static constexpr int lineCount = 10;

    explicit PasswordEditor(Session &session, QWidget *parent = nullptr);

    // Reads the ten rows; false (with a message) when User.mdb cannot be read.
    bool load();
    // &File > &Close: refuses with a message while line 1 has no name; else
    // writes the ten rows and closes.
    bool closeEditor();

    QLineEdit *nameBox(int line) const { return m_lines.at(line).name; }
    QLineEdit *passwordBox(int line) const { return m_lines.at(line).password; }
    FixedListBox *levelBox(int line) const { return m_lines.at(line).level; }
    QString level(int line) const;
    bool passwordTouched(int line) const { return m_lines.at(line).touched; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    struct Line {
        QLineEdit *id = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *password = nullptr;
        FixedListBox *level = nullptr; // null on line 1, whose level is fixed
        QLabel *fixedLevel = nullptr;
        QString stored; // the stored form of the password
        bool touched = false;
    };
    int lineOf(QObject *box) const;

    Session &m_session;
    QList<Line> m_lines;
};

} // namespace aldmere
