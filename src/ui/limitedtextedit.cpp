#include "limitedtextedit.h"

#include <QKeyEvent>
#include <QMimeData>

namespace aldmere {

LimitedTextEdit::LimitedTextEdit(int maxLength, QWidget *parent) : QPlainTextEdit(parent), m_maxLength(maxLength)
{
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Anything that slipped past the key checks (an input method, say) is cut back.
        const int limit = std::max(m_maxLength, m_loadedLength);
        if (m_maxLength > 0 && toPlainText().size() > limit) {
            const QSignalBlocker block(this);
            setPlainText(toPlainText().left(limit));
            moveCursor(QTextCursor::End);
        }
    });
}

void LimitedTextEdit::setText(const QString &text)
{
    // A stored text longer than the limit is shown whole, so saving never cuts it.
    const QSignalBlocker block(this);
    m_loadedLength = int(text.size());
    m_loaded = text;
    setPlainText(text);
    m_shown = toPlainText();
}

QString LimitedTextEdit::text() const
{
    // Compared in the box's own form, so that a field the user never touched
    // reads back unchanged and is neither written nor taken for a conflict.
    const QString shown = toPlainText();
    return shown == m_shown ? m_loaded : shown;
}

QSize LimitedTextEdit::sizeHint() const
{
    const int frame = 2 * frameWidth() + int(2 * document()->documentMargin());
    return {240, fontMetrics().lineSpacing() * 3 + frame};
}

QSize LimitedTextEdit::minimumSizeHint() const
{
    const int frame = 2 * frameWidth() + int(2 * document()->documentMargin());
    return {80, fontMetrics().lineSpacing() * 2 + frame};
}

int LimitedTextEdit::room() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    return std::max(m_maxLength, m_loadedLength) - int(toPlainText().size()) + int(textCursor().selectedText().size());
}

void LimitedTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool inserts = !typed.isEmpty() && (typed.at(0).isPrint() || event->key() == Qt::Key_Return
                                              || event->key() == Qt::Key_Enter);
    if (inserts && room() <= 0 && !(event->modifiers() & Qt::ControlModifier))
        return;
    const QString before = toPlainText();
    QPlainTextEdit::keyPressEvent(event);
    if (toPlainText() != before)
        emit textEdited();
}

void LimitedTextEdit::insertFromMimeData(const QMimeData *source)
{
    const int free = room();
    if (free <= 0 || !source->hasText())
        return;
    insertPlainText(source->text().left(free));
    emit textEdited();
}

} // namespace aldmere
