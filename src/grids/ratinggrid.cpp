/*
 * Shows one section's rating grid with its rating slots and keeps both in step with a record.
 * build lays out the title, headings and 6 by 6 GridCells, hiding the rows and columns beyond the
 * definition's size, and buildSlots adds a radio button, a clear button and two read-only boxes
 * per slot. A click on a cell writes its rating number and grid reference into the checked slot's
 * boxes, or replaces the only slot for COSHH. blankGrid and fillGrid then put each slot's letter
 * on the cell whose reference matches its box. load and save move cell letters and box texts to
 * and from record fields named after the cells and the slot tables, and a Risk grid left unchanged
 * since load writes nothing.
 */
#include "ratinggrid.h"

#include "gridcell.h"
#include "recordset.h"
#include "session.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QColor red(255, 0, 0);
const QColor yellow(255, 255, 0);
const QColor darkYellow(128, 128, 0);
const QColor green(0, 128, 0);
const QColor blue(0, 0, 255);

// Captions come from the user's definition; an ampersand there is text, not a shortcut.
QString literal(QString text)
{
    // "A&B" becomes "A&&B", which a button shows as "A&B" with no mnemonic.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    // Setting all three roles covers labels (WindowText), tool and radio buttons (ButtonText) and
    // line edits (Text) with one helper.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(role, colour);
    w->setPalette(p);
}

bool isOtherButton(const QEvent *event)
{
    // The cast is valid only for mouse events; eventFilter calls this only for press and
    // double-click events.
    const auto button = static_cast<const QMouseEvent *>(event)->button();
    return button == Qt::RightButton || button == Qt::MiddleButton;
}

struct SlotFields {
    const char *number;
    const char *gridRef;
};

// Entry slot - 1 holds the number field and the grid-reference field of that slot, in the order
// the slots are shown.
const SlotFields riskFields[] = {
    {"Risk_Rating_Without_Controls_Number", "Risk_Rating_Without_Controls_Grid_Ref"},
    {"Risk_Rating_With_Existing_Controls_Number", "Risk_Rating_With_Existing_Controls_Grid_Ref"},
    {"Risk_Rating_With_Additional_Controls_Number", "Risk_Rating_With_Additional_Controls_Grid_Ref"}};
const SlotFields eventFields[] = {{"Event_Potential_Number", "Event_Potential_Grid_Ref"},
                                  {"Event_Actual_Number", "Event_Actual_Grid_Ref"},
                                  {"Event_Residual_Number", "Event_Residual_Grid_Ref"}};
const SlotFields coshhFields[] = {{"Accident_Rating_Number", "Accident_Rating_Grid_Ref"}};

// Slots out of range and the Human section give nullptr, so numberField and gridRefField return
// empty names and fieldNames leaves those slots out.
const SlotFields *slotFields(Section section, int slot)
{
    switch (section) {
    case Section::Risk:
        return slot >= 1 && slot <= 3 ? &riskFields[slot - 1] : nullptr;
    case Section::Event:
        return slot >= 1 && slot <= 3 ? &eventFields[slot - 1] : nullptr;
    case Section::COSHH:
        return slot == 1 ? &coshhFields[0] : nullptr;
    case Section::Human:
        break;
    }
    return nullptr;
}

} // namespace

RatingGrid::RatingGrid(Session &session, const GridDefinition &definition, QWidget *parent)
    : QWidget(parent), m_session(session), m_def(definition)
{
    build();
    applyColours();
}

QString RatingGrid::numberField(Section section, int slot)
{
    const SlotFields *f = slotFields(section, slot);
    return f ? QLatin1String(f->number) : QString();
}

QString RatingGrid::gridRefField(Section section, int slot)
{
    const SlotFields *f = slotFields(section, slot);
    return f ? QLatin1String(f->gridRef) : QString();
}

