/*
 * Builds a fixed-size dialog of line edits, each registered under its stored field name, with a 6
 * by 6 preview of framed cells, three rating-slot lines and two size lists, then fills them from
 * the section's configuration row in the user database. The name-to-box hash ties the steps
 * together: addBox registers each box, fields() adds the two list names, open() snapshots the row
 * into m_loaded, and store() writes back only values that differ from that snapshot. Picking a
 * main size runs updateGrid, which hides and empties boxes beyond the size and hatches the
 * matching preview cells. Ok, Escape and the close box all go through store(), which writes at
 * most once per dialog.
 */
#include "setgridview.h"

#include "datadirectory.h"
#include "griddefinition.h"
#include "recordset.h"
#include "session.h"
#include "sizelistbox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

// Every loop below runs to this bound, and build stores preview cells with this stride while
// previewCell reads them with a stride of 6; the header's arrays are also sized for 6.
constexpr int gridSize = GridDefinition::maxSize;

// Only the Text role changes, which is the role a QLineEdit paints its contents with.
void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// For example, field("Top_Ref_", 3) gives "Top_Ref_3".
QString field(const char *stem, int k)
{
    return QLatin1String(stem) + QString::number(k);
}

} // namespace

// build must run first: open looks boxes up by name and hides slot lines, and both exist only
// after build.
SetGridView::SetGridView(Session &session, Section section, QWidget *parent)
    : QDialog(parent), m_session(session), m_section(section)
{
    build();
    open();
}

SetGridView::~SetGridView()
{
    // The record set must go before the database it reads.
    m_row.reset();
}

// The braces end the view before the warning appears, so its record set and database are released
// first; the warning shows however the dialog closed, even when the write failed.
void SetGridView::defineLayout(Session &session, Section section, QWidget *parent)
{
    {
        SetGridView view(session, section, parent);
        session.dialogs().exec(view);
    }
    session.messenger().critical(
        QStringLiteral("Warning - You must close aldmere and restart for changes to take effect"));
}

// Human, like any section the switch does not name, falls through to the Risk title.
QString SetGridView::titleFor(Section section)
{
    switch (section) {
    case Section::COSHH:
        return QStringLiteral("User Define COSHH Grid");
    case Section::Event:
        return QStringLiteral("User Define Event Grid");
    case Section::Risk:
    case Section::Human:
        break;
    }
    return QStringLiteral("User Define Risk Grid");
}

// Every section other than COSHH and Event, Human included, is named "Risk" in the warning.
QString SetGridView::warningFor(Section section)
{
    const QString where = section == Section::COSHH   ? QStringLiteral("COSHH")
                          : section == Section::Event ? QStringLiteral("Events")
                                                      : QStringLiteral("Risk");
    return QStringLiteral(
               "Warning !! -               Do not change these settings once data has been entered in the ") +
           where + QStringLiteral(" section.");
}

// The chosen string is what is stored in Main_Grid, and GridDefinition::sizeFromText turns it into
// the shown size.
QStringList SetGridView::mainSizes()
{
    return {QStringLiteral("3R x 3C"), QStringLiteral("4R x 4C"), QStringLiteral("5R x 5C"), QStringLiteral("6R x 6C")};
}

// Only this list offers a non-square size; its choice is stored but never reaches the preview.
QStringList SetGridView::quickfoldSizes()
{
    return {QStringLiteral("3R x 3C"), QStringLiteral("4R x 4C"), QStringLiteral("5R x 4C"), QStringLiteral("5R x 5C"),
            QStringLiteral("6R x 6C")};
}

// The maximum length equals the width: one-character boxes are sized to a 'W' plus padding and
// centred, wider ones to average width times width plus 14, e.g. width 12 at 7 px gives 98 px. A
// repeated field name would replace the earlier entry in m_boxes.
QLineEdit *SetGridView::addBox(const QString &fieldName, int width, const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(fieldName);
    e->setAccessibleName(name);
    e->setMaxLength(width);
    const QFontMetrics fm = e->fontMetrics();
    if (width == 1) {
        e->setFixedWidth(fm.horizontalAdvance(QLatin1Char('W')) + 16);
        e->setAlignment(Qt::AlignCenter);
    } else {
        e->setFixedWidth(fm.averageCharWidth() * width + 14);
    }
    m_boxes.insert(fieldName, e);
    return e;
}

