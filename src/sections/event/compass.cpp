/*
 * Builds the wind-direction dialog: the compass picture at a tenth of its design size, with one
 * flat tool button per compass point laid over it. Each area is held in design twips and scaled to
 * the picture's pixel size, and scaled again on every resize of the picture through the event
 * filter. A click on an area stores its point and accepts; Cancel clears the choice and rejects.
 */
#include "compass.h"

#include "picturebox.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

const QList<Compass::Area> &Compass::areas()
{
    // Built once on first call and shared by every dialog; areaButton and areaRect both search it
    // by point name.
    static const QList<Area> list{
        {QStringLiteral("N"), {1695, 45, 285, 330}},    {QStringLiteral("NNE"), {2115, 315, 420, 270}},
        {QStringLiteral("NE"), {2535, 570, 390, 270}},  {QStringLiteral("ENE"), {2655, 915, 435, 270}},
        {QStringLiteral("E"), {2850, 1275, 345, 285}},  {QStringLiteral("ESE"), {2670, 1680, 435, 285}},
        {QStringLiteral("SE"), {2505, 2070, 345, 240}}, {QStringLiteral("SSE"), {2100, 2310, 465, 240}},
        {QStringLiteral("S"), {1695, 2505, 300, 240}},  {QStringLiteral("SSW"), {1215, 2310, 435, 225}},
        {QStringLiteral("SW"), {885, 2085, 375, 240}},  {QStringLiteral("WSW"), {630, 1710, 495, 270}},
        {QStringLiteral("W"), {450, 1275, 360, 300}},   {QStringLiteral("WNW"), {585, 870, 540, 285}},
        {QStringLiteral("NW"), {855, 525, 390, 225}},   {QStringLiteral("NNW"), {1245, 330, 450, 225}},
    };
    return list;
}

Compass::Compass(const QString &pictureFile, QWidget *parent)
    : QDialog(parent), m_picture(new PictureBox(this)), m_cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("Compass"));
    setWindowTitle(QStringLiteral("Wind Direction"));
    // With CustomizeWindowHint and only WindowTitleHint the title bar offers no close button, so
    // the File menu item and the Cancel button are both routed to cancel().
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *menus = new QMenuBar(this);
    QAction *cancelItem = menus->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Cancel"));
    connect(cancelItem, &QAction::triggered, this, &Compass::cancel);

    m_picture->addPicture(pictureFile);
    m_picture->setAccessibleName(windowTitle());
    // The picture drawn at a tenth of its design size in twips.
    m_picture->setFixedSize(designSize() / 10);
    m_picture->installEventFilter(this);
    for (const Area &a : areas()) {
        auto *b = new QToolButton(m_picture);
        b->setObjectName(a.point);
        b->setAccessibleName(a.point);
        b->setToolTip(a.point);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        // Invisible over the picture, but reachable by the keyboard.
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                        "QToolButton:focus { border: 1px dotted #1d3b6a; }"));
        // The point is copied into the lambda so each button reports its own name.
        const QString point = a.point;
        connect(b, &QToolButton::clicked, this, [this, point] { choose(point); });
        m_areas.append(b);
    }
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &Compass::cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Placed once here; later resizes of the picture run this again through eventFilter.
    placeAreas();
}

QToolButton *Compass::areaButton(const QString &point) const
{
    // Matches on the object name each button got from its point; an unknown point gives null.
    for (QToolButton *b : m_areas) {
        if (b->objectName() == point)
            return b;
    }
    return nullptr;
}

QRect Compass::areaRect(const QString &point) const
{
    const QSize design = designSize();
    // Worked example for N at the fixed size 378 by 282: both factors are 0.1, so the twips (1695,
    // 45, 285, 330) become (169.5, 4.5, 28.5, 33) before rounding to whole pixels.
    const double sx = double(m_picture->width()) / design.width();
    const double sy = double(m_picture->height()) / design.height();
    for (const Area &a : areas()) {
        if (a.point == point) {
            const QRectF r(a.twips.x() * sx, a.twips.y() * sy, a.twips.width() * sx, a.twips.height() * sy);
            return r.toRect();
        }
    }
    return {};
}

void Compass::placeAreas()
{
    for (QToolButton *b : m_areas)
        b->setGeometry(areaRect(b->objectName()));
}

bool Compass::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the picture matter here; every event still goes on to the base class.
    if (watched == m_picture && event->type() == QEvent::Resize)
        placeAreas();
    return QDialog::eventFilter(watched, event);
}

void Compass::choose(const QString &point)
{
    // The point is stored before accept() so it is there when exec() returns.
    m_chosen = point;
    accept();
}

void Compass::cancel()
{
    m_chosen.reset();
    reject();
}

} // namespace aldmere
