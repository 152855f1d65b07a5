/*
 * Edits one pick-list table a row at a time through m_rows, a cursor over that table: showCurrent
 * copies the current row's Data and Description into the form, and writePending copies edits back.
 * Each command that moves, adds, deletes or closes first calls writePending, then acts on the
 * cursor, then calls showCurrent, so the form shows the row under the cursor. For the two linked
 * kinds the description holds a linked value, which the link button picks from a LinkList.
 */
#include "listeditor.h"
#include "busycursor.h"

#include "conventions.h"
#include "database.h"
#include "limitedtextedit.h"
#include "linklist.h"
#include "session.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString dataField = QStringLiteral("Data");
const QString descriptionField = QStringLiteral("Description");

} // namespace

ListEditor::ListEditor(Session &session, Database &data, const ListCall &call, const ListQuery &shown, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(data), m_call(call), m_rows(data)
{
    setObjectName(QStringLiteral("EDITOR"));
    // m_linkTable has to be set before buildView, which shows the link button only when it is set.
    if (call.kind == ListKind::LinkedToType)
        m_linkTable = QStringLiteral("TypesData");
    else if (call.kind == ListKind::LinkedToGuideWord)
        m_linkTable = QStringLiteral("Guideword");
    buildView();

    BusyCursor busy;
    // Linked lists are edited whole, whatever link the picker was narrowed to.
    const Criteria where = m_linkTable.isEmpty() ? shown.where() : Criteria();
    // A failed open is reported, and the form is still filled from whatever the cursor then holds.
    if (!m_rows.open(call.table, where, {dataField}))
        m_session.messenger().critical(m_rows.lastError());
    showCurrent();
    // The Guide Word call, for example, gives "Guide Word Data List Editor", and a call without a
    // title gives "Data List Editor".
    setWindowTitle(call.pickerTitle() + QStringLiteral(" Editor"));
}

void ListEditor::buildView()
{
    // Each command becomes both a menu item and a picture button running the same member.
    struct Command {
        const char *menuText;
        QKeySequence key;
        QStyle::StandardPixmap icon;
        void (ListEditor::*run)();
    };
    const Command close{"&Close", QKeySequence(Qt::CTRL | Qt::Key_E), QStyle::SP_DialogCloseButton,
                        &ListEditor::closeEditor};
    const Command controls[] = {
        {"&Add a Entry", QKeySequence(Qt::CTRL | Qt::Key_A), QStyle::SP_FileDialogNewFolder, &ListEditor::addEntry},
        {"&First Entry", QKeySequence(Qt::CTRL | Qt::Key_F), QStyle::SP_MediaSkipBackward, &ListEditor::firstEntry},
        {"&Previous Entry", QKeySequence(Qt::CTRL | Qt::Key_P), QStyle::SP_MediaSeekBackward,
         &ListEditor::previousEntry},
        {"&Next Entry", QKeySequence(Qt::CTRL | Qt::Key_N), QStyle::SP_MediaSeekForward, &ListEditor::nextEntry},
        {"&Last Entry", QKeySequence(Qt::CTRL | Qt::Key_L), QStyle::SP_MediaSkipForward, &ListEditor::lastEntry},
        {"&Delete Entry", QKeySequence(Qt::CTRL | Qt::Key_D), QStyle::SP_TrashIcon, &ListEditor::deleteEntry},
    };

    auto *menuBar = new QMenuBar(this);
    QMenu *fileMenu = menuBar->addMenu(QStringLiteral("&File"));
    QMenu *controlsMenu = menuBar->addMenu(QStringLiteral("&Controls"));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    auto addCommand = [&](const Command &c, QMenu *menu) {
        const QString caption = QString::fromLatin1(c.menuText);
        // "&Add a Entry" thus names its button "Add a Entry".
        const QString name = QString(caption).remove(QLatin1Char('&'));
        QAction *action = menu->addAction(caption);
        action->setShortcut(c.key);
        connect(action, &QAction::triggered, this, c.run);
        // The picture buttons have no caption of their own: the menu item names them.
        auto *button = new QToolButton(this);
        button->setIcon(style()->standardIcon(c.icon));
        button->setText(name);
        button->setToolTip(name);
        button->setAccessibleName(name);
        // Tab focus only, so clicking a button leaves focus in the field being edited.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QToolButton::clicked, this, c.run);
        buttons->addWidget(button);
    };
    addCommand(close, fileMenu);
    for (const Command &c : controls)
        addCommand(c, controlsMenu);
    buttons->addStretch();

    auto *dataLabel = new QLabel(QStringLiteral("Data"), this);
    m_data = new QLineEdit(this);
    m_data->setAccessibleName(dataLabel->text());
    dataLabel->setBuddy(m_data);
    m_data->setMaxLength(m_call.length);
    // textEdited fires only for the user's own edits, not for the setText calls in showCurrent.
    connect(m_data, &QLineEdit::textEdited, this, &ListEditor::limitDataBox);
    m_note = new QLabel(QString::number(m_call.length) + QStringLiteral(" (Maximum Characters Allowed)"), this);

    QString descriptionText = QStringLiteral("Description / Notes for Entry");
    if (m_call.kind == ListKind::LinkedToType)
        descriptionText = QStringLiteral("Link to Type/Category of Risk");
    else if (m_call.kind == ListKind::LinkedToGuideWord)
        descriptionText = QStringLiteral("Link to Guideword");
    m_descriptionLabel = new QLabel(descriptionText, this);
    m_description = new LimitedTextEdit(descriptionLength, this);
    m_description->setAccessibleName(descriptionText);
    m_descriptionLabel->setBuddy(m_description);

    m_link = new QToolButton(this);
    m_link->setIcon(QIcon(QDir(m_session.programDirectory).filePath(QStringLiteral("Link.ico"))));
    m_link->setText(QStringLiteral("..."));
    m_link->setAccessibleName(QStringLiteral("Possible Links"));
    m_link->setToolTip(QStringLiteral("Possible Links"));
    m_link->setVisible(!m_linkTable.isEmpty());
    connect(m_link, &QToolButton::clicked, this, &ListEditor::openLinks);

    auto *fields = new QGridLayout;
    fields->addWidget(dataLabel, 0, 0);
    fields->addWidget(m_data, 0, 1);
    fields->addWidget(m_note, 1, 1);
    fields->addWidget(m_descriptionLabel, 2, 0, Qt::AlignTop);
    fields->addWidget(m_description, 2, 1);
    fields->addWidget(m_link, 2, 2, Qt::AlignTop);

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(buttons);
    layout->addLayout(fields);
}

// With a limit of 30 and a stored 40-character value the box allows 40; shortening it to 35 drops
// the limit to 35, and shortening below 30 brings it back to 30.
void ListEditor::limitDataBox()
{
    // A stored value longer than this caller allows is shown whole, but the box
    // never lets it grow: once shortened it stays within what it then holds.
    m_data->setMaxLength(std::max<int>(m_call.length, int(m_data->text().size())));
}

void ListEditor::showCurrent()
{
    const bool current = m_rows.hasCurrent();
    const QString data = current ? m_rows.text(dataField) : QString();
    // The limit is raised before setText, because QLineEdit cuts any text longer than its maximum
    // length.
    m_data->setMaxLength(std::max<int>(m_call.length, int(data.size())));
    m_data->setText(data);
    m_description->setText(current ? m_rows.text(descriptionField) : QString());
    // With no current row both fields are disabled, so nothing can be typed that has no row to go
    // to.
    m_data->setEnabled(current);
    m_description->setEnabled(current);
}

// Returns true when there is no row or nothing differs from the stored values; only a failed write
// returns false, after reporting it and cancelling the update.
bool ListEditor::writePending()
{
    if (!m_rows.hasCurrent())
        return true;
    const QString data = m_data->text();
    const QString description = m_description->text();
    if (data == m_rows.text(dataField) && description == m_rows.text(descriptionField))
        return true;
    // Short-circuits: a failed Data write skips Description, and update runs only after both
    // values are set.
    if (!m_rows.setValue(dataField, data) || !m_rows.setValue(descriptionField, description) || !m_rows.update()) {
        m_session.messenger().critical(m_rows.lastError());
        m_rows.cancelUpdate();
        return false;
    }
    return true;
}

void ListEditor::addEntry()
{
    // When the count can't be read, the limit is not checked and the add goes ahead.
    const std::optional<qint64> held = m_db.count(m_call.table);
    if (held && *held >= maximumEntries) {
        m_session.inform(QStringLiteral(" - Maximum Number of Entries of %1 Reached").arg(maximumEntries));
        return;
    }
    // Pending edits go to the row being left before the cursor moves to the end for the new row.
    writePending();
    m_rows.moveLast();
    // Written at once, so that even a value left empty is a row of the list.
    if (!m_rows.addNew() || !m_rows.setValue(QStringLiteral("Ostrel"), ostrel::added) ||
        !m_rows.setValue(dataField, QString()) || !m_rows.update() || !m_rows.moveToLastAdded()) {
        // Any failing step stops the chain; the pending row is cancelled and showCurrent then
        // shows wherever the cursor ended.
        m_session.messenger().critical(m_rows.lastError());
        m_rows.cancelUpdate();
    }
    showCurrent();
    m_data->setFocus();
}

void ListEditor::firstEntry()
{
    writePending();
    m_rows.moveFirst();
    showCurrent();
}

void ListEditor::lastEntry()
{
    writePending();
    m_rows.moveLast();
    showCurrent();
}

void ListEditor::previousEntry()
{
    writePending();
    m_rows.movePrevious();
    // Moving before the first row leaves no current row, so the cursor goes back to the first
    // before the form is refilled and the message shown.
    if (m_rows.isBof()) {
        m_rows.moveFirst();
        showCurrent();
        m_session.messenger().info(m_session.userText(QStringLiteral(" - No Previous Entries")),
                                   Messenger::infoTitle());
        return;
    }
    showCurrent();
}

void ListEditor::nextEntry()
{
    writePending();
    m_rows.moveNext();
    // The same at the other end: stepping past the last row returns to it.
    if (m_rows.isEof()) {
        m_rows.moveLast();
        showCurrent();
        m_session.messenger().info(m_session.userText(QStringLiteral(" - No Further Entries")), Messenger::infoTitle());
        return;
    }
    showCurrent();
}

void ListEditor::deleteEntry()
{
    if (!m_session.allows(Session::Permission::Delete)) {
        m_session.inform(QStringLiteral(" - Your password does not allow deletions"));
        return;
    }
    if (!m_rows.hasCurrent())
        return;
    // A single remaining row is kept, so the list never becomes empty through this editor.
    if (m_rows.count() == 1) {
        m_session.inform(QStringLiteral(" - Last entry cannot be deleted - change details"));
        return;
    }
    if (!m_session.messenger().confirm(m_session.userText(QStringLiteral(" - Delete Current Record"))))
        return;
    // Edits to the row are written before it is deleted, and afterwards the cursor starts again
    // from the first row.
    writePending();
    if (!m_rows.deleteCurrent())
        m_session.messenger().critical(m_rows.lastError());
    m_rows.moveFirst();
    showCurrent();
}

void ListEditor::openLinks()
{
    if (m_linkTable.isEmpty() || !m_rows.hasCurrent())
        return;
    // The link list reads m_linkTable, TypesData for guide words or Guideword for deviations, and
    // lives only for this call.
    LinkList links(m_session, m_db, m_linkTable, this);
    if (!links.isReady()) {
        m_session.messenger().critical(links.error());
        return;
    }
    m_session.dialogs().exec(links);
    // Close leaves chosen empty, so the description stays; a choice replaces its text, to be
    // stored by the next writePending.
    if (const std::optional<QString> chosen = links.chosen())
        m_description->setText(*chosen);
}

// Shared by both ways out, so the last edits are saved and the cursor is left on the first row.
void ListEditor::finish()
{
    BusyCursor busy;
    writePending();
    m_rows.moveFirst();
}

void ListEditor::closeEditor()
{
    finish();
    accept();
}

// Overridden so that Escape and the window's close button also save through finish, not only the
// Close command.
void ListEditor::reject()
{
    finish();
    QDialog::reject();
}

} // namespace aldmere
