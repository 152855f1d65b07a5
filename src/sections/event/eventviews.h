#pragma once

#include "eventdetailview.h"
#include "investigationview.h"
#include "personview.h"
#include "sectionviews.h"

namespace aldmere {

class Database;

// The Event panel's detail views: Detail, Injury, Witness and Investigate.
class EventViews : public SectionViews
{
    Q_OBJECT

public:
    EventViews(Session &session, Database &eventDb, QWidget *parent = nullptr);

    QStringList buttons() const override;
    std::optional<Section> open(const QString &button, const EntryContext &entry) override;

    // The "Detail" button. False when a row was missing (the user was told).
    bool openDetail(qint64 entryId, const QString &reference);
    // The "Injury" and "Witness" buttons: the event persons list.
    void openPersons(PersonKind kind, qint64 entryId, const QString &reference);
    // The "Investigate" button.
    bool openInvestigation(qint64 entryId, const QString &reference);

    EventDetailView *detailView() const { return m_detail.data(); }
    PersonView *personView(PersonKind kind) const
    {
        return kind == PersonKind::Injured ? m_injury.data() : m_witness.data();
    }
    InvestigationView *investigationView() const { return m_invest.data(); }

private:
    Database &m_db;
    QPointer<EventDetailView> m_detail;
    QPointer<PersonView> m_injury;
    QPointer<PersonView> m_witness;
    QPointer<InvestigationView> m_invest;
};

} // namespace aldmere
