/*
 * A single-line or multi-line text box with a tool button beside it. User edits of either box come
 * out as edited(), and the button's click comes out as pickRequested().
 */
#include "pickbox.h"

#include "limitedtextedit.h"

#include <QHBoxLayout>
#include <QIcon>

namespace aldmere {

PickBox::PickBox(int width, const QString &buttonName, const QString &iconPath, QWidget *parent, bool multiLine)
    : QWidget(parent), m_button(new QToolButton(this)), m_width(width)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (multiLine) {
        m_multi = new LimitedTextEdit(width, this);
        connect(m_multi, &LimitedTextEdit::textEdited, this, &PickBox::edited);
    } else {
        m_edit = new QLineEdit(this);
        // A width of 0 or less keeps the line edit's own length limit.
        if (width > 0)
            m_edit->setMaxLength(width);
        connect(m_edit, &QLineEdit::textEdited, this, &PickBox::edited);
    }
    layout->addWidget(box(), 1);
    layout->addWidget(m_button, 0, multiLine ? Qt::AlignTop : Qt::Alignment());
    m_button->setIcon(QIcon(iconPath)); // a missing icon leaves the button plain
    m_button->setText(QStringLiteral("..."));
    m_button->setAccessibleName(buttonName);
    m_button->setToolTip(buttonName);
    // Tab can reach the button, but a click does not take the focus. The proxy passes focus given
    // to the whole widget on to the box.
    m_button->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(box());
    connect(m_button, &QToolButton::clicked, this, &PickBox::pickRequested);
}

QWidget *PickBox::box() const
{
    return m_multi ? static_cast<QWidget *>(m_multi) : m_edit;
}

QString PickBox::text() const
{
    return m_multi ? m_multi->text() : m_edit->text();
}

void PickBox::setText(const QString &text)
{
    if (m_multi) {
        m_multi->setText(text);
        return;
    }
    // A stored text longer than the box allows is shown whole, never cut.
    m_edit->setMaxLength(std::max<int>(m_width > 0 ? m_width : 32767, int(text.size())));
    m_edit->setText(text);
}

} // namespace aldmere
