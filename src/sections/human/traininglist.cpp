/*
 * Lists one person's training records as summary lines beside New, Edit and Delete buttons.
 * setEntry() makes a fresh Recordset on the database. fill() opens it on the Training rows whose
 * ID is the entry and adds one line for each row that has a summary, keeping the row's ID1 on the
 * item. Edit and Delete use that ID1 to make the row current in the same working set, which the
 * editor then reads and writes. The list refills only after a save, a delete or a lookup miss.
 */
#include "traininglist.h"

#include "commandbutton.h"
#include "criteria.h"
#include "database.h"
#include "detailview.h"
#include "recordset.h"
#include "session.h"
#include "trainingeditor.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString trainingTable = QStringLiteral("Training");
const QString fId = QStringLiteral("ID");
const QString fId1 = QStringLiteral("ID1");
const QString fSummary = QStringLiteral("RefNo_Date_Training");
// Item data role that holds each line's ID1.
constexpr int id1Role = Qt::UserRole;

} // namespace

TrainingList::TrainingList(Session &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_view(new QListWidget(this)),
      m_new(newCommandButton(QStringLiteral("New"), this)), m_edit(newCommandButton(QStringLiteral("Edit"), this)),
      m_delete(newCommandButton(QStringLiteral("Delete"), this))
{
    m_view->setAccessibleName(QStringLiteral("Training Information"));
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    DetailView::writes(session, m_new);
    DetailView::writes(session, m_delete);
    connect(m_new, &QPushButton::clicked, this, &TrainingList::newRecord);
    connect(m_edit, &QPushButton::clicked, this, &TrainingList::editRecord);
    connect(m_delete, &QPushButton::clicked, this, &TrainingList::deleteRecord);
    // A double click goes through the same selection and lookup checks as the Edit button.
    connect(m_view, &QListWidget::itemDoubleClicked, this, [this] { editRecord(); });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_new);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
}

TrainingList::~TrainingList() = default;

void TrainingList::setEntry(Database &db, qint64 entryId)
{
    m_db = &db;
    m_entryId = entryId;
    // Each call replaces the working set, and the previous Recordset is destroyed along with the
    // pointer's old value.
    m_working = std::make_unique<Recordset>(db);
    fill();
}

void TrainingList::fill()
{
    m_view->clear();
    if (!m_working)
        return;
    // Sorted on Trained_By_Date_, the by-date's companion column, so the lines come in by-date
    // order. If the open fails, the error is shown and the list stays empty.
    if (!m_working->open(trainingTable, Criteria::equals(fId, m_entryId), {QStringLiteral("Trained_By_Date_")})) {
        m_session.messenger().critical(m_working->lastError());
        return;
    }
    // Stops at the first failed move or at end of file, so an empty set adds no lines.
    for (bool more = m_working->moveFirst(); more && !m_working->isEof(); more = m_working->moveNext()) {
        const QString line = m_working->text(fSummary);
        // A record without a summary was never saved through the editor.
        if (line.isEmpty())
            continue;
        auto *item = new QListWidgetItem(line, m_view);
        item->setData(id1Role, m_working->value(fId1));
    }
    // No line is selected after a fill, so Edit and Delete need a fresh choice.
    m_view->setCurrentItem(nullptr);
    m_view->clearSelection();
}

QStringList TrainingList::lines() const
{
    QStringList out;
    for (int i = 0; i < m_view->count(); ++i)
        out << m_view->item(i)->text();
    return out;
}

int TrainingList::lineCount() const
{
    return m_view->count();
}

void TrainingList::selectLine(int index)
{
    // An index out of range, -1 included, gives a null item; the current item is then cleared and
    // nothing is selected.
    QListWidgetItem *item = m_view->item(index);
    m_view->clearSelection();
    m_view->setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

QString TrainingList::selectedLine() const
{
    const QList<QListWidgetItem *> selected = m_view->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

bool TrainingList::findSelected()
{
    const QList<QListWidgetItem *> selected = m_view->selectedItems();
    if (selected.isEmpty() || !m_working)
        return false;
    m_working->findFirst(Criteria::equals(fId1, selected.first()->data(id1Role)));
    return !m_working->noMatch();
}

void TrainingList::newRecord()
{
    if (!m_working)
        return;
    // Counts shown lines, not rows: a row without a summary does not count. With 20 lines, New is
    // refused whatever else the set holds.
    if (lineCount() >= maxLines) {
        m_session.inform(QStringLiteral(" - You can only enter 20 Actions"));
        return;
    }
    runEditor(true);
}

void TrainingList::editRecord()
{
    if (selectedLine().isEmpty()) {
        m_session.inform(QStringLiteral(" - Select a Training Course From List to Edit"));
        return;
    }
    if (!findSelected()) {
        // Deleted meanwhile, by another user: its line goes.
        fill();
        return;
    }
    runEditor(false);
}

void TrainingList::deleteRecord()
{
    // Permission is checked before the selection, so a user without delete rights never reaches
    // the selection prompt.
    if (!m_session.allows(Session::Permission::Delete)) {
        m_session.inform(QStringLiteral(" - Your password does not allow deletions"));
        return;
    }
    const QString line = selectedLine();
    if (line.isEmpty()) {
        m_session.inform(QStringLiteral(" - Select Training Course From List to Delete"));
        return;
    }
    if (!m_session.messenger().confirm(
            m_session.userText(QStringLiteral(" - Delete ") + line + QStringLiteral(" From the Action List"))))
        return;
    // A row already gone is not deleted, and its line simply drops on the refill. A failed delete
    // shows its error, and the list is refilled either way.
    if (findSelected() && !m_working->deleteCurrent())
        m_session.messenger().critical(m_working->lastError());
    fill();
}

void TrainingList::runEditor(bool adding)
{
    // The editor is a local modal dialog on the same working set. For an edit, findSelected() has
    // already made the row current, and loadCurrent() reads that row.
    TrainingEditor editor(m_session, *m_working, m_entryId, window());
    if (adding)
        editor.startNew();
    else
        editor.loadCurrent();
    m_session.dialogs().exec(editor);
    // A cancelled or closed editor leaves the list untouched.
    if (editor.wasSaved())
        fill();
}

} // namespace aldmere
