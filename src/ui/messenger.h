#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

class QWidget;

namespace aldmere {

// Every message box of the program goes through here, with its text, title
// and icon exactly as the program states them.
class Messenger
{
public:
    enum class Icon { Information, Question, Critical, Warning };
    enum class Buttons { Ok, OkCancel, YesNo };
    enum class Answer { Ok, Cancel, Yes, No };

    virtual ~Messenger() = default;
    virtual Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) = 0;

    void info(const QString &text, const QString &title = mainTitle()) { show(text, title, Icon::Information, Buttons::Ok); }
    void critical(const QString &text, const QString &title = mainTitle()) { show(text, title, Icon::Critical, Buttons::Ok); }
    // True for OK (or Yes).
    bool confirm(const QString &text, const QString &title = mainTitle(), Buttons buttons = Buttons::OkCancel)
    {
        const Answer a = show(text, title, Icon::Question, buttons);
        return a == Answer::Ok || a == Answer::Yes;
    }

    static QString mainTitle() { return QStringLiteral("Aldmere Manager"); }
    static QString infoTitle() { return QStringLiteral("Info"); }
    // A message about the user's work: a blank, the user's name, then the text
    // as the program states it (" - No Further Risk Entries").
    static QString forUser(const QString &userName, const QString &text) { return QLatin1Char(' ') + userName + text; }
};

// Shows QMessageBox dialogs over a parent window.
class DialogMessenger : public Messenger
{
public:
    explicit DialogMessenger(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;

private:
    QWidget *m_parent;
};

// For tests: records what would have been shown and answers from a script
// (OK or Yes when the script is empty).
class RecordingMessenger : public Messenger
{
public:
    struct Shown {
        QString text, title;
        Icon icon;
        Buttons buttons;
    };
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;

    void answerNext(Answer a) { m_answers.push_back(a); }
    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.empty() ? QString() : m_shown.back().text; }
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<Answer> m_answers;
};

} // namespace aldmere
