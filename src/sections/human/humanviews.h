#pragma once

#include "competenceview.h"
#include "humandetailsview.h"
#include "humanpostview.h"
#include "sectionviews.h"

#include <functional>

namespace aldmere {

class Database;

// The Human panel's detail views: Details, Post and Competence.
class HumanViews : public SectionViews
{
    Q_OBJECT

public:
    // `userDb` gives the installation's own competence criterion.
    HumanViews(Session &session, Database &humanDb, Database &userDb, QWidget *parent = nullptr);

    QStringList buttons() const override;
    std::optional<Section> open(const QString &button, const EntryContext &entry) override;

    // `name` is the entry's Title_Init_Surname_Number. The details view writes
    // into the entry row; `reloadEntry` then shows the row in the panel again.
    bool openDetails(qint64 entryId, const QString &name, const std::function<void()> &reloadEntry = {});
    bool openPost(qint64 entryId, const QString &name);
    bool openCompetence(qint64 entryId, const QString &name);

    HumanDetailsView *detailsView() const { return m_details.data(); }
    HumanPostView *postView() const { return m_post.data(); }
    CompetenceView *competenceView() const { return m_competence.data(); }

private:
    QString ownCriterion() const;

    Database &m_db;
    Database &m_userDb;
    QPointer<HumanDetailsView> m_details;
    QPointer<HumanPostView> m_post;
    QPointer<CompetenceView> m_competence;
};

} // namespace aldmere
