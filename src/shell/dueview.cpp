#include "dueview.h"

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

namespace {
constexpr int itemRole = Qt::UserRole;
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
    m_sections->addItem(allSections());
    for (const SectionInfo &s : aldmere::allSections())
        m_sections->addItem(s.name);
    sectionLabel->setBuddy(m_sections);
    auto *personLabel = new QLabel(QStringLiteral("&For"), this);
    m_people = new QComboBox(this);
    m_people->setObjectName(QStringLiteral("personFilter"));
    m_people->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_people->setMinimumContentsLength(20);
    personLabel->setBuddy(m_people);
    filters->addWidget(sectionLabel);
    filters->addWidget(m_sections);
    filters->addSpacing(16);
    filters->addWidget(personLabel);
    filters->addWidget(m_people);
    filters->addStretch(1);
    layout->addLayout(filters);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels(dueCaptions());
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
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
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { choose(); });
    connect(m_sections, &QComboBox::currentIndexChanged, this, &DueView::applyFilters);
    connect(m_people, &QComboBox::currentIndexChanged, this, &DueView::applyFilters);
    resize(1100, 600);
}

void DueView::setItems(const QList<DueItem> &items, int horizonDays)
{
    m_items = items;
    const qsizetype overdue = std::count_if(items.begin(), items.end(), [](const DueItem &i) { return i.overdue(); });
    m_heading->setText(QStringLiteral("%1 overdue, %2 due within %3 days")
                           .arg(overdue)
                           .arg(items.size() - overdue)
                           .arg(horizonDays));
    QStringList people;
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < items.size(); ++i) {
        const DueItem &d = items[i];
        auto *row = new QTreeWidgetItem(dueCells(d));
        row->setData(0, itemRole, i);
        row->setTextAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
        if (d.overdue()) {
            for (int c = 0; c < row->columnCount(); ++c)
                row->setForeground(c, QColor(0xb0, 0x00, 0x00));
        }
        rows << row;
        if (!d.forWhom.trimmed().isEmpty() && !people.contains(d.forWhom.trimmed(), Qt::CaseInsensitive))
            people << d.forWhom.trimmed();
    }
    m_list->clear();
    m_list->addTopLevelItems(rows);
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
    m_list->setColumnWidth(2, std::min(m_list->columnWidth(2), 260));
    m_list->setColumnWidth(3, std::min(m_list->columnWidth(3), 220));
    std::sort(people.begin(), people.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    {
        const QSignalBlocker blocker(m_people);
        m_people->clear();
        m_people->addItem(everyone());
        m_people->addItems(people);
    }
    applyFilters();
}

void DueView::setSectionFilter(const QString &section)
{
    m_sections->setCurrentIndex(std::max(0, m_sections->findText(section.isEmpty() ? allSections() : section)));
}

void DueView::setPersonFilter(const QString &person)
{
    m_people->setCurrentIndex(std::max(0, m_people->findText(person.isEmpty() ? everyone() : person)));
}

void DueView::applyFilters()
{
    const QString section = m_sections->currentIndex() <= 0 ? QString() : m_sections->currentText();
    const QString person = m_people->currentIndex() <= 0 ? QString() : m_people->currentText();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        const DueItem &d = m_items[row->data(0, itemRole).toInt()];
        const bool shown = (section.isEmpty() || sectionInfo(d.section).name == section)
                           && (person.isEmpty() || d.forWhom.trimmed().compare(person, Qt::CaseInsensitive) == 0);
        row->setHidden(!shown);
    }
    // Enter goes to a line that shows.
    QTreeWidgetItem *current = m_list->currentItem();
    if (!current || current->isHidden()) {
        for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
            if (!m_list->topLevelItem(i)->isHidden()) {
                m_list->setCurrentItem(m_list->topLevelItem(i));
                break;
            }
        }
    }
}

void DueView::choose()
{
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row || row->isHidden())
        return;
    m_chosen = m_items[row->data(0, itemRole).toInt()];
    accept();
}

int DueView::visibleRowCount() const
{
    int n = 0;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        n += m_list->topLevelItem(i)->isHidden() ? 0 : 1;
    return n;
}

QStringList DueView::visibleRow(int index) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        if (row->isHidden())
            continue;
        if (index-- == 0) {
            QStringList cells;
            for (int c = 0; c < row->columnCount(); ++c)
                cells << row->text(c);
            return cells;
        }
    }
    return {};
}

} // namespace aldmere