void SetGridView::build()
{
    setWindowTitle(titleFor(m_section));
    const QColor green(0, 128, 0);
    const QColor blue(0, 0, 255);

    // The preview with its headings.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    // Grid columns 0 and 1 hold the side titles and row headings, row 0 the top title and row 1
    // the column references, so cell (r, c) sits at grid row r+1, column c+1.
    const int firstCell = 2;
    QLineEdit *title = addBox(QStringLiteral("Top_Title"), 12, QStringLiteral("Top Title"), this);
    setTextColour(title, green);
    grid->addWidget(title, 0, firstCell, 1, gridSize, Qt::AlignHCenter);
    for (int k = 1; k <= gridSize; ++k) {
        QLineEdit *ref = addBox(field("Top_Ref_", k), 1, QStringLiteral("Column %1 Reference").arg(k), this);
        setTextColour(ref, blue);
        grid->addWidget(ref, 1, firstCell + k - 1, Qt::AlignHCenter);
        QLineEdit *side = addBox(field("Side_Title_", k), 1, QStringLiteral("Row %1 Side Title").arg(k), this);
        setTextColour(side, green);
        grid->addWidget(side, k + 1, 0);
        QLineEdit *heading = addBox(field("Side_Ref_", k), 16, QStringLiteral("Row %1 Heading").arg(k), this);
        setTextColour(heading, blue);
        grid->addWidget(heading, k + 1, 1);
    }
    // Each cell takes the height of a one-character box and the fixed width addBox gave Top_Ref_1,
    // so the cells line up under the column references.
    const int cellSide = m_boxes.value(QStringLiteral("Top_Ref_1"))->sizeHint().height();
    for (int r = 1; r <= gridSize; ++r) {
        for (int c = 1; c <= gridSize; ++c) {
            auto *cell = new QFrame(this);
            cell->setFrameShape(QFrame::Box);
            cell->setFixedSize(m_boxes.value(QStringLiteral("Top_Ref_1"))->width(), cellSide);
            cell->setAccessibleName(QStringLiteral("Preview ") + GridDefinition::cellName(r, c));
            QPalette p = cell->palette();
            // The hatch shows only when updateGrid turns on the cell's background fill;
            // previewHatched reads that flag.
            p.setBrush(QPalette::Window, QBrush(palette().color(QPalette::Dark), Qt::DiagCrossPattern));
            cell->setPalette(p);
            // Row 2, column 3 lands at (2-1)*6 + 3-1 = 8.
            m_preview.at((r - 1) * gridSize + c - 1) = cell;
            grid->addWidget(cell, r + 1, firstCell + c - 1);
        }
    }

    // One line per rating slot.
    auto *slotLines = new QGridLayout;
    slotLines->setHorizontalSpacing(4);
    auto *group = new QButtonGroup(this);
    // All three slot lines are always built, and open hides slots 2 and 3 for COSHH; the button
    // group ids equal the slot numbers.
    for (int slot = 1; slot <= 3; ++slot) {
        auto *option = new QRadioButton(this);
        option->setAccessibleName(QStringLiteral("Rating Slot %1").arg(slot));
        group->addButton(option, slot);
        m_options.at(slot - 1) = option;
        slotLines->addWidget(option, slot - 1, 0);
        slotLines->addWidget(
            addBox(field("Radio_Button_", slot), 36, QStringLiteral("Rating Slot %1 Caption").arg(slot), this),
            slot - 1, 1);
        slotLines->addWidget(
            addBox(field("Radio_Button_Letter_", slot), 1, QStringLiteral("Rating Slot %1 Letter").arg(slot), this),
            slot - 1, 2);
    }
    // The checked option is not stored; it only starts on slot 1.
    m_options.front()->setChecked(true);
    slotLines->setColumnStretch(3, 1);

    auto *left = new QVBoxLayout;
    left->addLayout(grid);
    left->addSpacing(10);
    left->addLayout(slotLines);
    left->addStretch(1);

    // The sizes, the column descriptions, the warning and Ok.
    auto *right = new QVBoxLayout;
    const QString mainLabel = QStringLiteral("No Rows/Cols in Main Application");
    right->addWidget(new QLabel(mainLabel, this));
    m_mainList = new SizeListBox(mainSizes(), this);
    m_mainList->setObjectName(QStringLiteral("Main_Grid"));
    m_mainList->setAccessibleName(mainLabel);
    m_mainList->setMinimumContentsLength(8);
    // Only the main list redraws the preview; the quickfold list has no connection.
    connect(m_mainList, &FixedListBox::chosen, this, [this] { updateGrid(m_mainList->text()); });
    right->addWidget(m_mainList, 0, Qt::AlignLeft);
    const QString quickfold = QStringLiteral("No Rows/Cols in Quickfold Application");
    m_quickfoldLabel = new QLabel(quickfold, this);
    right->addWidget(m_quickfoldLabel);
    m_quickfoldList = new SizeListBox(quickfoldSizes(), this);
    m_quickfoldList->setObjectName(QStringLiteral("QF_Grid"));
    m_quickfoldList->setAccessibleName(quickfold);
    m_quickfoldList->setMinimumContentsLength(8);
    right->addWidget(m_quickfoldList, 0, Qt::AlignLeft);
    right->addSpacing(8);
    auto *descs = new QGridLayout;
    for (int k = 1; k <= gridSize; ++k) {
        const QString label = QStringLiteral("Column %1 Desc.").arg(k);
        m_descLabels.at(k - 1) = new QLabel(label, this);
        descs->addWidget(m_descLabels.at(k - 1), k - 1, 0);
        descs->addWidget(addBox(field("Column_Desc_", k), 30, label, this), k - 1, 1);
    }
    right->addLayout(descs);
    m_warning = new QLabel(warningFor(m_section), this);
    m_warning->setWordWrap(true);
    // Wrapping at the width of the description block keeps the warning from widening the right
    // half.
    m_warning->setMaximumWidth(descs->sizeHint().width());
    QPalette warn = m_warning->palette();
    warn.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_warning->setPalette(warn);
    right->addSpacing(8);
    right->addWidget(m_warning);
    right->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("&Ok"), this);
    m_ok->setAccessibleName(QStringLiteral("Ok"));
    // With auto default off, Enter in a box does not press Ok, which would write and close.
    m_ok->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &SetGridView::ok);
    right->addWidget(m_ok, 0, Qt::AlignRight);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addSpacing(16);
    layout->addLayout(right);
    // The dialog follows its size hint, so hiding boxes in updateGrid shrinks it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QStringList SetGridView::fields() const
{
    // Names come in hash order and double as the row's column names for both reading and writing.
    QStringList names = m_boxes.keys();
    names << QStringLiteral("Main_Grid") << QStringLiteral("QF_Grid");
    return names;
}

