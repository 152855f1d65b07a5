#include "searchview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

// Lays out the Find dialog and forwards its actions. Find, from the button or Enter, runs the find
// command. Cancel, from the button, menu, Ctrl+E or Escape, runs the cancel command and then hides
// the dialog. Both commands are optional callbacks, and an unset one is skipped.
SearchView::SearchView(QWidget *parent) : QDialog(parent), m_find(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Aldmere Search"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    auto *layout = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    QMenu *file = menu->addMenu(QStringLiteral("&File"));
    QAction *cancelAction = file->addAction(QStringLiteral("&Cancel"));
    cancelAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(cancelAction, &QAction::triggered, this, &SearchView::cancel);
    layout->setMenuBar(menu);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("Find"), this);
    label->setBuddy(m_find);
    m_find->setAccessibleName(QStringLiteral("Find"));
    row->addWidget(label);
    row->addWidget(m_find, 1);
    layout->addLayout(row);

    auto *buttons = new QHBoxLayout;
    auto *findButton = new QPushButton(QStringLiteral("&Find"), this);
    findButton->setToolTip(QStringLiteral("Find First Entry"));
    findButton->setAccessibleName(QStringLiteral("Find"));
    // As the default button, Find is what Enter in the Find box triggers; it leaves the dialog
    // open.
    findButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setToolTip(QStringLiteral("Cancel Find Windows"));
    cancelButton->setAccessibleName(QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(findButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(findButton, &QPushButton::clicked, this, &SearchView::find);
    connect(cancelButton, &QPushButton::clicked, this, &SearchView::cancel);
    resize(380, 120);
}

QString SearchView::text() const { return m_find->text(); }

void SearchView::setText(const QString &text) { m_find->setText(text); }

void SearchView::find()
{
    if (m_findCommand)
        m_findCommand();
}

void SearchView::cancel()
{
    if (m_cancelCommand)
        m_cancelCommand();
    // The command runs while the dialog is still visible. QDialog::reject then only hides it, so
    // the typed text is there at the next showing.
    QDialog::reject();
}

// Routing Escape through cancel makes it run the cancel command as well, not just hide.
void SearchView::reject() { cancel(); }

} // namespace aldmere
