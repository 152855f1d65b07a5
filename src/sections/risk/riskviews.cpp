#include "riskviews.h"

#include "fmeaview.h"
#include "riskassessmentview.h"
#include "session.h"

#include <QApplication>

namespace aldmere {

RiskViews::RiskViews(Session &session, Database &riskDb, StudyClipboard &clipboard, HazardView::GotoCoshh gotoCoshh,
                     QWidget *parent)
    : QObject(parent), m_session(session), m_db(riskDb), m_clipboard(clipboard), m_gotoCoshh(std::move(gotoCoshh)),
      m_parent(parent)
{
}

RiskViews::~RiskViews()
{
    delete m_hazard;
    delete m_risk;
    delete m_actions;
}

void RiskViews::step(const QString &caption, int value)
{
    if (m_progress)
        m_progress(caption, value);
}

void RiskViews::failed(const QString &message)
{
    QApplication::restoreOverrideCursor();
    step(QString(), -1);
    m_session.inform(message);
}

void RiskViews::resetFlags()
{
    if (m_risk)
        m_risk->resetFlags();
}

bool RiskViews::openHazard(qint64 entryId, const QString &reference, const QString &type)
{
    resetFlags();
    // A report left by an earlier visit must not count.
    if (m_session.listCallerKey == HazardView::coshhFound())
        m_session.listCallerKey.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step(QString(), 20);
    if (!m_hazard) {
        m_hazard = new HazardView(m_session, m_db, entryId, type, m_clipboard, m_gotoCoshh, m_parent);
        m_hazard->setProgress([this](const QString &caption, int value) { step(caption, value); });
    }
    m_hazard->setEntry(entryId, reference, type);
    QString missing;
    if (!m_hazard->load(&missing)) {
        failed(missing);
        return false;
    }
    step(QString(), -1);
    QApplication::restoreOverrideCursor();
    m_session.dialogs().exec(*m_hazard);
    if (!m_hazard->coshhWasFound())
        return false;
    // A successful goto closes and unloads the view.
    delete m_hazard;
    return m_session.listCallerKey == HazardView::coshhFound();
}

bool RiskViews::openRisk(qint64 entryId, const QString &reference)
{
    resetFlags();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step(QString(), 20);
    if (!m_risk) {
        m_risk = new RiskAssessmentView(m_session, m_db, entryId, m_parent);
        m_risk->setProgress([this](const QString &caption, int value) { step(caption, value); });
    }
    m_risk->setEntry(entryId, reference);
    QString missing;
    if (!m_risk->load(&missing)) {
        failed(missing);
        return false;
    }
    step(QString(), -1);
    QApplication::restoreOverrideCursor();
    m_session.dialogs().exec(*m_risk);
    return true;
}

bool RiskViews::openActions(qint64 entryId, const QString &reference)
{
    resetFlags();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    step(QString(), 20);
    // The view knows its entry from birth, so each opening gets a new one.
    delete m_actions;
    m_actions = new FmeaView(m_session, m_db, entryId, reference, m_parent);
    m_actions->setWindowTitle(FmeaView::titleFor(reference));
    if (m_beforePeople)
        m_actions->setBeforePeopleList(m_beforePeople);
    step(QStringLiteral("Opening"), 40);
    step(QStringLiteral("Searching"), 60);
    QString missing;
    if (!m_actions->load(&missing)) {
        delete m_actions;
        failed(missing);
        return false;
    }
    step(QStringLiteral("Loading"), 80);
    step(QStringLiteral("Loading"), 100);
    step(QString(), -1);
    QApplication::restoreOverrideCursor();
    m_session.dialogs().exec(*m_actions);
    return true;
}

void RiskViews::unload()
{
    // Rows still open (a view shown without its Close) are written as Close would.
    if (m_hazard && m_hazard->isOpenOnRows())
        m_hazard->closeView();
    if (m_risk && m_risk->isOpenOnRows())
        m_risk->closeView();
    delete m_hazard;
    delete m_risk;
    delete m_actions;
}

} // namespace aldmere