// All 36 cell names come first, G11 to G66, then a number and grid-reference pair per slot: 42
// names for Risk and Event, 38 for COSHH and 36 for Human.
QStringList RatingGrid::fieldNames(Section section)
{
    QStringList names;
    for (int r = 1; r <= GridDefinition::maxSize; ++r)
        for (int c = 1; c <= GridDefinition::maxSize; ++c)
            names << GridDefinition::cellName(r, c);
    for (int slot = 1; slot <= GridDefinition::maxSlots; ++slot) {
        if (slotFields(section, slot))
            names << numberField(section, slot) << gridRefField(section, slot);
    }
    return names;
}

QString RatingGrid::summaryHeading(Section section)
{
    switch (section) {
    case Section::COSHH:
        return QStringLiteral("COSHH Grid Column Descriptions :-");
    case Section::Event:
        return QStringLiteral("Events Grid Column Descriptions :-");
    case Section::Risk:
    case Section::Human:
        break;
    }
    return QStringLiteral("Risk Grid Column Descriptions :-");
}

void RatingGrid::build()
{
    // Grid rows are 0 for the title, 1 for the column references and 2 to 7 for the cells; columns
    // are 0 for side titles, 1 for row headings and 2 to 7 for the cells. Cell (3, 4) lands at row
    // 4, column 5.
    const int n = GridDefinition::maxSize;
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    const int firstCellColumn = 2;

    m_topTitle = new QToolButton(this);
    m_topTitle->setObjectName(QStringLiteral("TopTitle"));
    m_topTitle->setAutoRaise(true);
    m_topTitle->setText(literal(m_def.topTitle()));
    m_topTitle->setAccessibleName(m_def.topTitle().isEmpty() ? QStringLiteral("Column Descriptions")
                                                             : m_def.topTitle());
    m_topTitle->setAccessibleDescription(QStringLiteral("Shows the column descriptions"));
    m_topTitle->setToolTip(QStringLiteral("Column descriptions"));
    if (section() == Section::Risk)
        m_topTitle->setCursor(Qt::BusyCursor);
    else if (section() == Section::Event)
        m_topTitle->setCursor(Qt::WhatsThisCursor);
    connect(m_topTitle, &QToolButton::clicked, this, &RatingGrid::showColumnDescriptions);
    // The title spans the six cell columns and is centred over them.
    grid->addWidget(m_topTitle, 0, firstCellColumn, 1, n, Qt::AlignHCenter);

    for (int k = 1; k <= n; ++k) {
        auto *ref = new QLabel(m_def.columnReference(k), this);
        ref->setObjectName(QStringLiteral("Top_Ref_%1").arg(k));
        ref->setAlignment(Qt::AlignCenter);
        m_columnRefs.at(k - 1) = ref;
        grid->addWidget(ref, 1, firstCellColumn + k - 1);

        auto *side = new QLabel(m_def.sideTitle(k), this);
        side->setObjectName(QStringLiteral("Side_Title_%1").arg(k));
        side->setAlignment(Qt::AlignCenter);
        QFont bold = side->font();
        bold.setBold(true);
        side->setFont(bold);
        m_sideTitles.at(k - 1) = side;
        grid->addWidget(side, k + 1, 0);

        auto *heading = new QLabel(m_def.rowHeading(k), this);
        heading->setObjectName(QStringLiteral("Side_Ref_%1").arg(k));
        heading->setTextFormat(Qt::PlainText);
        heading->setContentsMargins(0, 0, 6, 0);
        m_rowHeadings.at(k - 1) = heading;
        grid->addWidget(heading, k + 1, 1);
    }

    for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) {
            auto *cell = new GridCell(r, c, this);
            m_cells.at(index(r, c)) = cell;
            grid->addWidget(cell, r + 1, firstCellColumn + c - 1);
            // r and c are captured by value, so each cell reports its own position.
            connect(cell, &GridCell::clicked, this, [this, r, c] { choose(r, c); });
            // The Event grid leaves its cells silent to the other buttons.
            if (section() != Section::Event)
                connect(cell, &GridCell::otherButtonPressed, this, &RatingGrid::hint);
        }
    }

    // Beyond the size, whole rows and columns go; the side title stays whole.
    const int size = m_def.size();
    // With size 4, k runs 5 and 6, hiding column references, row headings and all cells of rows 5
    // and 6 and of columns 5 and 6, which leaves a 4 by 4 grid. Hidden cells stay in m_cells, so
    // load, save and blankGrid still go over all 36.
    for (int k = size + 1; k <= n; ++k) {
        m_columnRefs.at(k - 1)->hide();
        m_rowHeadings.at(k - 1)->hide();
        for (int j = 1; j <= n; ++j) {
            cell(k, j)->hide();
            cell(j, k)->hide();
        }
    }
    // The column after the last cell column takes the spare width, so the grid keeps its size at
    // the left.
    grid->setColumnStretch(firstCellColumn + n, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(6);
    layout->addWidget(buildSlots());
    layout->addStretch(1);
}

