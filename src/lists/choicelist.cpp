/*
 * Builds the choosing dialog around a ChoiceListView, with a heading above and Ok and Close below.
 * A row reaches chooseRow either from the view's rowChosen signal or from Ok with the selected
 * row. A valid row stores its first-column value and accepts, while Close clears the result and
 * rejects. m_decided makes whichever comes first final.
 */
#include "choicelist.h"

#include "choicelistview.h"
#include "commandbutton.h"
#include "session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

ChoiceList::ChoiceList(Session &session, const QString &column, const QString &noRowMessage, QWidget *parent)
    : ChoiceList(session, Frame{{column}, noRowMessage}, parent)
{
}

ChoiceList::ChoiceList(Session &session, const Frame &frame, QWidget *parent)
    : QDialog(parent), m_session(session), m_noRowMessage(frame.noRowMessage),
      m_ok(newCommandButton(QStringLiteral("&Ok"), this)), m_close(newCommandButton(frame.closeCaption, this))
{
    m_heading = new QLabel(frame.heading, this);
    m_heading->setVisible(!frame.heading.isEmpty());
    // Without a heading the view is named by its columns, so columns {"Data"} give the name
    // "Data".
    m_view = new ChoiceListView(frame.columns, frame.heading.isEmpty() ? frame.columns.join(QLatin1Char(' ')) : frame.heading,
                                this);
    m_view->setChoosesOnClick(frame.chooseOnClick);
    m_heading->setBuddy(m_view);
    connect(m_view, &ChoiceListView::rowChosen, this, &ChoiceList::chooseRow);
    connect(m_ok, &QPushButton::clicked, this, &ChoiceList::ok);
    connect(m_close, &QPushButton::clicked, this, &ChoiceList::closeList);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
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

QMenu *ChoiceList::fileMenu()
{
    if (!m_file) {
        auto *menus = new QMenuBar(this);
        m_file = menus->addMenu(QStringLiteral("&File"));
        // The menu bar is placed only on the first call; later calls return the same menu.
        layout()->setMenuBar(menus);
    }
    return m_file;
}

void ChoiceList::chooseRow(int row)
{
    // Any choice arriving after the dialog has been decided is ignored, since m_decided is never
    // cleared.
    if (m_decided)
        return;
    // Ok with nothing selected passes -1 and lands here, as does any row number past the current
    // rows.
    if (row < 0 || row >= m_view->rowCount()) {
        if (!m_noRowMessage.isEmpty())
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
