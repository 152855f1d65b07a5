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
    // A question with buttons of its own: the index of the button pressed, or
    // -1 when the box was closed without one.
    virtual int choose(const QString &text, const QString &title, Icon icon, const QStringList &buttons) = 0;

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
    // A value cut to a length a message box can show quickly and a reader can take in.
    static QString excerpt(const QString &value, int maxLength = 80);
};

// Shows QMessageBox dialogs over a parent window.
class DialogMessenger : public Messenger
{
public:
    explicit DialogMessenger(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
    int choose(const QString &text, const QString &title, Icon icon, const QStringList &buttons) override;

private:
    QWidget *m_parent;
};

// For tests: records what would have been shown and answers from a script
// (OK or Yes when the script is empty; a choice unscripted is closed without
// one, so that a test never loops on a default).
class RecordingMessenger : public Messenger
{
public:
    struct Shown {
        QString text, title;
        Icon icon;
        Buttons buttons;
        QStringList choices; // the buttons of a choice
    };
    Answer show(const QString &text, const QString &title, Icon icon, Buttons buttons) override;
    // Answers with the button of the scripted caption; a caption the box does
    // not offer answers -1, as a box closed without a choice.
    int choose(const QString &text, const QString &title, Icon icon, const QStringList &buttons) override;

    void answerNext(Answer a) { m_answers.push_back(a); }
    void chooseNext(const QString &button) { m_choices.push_back(button); }
    const std::vector<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    QString lastText() const { return m_shown.empty() ? QString() : m_shown.back().text; }
    void clear() { m_shown.clear(); }

private:
    std::vector<Shown> m_shown;
    std::deque<Answer> m_answers;
    std::deque<QString> m_choices;
};

} // namespace aldmere