QWidget *RatingGrid::buildSlots()
{
    auto *box = new QWidget(this);
    auto *layout = new QGridLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(4);
    m_options = new QButtonGroup(this);
    // Only the section's slots get widgets, so COSHH builds slot 1 alone.
    for (int slot = 1; slot <= slotCount(); ++slot) {
        Slot &s = m_slots.at(slot - 1);
        const QString caption = m_def.slotCaption(slot);

        s.option = new QRadioButton(literal(caption), box);
        s.option->setObjectName(QStringLiteral("Slot_%1").arg(slot));
        s.option->setAccessibleName(caption);
        // The button id is the slot number, so checkedId() gives the slot directly, or -1 when
        // none is checked.
        m_options->addButton(s.option, slot);
        layout->addWidget(s.option, slot - 1, 0);

        s.letter = new QToolButton(box);
        s.letter->setObjectName(QStringLiteral("Letter_%1").arg(slot));
        s.letter->setAutoRaise(true);
        s.letter->setText(literal(m_def.slotLetter(slot)));
        s.letter->setAccessibleName(QStringLiteral("Clear ") + caption);
        s.letter->setToolTip(QStringLiteral("Clear this rating"));
        QFont bold = s.letter->font();
        bold.setBold(true);
        s.letter->setFont(bold);
        connect(s.letter, &QToolButton::clicked, this, [this, slot] { clearSlot(slot); });
        layout->addWidget(s.letter, slot - 1, 1);

        // The boxes are read-only, at most two characters wide, and filtered by this widget, so
        // every key and mouse press on them goes through eventFilter first.
        auto makeBox = [this, box](const QString &field, const QString &name) {
            auto *e = new QLineEdit(box);
            e->setObjectName(field);
            e->setAccessibleName(name);
            e->setReadOnly(true);
            e->setMaxLength(2);
            e->setAlignment(Qt::AlignCenter);
            e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
            e->setContextMenuPolicy(Qt::PreventContextMenu);
            e->installEventFilter(this);
            return e;
        };
        // The box's object name is the record field it mirrors, for example Event_Actual_Number
        // for Event slot 2.
        s.number = makeBox(numberField(section(), slot), caption + QStringLiteral(" Number"));
        s.gridRef = makeBox(gridRefField(section(), slot), caption + QStringLiteral(" Grid Reference"));
        layout->addWidget(s.number, slot - 1, 2);
        layout->addWidget(s.gridRef, slot - 1, 3);
    }
    layout->setColumnStretch(0, 1);
    // Slot 1 starts checked, so a first click rates it.
    if (m_slots.front().option)
        m_slots.front().option->setChecked(true);
    return box;
}

