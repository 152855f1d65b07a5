/*
 * Turns the program's message requests into QMessageBox dialogs, or, for tests, into recorded
 * entries answered from a script. DialogMessenger builds a modal box over m_parent for each call
 * and maps Qt's result back to the Messenger enums. RecordingMessenger keeps every request in
 * m_shown and takes its scripted answers and choices first in, first out.
 */
#include "messenger.h"

#include <QMessageBox>
#include <QPushButton>

namespace aldmere {

Messenger::Answer DialogMessenger::show(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    }
    switch (buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    // Yes, No and Cancel map directly. Every other result counts as OK, except that an OK/Cancel
    // box left with no clicked button answers Cancel.
    switch (box.exec()) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return buttons == Buttons::OkCancel ? (box.clickedButton() ? Answer::Ok : Answer::Cancel) : Answer::Ok;
    }
}

// A text up to maxLength comes back unchanged. A longer one keeps its first maxLength characters
// plus three dots, so 'abcdef' with 3 gives 'abc...'.
QString Messenger::excerpt(const QString &value, int maxLength)
{
    if (value.size() <= maxLength)
        return value;
    return value.left(maxLength) + QStringLiteral("...");
}

namespace {
QMessageBox::Icon boxIcon(Messenger::Icon icon)
{
    switch (icon) {
    case Messenger::Icon::Information: return QMessageBox::Information;
    case Messenger::Icon::Question: return QMessageBox::Question;
    case Messenger::Icon::Critical: return QMessageBox::Critical;
    case Messenger::Icon::Warning: return QMessageBox::Warning;
    }
    // Reached only for a value outside the four named icons.
    return QMessageBox::NoIcon;
}
} // namespace

int DialogMessenger::choose(const QString &text, const QString &title, Icon icon, const QStringList &buttons)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    QList<QAbstractButton *> added;
    // Cancel is what Escape and the close box mean; without it the user must choose.
    for (const QString &caption : buttons)
        added << box.addButton(caption, caption == QLatin1String("Cancel") ? QMessageBox::RejectRole
                                                                          : QMessageBox::ActionRole);
    // The first caption becomes the default, so Enter presses it.
    if (!added.isEmpty())
        box.setDefaultButton(static_cast<QPushButton *>(added.first()));
    box.exec();
    // The position among the added buttons; -1 when the clicked button is none of them, such as
    // null.
    return int(added.indexOf(box.clickedButton()));
}

int RecordingMessenger::choose(const QString &text, const QString &title, Icon icon, const QStringList &buttons)
{
    // Buttons::Ok only fills the field; the captions go in choices.
    m_shown.push_back({text, title, icon, Buttons::Ok, buttons});
    if (m_choices.empty())
        return -1;
    const QString next = m_choices.front();
    m_choices.pop_front();
    // A scripted caption maps to its index in this box's buttons: with Retry, Discard, Cancel
    // offered and 'Discard' scripted, the answer is 1.
    return int(buttons.indexOf(next));
}

Messenger::Answer RecordingMessenger::show(const QString &text, const QString &title, Icon icon, Buttons buttons)
{
    m_shown.push_back({text, title, icon, buttons, {}});
    if (!m_answers.empty()) {
        const Answer a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    // Unscripted, a Yes/No box answers Yes and both other kinds answer OK.
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

QStringList RecordingMessenger::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

} // namespace aldmere
