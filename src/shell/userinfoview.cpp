#include "userinfoview.h"

#include "database.h"
#include "datadirectory.h"
#include "fieldbinder.h"
#include "fixedlistbox.h"
#include "passwordeditor.h"
#include "recordset.h"
#include "session.h"
#include "setgridview.h"
#include "titlesview.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

FieldSpec box(const char *label, const char *field, int width, bool multi = false)
{
    return {QString::fromLatin1(label), QString::fromLatin1(field), multi ? FieldKind::Multi : FieldKind::Text, width,
            {}, {}, {}};
}

// Adds boxes to a form, each labelled as its field table says.
void addBoxes(FieldBinder &binder, QFormLayout *form, QWidget *parent, const QList<FieldSpec> &specs)
{
    for (const FieldSpec &spec : specs)
        form->addRow(spec.label, binder.add(spec, parent));
}

QPushButton *button(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");

} // namespace

UserInfoView::UserInfoView(Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_user(new FieldBinder(session, QStringLiteral("USER."), this)),
      m_addresses(new FieldBinder(session, QStringLiteral("USER."), this)), m_tabs(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("User Information"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint); // no close box
    auto *layout = new QVBoxLayout(this);
    auto *menu = new QMenuBar(this);
    QAction *close = menu->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(close, &QAction::triggered, this, &UserInfoView::closeView);
    layout->setMenuBar(menu);
    layout->addWidget(m_tabs, 1);

    auto *organisation = new QWidget(m_tabs);
    addBoxes(*m_user, new QFormLayout(organisation), organisation,
             {box("Organisation Name", "User_Name", 65), box("Address and Postcode", "User_Address", 250, true),
              box("Telephone", "User_Telephone", 25), box("Fax", "User_Fax", 25),
              box("Type of Business", "Type_of_Business", 40), box("Notes", "Notes", 2000, true)});
    m_tabs->addTab(organisation, QStringLiteral("Organisation"));

    auto *safety = new QWidget(m_tabs);
    addBoxes(*m_addresses, new QFormLayout(safety), safety,
             {box("Director", "HandS_Director", 25), box("Officer", "HandS_Officer", 25),
              box("Enforcing Authority", "HandS_Enforcing_Authority", 150),
              box("Address and Postcode", "HandS_Office", 250, true), box("Telephone", "HandS_Telephone", 25),
              box("Fax", "HandS_Fax", 25), box("Notes", "HandS_Notes", 2000, true)});
    m_tabs->addTab(safety, QStringLiteral("Safety Officer"));

    auto *fire = new QWidget(m_tabs);
    addBoxes(*m_addresses, new QFormLayout(fire), fire,
             {box("Address and Postcode", "Fire_Authority", 250, true), box("Telephone", "Fire_Authority_Telephone", 25),
              box("Fax", "Fire_Authority_Fax", 25), box("Officer / Contact", "Fire_Authority_Officer", 25),
              box("Notes", "Fire_Authority_Notes", 2000, true)});
    m_tabs->addTab(fire, QStringLiteral("Fire Officer"));

    auto *setUp = new QWidget(m_tabs);
    auto *setUpLayout = new QGridLayout(setUp);
    auto group = [setUp](const QString &title) {
        auto *g = new QGroupBox(title, setUp);
        return std::make_pair(g, new QFormLayout(g));
    };
    auto [general, generalForm] = group(QStringLiteral("General"));
    addBoxes(*m_user, generalForm, general, {box("Front Cover Initials", "Initials", 3)});
    m_allowChange = new FixedListBox(3, general);
    m_allowChange->setItems({yes, no});
    m_allowChange->setAccessibleName(QStringLiteral("Allow change to Refs"));
    generalForm->addRow(QStringLiteral("Allow change to Refs"), m_allowChange);

    auto [human, humanForm] = group(QStringLiteral("Human"));
    addBoxes(*m_user, humanForm, human, {box("Organiser Field Title", "Human_User1", 20)});
    auto *titles = button(QStringLiteral("Change Titles"), human);
    humanForm->addRow(titles);
    addBoxes(*m_user, humanForm, human, {box("Assessment Field Title", "Human_Assess_1", 20)});
    connect(titles, &QPushButton::clicked, this, &UserInfoView::changeTitles);

    auto [risk, riskForm] = group(QStringLiteral("Risk"));
    auto *riskGrid = button(QStringLiteral("Define Risk Grid Layout"), risk);
    riskForm->addRow(riskGrid);
    connect(riskGrid, &QPushButton::clicked, this, [this] { defineGrid(Section::Risk); });

    auto [coshh, coshhForm] = group(QStringLiteral("COSHH"));
    auto *coshhGrid = button(QStringLiteral("Define COSHH Grid Layout"), coshh);
    coshhForm->addRow(coshhGrid);
    connect(coshhGrid, &QPushButton::clicked, this, [this] { defineGrid(Section::COSHH); });

    auto [event, eventForm] = group(QStringLiteral("Event"));
    addBoxes(*m_user, eventForm, event, {box("Potential Loss Grid Values", "Event_User1", 7)});
    auto *eventGrid = button(QStringLiteral("Define Events Grid Layout"), event);
    eventForm->addRow(eventGrid);
    connect(eventGrid, &QPushButton::clicked, this, [this] { defineGrid(Section::Event); });

    auto [network, networkForm] = group(QStringLiteral("Network / Passwords"));
    auto *pathRow = new QHBoxLayout;
    m_path = new QLineEdit(session.dataDirectory, network);
    m_path->setAccessibleName(QStringLiteral("Path to Data"));
    m_path->installEventFilter(this);
    auto *browseButton = new QToolButton(network);
    browseButton->setText(QStringLiteral("..."));
    browseButton->setToolTip(QStringLiteral("Set Path to Databases and Reports"));
    browseButton->setAccessibleName(QStringLiteral("Set Path to Databases and Reports"));
    connect(browseButton, &QToolButton::clicked, this, &UserInfoView::browse);
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browseButton);
    networkForm->addRow(QStringLiteral("Path to Data"), pathRow);
    m_usePasswords = new FixedListBox(3, network);
    m_usePasswords->setItems({yes, no});
    m_usePasswords->setAccessibleName(QStringLiteral("Use Passwords"));
    networkForm->addRow(QStringLiteral("Use Passwords"), m_usePasswords);
    auto *passwords = button(QStringLiteral("Edit Passwords"), network);
    networkForm->addRow(passwords);
    connect(passwords, &QPushButton::clicked, this, &UserInfoView::editPasswords);

    setUpLayout->addWidget(general, 0, 0);
    setUpLayout->addWidget(human, 0, 1);
    setUpLayout->addWidget(risk, 1, 0);
    setUpLayout->addWidget(coshh, 1, 1);
    setUpLayout->addWidget(event, 2, 0);
    setUpLayout->addWidget(network, 2, 1);
    m_tabs->addTab(setUp, QStringLiteral("Set Up"));

    auto *buttons = new QHBoxLayout;
    auto *closeButton = button(QStringLiteral("&Close"), this);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &UserInfoView::closeView);

    m_allowChange->setText(session.allowChangeRefs ? yes : no);
    m_usePasswords->setText(session.usePasswords ? yes : no);
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Aldmere Data Initialisation File (Aldmere.dat)"), nullptr,
                                            QFileDialog::ReadOnly);
    };
    resize(640, 480);
}

