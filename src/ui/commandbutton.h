#pragma once

#include <QPushButton>

namespace aldmere {

// A push button named for screen readers by its caption, without the "&".
inline QPushButton *newCommandButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setAutoDefault(false);
    return button;
}

} // namespace aldmere
