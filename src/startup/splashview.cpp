/*
 * Shows the program's picture, frameless and modal, until a single-shot timer fires; finish then
 * settles who the user is and closes the dialog. With passwords off the nameless user becomes an
 * administrator. Otherwise LoginView runs through the session's dialog host, and its answer
 * becomes the splash's own result.
 */
#include "splashview.h"

#include "loginview.h"
#include "picturebox.h"
#include "session.h"

#include <QDir>
#include <QVBoxLayout>

namespace aldmere {

SplashView::SplashView(Session &session, int waitMs, QWidget *parent, const QString &pictureFile)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_session(session), m_waitMs(waitMs),
      m_picture(new PictureBox(this))
{
    setObjectName(QStringLiteral("intro"));
    setModal(true);
    setFixedSize(480, 320);
    m_picture->setAccessibleName(QStringLiteral("Aldmere"));
    m_picture->addPicture(QDir(session.programDirectory).filePath(pictureFile));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_picture);

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SplashView::finish);
}

void SplashView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show neither restarts a running wait nor starts one after finish has run.
    if (!m_finished && !m_timer.isActive())
        m_timer.start(m_waitMs);
}

int SplashView::finish()
{
    m_timer.stop();
    // A second call repeats the first result without showing the login again.
    if (m_finished)
        return result();
    m_finished = true;
    int outcome = LoginView::LoggedIn;
    if (!m_session.usePasswords) {
        m_session.userName.clear();
        m_session.userLevel = Session::levelAdministrator();
    } else {
        LoginView login(m_session, this);
        outcome = m_session.dialogs().exec(login) == LoginView::LoggedIn ? LoginView::LoggedIn : LoginView::Exited;
    }
    done(outcome);
    return outcome;
}

} // namespace aldmere
