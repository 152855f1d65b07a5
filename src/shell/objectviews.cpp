#include "objectviews.h"

namespace aldmere {

ObjectViews::ObjectViews(Session &session, Database &sectionDb, Section section, std::unique_ptr<SectionViews> own,
                         QWidget *parent)
    : SectionViews(session, parent), m_db(sectionDb), m_section(section), m_own(std::move(own))
{
    // The section's own views report their progress through this one.
    if (m_own)
        m_own->setProgress([this](const QString &caption, int value) { step(caption, value); });
}

ObjectViews::~ObjectViews() = default;

QStringList ObjectViews::buttons() const
{
    QStringList captions = m_own ? m_own->buttons() : QStringList();
    captions << ObjectView::buttonFor(m_section);
    return captions;
}

std::optional<Section> ObjectViews::open(const QString &button, const EntryContext &entry)
{
    if (button == ObjectView::buttonFor(m_section)) {
        openObject(entry);
        return std::nullopt;
    }
    return m_own ? m_own->open(button, entry) : std::nullopt;
}

void ObjectViews::resetFlags()
{
    // The Risk panel's Object button resets the Risk views' flags as its other buttons do.
    if (m_own)
        m_own->resetFlags();
}

void ObjectViews::unload()
{
    if (m_own)
        m_own->unload();
    SectionViews::unload();
}

bool ObjectViews::openObject(const EntryContext &entry)
{
    ObjectView *view = kept(m_view, [this] { return new ObjectView(session(), m_db, m_section, parentWindow()); });
    return show(*view, entry.id, ObjectView::titleFor(m_section, entry));
}

} // namespace aldmere
