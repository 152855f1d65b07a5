/*
 * A drop-down that shows any text but takes a change only from its list: the line is read-only,
 * picking an item sets the text and emits chosen, and setText cuts text to the width and selects
 * the matching item, or none.
 */
#include "fixedlistbox.h"

#include <QLineEdit>

namespace aldmere {

FixedListBox::FixedListBox(int width, QWidget *parent) : QComboBox(parent), m_width(width)
{
    // Editable only so that a stored value outside the list can still be shown.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, [this](int index) {
        setText(itemText(index));
        emit chosen();
    });
}

void FixedListBox::setItems(const QStringList &items)
{
    const QString keep = text();
    // Clearing would lose the shown text, so it is kept, restored against the new items, and the
    // blocker keeps both steps from signalling.
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setText(keep);
}

void FixedListBox::setText(const QString &text)
{
    // With width 5, "Pending" becomes "Pendi"; a width of zero or less keeps the whole text.
    const QString cut = m_width > 0 ? text.left(m_width) : text;
    const QSignalBlocker block(this);
    const int index = findText(cut, Qt::MatchExactly);
    if (index >= 0)
        setCurrentIndex(index);
    else
        setCurrentIndex(-1);
    setEditText(cut);
}

} // namespace aldmere
