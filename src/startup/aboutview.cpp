/*
 * Shows the About dialog: a picture box loaded with the program's emblem files, title, version and
 * description texts, and a default Close button that accepts the dialog. A member timer started in
 * the constructor calls turnPicture every turnMs milliseconds, stepping the picture box to its
 * next picture for as long as the dialog exists.
 */
#include "aboutview.h"

#include "picturebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

AboutView::AboutView(const QString &programDirectory, QWidget *parent)
    : QDialog(parent), m_picture(new PictureBox(this)), m_close(new QPushButton(QStringLiteral("&Close"), this))
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Aldmere"));

    const QDir dir(programDirectory);
    const QStringList names = pictureFileNames();
    // The picture paths are built from the given program directory rather than the working
    // directory.
    for (const QString &name : names)
        m_picture->addPicture(dir.filePath(name));
    m_picture->setFixedSize(96, 96);
    m_picture->setAccessibleName(QStringLiteral("Aldmere"));

    auto *title = new QLabel(QStringLiteral("<b>Aldmere Manager</b>"), this);
    const QString version = QCoreApplication::applicationVersion();
    // With no application version set, the label is left empty rather than reading "Version " with
    // nothing after it.
    auto *versionLabel = new QLabel(version.isEmpty() ? QString() : QStringLiteral("Version %1").arg(version), this);
    auto *maker = new QLabel(QStringLiteral("Health and safety records for people, risks, substances and events.\n"
                                            "Made by the Aldmere developers for safety officers who would rather "
                                            "be out on site than filling in forms."),
                             this);
    maker->setWordWrap(true);
    maker->setMinimumWidth(320);

    m_close->setAccessibleName(QStringLiteral("Close"));
    // Being the default button, Close is triggered by Enter.
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(versionLabel);
    texts->addWidget(maker);
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_picture, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The timer is a member, so it stops with the dialog.
    connect(&m_timer, &QTimer::timeout, this, &AboutView::turnPicture);
    m_timer.start(turnMs);
}

void AboutView::turnPicture()
{
    m_picture->showNext();
}

} // namespace aldmere
