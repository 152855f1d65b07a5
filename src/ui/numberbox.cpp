/*
 * A line edit that takes numbers only, through a regular-expression validator. It can also refuse
 * typed text by a caller's rule, putting back the last accepted text.
 */
#include "numberbox.h"

#include <QRegularExpressionValidator>
#include <QToolTip>

namespace aldmere {

NumberBox::NumberBox(bool whole, QWidget *parent) : QLineEdit(parent), m_whole(whole)
{
    // Whole numbers take up to nine digits. Other numbers take up to twelve digits before an
    // optional point and six after it. Both kinds allow an optional leading minus.
    const QString pattern = whole ? QStringLiteral("-?\\d{0,9}") : QStringLiteral("-?\\d{0,12}(\\.\\d{0,6})?");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Told before textChanged, so that m_accepted still holds the text before the key.
    connect(this, &QLineEdit::textEdited, this, &NumberBox::checkTyped);
    connect(this, &QLineEdit::textChanged, this, [this] { m_accepted = text(); });
}

void NumberBox::setNeverNegative(const QString &reason)
{
    setRule(
        [reason](const QString &typed) { return typed.trimmed().startsWith(QLatin1Char('-')) ? reason : QString(); });
}

void NumberBox::checkTyped()
{
    if (!m_rule)
        return;
    const QString reason = m_rule(text());
    if (reason.isEmpty())
        return;
    m_refusal = reason;
    // The cursor is clamped to the restored text's length. With '12' accepted and '-' typed in
    // front of it, the box shows '12' again with the cursor at 1.
    const int cursor = std::min<int>(cursorPosition(), int(m_accepted.size()));
    setText(m_accepted);
    setCursorPosition(cursor);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this);
}

QVariant NumberBox::number() const
{
    const QString t = text().trimmed();
    // A lone minus is a number still being typed, so it reads as no value.
    if (t.isEmpty() || t == QLatin1String("-"))
        return {};
    bool ok = false;
    if (m_whole) {
        const qlonglong v = t.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

void NumberBox::setNumber(const QVariant &value)
{
    if (value.isNull() || !value.isValid() || value.toString().isEmpty()) {
        setText(QString());
        return;
    }
    // Fifteen significant digits, so 0.1 shows as '0.1'.
    setText(m_whole ? QString::number(value.toLongLong()) : QString::number(value.toDouble(), 'g', 15));
}

} // namespace aldmere