UserInfoView::~UserInfoView()
{
    m_userRow.reset();
    m_addressRow.reset();
}

bool UserInfoView::load()
{
    QString error;
    m_db = DataDirectory(m_session.dataDirectory).open(DbFile::User, Database::Mode::ReadWrite, &error);
    if (!m_db) {
        m_session.messenger().critical(error);
        return false;
    }
    m_userRow = std::make_unique<Recordset>(*m_db);
    m_addressRow = std::make_unique<Recordset>(*m_db);
    if (!m_userRow->open(QStringLiteral("User")) || !m_addressRow->open(QStringLiteral("Addresses"))) {
        m_session.messenger().critical(m_userRow->lastError() + m_addressRow->lastError());
        return false;
    }
    m_user->load(*m_userRow);
    m_addresses->load(*m_addressRow);
    return true;
}

void UserInfoView::warnAboutNetworkOptions()
{
    m_session.messenger().critical(
        QStringLiteral("Warning - Changing Network options can effect the running of the application"));
}

bool UserInfoView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_path && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, &UserInfoView::warnAboutNetworkOptions, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// A directory without the database files is only taken when the user says so.
bool UserInfoView::acceptDataDirectory(const QString &directory)
{
    const DataDirectory dir(directory);
    switch (dir.state()) {
    case DataDirectory::State::AllFiles: return true;
    case DataDirectory::State::NoFiles:
        return m_session.messenger().confirm(
            QStringLiteral("The folder %1 holds no database files. Use it anyway? A new starter data set will be "
                           "created there when Aldmere next starts.")
                .arg(QDir::toNativeSeparators(directory)),
            Messenger::mainTitle(), Messenger::Buttons::YesNo);
    case DataDirectory::State::NoDirectory:
    case DataDirectory::State::SomeFiles: {
        QString why;
        dir.check(&why);
        m_session.messenger().critical(why + QStringLiteral(". The data directory is not changed."));
        return false;
    }
    }
    return false;
}

