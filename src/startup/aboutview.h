#pragma once

#include <QDialog>
#include <QTimer>

class QPushButton;

namespace aldmere {

class PictureBox;

// The about view: the program's title, who makes it, and a picture that
// turns between the program's two emblems.
class AboutView : public QDialog
{
    Q_OBJECT

public:
    static constexpr int turnMs = 150;

    // The pictures come from the program directory.
    explicit AboutView(const QString &programDirectory, QWidget *parent = nullptr);

    PictureBox *picture() const { return m_picture; }
    QPushButton *closeButton() const { return m_close; }
    // The timer's step: shows the other picture.
    void turnPicture();

    static QStringList pictureFileNames() { return {QStringLiteral("aldmere.svg"), QStringLiteral("compass.svg")}; }

private:
    PictureBox *m_picture;
    QPushButton *m_close;
    QTimer m_timer;
};

} // namespace aldmere
