/*
 * Runs the pick-list dialog. The constructor finds the caller's ListCall, builds the widgets,
 * opens the list's database and reads it through fullQuery(). Typing a prefix, View All and
 * returning from the list editor all refill the view through run(), which keeps the last query in
 * m_query. A choice goes through chooseRow(), which sets m_decided so that only the first decision
 * counts, builds m_result from the field's current text when the call appends, and accepts the
 * dialog. pickValue() wraps construction, the error check and the modal run.
 */
#include "listpicker.h"
#include "busycursor.h"

#include "choicelistview.h"
#include "commandbutton.h"
#include "configfiles.h"
#include "datadirectory.h"
#include "listeditor.h"
#include "sections.h"
#include "session.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace aldmere {

namespace {

// Gives the tool tip only when a hint is given; View All passes none.
QPushButton *newButton(const QString &caption, const QString &hint, QWidget *parent)
{
    auto *button = newCommandButton(caption, parent);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

// The field that describes each entry in a reference list.
QString describingField(ListKind kind)
{
    return kind == ListKind::RiskReferences ? QStringLiteral("Risk_Description") : QStringLiteral("Substance_Name");
}

// A Risk reference list reads the Risk section; every other reference kind reads the COSHH
// section.
Section referenceSection(ListKind kind)
{
    return kind == ListKind::RiskReferences ? Section::Risk : Section::COSHH;
}

} // namespace

ListPicker::ListPicker(Session &session, const QString &callerKey, const QString &currentText,
                       const QString &linkFilter, QWidget *parent)
    : QDialog(parent), m_session(session), m_call(ListCalls::find(callerKey)), m_current(currentText)
{
    setObjectName(QStringLiteral("ListD"));
    // Only a linked call keeps its link filter, so isShownFiltered() stays false for every other
    // call.
    if (m_call.isLinked())
        m_linkFilter = linkFilter;
    // The widgets must exist before openList(), which clears the prefix box and fills the view.
    buildView();
    openList();
}

ListPicker::~ListPicker() = default;

void ListPicker::buildView()
{
    setWindowTitle(m_call.pickerTitle());

    // Reference lists show two columns, the section's reference field and the describing field;
    // pick lists show only Data.
    const QStringList headers =
        m_call.isReference()
            ? QStringList{sectionInfo(referenceSection(m_call.kind)).referenceField, describingField(m_call.kind)}
            : QStringList{QStringLiteral("Data")};
    auto *heading = new QLabel(QStringLiteral("Select required item from the List"), this);
    m_view = new ChoiceListView(headers, heading->text(), this);
    heading->setBuddy(m_view);
    if (m_call.isReference()) {
        // The code is short, the description long: the code column takes a
        // whole reference (a letter and twelve digits at most) and its
        // heading, the description the rest, at least a readable part.
        QHeaderView *header = m_view->header();
        const QFontMetrics rows = m_view->fontMetrics();
        // The padding is three header margins plus eight pixels of slack.
        const int padding = 3 * m_view->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, m_view) + 8;
        const int code = std::max(rows.horizontalAdvance(QStringLiteral("W000000000000")),
                                  header->fontMetrics().horizontalAdvance(headers.front()) +
                                      m_view->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, m_view)) +
                         padding;
        header->setStretchLastSection(true);
        header->resizeSection(0, code);
        // The view is at least as wide as the code column plus about fifty average characters of
        // description.
        m_view->setMinimumWidth(code + rows.averageCharWidth() * 50);
    }
    connect(m_view, &ChoiceListView::rowChosen, this, &ListPicker::chooseRow);

    m_prefixLabel = new QLabel(QStringLiteral("or Limit List to Items beginning With  :-"), this);
    m_prefix = new QLineEdit(this);
    m_prefix->setMaxLength(prefixLength);
    m_prefix->setAccessibleName(m_prefixLabel->text());
    m_prefixLabel->setBuddy(m_prefix);
    // textEdited is emitted only for typing, not for setText(), so setPrefix() calls
    // prefixEdited() itself.
    connect(m_prefix, &QLineEdit::textEdited, this, &ListPicker::prefixEdited);

    m_autoSelect = new QCheckBox(QStringLiteral("Auto Select"), this);
    m_autoSelect->setAccessibleName(m_autoSelect->text());
    // clicked is not emitted by setChecked(), so openList() restoring the saved setting writes
    // nothing back, and setAutoSelect() calls the handler itself.
    connect(m_autoSelect, &QCheckBox::clicked, this, &ListPicker::autoSelectClicked);

    m_ok = newButton(QStringLiteral("&Ok"), QStringLiteral("Transfer the selected item"), this);
    m_edit = newButton(QStringLiteral("&Edit List"), QStringLiteral("Edit current list"), this);
    m_viewAll = newButton(QStringLiteral("&View All"), QString(), this);
    m_close = newButton(QStringLiteral("&Close"), QStringLiteral("Close the data list window"), this);
    connect(m_ok, &QPushButton::clicked, this, &ListPicker::ok);
    connect(m_edit, &QPushButton::clicked, this, &ListPicker::editList);
    connect(m_viewAll, &QPushButton::clicked, this, &ListPicker::viewAll);
    connect(m_close, &QPushButton::clicked, this, &ListPicker::closeList);

    auto *prefixRow = new QHBoxLayout;
    prefixRow->addWidget(m_prefixLabel);
    prefixRow->addWidget(m_prefix, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_autoSelect);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_viewAll);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_view, 1);
    layout->addLayout(prefixRow);
    layout->addLayout(buttons);

    // Edit List is hidden without the EditLists permission and for reference lists; editList()
    // checks both again because it can be called directly.
    if (!m_session.allows(Session::Permission::EditLists) || m_call.isReference())
        m_edit->hide();
    // Sets the prefix and View All controls for the starting filter state.
    showModeControls();
}

