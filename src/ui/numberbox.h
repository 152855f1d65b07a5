#pragma once

#include <QLineEdit>
#include <QVariant>

namespace aldmere {

// A box for a whole number or a number: only digits (and for a number one
// point and a leading minus) can be typed, and an empty box stays empty.
class NumberBox : public QLineEdit
{
    Q_OBJECT

public:
    NumberBox(bool whole, QWidget *parent = nullptr);
    // Empty gives a null value.
    QVariant number() const;
    void setNumber(const QVariant &value);

private:
    bool m_whole;
};

} // namespace aldmere
