#pragma once

#include <QDialog>
#include <QList>
#include <QRect>

#include <optional>

class QPushButton;
class QToolButton;

namespace aldmere {

class PictureBox;

// Compass: the wind-direction picker. Sixteen invisible click areas lie over
// the compass picture, clockwise from N; a click gives that point, Cancel
// gives nothing. The areas keep their places on the picture at any size.
class Compass : public QDialog
{
    Q_OBJECT

public:
    struct Area {
        QString point;
        QRect twips; // left, top, width, height in a window 3780 by 2820
    };
    static const QList<Area> &areas();
    static QSize designSize() { return {3780, 2820}; }

    explicit Compass(const QString &pictureFile, QWidget *parent = nullptr);

    // A click on the area of `point`.
    void choose(const QString &point);
    void cancel();
    std::optional<QString> chosen() const { return m_chosen; }

    PictureBox *picture() const { return m_picture; }
    QToolButton *areaButton(const QString &point) const;
    QPushButton *cancelButton() const { return m_cancel; }
    // Where an area lies on the picture as it is shown now.
    QRect areaRect(const QString &point) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeAreas();

    PictureBox *m_picture;
    QList<QToolButton *> m_areas;
    QPushButton *m_cancel;
    std::optional<QString> m_chosen;
};

} // namespace aldmere