void ListPicker::showModeControls()
{
    // Prefix filtering means nothing on a list already narrowed to its link,
    // nor on the reference lists of another database.
    const bool prefixOffered = !m_call.isReference() && !isShownFiltered();
    m_prefixLabel->setVisible(prefixOffered);
    m_prefix->setVisible(prefixOffered);
    m_autoSelect->setVisible(prefixOffered);
    // View All shows only while a link filter narrows the list; viewAll() clears the filter and
    // hides it again.
    m_viewAll->setVisible(isShownFiltered());
}

void ListPicker::openList()
{
    BusyCursor busy;
    m_prefix->clear();
    // The Auto Select box starts from the setting saved in the session's config files.
    m_autoSelect->setChecked(ConfigFiles::of(m_session).autoSelect());

    // Pick lists live in the Data file, opened read-write; a reference list's file comes from its
    // section and is opened read-only.
    DbFile file = DbFile::Data;
    Database::Mode mode = Database::Mode::ReadWrite; // the list editor writes through this handle
    if (m_call.isReference()) {
        file = sectionInfo(referenceSection(m_call.kind)).file;
        mode = Database::Mode::ReadOnly;
    }
    QString error;
    m_db = DataDirectory(m_session.dataDirectory).open(file, mode, &error);
    // On failure the error is kept and the view stays empty; isReady() then gives false, and
    // pickValue() shows the error instead of the dialog.
    if (!m_db) {
        m_error = error;
        return;
    }
    run(fullQuery());
}

ListQuery ListPicker::fullQuery() const
{
    // Reference lists read both shown columns with no filter, ordered by the description.
    if (m_call.isReference()) {
        const QString described = describingField(m_call.kind);
        return ListQuery(m_call.table, {sectionInfo(referenceSection(m_call.kind)).referenceField, described}, {},
                         described);
    }
    // A linked list that is shown filtered keeps only the rows whose Description equals the link
    // filter.
    if (isShownFiltered())
        return ListQuery::pickList(m_call.table, Criteria::equals(QStringLiteral("Description"), m_linkFilter));
    return ListQuery::pickList(m_call.table);
}

void ListPicker::run(const ListQuery &query)
{
    // The query is stored before the database check, so currentQuery() holds what was asked even
    // with no open handle.
    m_query = query;
    if (!m_db)
        return;
    QList<QStringList> rows;
    QString error;
    // A failed read records its error and shows an empty list.
    if (!query.read(*m_db, &rows, &error)) {
        m_error = error;
        rows.clear();
    }
    m_view->setRows(std::move(rows));
}

int ListPicker::rowCount() const
{
    return m_view->rowCount();
}

QStringList ListPicker::values() const
{
    return m_view->values();
}

QList<QStringList> ListPicker::rows() const
{
    return m_view->rows();
}

void ListPicker::setPrefix(const QString &prefix)
{
    m_prefix->setText(prefix);
    // Setting the text programmatically emits no textEdited, so the handler runs here as it would
    // after a user edit.
    prefixEdited();
}