void SetGridView::open()
{
    const bool coshh = m_section == Section::COSHH;
    for (int slot = 2; slot <= 3; ++slot) {
        m_options.at(slot - 1)->setVisible(!coshh);
        box(field("Radio_Button_", slot))->setVisible(!coshh);
        box(field("Radio_Button_Letter_", slot))->setVisible(!coshh);
    }
    const bool event = m_section == Section::Event;
    m_quickfoldLabel->setVisible(event);
    m_quickfoldList->setVisible(event);

    // On failure m_error holds the reason and m_row stays null, which store later reports.
    m_db = DataDirectory(m_session.dataDirectory).open(DbFile::User, Database::Mode::ReadWrite, &m_error);
    if (m_db) {
        m_row = std::make_unique<Recordset>(*m_db);
        if (!m_row->open(GridDefinition::tableName(m_section)))
            m_error = m_row->lastError();
    }
    // Without a row the boxes start empty and closing adds one.
    const bool hasRow = m_row && m_row->hasCurrent();
    // The snapshot is what store compares against; with no row every field is recorded as empty.
    for (const QString &f : fields())
        m_loaded.insert(f, hasRow ? m_row->text(f) : QString());
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setText(m_loaded.value(it.key()));
    m_mainList->setText(m_loaded.value(QStringLiteral("Main_Grid")));
    m_quickfoldList->setText(m_loaded.value(QStringLiteral("QF_Grid")));

    // COSHH rates once: slots 2 and 3 are stored as not applicable.
    if (coshh) {
        // Set after loading, so when the row holds other text these values count as changes and
        // store writes them.
        for (int slot = 2; slot <= 3; ++slot) {
            box(field("Radio_Button_", slot))->setText(QStringLiteral("N/A -"));
            box(field("Radio_Button_Letter_", slot))->setText(QStringLiteral("-"));
            box(field("Radio_Button_", slot))->setEnabled(false);
            box(field("Radio_Button_Letter_", slot))->setEnabled(false);
        }
    }
    // Boxes beyond the loaded size that held text are cleared here, so store writes them as empty
    // even if the user edits nothing.
    updateGrid(m_mainList->text());
}

