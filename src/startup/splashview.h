#pragma once

#include <QDialog>
#include <QTimer>

namespace aldmere {

class PictureBox;
class Session;

// The splash view (form "intro"): the program's picture without frame or
// title. Shown modally, it waits, then logs the user in (or, with passwords
// off, makes the nameless user an administrator) and closes.
class SplashView : public QDialog
{
    Q_OBJECT

public:
    static constexpr int defaultWaitMs = 2000;

    // The picture is a file of the session's program directory, aldmere.svg unless named.
    explicit SplashView(Session &session, int waitMs = defaultWaitMs, QWidget *parent = nullptr,
                        const QString &pictureFile = pictureFileName());

    // What the wait ends in: with passwords on, the login view through the
    // session's dialog host. Returns and closes with LoginView::LoggedIn (also
    // when passwords are off) or LoginView::Exited.
    int finish();
    bool isFinished() const { return m_finished; }
    int waitMs() const { return m_waitMs; }
    PictureBox *picture() const { return m_picture; }

    static QString pictureFileName() { return QStringLiteral("aldmere.svg"); }

    // Nothing closes the splash but the end of its wait.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    Session &m_session;
    int m_waitMs;
    QTimer m_timer;
    PictureBox *m_picture;
    bool m_finished = false;
};

} // namespace aldmere
