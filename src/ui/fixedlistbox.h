#pragma once

#include <QComboBox>

namespace aldmere {

// A drop-down whose items are fixed: typing is ignored, a choice comes from
// the list, and any text put into it is cut to the field's width.
class FixedListBox : public QComboBox
{
    Q_OBJECT

public:
    explicit FixedListBox(int width, QWidget *parent = nullptr);
    void setItems(const QStringList &items);
    QString text() const { return currentText(); }
    void setText(const QString &text);

signals:
    void chosen();

private:
    int m_width;
};

} // namespace aldmere
