#include "linklist.h"
#include "commandbutton.h"

#include "choicelistview.h"
#include "listquery.h"
#include "session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

LinkList::LinkList(Session &session, Database &data, const QString &table, QWidget *parent)
    : QDialog(parent), m_session(session), m_ok(newCommandButton(QStringLiteral("&Ok"), this)),
      m_close(newCommandButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("ListLink"));
    setWindowTitle(QStringLiteral("Possible Links"));

    auto *heading = new QLabel(QStringLiteral("Select required item from the List"), this);
    m_view = new ChoiceListView({QStringLiteral("Data")}, heading->text(), this);
    heading->setBuddy(m_view);
    connect(m_view, &ChoiceListView::rowChosen, this, &LinkList::chooseRow);
    connect(m_ok, &QPushButton::clicked, this, &LinkList::ok);
    connect(m_close, &QPushButton::clicked, this, &LinkList::closeList);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    QList<QStringList> rows;
    if (!ListQuery::pickList(table).read(data, &rows, &m_error))
        rows.clear();
    m_view->setRows(std::move(rows));
}

void LinkList::chooseRow(int row)
{
    if (m_decided)
        return;
    if (row < 0 || row >= m_view->rowCount()) {
        m_session.inform(QStringLiteral(" - Select item from the List first"));
        return;
    }
    m_decided = true;
    m_result = m_view->value(row);
    accept();
}

void LinkList::ok()
{
    chooseRow(m_view->selectedRow());
}

void LinkList::closeList()
{
    m_decided = true;
    m_result.reset();
    reject();
}

} // namespace aldmere
