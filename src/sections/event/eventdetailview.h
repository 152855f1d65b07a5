#pragma once

#include "detailview.h"
#include "griddefinition.h"

#include <functional>

class QToolButton;

namespace aldmere {

class Compass;
class RatingGrid;

// EDetail: where and in what circumstances an event happened (its Info row)
// and the Event rating grid kept in the entry's own Details row.
class EventDetailView : public DetailView
{
    Q_OBJECT

public:
    EventDetailView(Session &session, Database &eventDb, QWidget *parent = nullptr);

    static QString initialTitle() { return QStringLiteral("Event Details"); }
    static QString titleFor(const QString &reference)
    {
        return QStringLiteral("[ Event Details for :- ") + reference + QStringLiteral(" ]");
    }
    static QString infoMissing() { return QStringLiteral(" - Event 'Detail' Database Relation Missing"); }

    RatingGrid &grid() const { return *m_grid; }
    QToolButton *compassButton() const { return m_compassButton; }

    void pick(const QString &field);
    // The wind-direction picker; its choice goes into Direction.
    void pickDirection();

protected:
    void loaded() override;
    bool writeRow(const QString &table, Recordset &row) override;
    void closed() override;

private:
    void buildDetailsTab();
    void buildHistoryTab();

    GridDefinition m_definition;
    RatingGrid *m_grid = nullptr;
    QToolButton *m_compassButton = nullptr;
    int m_lastTab = -1;
};

} // namespace aldmere
