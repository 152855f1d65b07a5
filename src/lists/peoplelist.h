#pragma once

#include "choicelist.h"

#include <optional>

namespace aldmere {

class Session;

// ListH: chooses a person among the Human entries, by the name and number
// that the entries show everywhere else.
class PeopleList : public ChoiceList
{
    Q_OBJECT

public:
    explicit PeopleList(Session &session, QWidget *parent = nullptr);
};

// Opens the people list for a caller key and gives the chosen person, or nothing.
std::optional<QString> pickPerson(Session &session, QWidget *parent, const QString &callerKey = {});

} // namespace aldmere
