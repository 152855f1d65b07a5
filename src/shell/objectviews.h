#pragma once

#include "objectview.h"
#include "sectionviews.h"

#include <memory>

namespace aldmere {

class Database;

// The views a section panel's buttons open: the section's own (if any) and
// the attached-object view that every panel has. Each is kept for the
// section visit and unloaded with the others.
class ObjectViews : public SectionViews
{
    Q_OBJECT

public:
    ObjectViews(Session &session, Database &sectionDb, Section section, std::unique_ptr<SectionViews> own,
                QWidget *parent = nullptr);
    ~ObjectViews() override;

    QStringList buttons() const override;
    std::optional<Section> open(const QString &button, const EntryContext &entry) override;
    void resetFlags() override;
    void unload() override;

    // The Object button. False when the entry's row was missing (the user was told).
    bool openObject(const EntryContext &entry);
    ObjectView *objectView() const { return m_view.data(); }
    SectionViews *own() const { return m_own.get(); }

private:
    Database &m_db;
    Section m_section;
    std::unique_ptr<SectionViews> m_own;
    QPointer<ObjectView> m_view;
};

} // namespace aldmere
