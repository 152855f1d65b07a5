#include "peoplelist.h"

#include "choicelistview.h"
#include "datadirectory.h"
#include "listquery.h"
#include "sections.h"
#include "session.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

QPushButton *newButton(const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

const QString nameField = QStringLiteral("Title_Init_Surname_Number");

} // namespace

PeopleList::PeopleList(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session),
      m_ok(newButton(QStringLiteral("&Ok"), QStringLiteral("Transfer the selected item"), this)),
      m_close(newButton(QStringLiteral("&Close"), QStringLiteral("Close the data list window"), this))
{
    setObjectName(QStringLiteral("ListH"));
    setWindowTitle(QStringLiteral("Human Data List"));
    setAccessibleName(windowTitle());

    auto *heading = new QLabel(QStringLiteral("Select required item from the List"), this);
    m_view = new ChoiceListView({nameField}, heading->text(), this);
    heading->setBuddy(m_view);
    connect(m_view, &ChoiceListView::rowChosen, this, &PeopleList::chooseRow);
    connect(m_ok, &QPushButton::clicked, this, &PeopleList::ok);
    connect(m_close, &QPushButton::clicked, this, &PeopleList::closeList);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A read-only handle of its own: the main window keeps the Human file open for writing.
    const SectionInfo &human = sectionInfo(Section::Human);
    auto db = DataDirectory(session.dataDirectory).open(human.file, Database::Mode::ReadOnly, &m_error);
    QList<QStringList> rows;
    if (db && !ListQuery(human.entryTable, {nameField}).read(*db, &rows, &m_error))
        rows.clear();
    m_view->setRows(std::move(rows));
    QApplication::restoreOverrideCursor();
}

void PeopleList::chooseRow(int row)
{
    if (m_decided)
        return;
    if (row < 0 || row >= m_view->rowCount()) {
        m_session.inform(QStringLiteral(" - Select item from the list first"));
        return;
    }
    m_decided = true;
    m_result = m_view->value(row);
    accept();
}

void PeopleList::ok()
{
    chooseRow(m_view->selectedRow());
}

void PeopleList::closeList()
{
    m_decided = true;
    m_result.reset();
    reject();
}

std::optional<QString> pickPerson(Session &session, QWidget *parent, const QString &callerKey)
{
    if (!callerKey.isEmpty())
        session.listCallerKey = callerKey;
    PeopleList list(session, parent);
    if (!list.isReady()) {
        session.messenger().critical(list.error());
        return std::nullopt;
    }
    session.dialogs().exec(list);
    return list.chosen();
}

} // namespace aldmere