QString SetGridView::text(const QString &fieldName) const
{
    // The two size fields come from the lists; any name with no box gives an empty string.
    if (fieldName == QLatin1String("Main_Grid"))
        return m_mainList->text();
    if (fieldName == QLatin1String("QF_Grid"))
        return m_quickfoldList->text();
    const QLineEdit *e = box(fieldName);
    return e ? e->text() : QString();
}

bool SetGridView::previewHatched(int row, int column) const
{
    // Hatched means background fill is on, which updateGrid sets for cells beyond the size.
    return previewCell(row, column)->autoFillBackground();
}

void SetGridView::setMainSize(const QString &size)
{
    m_mainList->setText(size);
    updateGrid(m_mainList->text());
}

void SetGridView::updateGrid(const QString &mainGrid)
{
    m_size = GridDefinition::sizeFromText(mainGrid);
    for (int k = 1; k <= gridSize; ++k) {
        const bool used = k <= m_size;
        // Choosing "4R x 4C" hides and empties Top_Ref_5 and 6, Side_Ref_5 and 6 and Column_Desc_5
        // and 6; the Side_Title boxes are never hidden.
        for (QLineEdit *e : {box(field("Top_Ref_", k)), box(field("Side_Ref_", k)), box(field("Column_Desc_", k))}) {
            e->setVisible(used);
            // Emptied for good: a larger size picked later shows them empty.
            if (!used)
                e->clear();
        }
        m_descLabels.at(k - 1)->setVisible(used);
    }
    // Only the cross-hatched cells paint their background; the rest stay transparent.
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c)
            previewCell(r, c)->setAutoFillBackground(r > m_size || c > m_size);
}

bool SetGridView::store()
{
    // Later calls write nothing and return whether the first one succeeded.
    if (m_stored)
        return m_error.isEmpty();
    // Set before any failure, so a failed write is not retried by a later close path.
    m_stored = true;
    if (!m_row) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("User.mdb could not be opened");
        m_session.messenger().critical(m_error);
        return false;
    }
    // A new row gets every field written, empty ones included, since the comparison is skipped
    // when adding.
    const bool adding = !m_row->hasCurrent();
    if (adding && !m_row->addNew()) {
        m_error = m_row->lastError();
        m_session.messenger().critical(m_error);
        return false;
    }
    // Only what differs from the row is written, so untouched nulls stay null.
    bool pending = false;
    for (const QString &f : fields()) {
        const QString value = text(f);
        if (!adding && value == m_loaded.value(f))
            continue;
        if (!m_row->setValue(f, value)) {
            m_error = m_row->lastError();
            m_session.messenger().critical(m_error);
            return false;
        }
        pending = true;
    }
    // An existing row with nothing changed is not updated, and store still returns true.
    if (pending && !m_row->update()) {
        m_error = m_row->lastError();
        m_session.messenger().critical(m_error);
        return false;
    }
    m_error.clear();
    return true;
}

void SetGridView::ok()
{
    // The dialog closes even when the write failed; the error has already been shown.
    store();
    accept();
}

void SetGridView::reject()
{
    store();
    QDialog::reject();
}

void SetGridView::closeEvent(QCloseEvent *event)
{
    // QDialog::closeEvent goes on to call reject, whose store returns the first result without
    // writing again.
    store();
    QDialog::closeEvent(event);
}

} // namespace aldmere
