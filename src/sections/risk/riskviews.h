#pragma once

#include "fmeaview.h"
#include "hazardview.h"
#include "riskassessmentview.h"
#include "sectionviews.h"

#include <functional>

namespace aldmere {

class StudyClipboard;

// The Risk panel's detail views: Hazard, Risk and Action.
class RiskViews : public SectionViews
{
    Q_OBJECT

public:
    RiskViews(Session &session, Database &riskDb, StudyClipboard &clipboard, HazardView::GotoCoshh gotoCoshh,
              QWidget *parent = nullptr);

    QStringList buttons() const override;
    std::optional<Section> open(const QString &button, const EntryContext &entry) override;
    void resetFlags() override;

    // The "&Hazard" button. True when the view closed on a COSHH entry found
    // by its goto: the main window then changes to the COSHH section.
    bool openHazard(qint64 entryId, const QString &reference, const QString &type);
    // The "&Risk" button. False when a row was missing (the user was told).
    bool openRisk(qint64 entryId, const QString &reference);
    // The "&Action" button: action tracking over the entry's Notes row.
    bool openActions(qint64 entryId, const QString &reference);

    // Writes the Risk panel's entry before the hazard view's goto writes its rows.
    void setSaveEntry(HazardView::SaveEntry save) { m_saveEntry = std::move(save); }
    // Runs before the action tracking's people list opens.
    void setBeforePeopleList(std::function<bool()> hook) { m_beforePeople = std::move(hook); }

    HazardView *hazardView() const { return m_hazard.data(); }
    RiskAssessmentView *riskView() const { return m_risk.data(); }
    FmeaView *actionsView() const { return m_actions.data(); }

private:
    Database &m_db;
    StudyClipboard &m_clipboard;
    HazardView::GotoCoshh m_gotoCoshh;
    HazardView::SaveEntry m_saveEntry;
    std::function<bool()> m_beforePeople;
    QPointer<HazardView> m_hazard;
    QPointer<RiskAssessmentView> m_risk;
    QPointer<FmeaView> m_actions;
};

} // namespace aldmere
