#include "choicelist.h"

#include "choicelistview.h"
#include "commandbutton.h"
#include "session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

ChoiceList::ChoiceList(Session &session, const QString &column, const QString &noRowMessage, QWidget *parent)
    : QDialog(parent), m_session(session), m_noRowMessage(noRowMessage),
      m_ok(newCommandButton(QStringLiteral("&Ok"), this)), m_close(newCommandButton(QStringLiteral("&Close"), this))
{
    auto *heading = new QLabel(QStringLiteral("Select required item from the List"), this);
    m_view = new ChoiceListView({column}, heading->text(), this);
    heading->setBuddy(m_view);
    connect(m_view, &ChoiceListView::rowChosen, this, &ChoiceList::chooseRow);
    connect(m_ok, &QPushButton::clicked, this, &ChoiceList::ok);
    connect(m_close, &QPushButton::clicked, this, &ChoiceList::closeList);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
}

void ChoiceList::setRows(QList<QStringList> rows, const QString &error)
{
    m_error = error;
    if (!error.isEmpty())
        rows.clear();
    m_view->setRows(std::move(rows));
}

void ChoiceList::chooseRow(int row)
{
    if (m_decided)
        return;
    if (row < 0 || row >= m_view->rowCount()) {
        m_session.inform(m_noRowMessage);
        return;
    }
    m_decided = true;
    m_result = m_view->value(row);
    accept();
}

void ChoiceList::ok()
{
    chooseRow(m_view->selectedRow());
}

void ChoiceList::closeList()
{
    m_decided = true;
    m_result.reset();
    reject();
}

} // namespace aldmere
