/*
 * A small dialog with one reference box and Goto and Cancel buttons. Goto hands the typed text to
 * the command set by setGotoCommand, and the dialog closes with accept only when that command
 * returns true. Cancel rejects the dialog, and Goto does nothing while no command is set.
 */
#include "gotoview.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

GotoView::GotoView(QWidget *parent) : QDialog(parent), m_box(new QLineEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    m_box->setMaxLength(13);
    m_box->setAccessibleName(QStringLiteral("Reference"));
    layout->addWidget(m_box);
    auto *buttons = new QHBoxLayout;
    auto *goButton = new QPushButton(QStringLiteral("&Goto"), this);
    goButton->setAccessibleName(QStringLiteral("Goto"));
    // As the default button, Goto is what Enter in the reference box presses, so Enter runs go.
    goButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setAccessibleName(QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(goButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(goButton, &QPushButton::clicked, this, &GotoView::go);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(320, 90);
}

QString GotoView::text() const { return m_box->text(); }

void GotoView::setText(const QString &text)
{
    m_box->setText(text);
    // The whole suggested text is selected, so the first key typed replaces it.
    m_box->selectAll();
}

void GotoView::go()
{
    // A lookup that finds nothing leaves the dialog open with the text as typed, ready for another
    // try.
    if (m_command && m_command(text()))
        accept();
}

} // namespace aldmere
