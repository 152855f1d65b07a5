/*
 * Answers the COSHH panel's single Details button by showing the chosen entry's substance record
 * in one CoshhView, built on first use and reused afterwards.
 */
#include "coshhviews.h"

namespace aldmere {

namespace {
const QString detailsButton = QStringLiteral("&Details");
} // namespace

CoshhViews::CoshhViews(Session &session, Database &coshhDb, QWidget *parent)
    : SectionViews(session, parent), m_db(coshhDb)
{
}

QStringList CoshhViews::buttons() const { return {detailsButton}; }

std::optional<Section> CoshhViews::open(const QString &button, const EntryContext &entry)
{
    if (button == detailsButton)
        openDetails(entry.id, entry.reference);
    // No Section is returned for any button, and a caption other than Details does nothing.
    return std::nullopt;
}

bool CoshhViews::openDetails(qint64 entryId, const QString &reference)
{
    CoshhView *view = kept(m_details, [this] { return new CoshhView(session(), m_db, parentWindow()); });
    return show(*view, entryId, CoshhView::titleFor(reference));
}

} // namespace aldmere
