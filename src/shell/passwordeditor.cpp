#include "passwordeditor.h"

#include "database.h"
#include "datadirectory.h"
#include "fixedlistbox.h"
#include "passwordhash.h"
#include "recordset.h"
#include "session.h"

#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>

namespace aldmere {

namespace {
// Only a space, ASCII digits and unaccented Latin letters pass; the event filter swallows any
// other printable character.
bool allowedInPassword(QChar c)
{
    return c == QLatin1Char(' ') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Turns a zero-based index into a two-digit, one-based label: index 0 gives "01" and index 9 gives
// "10".
QString lineNumber(int line) { return QStringLiteral("%1").arg(line + 1, 2, 10, QLatin1Char('0')); }
} // namespace

PasswordEditor::PasswordEditor(Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Edit Passwords"));
    // With no close box, the dialog is left only through closeEditor, either from the menu or
    // Ctrl+E, or through Escape, which reject routes to the same check.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    auto *layout = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    QAction *close = menu->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(close, &QAction::triggered, this, &PasswordEditor::closeEditor);
    layout->setMenuBar(menu);

    auto *banner = new QLabel(this);
    banner->setPixmap(QPixmap(QDir(session.programDirectory).filePath(QStringLiteral("Binder32.bmp"))));
    banner->setScaledContents(true);
    banner->setFixedHeight(48);
    layout->addWidget(banner);

    auto *grid = new QGridLayout;
    const QStringList headings = {QStringLiteral("ID No."), QStringLiteral("User Name"),
                                  QStringLiteral("User Password"), QStringLiteral("User Level")};
    for (int c = 0; c < headings.size(); ++c)
        grid->addWidget(new QLabel(headings[c], this), 0, c);
    // Lines are appended in grid order, so m_lines[i] sits on grid row i+1 and carries the label
    // lineNumber(i).
    for (int i = 0; i < lineCount; ++i) {
        Line line;
        line.id = new QLineEdit(this);
        line.id->setReadOnly(true);
        line.id->setFixedWidth(50);
        line.name = new QLineEdit(this);
        line.name->setMaxLength(35);
        line.password = new QLineEdit(this);
        line.password->setMaxLength(20);
        line.password->setEchoMode(QLineEdit::Password);
        // With no context menu, paste cannot come in by right-click; eventFilter refuses keyboard
        // paste.
        line.password->setContextMenuPolicy(Qt::NoContextMenu);
        line.id->setAccessibleName(QStringLiteral("ID No. ") + lineNumber(i));
        line.name->setAccessibleName(QStringLiteral("User Name ") + lineNumber(i));
        line.password->setAccessibleName(QStringLiteral("User Password ") + lineNumber(i));
        // Both boxes are filtered: the ID box so it can pass its focus on, and the password box so
        // its keys can be screened. lineOf finds the line from either box.
        line.id->installEventFilter(this);
        line.password->installEventFilter(this);
        grid->addWidget(line.id, i + 1, 0);
        grid->addWidget(line.name, i + 1, 1);
        grid->addWidget(line.password, i + 1, 2);
        if (i == 0) {
            line.fixedLevel = new QLabel(this);
            line.fixedLevel->setAccessibleName(QStringLiteral("User Level ") + lineNumber(i));
            grid->addWidget(line.fixedLevel, i + 1, 3);
        } else {
            line.level = new FixedListBox(15, this);
            line.level->setItems({Session::levelEditAddDelete(), Session::levelEditAdd(), Session::levelAdd()});
            line.level->setAccessibleName(QStringLiteral("User Level ") + lineNumber(i));
            grid->addWidget(line.level, i + 1, 3);
        }
        m_lines << line;
    }
    layout->addLayout(grid);
    for (const char *note :
         {"Edit/Add/Delete - Allows Full access to the System except for setup",
          "Edit/Add             - Allows Full access to the System except for setup and deleting",
          "Add                    - Allows Full access to the System except for setup, deleting and list modifications"})
        layout->addWidget(new QLabel(QString::fromLatin1(note), this));
    m_lines.first().name->setFocus();
}

bool PasswordEditor::load()
{
    QString error;
    auto db = DataDirectory(m_session.dataDirectory).open(DbFile::User, Database::Mode::ReadOnly, &error);
    if (!db) {
        m_session.messenger().critical(error);
        return false;
    }
    Recordset rows(*db);
    // Line i takes the i-th row the recordset yields.
    if (!rows.open(QStringLiteral("Passwords"), {}, {QStringLiteral("ID")})) {
        m_session.messenger().critical(rows.lastError());
        return false;
    }
    for (int i = 0; i < lineCount; ++i) {
        Line &line = m_lines[i];
        const bool has = !rows.isEof();
        line.id->setText(has ? rows.text(QStringLiteral("ID")) : QString::number(i + 1));
        line.name->setText(has ? rows.text(QStringLiteral("User_Name")) : QString());
        line.stored = has ? rows.text(QStringLiteral("User_Password")) : QString();
        // Reloading drops any typed password and the touched mark, so closing afterwards keeps the
        // stored forms.
        line.touched = false;
        line.password->clear();
        const int length = PasswordHash::storedLength(line.stored);
        // A positive stored length reads "(password set)" and zero reads "(no password)"; a
        // negative result leaves no placeholder.
        line.password->setPlaceholderText(length > 0 ? QStringLiteral("(password set)")
                                          : length == 0 ? QStringLiteral("(no password)")
                                                        : QString());
        const QString level = has ? rows.text(QStringLiteral("User_Level")) : QString();
        if (line.level)
            line.level->setText(level);
        else
            line.fixedLevel->setText(level);
        // Advances only while rows remain, so the lines past the end keep seeing EOF.
        if (has)
            rows.moveNext();
    }
    return true;
}

QString PasswordEditor::level(int line) const
{
    const Line &l = m_lines.at(line);
    return l.level ? l.level->text() : l.fixedLevel->text();
}

// Searches linearly over the ID and password boxes only; a name or level box gives -1 and falls
// through to the base filter.
int PasswordEditor::lineOf(QObject *box) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].id == box || m_lines[i].password == box)
            return i;
    }
    return -1;
}

