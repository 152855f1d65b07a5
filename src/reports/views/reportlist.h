#pragma once

#include "choicelist.h"
#include "sections.h"

#include <optional>

namespace aldmere {

class Database;

// ListReports: the saved selections of a report section by title, for the
// report view to go to one. A click selects; Ok or a double click picks.
class ReportList : public ChoiceList
{
    Q_OBJECT

public:
    ReportList(Session &session, Database &prtHead, Section section, QWidget *parent = nullptr);

    // The ID of the picked selection, or nothing.
    std::optional<qint64> pickedId() const;

    static QString noRowMessage() { return QStringLiteral(" - Select item from the list below first"); }
};

} // namespace aldmere
