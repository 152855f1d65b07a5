#include "numberbox.h"

#include <QRegularExpressionValidator>

namespace aldmere {

NumberBox::NumberBox(bool whole, QWidget *parent) : QLineEdit(parent), m_whole(whole)
{
    const QString pattern = whole ? QStringLiteral("-?\\d{0,9}") : QStringLiteral("-?\\d{0,12}(\\.\\d{0,6})?");
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QVariant NumberBox::number() const
{
    const QString t = text().trimmed();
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
    setText(m_whole ? QString::number(value.toLongLong()) : QString::number(value.toDouble(), 'g', 15));
}

} // namespace aldmere
