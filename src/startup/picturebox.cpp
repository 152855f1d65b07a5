/*
 * Keeps a list of pictures read from files and paints the current one stretched over the whole
 * widget. addPicture sends a file ending in .svg to an SVG renderer and any other file to an image
 * reader, and it always appends an entry, even an empty one. hasPicture tells whether an entry can
 * be drawn, and paintEvent draws nothing for an empty entry or while no picture exists and
 * m_current is -1.
 */
#include "picturebox.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

namespace aldmere {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {}

PictureBox::~PictureBox() = default;

int PictureBox::addPicture(const QString &path)
{
    Picture picture;
    if (QFileInfo(path).isFile()) {
        if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
            auto svg = std::make_shared<QSvgRenderer>(path);
            if (svg->isValid())
                picture.svg = std::move(svg);
        } else {
            picture.image.load(path);
        }
    }
    // An unreadable file still takes a place, so numbers follow call order: the third call returns
    // 2 whatever loaded.
    m_pictures << picture;
    if (m_current < 0)
        m_current = 0;
    update();
    return int(m_pictures.size()) - 1;
}

bool PictureBox::hasPicture(int index) const
{
    if (index < 0 || index >= m_pictures.size())
        return false;
    const Picture &picture = m_pictures.at(index);
    return picture.svg || !picture.image.isNull();
}

void PictureBox::setCurrent(int index)
{
    if (index < 0 || index >= m_pictures.size() || index == m_current)
        return;
    m_current = index;
    update();
}

void PictureBox::showNext()
{
    if (!m_pictures.isEmpty())
        setCurrent((m_current + 1) % int(m_pictures.size()));
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (!hasPicture(m_current))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Picture &picture = m_pictures.at(m_current);
    // Stretched to the box, as the program shows its pictures.
    if (picture.svg)
        picture.svg->render(&painter, QRectF(rect()));
    else
        painter.drawImage(rect(), picture.image);
}

} // namespace aldmere
