/*
 * Shows the actions of one entry from the Action table in four columns, with New, Edit and Delete
 * beside them. The display and a working set are ordered the same way. setEntry must run first: it
 * opens the working set that the editor writes into and fills the view. Until then the three
 * buttons do nothing beyond Delete's permission check. Each refresh reads the rows through a fresh
 * Recordset. Edit and Delete find their row in the working set by the ID1 shown in the selected
 * line, then refresh the view.
 */
#include "actionlist.h"

#include "actioneditor.h"
#include "commandbutton.h"
#include "criteria.h"
#include "database.h"
#include "detailview.h"
#include "recordset.h"
#include "session.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString actionTable = QStringLiteral("Action");
const QString fId = QStringLiteral("ID");
const QString fId1 = QStringLiteral("ID1");
const QString byDateOrder = QStringLiteral("Action_By_Date_");
// Column order of the view; referenceColumn and columnWidths follow it.
const QStringList columns = {QStringLiteral("Action_By_Date"), QStringLiteral("Action_Date_Completed"), fId1,
                             QStringLiteral("Action_Title")};
// Index of ID1 in columns, read back as the Action Ref.
constexpr int referenceColumn = 2;
// Column widths in characters, as the list has always had them.
constexpr int columnWidths[] = {11, 13, 8, 50};

} // namespace

ActionList::ActionList(Session &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_view(new QTreeWidget(this)),
      m_new(newCommandButton(QStringLiteral("New"), this)), m_edit(newCommandButton(QStringLiteral("Edit"), this)),
      m_delete(newCommandButton(QStringLiteral("Delete"), this))
{
    auto *heading = new QLabel(headingLine(), this);
    heading->setBuddy(m_view);
    m_view->setColumnCount(int(columns.size()));
    m_view->setHeaderHidden(true); // the heading line above names the columns
    m_view->setRootIsDecorated(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAccessibleName(QStringLiteral("Additional Action Required"));
    // simplified() folds the heading's runs of spaces into single spaces for the description.
    m_view->setAccessibleDescription(heading->text().simplified());
    // Each width is characters times the font's average character width, so with an average of 7
    // pixels the 50-character title column is 350 wide.
    const int charWidth = QFontMetrics(m_view->font()).averageCharWidth();
    for (int c = 0; c < int(columns.size()); ++c)
        m_view->setColumnWidth(c, columnWidths[c] * charWidth);

    // New and Delete are handed to writes(). Edit is not; the editor it opens hands over its own
    // Update.
    DetailView::writes(session, m_new);
    DetailView::writes(session, m_delete);
    connect(m_new, &QPushButton::clicked, this, &ActionList::newAction);
    connect(m_edit, &QPushButton::clicked, this, &ActionList::editAction);
    connect(m_delete, &QPushButton::clicked, this, &ActionList::deleteAction);
    // A double click acts as Edit.
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, [this] { editAction(); });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto *list = new QVBoxLayout;
    list->addWidget(heading);
    list->addWidget(m_view, 1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(list, 1);
    layout->addLayout(buttons);
}

ActionList::~ActionList() = default;

QString ActionList::headingLine()
{
    return QStringLiteral("By Date              Completed Date     Action Ref     Action Title");
}

// Replaces any earlier working set. The view refills even when the open fails, and the result goes
// back to the caller.
bool ActionList::setEntry(Database &db, qint64 entryId)
{
    m_db = &db;
    m_entryId = entryId;
    m_working = std::make_unique<Recordset>(db);
    const bool ok = m_working->open(actionTable, Criteria::equals(fId, entryId), {byDateOrder});
    refresh();
    return ok;
}

void ActionList::refresh()
{
    m_view->clear();
    if (!m_db)
        return;
    // A separate Recordset leaves the working set's current row where it was.
    Recordset rows(*m_db);
    // A failed open leaves the view empty without a message.
    if (!rows.open(actionTable, Criteria::equals(fId, m_entryId), {byDateOrder}))
        return;
    QList<QTreeWidgetItem *> items;
    for (rows.moveFirst(); !rows.isEof(); rows.moveNext()) {
        QStringList texts;
        for (const QString &c : columns)
            texts << rows.text(c);
        items << new QTreeWidgetItem(texts);
    }
    m_view->addTopLevelItems(items);
    // Nothing stays current or selected after a refill, so Edit and Delete need a fresh selection.
    m_view->setCurrentItem(nullptr);
    m_view->clearSelection();
}

int ActionList::rowCount() const
{
    return m_view->topLevelItemCount();
}

QStringList ActionList::row(int index) const
{
    QStringList out;
    // An index out of range gives an empty list.
    if (const QTreeWidgetItem *item = m_view->topLevelItem(index)) {
        for (int c = 0; c < item->columnCount(); ++c)
            out << item->text(c);
    }
    return out;
}

QStringList ActionList::references() const
{
    QStringList out;
    for (int i = 0; i < rowCount(); ++i)
        out << m_view->topLevelItem(i)->text(referenceColumn);
    return out;
}

void ActionList::selectRow(int index)
{
    // For -1, or any index out of range, the item is null: the selection clears and nothing is
    // current.
    QTreeWidgetItem *item = m_view->topLevelItem(index);
    m_view->clearSelection();
    m_view->setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

QString ActionList::selectedReference() const
{
    const QList<QTreeWidgetItem *> selected = m_view->selectedItems();
    // Single selection, so at most one item is read.
    return selected.isEmpty() ? QString() : selected.first()->text(referenceColumn);
}

void ActionList::newAction()
{
    if (!m_working)
        return;
    // The view refreshes after the editor closes, saved or not.
    runEditor(true);
    refresh();
}

void ActionList::editAction()
{
    if (!m_working)
        return;
    const QString reference = selectedReference();
    if (reference.isEmpty()) {
        m_session.inform(QStringLiteral(" - Select item from the list first"));
        return;
    }
    // The reference text becomes a number for the search, and non-numeric text gives 0. With no
    // match no editor opens, but the view still refreshes.
    m_working->findFirst(Criteria::equals(fId1, reference.toLongLong()));
    if (!m_working->noMatch())
        runEditor(false);
    refresh();
}

void ActionList::deleteAction()
{
    // The permission is checked before anything else, even before an entry is set.
    if (!m_session.allows(Session::Permission::Delete)) {
        m_session.inform(QStringLiteral(" - Your password does not allow deletions"));
        return;
    }
    if (!m_working)
        return;
    const QString reference = selectedReference();
    if (reference.isEmpty()) {
        m_session.inform(QStringLiteral(" - Select item from the list first"));
        return;
    }
    if (!m_session.messenger().confirm(
            m_session.userText(QStringLiteral(" - Delete selected item from the Action List"))))
        return;
    m_working->findFirst(Criteria::equals(fId1, reference.toLongLong()));
    // A reference no longer in the working set deletes nothing and shows nothing. A failed delete
    // shows the recordset's last error.
    if (!m_working->noMatch() && !m_working->deleteCurrent())
        m_session.messenger().critical(m_working->lastError());
    refresh();
}

void ActionList::runEditor(bool adding)
{
    // The editor works on m_working itself, including the current row set by the search, and lives
    // only for the modal run.
    ActionEditor editor(m_session, *m_working, m_entryId, window());
    editor.setBeforePeopleList(m_beforePeople);
    // One of these two must run before exec.
    if (adding)
        editor.startNew();
    else
        editor.loadCurrent();
    m_session.dialogs().exec(editor);
}

} // namespace aldmere
