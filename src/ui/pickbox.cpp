#include "pickbox.h"

#include <QHBoxLayout>
#include <QIcon>

namespace aldmere {

PickBox::PickBox(int width, const QString &buttonName, const QString &iconPath, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this)), m_width(width)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    if (width > 0)
        m_edit->setMaxLength(width);
    m_button->setIcon(QIcon(iconPath)); // a missing icon leaves the button plain
    m_button->setText(QStringLiteral("..."));
    m_button->setAccessibleName(buttonName);
    m_button->setToolTip(buttonName);
    m_button->setFocusPolicy(Qt::TabFocus);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, &PickBox::pickRequested);
}

void PickBox::setText(const QString &text)
{
    // A stored text longer than the box allows is shown whole, never cut.
    m_edit->setMaxLength(std::max<int>(m_width > 0 ? m_width : 32767, int(text.size())));
    m_edit->setText(text);
}

} // namespace aldmere
