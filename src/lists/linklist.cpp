/*
 * Fills a ChoiceList with the Data values of one pick-list table; a failed read hands its error to
 * setRows, leaving the list empty and isReady false for the caller to check.
 */
#include "linklist.h"

#include "listquery.h"

namespace aldmere {

LinkList::LinkList(Session &session, Database &data, const QString &table, QWidget *parent)
    : ChoiceList(session, QStringLiteral("Data"), QStringLiteral(" - Select item from the List first"), parent)
{
    setObjectName(QStringLiteral("ListLink"));
    setWindowTitle(QStringLiteral("Possible Links"));
    QList<QStringList> rows;
    QString error;
    ListQuery::pickList(table).read(data, &rows, &error);
    setRows(std::move(rows), error);
}

} // namespace aldmere
