#pragma once

#include "griddefinition.h"

#include <QWidget>

#include <array>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace aldmere {

class GridCell;
class Recordset;
class Session;

// The rating grid of the Risk, COSHH and Event views. Built once from the
// section's definition; the owning view loads and saves it with its rating
// record (Risk_Tbl, Acc_Med or Details). Ratings change only through
// choose() and clearSlot(): cells and rating boxes swallow every key, and
// on read-only data neither of the two changes anything.
// Rows, columns and slots are numbered from 1.
class RatingGrid : public QWidget
{
    Q_OBJECT

public:
    RatingGrid(Session &session, const GridDefinition &definition, QWidget *parent = nullptr);

    const GridDefinition &definition() const { return m_def; }
    Section section() const { return m_def.section(); }
    int slotCount() const { return m_def.slotCount(); }

    // The rating record's fields of a section's slot, and every field the grid loads and saves.
    static QString numberField(Section section, int slot);
    static QString gridRefField(Section section, int slot);
    static QStringList fieldNames(Section section);
    // The heading of the column description summary, without its trailing blanks.
    static QString summaryHeading(Section section);
    static QString otherButtonHint() { return QStringLiteral(" - Use the other mouse button to change settings"); }

    QString letter(int row, int column) const;
    QString number(int slot) const;
    QString gridRef(int slot) const;
    // 0 when no slot is selected.
    int selectedSlot() const;
    void selectSlot(int slot);

    // Risk only: set by every choose and clear, reset by load().
    bool gridChanged() const { return m_gridChanged; }
    void resetGridChanged() { m_gridChanged = false; }

    // A left click on a cell: rates the selected slot (COSHH: its one slot) there.
    void choose(int row, int column);
    // A click on a slot's letter label.
    void clearSlot(int slot);
    // Draws each slot's letter into the first cell, row by row, whose grid
    // reference matches the slot's; later slots draw over earlier ones.
    void fillGrid();
    void blankGrid();
    // The text of the column description summary, and showing it (a click on the top title).
    QString columnDescriptionSummary() const;
    void showColumnDescriptions();

    // The cells and rating fields as stored; the letters are shown as saved,
    // not redrawn. Resets the grid-changed flag.
    void load(const Recordset &rs);
    // Puts the cells and rating fields into the record set's pending edit; the
    // caller updates the row. The Risk grid writes only when it was changed.
    bool save(Recordset &rs) const;

    GridCell *cell(int row, int column) const { return m_cells.at(index(row, column)); }
    QLineEdit *numberBox(int slot) const { return m_slots.at(slot - 1).number; }
    QLineEdit *gridRefBox(int slot) const { return m_slots.at(slot - 1).gridRef; }
    QRadioButton *slotOption(int slot) const { return m_slots.at(slot - 1).option; }
    QToolButton *letterLabel(int slot) const { return m_slots.at(slot - 1).letter; }
    QToolButton *topTitle() const { return m_topTitle; }
    QLabel *columnReferenceLabel(int column) const { return m_columnRefs.at(column - 1); }
    QLabel *rowHeadingLabel(int row) const { return m_rowHeadings.at(row - 1); }
    QLabel *sideTitleLabel(int row) const { return m_sideTitles.at(row - 1); }

signals:
    // After every choose and clear.
    void ratingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Slot {
        QRadioButton *option = nullptr;
        QToolButton *letter = nullptr;
        QLineEdit *number = nullptr;
        QLineEdit *gridRef = nullptr;
    };
    static int index(int row, int column) { return (row - 1) * GridDefinition::maxSize + (column - 1); }
    void build();
    QWidget *buildSlots();
    void applyColours();
    void hint();

    Session &m_session;
    GridDefinition m_def;
    bool m_gridChanged = false;
    std::array<GridCell *, GridDefinition::maxSize * GridDefinition::maxSize> m_cells{};
    std::array<QLabel *, GridDefinition::maxSize> m_columnRefs{};
    std::array<QLabel *, GridDefinition::maxSize> m_rowHeadings{};
    std::array<QLabel *, GridDefinition::maxSize> m_sideTitles{};
    std::array<Slot, GridDefinition::maxSlots> m_slots{};
    QToolButton *m_topTitle = nullptr;
    QButtonGroup *m_options = nullptr;
};

} // namespace aldmere
