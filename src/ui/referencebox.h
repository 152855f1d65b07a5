#pragma once

#include <QLineEdit>

#include <functional>

namespace aldmere {

// The box of an entry's reference code. While changes are not allowed, a
// user entering it (click, Tab, Shift+Tab) calls the refusal (a message, then
// the focus moves on).
class ReferenceBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit ReferenceBox(int width, QWidget *parent = nullptr);
    void setChangesAllowed(bool allowed);
    bool changesAllowed() const { return m_allowed; }
    void setRefusal(std::function<void()> refusal) { m_refusal = std::move(refusal); }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_allowed = false;
    std::function<void()> m_refusal;
};

} // namespace aldmere