bool PasswordEditor::eventFilter(QObject *watched, QEvent *event)
{
    const int i = lineOf(watched);
    if (i < 0)
        return QDialog::eventFilter(watched, event);
    Line &line = m_lines[i];
    // Focus entering the read-only ID box is handed to the same line's name box; returning false
    // still lets the ID box see the event.
    if (watched == line.id && event->type() == QEvent::FocusIn) {
        line.name->setFocus();
        return false;
    }
    if (watched == line.password && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Swallowing paste means a password can only be typed key by key, so every character goes
        // through the check below.
        if (key->matches(QKeySequence::Paste))
            return true;
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            line.password->clear(); // the whole box, not one character
            line.touched = true;
            return true;
        }
        const QString text = key->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false; // Tab, arrows and the like keep their use
        // A refused key changes neither the box nor touched: typing '!' leaves both as they were.
        if (!allowedInPassword(text.at(0)))
            return true;
        // An accepted character marks the line, so on close its box text is hashed instead of the
        // stored form being kept.
        line.touched = true;
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

bool PasswordEditor::closeEditor()
{
    if (m_lines.first().name->text().isEmpty()) {
        m_session.messenger().info(m_session.userText(QStringLiteral(" - A name is required on entry number 01")),
                                   QStringLiteral("Tenmoor Plan Information Manager"));
        m_lines.first().name->setFocus();
        return false;
    }
    QString error;
    auto db = DataDirectory(m_session.dataDirectory).open(DbFile::User, Database::Mode::ReadWrite, &error);
    bool ok = db != nullptr;
    if (ok) {
        TransactionGuard transaction(*db);
        Recordset rows(*db);
        // Rows are walked as load walked them, so line i is written over the i-th row.
        ok = transaction.isActive() && rows.open(QStringLiteral("Passwords"), {}, {QStringLiteral("ID")});
        for (int i = 0; ok && i < lineCount; ++i) {
            const Line &line = m_lines[i];
            // A named user whose box was never filled has the empty password
            // (logs in by Enter), stored as any other; a free row stays empty.
            const bool named = !line.name->text().isEmpty();
            // A touched line hashes its box text. A named line with nothing stored hashes its
            // empty box. Any other line keeps its stored form, which stays empty for an unnamed,
            // untouched line.
            const QString password = line.touched || (named && line.stored.isEmpty())
                                         ? PasswordHash::make(line.password->text())
                                         : line.stored;
            // If the table holds fewer than ten rows, each line past the end appends a new row, so
            // a successful save leaves a row for every line.
            if (rows.isEof()) // a short list gets its missing rows
                ok = rows.addNew();
            // The ID comes from the read-only box as an integer, and each row is updated on its
            // own inside the transaction.
            ok = ok && rows.setValue(QStringLiteral("ID"), line.id->text().toInt())
                 && rows.setValue(QStringLiteral("User_Name"), line.name->text())
                 && rows.setValue(QStringLiteral("User_Password"), password)
                 && rows.setValue(QStringLiteral("User_Level"), level(i)) && rows.update();
            // Moves on only while existing rows remain; after the end, the next line adds a row
            // instead.
            if (ok && !rows.isEof())
                rows.moveNext();
        }
        // The writes become final only through this commit, which is reached only when every row
        // succeeded.
        ok = ok && transaction.commit();
        if (!ok)
            error = rows.lastError().isEmpty() ? db->lastError() : rows.lastError();
    }
    if (!ok) {
        m_session.messenger().critical(QStringLiteral("The user list could not be saved: %1").arg(error));
        return false;
    }
    // The dialog is accepted only after a successful commit, so any failure leaves it open with
    // the edits intact.
    accept();
    return true;
}

// Because closeEditor accepts only on success, Escape cannot discard edits, and a failed check or
// write keeps the dialog up.
void PasswordEditor::reject()
{
    // Escape closes as &File > &Close does, with its check and its writing.
    closeEditor();
}

} // namespace aldmere
