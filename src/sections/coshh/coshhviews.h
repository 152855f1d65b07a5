#pragma once

#include "coshhview.h"
#include "sectionviews.h"

namespace aldmere {

// The COSHH panel's detail view: the substance record.
class CoshhViews : public SectionViews
{
    Q_OBJECT

public:
    CoshhViews(Session &session, Database &coshhDb, QWidget *parent = nullptr);

    QStringList buttons() const override;
    std::optional<Section> open(const QString &button, const EntryContext &entry) override;

    // The "&Details" button. False when a row was missing (the user was told).
    bool openDetails(qint64 entryId, const QString &reference);
    CoshhView *detailsView() const { return m_details.data(); }

private:
    Database &m_db;
    QPointer<CoshhView> m_details;
};

} // namespace aldmere
