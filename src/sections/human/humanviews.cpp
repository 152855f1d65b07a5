/*
 * Opens the Human panel's three detail views from its buttons. open() reads the entry's
 * Title_Init_Surname_Number through the entry context and passes the id and that name to the open
 * method whose button matches. Each open method gives kept() its QPointer member and a factory,
 * then shows the view under a title built from the name. Only Details reloads the panel entry
 * afterwards, and Competence is handed the criterion, read fresh, before each showing.
 */
#include "humanviews.h"

#include "recordset.h"
#include "session.h"

namespace aldmere {

namespace {
const QString detailsButton = QStringLiteral("&Details");
const QString postButton = QStringLiteral("&Post");
const QString competenceButton = QStringLiteral("&Competence");
} // namespace

HumanViews::HumanViews(Session &session, Database &humanDb, Database &userDb, QWidget *parent)
    : SectionViews(session, parent), m_db(humanDb), m_userDb(userDb)
{
}

QStringList HumanViews::buttons() const
{
    return {detailsButton, postButton, competenceButton};
}

// Always yields no section; a button text not among buttons() opens nothing.
std::optional<Section> HumanViews::open(const QString &button, const EntryContext &entry)
{
    // The titles name the person as the saved row has it.
    const QString name = entry.entryText ? entry.entryText(QStringLiteral("Title_Init_Surname_Number")) : QString();
    // Compared with the exact strings buttons() returns, ampersand included.
    if (button == detailsButton)
        openDetails(entry.id, name, entry.reloadEntry);
    else if (button == postButton)
        openPost(entry.id, name);
    else if (button == competenceButton)
        openCompetence(entry.id, name);
    return std::nullopt;
}

bool HumanViews::openDetails(qint64 entryId, const QString &name, const std::function<void()> &reloadEntry)
{
    HumanDetailsView *view = kept(m_details, [this] { return new HumanDetailsView(session(), m_db, parentWindow()); });
    // A failed show returns before the reload, so the panel keeps its row as it was.
    if (!show(*view, entryId, HumanDetailsView::titleFor(name)))
        return false;
    // The view wrote into the row the panel shows.
    if (reloadEntry)
        reloadEntry();
    return true;
}

bool HumanViews::openPost(qint64 entryId, const QString &name)
{
    HumanPostView *view = kept(m_post, [this] { return new HumanPostView(session(), m_db, parentWindow()); });
    return show(*view, entryId, HumanPostView::titleFor(name));
}

bool HumanViews::openCompetence(qint64 entryId, const QString &name)
{
    CompetenceView *view = kept(m_competence, [this] { return new CompetenceView(session(), m_db, parentWindow()); });
    view->setOwnCriterion(ownCriterion());
    return show(*view, entryId, CompetenceView::titleFor(name));
}

QString HumanViews::ownCriterion() const
{
    // Read afresh: User Setup may have renamed it since the last opening.
    Recordset user(m_userDb);
    // A User table that cannot be opened, or has no current row, yields an empty criterion without
    // any message.
    if (!user.open(QStringLiteral("User")) || !user.hasCurrent())
        return {};
    return user.text(QStringLiteral("Human_Assess_1"));
}

} // namespace aldmere