void ListPicker::prefixEdited()
{
    // Reference lists have no prefix box, and their rows are never narrowed here.
    if (m_call.isReference())
        return;
    const QString prefix = m_prefix->text();
    // An empty prefix goes back to the full query, which for a filtered list means the link filter
    // again.
    if (prefix.isEmpty()) {
        run(fullQuery());
        return;
    }
    // The prefix is matched as typed: a quote or a pattern character is itself.
    run(ListQuery::pickList(m_call.table, Criteria::like(QStringLiteral("Data"), JetPattern::startsWith(prefix))));
    // With Auto Select on, a prefix that leaves exactly one row selects and chooses it at once,
    // which closes the dialog.
    if (rowCount() == 1 && m_autoSelect->isChecked()) {
        selectRow(0);
        chooseRow(0);
    }
}

void ListPicker::setAutoSelect(bool on)
{
    m_autoSelect->setChecked(on);
    // setChecked() emits no clicked signal, so the setting is saved here as a click would save it.
    autoSelectClicked(on);
}

void ListPicker::autoSelectClicked(bool on)
{
    QString error;
    // A failure to save is reported, and the box keeps its checked state.
    if (!ConfigFiles::of(m_session).writeAutoSelect(on, &error))
        m_session.messenger().critical(error);
}

void ListPicker::selectRow(int row)
{
    m_view->selectRow(row);
}

int ListPicker::selectedRow() const
{
    return m_view->selectedRow();
}

void ListPicker::ok()
{
    // Ok chooses whichever row is selected; chooseRow() checks that the row is in range.
    chooseRow(selectedRow());
}

void ListPicker::chooseRow(int row)
{
    // Only the first decision counts: after a choice or closeList(), later calls do nothing.
    if (m_decided)
        return;
    // An out-of-range row asks the user to select an item first and keeps the dialog open.
    if (row < 0 || row >= rowCount()) {
        m_session.inform(QStringLiteral(" - Select item from the List first"));
        return;
    }
    const QString value = m_view->value(row);
    m_decided = true;
    // A non-appending call replaces the field with the value; an appending call joins the value to
    // the current text with a comma.
    if (!m_call.appends) {
        m_result = value;
    } else if (m_current.isEmpty()) {
        m_result = value;
    } else if (m_current.size() < appendLimit) {
        m_result = m_current + QStringLiteral(", ") + value;
    } else {
        m_session.inform(QStringLiteral(" - Maximum Length of Field Reached - Data Not Added to field"));
    }
    // The dialog is accepted even when the value was not added.
    accept();
}

void ListPicker::editList()
{
    // These checks repeat the button's conditions for direct calls.
    if (!m_db || m_call.isReference() || !m_session.allows(Session::Permission::EditLists))
        return;
    {
        // The editor gets the same handle and the last query shown, so it edits the rows the
        // picker showed; the inner scope destroys it before the refill.
        ListEditor editor(m_session, *m_db, m_call, m_query, this);
        m_session.dialogs().exec(editor);
    }
    // The list is read again with the same query so that the editor's changes appear.
    run(m_query);
}

void ListPicker::viewAll()
{
    // Without a link filter the list is already complete.
    if (!isShownFiltered())
        return;
    // Clearing the filter makes isShownFiltered() false, which brings back the prefix controls and
    // makes fullQuery() read the whole table.
    m_linkFilter.clear();
    m_prefix->clear();
    showModeControls();
    run(fullQuery());
}

void ListPicker::closeList()
{
    // Closing decides on no change: m_result is reset, so newText() gives nothing.
    m_decided = true;
    m_result.reset();
    reject();
}

std::optional<QString> pickValue(Session &session, const QString &callerKey, const QString &currentText,
                                 QWidget *parent, const QString &linkFilter)
{
    // The caller key is stored in the session before the picker is built, even when opening then
    // fails.
    session.listCallerKey = callerKey;
    ListPicker picker(session, callerKey, currentText, linkFilter, parent);
    // When the database could not be opened or read, the error is shown and nothing is returned;
    // the dialog is never shown.
    if (!picker.isReady()) {
        session.messenger().critical(picker.error());
        return std::nullopt;
    }
    session.dialogs().exec(picker);
    // newText() is empty after Close, when the field was at its append limit, or when the window
    // closed without a choice.
    return picker.newText();
}

} // namespace aldmere
