/*
 * Shows a filterable list of due and overdue items and returns the one the user picks. DueModel
 * keeps every item plus m_shown, an ascending list of indexes into them that the section and
 * person filters rebuild; each view row is a position in m_shown. DueView fills the model and the
 * person combo in setItems and reapplies the filters whenever either combo changes. It keeps the
 * current line across a filter change by mapping it back to its item index. choose stores the
 * current item and accepts the dialog.
 */
#include "dueview.h"

#include <QColor>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace aldmere {

void DueModel::setItems(QList<DueItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    // With no filter every item shows, so row i maps to item i.
    m_shown.resize(size_t(m_items.size()));
    for (size_t i = 0; i < m_shown.size(); ++i)
        m_shown[i] = qsizetype(i);
    endResetModel();
}

// An empty section or blank person matches all. The person compare ignores case and surrounding
// blanks, so " ann " matches "Ann". Indexes are pushed in ascending order, which rowOf's binary
// search depends on.
void DueModel::setFilter(const QString &section, const QString &person)
{
    const QString who = person.trimmed();
    beginResetModel();
    m_shown.clear();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const DueItem &d = m_items[i];
        if ((section.isEmpty() || sectionInfo(d.section).name == section)
            && (who.isEmpty() || d.forWhom().trimmed().compare(who, Qt::CaseInsensitive) == 0))
            m_shown.push_back(i);
    }
    endResetModel();
}

int DueModel::rowOf(qsizetype index) const
{
    // Maps an item index back to its row, or -1 when it is filtered out: with m_shown {0, 3, 7},
    // index 3 gives row 1 and index 4 gives -1.
    const auto found = std::lower_bound(m_shown.begin(), m_shown.end(), index);
    return found != m_shown.end() && *found == index ? int(found - m_shown.begin()) : -1;
}

int DueModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_shown.size()); }

int DueModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : dueColumnCount; }

QVariant DueModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const DueItem &d = shownItem(index.row());
    switch (role) {
    case Qt::DisplayRole: return dueCell(d, index.column());
    // Overdue items are drawn in dark red, and the days column is right-aligned.
    case Qt::ForegroundRole: return d.overdue() ? QVariant(QColor(0xb0, 0x00, 0x00)) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == dueDaysColumn ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    default: return {};
    }
}

QVariant DueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Captions come from m_captions for horizontal display only; anything else gets the base class
    // default.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_captions.size())
        return m_captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

DueView::DueView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DueView"));
    setWindowTitle(QStringLiteral("What Is Due"));
    auto *layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    layout->addWidget(m_heading);

    auto *filters = new QHBoxLayout;
    auto *sectionLabel = new QLabel(QStringLiteral("&Section"), this);
    m_sections = new QComboBox(this);
    m_sections->setObjectName(QStringLiteral("sectionFilter"));
    // Entry 0 of each combo means no filter, which applyFilters reads as an index of 0 or less.
    m_sections->addItem(allSections());
    for (const SectionInfo &s : aldmere::allSections())
        m_sections->addItem(s.name);
    sectionLabel->setBuddy(m_sections);
    auto *personLabel = new QLabel(QStringLiteral("&For"), this);
    m_people = new QComboBox(this);
    m_people->setObjectName(QStringLiteral("personFilter"));
    // A width of its own: fitting it to thousands of names would measure each.
    m_people->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_people->setMinimumContentsLength(24);
    personLabel->setBuddy(m_people);
    filters->addWidget(sectionLabel);
    filters->addWidget(m_sections);
    filters->addSpacing(16);
    filters->addWidget(personLabel);
    filters->addWidget(m_people);
    filters->addStretch(1);
    layout->addLayout(filters);

    m_model = new DueModel(this);
    m_list = new QTreeView(this);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setModel(m_model);
    // Column fitting samples only the first 100 rows.
    m_list->header()->setResizeContentsPrecision(100);
    layout->addWidget(m_list, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *goTo = buttons->addButton(QStringLiteral("&Go To"), QDialogButtonBox::ActionRole);
    QPushButton *close = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    goTo->setObjectName(QStringLiteral("goToButton"));
    // Enter belongs to the list: it goes to the line, not to a default button.
    goTo->setAutoDefault(false);
    close->setAutoDefault(false);
    layout->addWidget(buttons);

    connect(goTo, &QPushButton::clicked, this, &DueView::choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QTreeView::activated, this, [this] { choose(); });
    connect(m_sections, &QComboBox::currentIndexChanged, this, &DueView::applyFilters);
    connect(m_people, &QComboBox::currentIndexChanged, this, &DueView::applyFilters);
    resize(1100, 600);
}

