#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include <memory>

class QSvgRenderer;

namespace aldmere {

// Shows one of a few pictures of the program directory, stretched to fill the
// box. SVG is drawn through Qt SVG, so a drawn picture stays sharp at any
// size; other formats through Qt's image readers. A picture that is missing
// or cannot be read leaves the box empty.
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);
    ~PictureBox() override;

    // Adds a picture and returns its number; the first one added is shown.
    int addPicture(const QString &path);
    int pictureCount() const { return int(m_pictures.size()); }
    bool hasPicture(int index) const;

    void setCurrent(int index);
    int current() const { return m_current; }
    // Shows the next picture, after the last the first again.
    void showNext();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Picture {
        std::shared_ptr<QSvgRenderer> svg;
        QImage image;
    };
    QList<Picture> m_pictures;
    int m_current = -1;
};

} // namespace aldmere
