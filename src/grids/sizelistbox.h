#pragma once

#include "fixedlistbox.h"

namespace aldmere {

// A grid size list: a size can only be picked from the open list. Typed keys
// and the wheel are swallowed, so nothing steps through the sizes by accident;
// F4 and Alt+Down still open the list for those who work without a mouse.
class SizeListBox : public FixedListBox
{
    Q_OBJECT

public:
    explicit SizeListBox(const QStringList &items, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace aldmere