void DueView::setItems(QList<DueItem> items, int horizonDays)
{
    // For example, 10 items with 3 overdue and a horizon of 30 read "3 overdue, 7 due within 30
    // days".
    const qsizetype overdue = std::count_if(items.begin(), items.end(), [](const DueItem &i) { return i.overdue(); });
    m_heading->setText(QStringLiteral("%1 overdue, %2 due within %3 days")
                           .arg(overdue)
                           .arg(items.size() - overdue)
                           .arg(horizonDays));
    // Each person once, whatever the case or blanks they were typed with.
    QStringList people;
    QSet<QString> met, folded; // as typed, and in one case
    // met skips exact repeats cheaply; folded keeps one spelling per case-folded name, the first
    // one met, so "Ann" then "ANN" lists only "Ann".
    for (const DueItem &d : items) {
        const QString who = d.forWhom().trimmed().toString();
        if (who.isEmpty() || met.contains(who))
            continue;
        met.insert(who);
        const QString key = who.toCaseFolded();
        if (!folded.contains(key)) {
            folded.insert(key);
            people << who;
        }
    }
    std::sort(people.begin(), people.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_model->setItems(std::move(items));
    // Widths from the first lines (by date) only: measuring every cell of a
    // long list costs more than reading it.
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
    // The third and fourth columns are capped at 260 and 220 pixels after fitting.
    m_list->setColumnWidth(2, std::min(m_list->columnWidth(2), 260));
    m_list->setColumnWidth(3, std::min(m_list->columnWidth(3), 220));
    {
        // Signals are blocked while the combo is refilled, so applyFilters runs once below rather
        // than on each change; refilling puts the person filter back to everyone.
        const QSignalBlocker blocker(m_people);
        m_people->clear();
        m_people->addItem(everyone());
        m_people->addItems(people);
    }
    applyFilters();
}

void DueView::setSectionFilter(const QString &section)
{
    // An unknown name gives findText -1, which max turns into 0, all sections; any change of index
    // then runs applyFilters through its signal.
    m_sections->setCurrentIndex(std::max(0, m_sections->findText(section.isEmpty() ? allSections() : section)));
}

void DueView::setPersonFilter(const QString &person)
{
    m_people->setCurrentIndex(std::max(0, m_people->findText(person.isEmpty() ? everyone() : person)));
}

void DueView::applyFilters()
{
    const QModelIndex current = m_list->currentIndex();
    // The current line is remembered as its item index, since its row number changes with the
    // filter.
    const qsizetype was = current.isValid() ? m_model->indexAt(current.row()) : -1;
    m_model->setFilter(m_sections->currentIndex() <= 0 ? QString() : m_sections->currentText(),
                       m_people->currentIndex() <= 0 ? QString() : m_people->currentText());
    // Enter goes to a line that shows: the one that was current, else the first.
    const int row = was >= 0 ? m_model->rowOf(was) : -1;
    // When the remembered item is filtered out, row is -1 and max picks row 0; an empty list
    // leaves no current line.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(std::max(row, 0), 0));
}

void DueView::choose()
{
    const QModelIndex current = m_list->currentIndex();
    // With no current line the dialog stays open.
    if (!current.isValid())
        return;
    m_chosen = m_model->shownItem(current.row());
    accept();
}

int DueView::visibleRowCount() const { return m_model->rowCount(); }

// Out-of-range rows give an empty list.
QStringList DueView::visibleRow(int index) const
{
    if (index < 0 || index >= m_model->rowCount())
        return {};
    return dueCells(m_model->shownItem(index));
}

} // namespace aldmere
