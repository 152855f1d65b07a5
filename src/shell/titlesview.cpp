/*
 * Shows the Human title list as ConfigFiles::titleCount boxes of up to four characters each, four
 * to a grid row, filled from the saved titles. Ok writes every box back in order and closes, while
 * Cancel closes without writing.
 */
#include "titlesview.h"

#include "configfiles.h"
#include "session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

TitlesView::TitlesView(Session &session, QWidget *parent) : QDialog(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Titles"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const QStringList items = ConfigFiles::of(session).titleItems();
    for (int i = 0; i < ConfigFiles::titleCount; ++i) {
        // Past the end of the saved list, value(i) yields an empty string, so the extra boxes
        // start blank.
        auto *box = new QLineEdit(items.value(i), this);
        box->setMaxLength(4);
        box->setAccessibleName(QStringLiteral("Title %1").arg(i + 1));
        // Fills rows of four left to right: index 5 lands on row 1, column 1.
        grid->addWidget(box, i / 4, i % 4);
        m_boxes << box;
    }
    layout->addLayout(grid);
    for (const char *note : {"Edit the list to change the Titles available in the human section drop down Titles List.",
                             "The List will be displayed in the same order as entered here."}) {
        auto *label = new QLabel(QString::fromLatin1(note), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto *buttons = new QHBoxLayout;
    auto *okButton = new QPushButton(QStringLiteral("&Ok"), this);
    okButton->setAccessibleName(QStringLiteral("Ok"));
    okButton->setDefault(true);
    auto *cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setAccessibleName(QStringLiteral("Cancel"));
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &TitlesView::ok);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool TitlesView::ok()
{
    QStringList items;
    // Every box is passed in box order, empty ones included, so the order typed is the order the
    // drop-down shows.
    for (QLineEdit *box : std::as_const(m_boxes))
        items << box->text();
    QString error;
    // On a failed write the message is shown and the dialog stays open with the edits.
    if (!ConfigFiles::of(m_session).writeTitles(items, &error)) {
        m_session.messenger().critical(error);
        return false;
    }
    accept();
    return true;
}

} // namespace aldmere
