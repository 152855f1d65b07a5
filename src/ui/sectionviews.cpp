#include "sectionviews.h"

#include "detailview.h"
#include "session.h"

#include <QApplication>

namespace aldmere {

SectionViews::SectionViews(Session &session, QWidget *parent) : QObject(parent), m_session(session), m_parent(parent)
{
}

SectionViews::~SectionViews()
{
    // The views are children of the parent window, so either may go first.
    for (const QPointer<DetailView> &v : std::as_const(m_kept))
        delete v.data();
}

void SectionViews::step(const QString &caption, int value)
{
    if (m_progress)
        m_progress(caption, value);
}

void SectionViews::failed(const QString &message)
{
    QApplication::restoreOverrideCursor();
    step(QString(), -1);
    m_session.inform(message);
}

bool SectionViews::show(DetailView &view, qint64 entryId, const QString &title)
{
    resetFlags();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step(QString(), 20);
    view.setEntry(entryId, title);
    QString missing;
    if (!view.load(&missing)) {
        failed(missing);
        return false;
    }
    QApplication::restoreOverrideCursor();
    m_session.dialogs().exec(view);
    return true;
}

void SectionViews::unload()
{
    const QList<QPointer<DetailView>> views = std::exchange(m_kept, {});
    for (const QPointer<DetailView> &v : views) {
        // Rows still open (a view shown without its Close) are written as Close would.
        if (v && v->isOpenOnRows())
            v->closeView();
        delete v.data();
    }
}

} // namespace aldmere
