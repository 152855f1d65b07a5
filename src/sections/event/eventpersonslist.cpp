/*
 * Shows the injured persons or witnesses of one event entry as a fixed-size list dialog, one line
 * per stored row: its reference, then its name or unknownName(). Each line carries the row's
 * counter, which Edit, double-click and Delete use to find the row. Add writes a new row so the
 * database numbers it, derives the reference from that counter and opens the shared PersonView;
 * after any add or edit the list is read again, while Delete drops only the one line. kind() picks
 * the title and the name field throughout.
 */
#include "eventpersonslist.h"

#include "detailview.h"
#include "recordset.h"
#include "session.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString fId = QStringLiteral("ID");
const QString fCounter = QStringLiteral("ID_List");
const QString fReference = QStringLiteral("ID_List_Full");
constexpr int counterRole = Qt::UserRole;

QPushButton *button(const QIcon &icon, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(icon, caption, parent);
    // The mnemonic ampersand is dropped for screen readers: &Close is announced as Close.
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    b->setAutoDefault(false);
    return b;
}

} // namespace

QString EventPersonsList::listTitle(PersonKind kind)
{
    return kind == PersonKind::Injured ? QStringLiteral("Event Injuries") : QStringLiteral("Event Witnesses");
}

EventPersonsList::EventPersonsList(Session &session, Database &eventDb, PersonView &view, qint64 entryId,
                                   const QString &entryReference, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(eventDb), m_view(view), m_entryId(entryId),
      m_entryReference(entryReference), m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("ListE"));
    setWindowTitle(listTitle(kind()));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto *menus = new QMenuBar(this);
    QAction *exit = menus->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Exit"));
    connect(exit, &QAction::triggered, this, &QDialog::accept);

    const QStyle *s = style();
    m_add = button(s->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Add"), this);
    m_edit = button(s->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Edit"), this);
    m_delete = button(s->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("Delete"), this);
    m_close = button(QIcon(), QStringLiteral("&Close"), this);
    m_list->setAccessibleName(windowTitle());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(320, 300);
    DetailView::writes(session, m_add);
    DetailView::writes(session, m_delete);
    connect(m_add, &QPushButton::clicked, this, &EventPersonsList::addPerson);
    connect(m_edit, &QPushButton::clicked, this, &EventPersonsList::editPerson);
    connect(m_delete, &QPushButton::clicked, this, &EventPersonsList::deletePerson);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { editLine(m_list->row(item)); });

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_add, m_edit, m_delete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QHBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fillList();
}

void EventPersonsList::fillList()
{
    m_list->clear();
    Recordset rows(m_db);
    // On a failed open the list stays empty, having been cleared above.
    if (!rows.open(table(), Criteria::equals(fId, m_entryId), {PersonView::nameField(kind())}))
        return;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        const QString reference = rows.text(fReference);
        // A row with no reference, as left when addPerson's second update fails, is not listed.
        if (reference.isEmpty())
            continue;
        const QString name = rows.text(PersonView::nameField(kind()));
        auto *line =
            new QListWidgetItem(reference + QLatin1Char(' ') + (name.isEmpty() ? unknownName() : name), m_list);
        // Edit and Delete find the row by its counter: every "Limit Reached" line reads alike.
        line->setData(counterRole, rows.value(fCounter));
    }
    // No current row after filling, so Edit and Delete ask for a selection first.
    m_list->setCurrentRow(-1);
}

QStringList EventPersonsList::lines() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

void EventPersonsList::selectLine(int index)
{
    m_list->clearSelection();
    // In single selection mode making a row current also selects it, which editPerson and
    // deletePerson check.
    m_list->setCurrentRow(index);
}

void EventPersonsList::runView(const Criteria &find)
{
    m_view.setPerson(find);
    m_view.setEntry(m_entryId, PersonView::titleFor(kind(), m_entryReference));
    // load() fills this with the message to show when a row is missing; the view is only shown
    // when loading succeeds.
    QString missing;
    if (!m_view.load(&missing)) {
        m_session.inform(missing);
        return;
    }
    // Modal: the caller's fillList runs only after the view closes.
    m_session.dialogs().exec(m_view);
}

void EventPersonsList::addPerson()
{
    // Counts listed lines, so rows without a reference do not count toward the limit.
    if (m_list->count() >= maxPersons) {
        m_session.inform(QStringLiteral(" - You can only enter 20 People"));
        return;
    }
    // The row is written first, so that the engine numbers it.
    Recordset rows(m_db);
    // Adding the row with only ID, then updating and moving back to it, gets the counter the
    // database assigned; the chain stops at the first failing step with its error shown.
    if (!rows.openForAdding(table()) || !rows.addNew() || !rows.setValue(fId, m_entryId) || !rows.update() ||
        !rows.moveToLastAdded()) {
        m_session.messenger().critical(rows.lastError());
        return;
    }
    const QString counter = rows.text(fCounter);
    const QString reference = PersonView::personReference(kind(), counter);
    // The reference is still written and the view still opened; the user is only warned.
    if (reference == PersonView::limitReached())
        m_session.inform(QStringLiteral(" - Database Limit is reached - Contact Software Support"));
    if (!rows.setValue(fReference, reference) || !rows.update()) {
        m_session.messenger().critical(rows.lastError());
        return;
    }
    // By its counter: a reference of "Limit Reached" names no row of its own.
    runView(Criteria::equals(fCounter, rows.value(fCounter)));
    // Refilled after the view closes so the new name shows.
    fillList();
}

void EventPersonsList::editPerson()
{
    const int index = m_list->currentRow();
    // A current row that is not selected counts as no choice.
    if (index < 0 || !m_list->item(index)->isSelected()) {
        m_session.inform(QStringLiteral(" - Select a Person From List to Edit"));
        return;
    }
    editLine(index);
}

void EventPersonsList::editLine(int index)
{
    if (QListWidgetItem *item = m_list->item(index))
        runView(Criteria::equals(fCounter, item->data(counterRole)));
    // Refilled even when the index names no line.
    fillList();
}

void EventPersonsList::deletePerson()
{
    // Permission is checked before the selection, so a user without Delete rights never reaches
    // the confirmation.
    if (!m_session.allows(Session::Permission::Delete)) {
        m_session.inform(QStringLiteral(" - Your password does not allow deletions"));
        return;
    }
    const int index = m_list->currentRow();
    if (index < 0 || !m_list->item(index)->isSelected()) {
        m_session.inform(QStringLiteral(" - Select Person From List to Delete"));
        return;
    }
    const QString line = m_list->item(index)->text();
    if (!m_session.messenger().confirm(
            m_session.userText(QStringLiteral(" - Delete ") + line + QStringLiteral(" From the List"))))
        return;
    Recordset rows(m_db);
    if (rows.open(table()))
        rows.findFirst(Criteria::equals(fCounter, m_list->item(index)->data(counterRole)));
    // One test covers a table that failed to open, no matching counter and no current row.
    if (!rows.isOpen() || rows.noMatch() || !rows.hasCurrent()) {
        m_session.inform(PersonView::missingMessage(kind()));
        return;
    }
    if (!rows.deleteCurrent()) {
        m_session.messenger().critical(rows.lastError());
        return;
    }
    // Only this line is removed; the list is not read again.
    delete m_list->takeItem(index);
}

} // namespace aldmere
