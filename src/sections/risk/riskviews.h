#pragma once

#include "fmeaview.h"
#include "hazardview.h"
#include "openingprogress.h"
#include "riskassessmentview.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace aldmere {

class Database;
class Session;
class StudyClipboard;

// The Risk panel's detail views as the main window opens them: each is built
// on first use in a section visit, kept between openings and dropped by
// unload() when the section changes. The views are children of the parent
// window, so either may go first.
class RiskViews : public QObject
{
    Q_OBJECT

public:
    RiskViews(Session &session, Database &riskDb, StudyClipboard &clipboard, HazardView::GotoCoshh gotoCoshh,
              QWidget *parent = nullptr);
    ~RiskViews() override;

    void setProgress(OpeningProgress progress) { m_progress = std::move(progress); }

    // The "&Hazard" button. True when the view closed on a COSHH entry found
    // by its goto: the main window then changes to the COSHH section.
    bool openHazard(qint64 entryId, const QString &reference, const QString &type);
    // The "&Risk" button. False when a row was missing (the user was told).
    bool openRisk(qint64 entryId, const QString &reference);

    // The "&Action" button: action tracking over the entry's Notes row.
    bool openActions(qint64 entryId, const QString &reference);
    // Runs before the action tracking's people list opens.
    void setBeforePeopleList(std::function<bool()> hook) { m_beforePeople = std::move(hook); }

    // The Risk views' per-visit flags back to "False".
    void resetFlags();
    void unload();

    HazardView *hazardView() const { return m_hazard.data(); }
    RiskAssessmentView *riskView() const { return m_risk.data(); }
    FmeaView *actionsView() const { return m_actions.data(); }

private:
    void step(const QString &caption, int value);
    void failed(const QString &message);

    Session &m_session;
    Database &m_db;
    StudyClipboard &m_clipboard;
    HazardView::GotoCoshh m_gotoCoshh;
    OpeningProgress m_progress;
    QPointer<QWidget> m_parent;
    QPointer<HazardView> m_hazard;
    QPointer<RiskAssessmentView> m_risk;
    QPointer<FmeaView> m_actions;
    std::function<bool()> m_beforePeople;
};

} // namespace aldmere
