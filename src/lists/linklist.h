#pragma once

#include "choicelist.h"

namespace aldmere {

class Database;
class Session;

// ListLink: offers the list editor the values a row of a linked list may
// belong to (the Risk types for a guide word, the guide words for a deviation).
class LinkList : public ChoiceList
{
    Q_OBJECT

public:
    // `table` is the pick list of `data` whose values are offered.
    LinkList(Session &session, Database &data, const QString &table, QWidget *parent = nullptr);
};

} // namespace aldmere
