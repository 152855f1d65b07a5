#pragma once

#include "choicelist.h"
#include "sections.h"

namespace aldmere {

// PrintUser: the site's own report files of a report section in the data
// directory; a click or Ok takes one.
class UserReportList : public ChoiceList
{
    Q_OBJECT

public:
    UserReportList(Session &session, Section section, QWidget *parent = nullptr);
};

} // namespace aldmere
