#include "progressgauge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace aldmere {

ProgressGauge::ProgressGauge(QWidget *parent)
    : QWidget(parent), m_caption(new QLabel(QStringLiteral("Loading"), this)), m_bar(new QProgressBar(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_caption);
    layout->addWidget(m_bar, 1);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QStringLiteral("Progress"));
    hide();
}

void ProgressGauge::step(const QString &caption, int value)
{
    setCaption(caption);
    setValue(value);
}

void ProgressGauge::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_bar->setAccessibleDescription(caption);
}

void ProgressGauge::setValue(int value)
{
    if (isHidden()) {
        m_shown.start();
        show();
    }
    m_bar->setValue(value);
    // A long step blocks the event loop, so once it has lasted a while the
    // gauge paints at once; short steps leave painting to the event loop.
    if (isVisible() && m_shown.elapsed() > 150)
        repaint();
}

void ProgressGauge::finish() { hide(); }

QString ProgressGauge::caption() const { return m_caption->text(); }

int ProgressGauge::value() const { return m_bar->value(); }

} // namespace aldmere
