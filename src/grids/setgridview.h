#pragma once

#include "sections.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace aldmere {

class Database;
class Recordset;
class Session;
class SizeListBox;

// The grid definition view (form "SetGrid"): edits the first row of the
// section's Config_ table in User.mdb. The left half previews the grid with
// its headings; rows and columns beyond the chosen size are hidden, emptied
// and cross-hatched. "&Ok" and the close box both write the row; nothing is
// validated.
class SetGridView : public QDialog
{
    Q_OBJECT

public:
    SetGridView(Session &session, Section section, QWidget *parent = nullptr);
    ~SetGridView() override;

    // What a "Define ... Grid Layout" button does: the view modally, then the restart warning.
    static void defineLayout(Session &session, Section section, QWidget *parent = nullptr);

    static QString titleFor(Section section);
    static QString warningFor(Section section);
    static QStringList mainSizes();
    static QStringList quickfoldSizes();

    Section section() const { return m_section; }
    // Why the row could not be read or written; empty when all went well.
    QString lastError() const { return m_error; }

    // The text of a field's box or size list, by stored field name.
    QString text(const QString &field) const;
    QLineEdit *box(const QString &field) const { return m_boxes.value(field); }
    SizeListBox *mainSizeList() const { return m_mainList; }
    SizeListBox *quickfoldSizeList() const { return m_quickfoldList; }
    QLabel *quickfoldLabel() const { return m_quickfoldLabel; }
    QLabel *columnDescLabel(int column) const { return m_descLabels.at(column - 1); }
    QLabel *warningLabel() const { return m_warning; }
    QRadioButton *slotOption(int slot) const { return m_options.at(slot - 1); }
    QPushButton *okButton() const { return m_ok; }
    QFrame *previewCell(int row, int column) const { return m_preview.at((row - 1) * 6 + column - 1); }
    bool previewHatched(int row, int column) const;
    // The size the boxes are shown for: 3 to 6.
    int shownSize() const { return m_size; }

    // Picking a size from the main list.
    void setMainSize(const QString &size);
    // Shows rows and columns up to the size; beyond it hides their boxes,
    // empties their references and descriptions and hatches the preview.
    void updateGrid(const QString &mainGrid);

    // Writes the boxes into the row (once); false with lastError() on failure.
    bool store();
    // "&Ok": writes and closes.
    void ok();
    // Escape, like the close box, writes too: the view has no cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    QLineEdit *addBox(const QString &field, int width, const QString &name, QWidget *parent);
    void open();
    QStringList fields() const;

    Session &m_session;
    Section m_section;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Recordset> m_row;
    QHash<QString, QLineEdit *> m_boxes;
    QHash<QString, QString> m_loaded;
    SizeListBox *m_mainList = nullptr;
    SizeListBox *m_quickfoldList = nullptr;
    QLabel *m_quickfoldLabel = nullptr;
    std::array<QLabel *, 6> m_descLabels{};
    std::array<QRadioButton *, 3> m_options{};
    std::array<QFrame *, 36> m_preview{};
    QLabel *m_warning = nullptr;
    QPushButton *m_ok = nullptr;
    int m_size = 6;
    bool m_stored = false;
    QString m_error;
};

} // namespace aldmere
