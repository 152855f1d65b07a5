#pragma once

#include "detailview.h"

namespace aldmere {

// HDetail: a person's nationality, language, date of birth, doctor and next
// of kin. These are fields of the Human entry row itself, so the view writes
// into the row the Human panel shows, after the panel's own save.
class HumanDetailsView : public DetailView
{
    Q_OBJECT

public:
    HumanDetailsView(Session &session, Database &humanDb, QWidget *parent = nullptr);

    static QString initialTitle() { return QStringLiteral("Human [Details]"); }
    static QString titleFor(const QString &name)
    {
        return QStringLiteral("[ Human Details for :- ") + name + QStringLiteral(" ]");
    }
    static QString missingMessage() { return QStringLiteral(" - Human Database Relation Missing"); }

    void pick(const QString &field);
};

} // namespace aldmere