void UserInfoView::browse()
{
    warnAboutNetworkOptions();
    const QString file = m_chooseFile ? m_chooseFile() : QString();
    if (file.isEmpty())
        return;
    const QString directory = QFileInfo(file).absolutePath().trimmed();
    if (acceptDataDirectory(directory))
        m_path->setText(QDir::toNativeSeparators(directory));
}

void UserInfoView::changeTitles()
{
    TitlesView titles(m_session, this);
    m_session.dialogs().exec(titles);
}

void UserInfoView::editPasswords()
{
    PasswordEditor editor(m_session, this);
    if (editor.load())
        m_session.dialogs().exec(editor);
}

void UserInfoView::defineGrid(Section section) { SetGridView::defineLayout(m_session, section, this); }

bool UserInfoView::closeView()
{
    const QString path = QDir::fromNativeSeparators(m_path->text().trimmed());
    const bool changed = QDir::cleanPath(path) != QDir::cleanPath(m_session.dataDirectory);
    if (changed && !acceptDataDirectory(path))
        return false;
    const bool ok = m_userRow && m_addressRow && m_userRow->edit() && m_user->save(*m_userRow) && m_userRow->update()
                    && m_addressRow->edit() && m_addresses->save(*m_addressRow) && m_addressRow->update();
    if (!ok) {
        m_session.messenger().critical(QStringLiteral("The organisation details could not be saved: %1")
                                           .arg(m_userRow ? m_userRow->lastError() + m_addressRow->lastError()
                                                          : QString()));
        return false;
    }
    m_outcome.closed = true;
    m_outcome.initials = m_user->text(QStringLiteral("Initials"));
    m_outcome.organiserFieldTitle = m_user->text(QStringLiteral("Human_User1"));
    m_outcome.allowChangeRefs = m_allowChange->text() == yes;
    m_outcome.usePasswords = m_usePasswords->text() == yes;
    m_outcome.dataDirectory = changed ? path : m_session.dataDirectory;
    m_outcome.dataDirectoryChanged = changed;
    m_userRow.reset();
    m_addressRow.reset();
    m_db.reset();
    accept();
    return true;
}

void UserInfoView::reject() { closeView(); }

} // namespace aldmere
