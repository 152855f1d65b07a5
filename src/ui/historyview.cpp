/*
 * A modal dialog listing the history lines of one entry in a tree, with a combo box that filters
 * them by field. run checks the database and id, calls load under a busy cursor and then shows the
 * dialog through the session. load fills the list and gives the filter allFields() as item 0,
 * followed by the distinct field names in sorted order. Choosing an item calls setFieldFilter,
 * which hides every row whose column 5 holds another field; visibleRowCount and visibleRow read
 * only the rows left shown.
 */
#include "historyview.h"

#include "busycursor.h"
#include "session.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace aldmere {

HistoryView::HistoryView(Database &db, qint64 entryId, const QString &title, QWidget *parent)
    : QDialog(parent), m_db(db), m_entryId(entryId)
{
    setObjectName(QStringLiteral("HistoryView"));
    setWindowTitle(QStringLiteral("History of ") + title);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("&Field"), this);
    m_fields = new QComboBox(this);
    m_fields->setObjectName(QStringLiteral("fieldFilter"));
    m_fields->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    label->setBuddy(m_fields);
    top->addWidget(label);
    top->addWidget(m_fields);
    top->addStretch(1);
    layout->addLayout(top);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels(history::captions());
    layout->addWidget(m_list, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    close->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Item 0 is allFields(), and -1 comes when the combo is cleared, so both mean no filter.
    connect(m_fields, &QComboBox::currentIndexChanged, this,
            [this](int index) { setFieldFilter(index <= 0 ? QString() : m_fields->itemText(index)); });
    resize(1000, 560);
}

bool HistoryView::load(QString *error)
{
    // When no lines come back the list and filter stay as they were, and *error keeps what
    // entryLines put there.
    const auto lines = history::entryLines(m_db, m_entryId, error);
    if (!lines)
        return false;
    QStringList fields;
    QList<QTreeWidgetItem *> items;
    items.reserve(lines->size());
    for (const history::Line &l : *lines) {
        auto *item = new QTreeWidgetItem(history::cells(l));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        // Only columns 0 to 5 are sized to their contents, so the tooltip lets the text of columns
        // 6 and 7 be read whole.
        for (int c = 6; c <= 7; ++c)
            item->setToolTip(c, item->text(c));
        items << item;
        if (!fields.contains(l.field))
            fields << l.field;
    }
    // Items are built first and then swapped in with one call after a single clear.
    m_list->clear();
    m_list->addTopLevelItems(items);
    for (int c = 0; c < 6; ++c)
        m_list->resizeColumnToContents(c);
    // Case is ignored, so "alpha", "Beta", "gamma" keep that order; the order of first appearance
    // is dropped.
    std::sort(fields.begin(), fields.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Without the blocker, clearing and refilling would fire currentIndexChanged and run the
    // filter mid-load; the new items are all shown, which matches item 0.
    const QSignalBlocker blocker(m_fields);
    m_fields->clear();
    m_fields->addItem(allFields());
    m_fields->addItems(fields);
    return true;
}

void HistoryView::setFieldFilter(const QString &field)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        // An empty field hides no row.
        item->setHidden(!field.isEmpty() && item->text(5) != field);
    }
    // Keeps the combo in step when the filter is set from code; a field it does not list gives -1
    // and leaves the combo as it is.
    const int index = field.isEmpty() ? 0 : m_fields->findText(field);
    if (index >= 0 && index != m_fields->currentIndex()) {
        const QSignalBlocker blocker(m_fields);
        m_fields->setCurrentIndex(index);
    }
}

int HistoryView::visibleRowCount() const
{
    int n = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        n += m_list->topLevelItem(i)->isHidden() ? 0 : 1;
    return n;
}

QStringList HistoryView::visibleRow(int index) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_list->topLevelItem(i);
        if (item->isHidden())
            continue;
        // index counts down over shown rows only, so index 2 returns the third shown row; an index
        // past them yields an empty list.
        if (index-- == 0) {
            QStringList row;
            for (int c = 0; c < item->columnCount(); ++c)
                row << item->text(c);
            return row;
        }
    }
    return {};
}

void HistoryView::run(Session &session, Database *db, qint64 entryId, const QString &title, QWidget *parent)
{
    // A null database or negative id returns without showing or saying anything.
    if (!db || entryId < 0)
        return;
    HistoryView view(*db, entryId, title, parent);
    QString error;
    {
        BusyCursor busy;
        if (!view.load(&error)) {
            session.messenger().critical(error);
            return;
        }
    }
    session.dialogs().exec(view);
}

} // namespace aldmere