void RatingGrid::applyColours()
{
    // The COSHH grid keeps the ordinary colours.
    if (section() == Section::COSHH)
        return;
    setTextColour(m_topTitle, green);
    for (int k = 1; k <= GridDefinition::maxSize; ++k) {
        setTextColour(m_sideTitles.at(k - 1), green);
        setTextColour(m_columnRefs.at(k - 1), blue);
        setTextColour(m_rowHeadings.at(k - 1), blue);
    }
    // Slots 1 to 3 are red, yellow and green; the boxes use dark yellow for slot 2 because they
    // keep their light background.
    const QColor labels[] = {red, yellow, green};
    const QColor boxes[] = {red, darkYellow, green};
    for (int slot = 1; slot <= slotCount(); ++slot) {
        const Slot &s = m_slots.at(slot - 1);
        setTextColour(s.option, labels[slot - 1]);
        setTextColour(s.letter, labels[slot - 1]);
        // Yellow text is unreadable on the light window colour; give it a dark ground.
        if (slot == 2) {
            for (QWidget *w : {static_cast<QWidget *>(s.option), static_cast<QWidget *>(s.letter)}) {
                QPalette p = w->palette();
                p.setColor(QPalette::Window, QColor(64, 64, 64));
                p.setColor(QPalette::Button, QColor(64, 64, 64));
                w->setPalette(p);
                w->setAutoFillBackground(true);
            }
        }
        setTextColour(s.number, boxes[slot - 1]);
        setTextColour(s.gridRef, boxes[slot - 1]);
    }
}

QString RatingGrid::letter(int row, int column) const
{
    return cell(row, column)->letter();
}

QString RatingGrid::number(int slot) const
{
    // A slot beyond the section's count reads as empty, so number(2) on a COSHH grid gives "".
    return slot <= slotCount() ? numberBox(slot)->text() : QString();
}

QString RatingGrid::gridRef(int slot) const
{
    return slot <= slotCount() ? gridRefBox(slot)->text() : QString();
}

int RatingGrid::selectedSlot() const
{
    // No checked button gives -1, which becomes 0, the value choose treats as no slot.
    return std::max(0, m_options->checkedId());
}

void RatingGrid::selectSlot(int slot)
{
    if (slot >= 1 && slot <= slotCount()) {
        slotOption(slot)->setChecked(true);
        return;
    }
    // No slot at all: the group lets go of its checked button only when not exclusive.
    m_options->setExclusive(false);
    for (QAbstractButton *b : m_options->buttons())
        b->setChecked(false);
    // Exclusivity is switched back on after the unchecking, so the next click again checks exactly
    // one button.
    m_options->setExclusive(true);
}

void RatingGrid::choose(int row, int column)
{
    // Read-only data: the grid shows the ratings and takes none.
    if (m_session.readOnly)
        return;
    // Row 3, column 4 gives number "12" and the reference built from row heading 3 and column
    // reference 4.
    const QString number = GridDefinition::ratingNumber(row, column);
    const QString reference = m_def.gridReference(row, column);
    // COSHH rates once, so the grid is blanked and the trimmed letter goes straight onto the
    // clicked cell instead of through fillGrid.
    if (section() == Section::COSHH) {
        blankGrid();
        numberBox(1)->setText(number);
        gridRefBox(1)->setText(reference);
        cell(row, column)->setLetter(m_def.slotLetter(1).trimmed());
        emit ratingChanged();
        return;
    }
    // Only Risk tracks changes, because only Risk's save depends on them.
    if (section() == Section::Risk)
        m_gridChanged = true;
    // With no slot checked, no box is written, but the grid is still redrawn and ratingChanged
    // still emitted.
    if (const int slot = selectedSlot()) {
        numberBox(slot)->setText(number);
        gridRefBox(slot)->setText(reference);
    }
    // The letter reaches a cell only through fillGrid's match on references: if headings "High"
    // and "Huge" both give "H3", the first of those cells in row order gets the letter, not
    // necessarily the one clicked.
    blankGrid();
    fillGrid();
    emit ratingChanged();
}

void RatingGrid::clearSlot(int slot)
{
    // Clear buttons exist only for valid slots; the range check also guards direct calls.
    if (m_session.readOnly || slot < 1 || slot > slotCount())
        return;
    if (section() == Section::COSHH) {
        blankGrid();
        numberBox(1)->clear();
        gridRefBox(1)->clear();
        emit ratingChanged();
        return;
    }
    if (section() == Section::Risk)
        m_gridChanged = true;
    numberBox(slot)->clear();
    gridRefBox(slot)->clear();
    blankGrid();
    fillGrid();
    emit ratingChanged();
}

void RatingGrid::fillGrid()
{
    const int n = GridDefinition::maxSize;
    for (int slot = 1; slot <= slotCount(); ++slot) {
        const QString reference = gridRef(slot);
        // An empty box is no rating; it must not land on a cell whose
        // headings happen to be empty too (the emptied ones beyond the size).
        if (reference.isEmpty())
            continue;
        bool drawn = false;
        // The search stops at the first matching cell in row order. When slots 1 and 3 hold the
        // same reference, slot 3 is drawn last and its letter is what that cell shows.
        for (int r = 1; r <= n && !drawn; ++r) {
            for (int c = 1; c <= n && !drawn; ++c) {
                if (m_def.gridReference(r, c) == reference) {
                    cell(r, c)->setLetter(m_def.slotLetter(slot));
                    drawn = true;
                }
            }
        }
    }
}

void RatingGrid::blankGrid()
{
    // Every cell is blanked, including those hidden beyond the size.
    for (GridCell *c : m_cells)
        c->setLetter(QString());
}

QString RatingGrid::columnDescriptionSummary() const
{
    const QString lineBreak = QStringLiteral("\r\n");
    QStringList lines;
    for (int k = 1; k <= GridDefinition::maxSize; ++k)
        lines << QStringLiteral("Column %1 :- ").arg(k) + m_def.columnDescription(k);
    // Lines end in CRLF. The heading is padded with 30 spaces and followed by a blank line, and
    // all six columns are listed even beyond the size, showing "Not Used" for empty descriptions.
    return summaryHeading(section()) + QString(30, QLatin1Char(' ')) + lineBreak + lineBreak + lines.join(lineBreak);
}

void RatingGrid::showColumnDescriptions()
{
    m_session.messenger().info(columnDescriptionSummary());
}

void RatingGrid::hint()
{
    m_session.inform(otherButtonHint());
}

void RatingGrid::load(const Recordset &rs)
{
    // Each cell reads the field named after it; setLetter keeps only the first character.
    for (GridCell *c : m_cells)
        c->setLetter(rs.text(c->objectName()));
    for (int slot = 1; slot <= slotCount(); ++slot) {
        numberBox(slot)->setText(rs.text(numberField(section(), slot)));
        gridRefBox(slot)->setText(rs.text(gridRefField(section(), slot)));
    }
    // Resetting the flag makes a loaded Risk grid count as untouched, so save leaves its stored
    // ratings alone until a cell or clear button is used.
    m_gridChanged = false;
}

bool RatingGrid::save(Recordset &rs) const
{
    // An untouched Risk grid leaves the stored ratings alone, even when
    // someone else changed them meanwhile.
    if (section() == Section::Risk && !m_gridChanged)
        return true;
    for (const GridCell *c : m_cells) {
        // The first failing field ends the save with false, and fields already set stay set in the
        // record set.
        if (!rs.setValue(c->objectName(), c->letter()))
            return false;
    }
    for (int slot = 1; slot <= slotCount(); ++slot) {
        if (!rs.setValue(numberField(section(), slot), number(slot)) ||
            !rs.setValue(gridRefField(section(), slot), gridRef(slot)))
            return false;
    }
    return true;
}

bool RatingGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only the slot boxes are handled here; any other watched object goes to the base filter.
    if (!qobject_cast<QLineEdit *>(watched))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Tab still moves on; everything else is swallowed.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key, so the read-only boxes cannot be changed by typing,
        // while Tab and Backtab still move focus.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    case QEvent::MouseButtonPress:
        if (isOtherButton(event)) {
            hint();
            return true;
        }
        // A left press goes on to the box, so it can still take focus and select its text.
        break;
    case QEvent::MouseButtonDblClick:
        // A right or middle double-click is swallowed without a second hint; a left one reaches
        // the box.
        return isOtherButton(event);
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace aldmere
