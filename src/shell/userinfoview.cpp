/*
 * Builds the User Setup dialog on top of DetailView. Three tabs hold text boxes bound to the User
 * and Addresses tables, and a hand-built Set Up tab holds controls that open other dialogs or keep
 * settings outside those tables. load opens the user database, hands it to DetailView and lets it
 * read each table's row through openRow. On closing, readyToClose vets a changed data directory
 * first. closed then gathers the chosen settings into m_outcome for the caller to apply, and
 * writes the due-days horizon only if it changed.
 */
#include "userinfoview.h"

#include "database.h"
#include "datadirectory.h"
#include "duelist.h"
#include "commandbutton.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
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
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

// These table names are shared by the Box lists and the addTable calls; the header's userBinder
// and addressBinder spell the same names separately, so both places must agree.
const QString userTable = QStringLiteral("User");
const QString addressTable = QStringLiteral("Addresses");

// Turns plain label and field names into a FieldSpec; multi chooses FieldKind::Multi for
// multi-line boxes, otherwise FieldKind::Text, and width is passed to fieldSpec unchanged.
FieldSpec textBox(const char *label, const char *field, int width, bool multi = false)
{
    return fieldSpec(QString::fromLatin1(label), QString::fromLatin1(field), multi ? FieldKind::Multi : FieldKind::Text,
                     width);
}

using Box = DetailView::Box;

// Each tab is a list of (table, field spec) pairs that placeAll lays out in order; the
// Organisation tab binds to User and the other two bind to Addresses.
const QList<Box> organisationTab{
    {userTable, textBox("Organisation Name", "User_Name", 65)},
    {userTable, textBox("Address and Postcode", "User_Address", 250, true)},
    {userTable, textBox("Telephone", "User_Telephone", 25)},
    {userTable, textBox("Fax", "User_Fax", 25)},
    {userTable, textBox("Type of Business", "Type_of_Business", 40)},
    {userTable, textBox("Notes", "Notes", 2000, true)},
};
const QList<Box> safetyTab{
    {addressTable, textBox("Director", "HandS_Director", 25)},
    {addressTable, textBox("Officer", "HandS_Officer", 25)},
    {addressTable, textBox("Enforcing Authority", "HandS_Enforcing_Authority", 150)},
    {addressTable, textBox("Address and Postcode", "HandS_Office", 250, true)},
    {addressTable, textBox("Telephone", "HandS_Telephone", 25)},
    {addressTable, textBox("Fax", "HandS_Fax", 25)},
    {addressTable, textBox("Notes", "HandS_Notes", 2000, true)},
};
const QList<Box> fireTab{
    {addressTable, textBox("Address and Postcode", "Fire_Authority", 250, true)},
    {addressTable, textBox("Telephone", "Fire_Authority_Telephone", 25)},
    {addressTable, textBox("Fax", "Fire_Authority_Fax", 25)},
    {addressTable, textBox("Officer / Contact", "Fire_Authority_Officer", 25)},
    {addressTable, textBox("Notes", "Fire_Authority_Notes", 2000, true)},
};

// These are the two items of both yes/no lists; closed compares the list text with yes, so any
// other text counts as No.
const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");

} // namespace

UserInfoView::UserInfoView(Session &session, QWidget *parent)
    : DetailView(session, {QStringLiteral("USER"), QStringLiteral("User Information"), QStringLiteral("USER."), QString()},
                 parent)
{
    // Only the User binder is kept, because the Set Up tab adds Initials and the Human and Event
    // captions to it; the Addresses binder is reached later through addressBinder.
    FieldBinder &user = addTable(userTable, {}, QStringLiteral("The organisation's set up"));
    addTable(addressTable, {}, QStringLiteral("The organisation's safety and fire officers"));
    // Each page is made with 2 as addPage's second argument and then filled from its tab list.
    placeAll(addPage(QStringLiteral("Organisation"), 2), organisationTab);
    placeAll(addPage(QStringLiteral("Safety Officer"), 2), safetyTab);
    placeAll(addPage(QStringLiteral("Fire Officer"), 2), fireTab);

    // The Set Up tab is built by hand rather than from a Box list, because it mixes bound boxes
    // with plain controls and buttons.
    auto *setUp = new QWidget;
    auto *setUpLayout = new QGridLayout(setUp);
    // group makes a titled box parented to the Set Up page and returns it with its form layout;
    // structured bindings unpack the pair below.
    auto group = [setUp](const QString &title) {
        auto *g = new QGroupBox(title, setUp);
        return std::make_pair(g, new QFormLayout(g));
    };
    // addBox binds the spec through the given binder, so the box's value travels with that table's
    // row, and puts the box in the form under the spec's label.
    auto addBox = [](FieldBinder &binder, QFormLayout *form, QWidget *parent, const FieldSpec &spec) {
        form->addRow(spec.label, binder.add(spec, parent));
    };
    auto [general, generalForm] = group(QStringLiteral("General"));
    addBox(user, generalForm, general, textBox("Front Cover Initials", "Initials", 3));
    // Allow change to Refs is not a table field: it is filled from the session below and read back
    // in closed.
    m_allowChange = new FixedListBox(3, general);
    m_allowChange->setItems({yes, no});
    m_allowChange->setAccessibleName(QStringLiteral("Allow change to Refs"));
    generalForm->addRow(QStringLiteral("Allow change to Refs"), m_allowChange);
    // Kept in the data set, so that every user's What Is Due looks as far ahead.
    m_dueDays = new QSpinBox(general);
    m_dueDays->setRange(0, dueHorizon::maximumDays);
    m_dueDays->setSuffix(QStringLiteral(" days"));
    m_dueDays->setAccessibleName(QStringLiteral("What Is Due looks ahead"));
    // The value is read from the data directory the session had when the view opened; closed
    // compares against the same source before writing.
    m_dueDays->setValue(dueHorizon::read(session.dataDirectory));
    generalForm->addRow(QStringLiteral("What Is Due looks ahead"), m_dueDays);

    auto [human, humanForm] = group(QStringLiteral("Human"));
    addBox(user, humanForm, human, textBox("Organiser Field Title", "Human_User1", 20));
    auto *titles = newCommandButton(QStringLiteral("Change Titles"), human);
    humanForm->addRow(titles);
    addBox(user, humanForm, human, textBox("Assessment Field Title", "Human_Assess_1", 20));
    connect(titles, &QPushButton::clicked, this, &UserInfoView::changeTitles);

    auto [risk, riskForm] = group(QStringLiteral("Risk"));
    auto *riskGrid = newCommandButton(QStringLiteral("Define Risk Grid Layout"), risk);
    riskForm->addRow(riskGrid);
    // Each grid button passes its own section to defineGrid, which hands the work to SetGridView.
    connect(riskGrid, &QPushButton::clicked, this, [this] { defineGrid(Section::Risk); });

    auto [coshh, coshhForm] = group(QStringLiteral("COSHH"));
    auto *coshhGrid = newCommandButton(QStringLiteral("Define COSHH Grid Layout"), coshh);
    coshhForm->addRow(coshhGrid);
    connect(coshhGrid, &QPushButton::clicked, this, [this] { defineGrid(Section::COSHH); });

    auto [event, eventForm] = group(QStringLiteral("Event"));
    addBox(user, eventForm, event, textBox("Potential Loss Grid Values", "Event_User1", 7));
    auto *eventGrid = newCommandButton(QStringLiteral("Define Events Grid Layout"), event);
    eventForm->addRow(eventGrid);
    connect(eventGrid, &QPushButton::clicked, this, [this] { defineGrid(Section::Event); });

    auto [network, networkForm] = group(QStringLiteral("Network / Passwords"));
    auto *pathRow = new QHBoxLayout;
    // The box starts with the session's data directory as stored, and chosenDirectory reads the
    // typed text back.
    m_path = new QLineEdit(session.dataDirectory, network);
    m_path->setAccessibleName(QStringLiteral("Path to Data"));
    // The filter lets eventFilter warn whenever the path box takes focus by the user's doing.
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
    auto *passwords = newCommandButton(QStringLiteral("Edit Passwords"), network);
    networkForm->addRow(passwords);
    connect(passwords, &QPushButton::clicked, this, &UserInfoView::editPasswords);

    setUpLayout->addWidget(general, 0, 0);
    setUpLayout->addWidget(human, 0, 1);
    setUpLayout->addWidget(risk, 1, 0);
    setUpLayout->addWidget(coshh, 1, 1);
    setUpLayout->addWidget(event, 2, 0);
    setUpLayout->addWidget(network, 2, 1);
    // Stretch in the empty fourth row keeps the three rows of groups at the top of the tab.
    setUpLayout->setRowStretch(3, 1);
    tabs()->addTab(setUp, QStringLiteral("Set Up"));

    auto *buttons = new QHBoxLayout;
    auto *closeButton = newCommandButton(QStringLiteral("&Close"), this);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    // The cast takes DetailView's layout as a QVBoxLayout and appends the Close row after what it
    // already holds.
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &UserInfoView::closeView);
    // The listed controls are the Set Up ones that act outside the bound rows; each one goes
    // through writes together with the session.
    for (QWidget *w : std::initializer_list<QWidget *>{m_allowChange, m_dueDays, titles, riskGrid, coshhGrid, eventGrid,
                                                         m_path, browseButton, m_usePasswords, passwords})
        writes(session, w);

    // The two lists show the session's flags, not anything read from the tables.
    m_allowChange->setText(session.allowChangeRefs ? yes : no);
    m_usePasswords->setText(session.usePasswords ? yes : no);
    // The default chooser asks for the initialisation file in read-only mode. setFileChooser can
    // replace it, and browse uses only the folder of the chosen file.
    m_chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(),
                                            QStringLiteral("Aldmere Data Initialisation File (Aldmere.dat)"), nullptr,
                                            QFileDialog::ReadOnly);
    };
    resize(760, 560);
}

UserInfoView::~UserInfoView()
{
    // closeRows runs while m_db still exists, because members are destroyed only after this body;
    // closed may already have reset m_db.
    closeRows();
}

// Opens the user database read-write in the session's data directory, hands it to DetailView and
// lets DetailView read the rows. Each failure is shown as a critical message and returns false.
bool UserInfoView::load()
{
    QString error;
    m_db = DataDirectory(session().dataDirectory).open(DbFile::User, Database::Mode::ReadWrite, &error);
    if (!m_db) {
        session().messenger().critical(error);
        return false;
    }
    // setDatabase must come before DetailView::load, whose row reads go through openRow and
    // therefore through m_db.
    setDatabase(m_db.get());
    if (!DetailView::load(&error)) {
        session().messenger().critical(error);
        return false;
    }
    return true;
}

std::unique_ptr<Recordset> UserInfoView::openRow(const QString &table)
{
    // The organisation's rows are the tables' only rows.
    auto rs = std::make_unique<Recordset>(*m_db);
    // The whole table is opened and returned positioned on its current record; a table that fails
    // to open or has no record yields nullptr.
    if (!rs->open(table) || !rs->hasCurrent())
        return nullptr;
    return rs;
}

void UserInfoView::warnAboutNetworkOptions()
{
    // This warning is shown both when the path box gains focus and at the start of every browse.
    session().messenger().critical(
        QStringLiteral("Warning - Changing Network options can effect the running of the application"));
}

bool UserInfoView::eventFilter(QObject *watched, QEvent *event)
{
    // Focus that merely returns with the window or after a popup closes does not warn, so
    // switching windows or closing a menu over the box stays quiet.
    if (watched == m_path && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, &UserInfoView::warnAboutNetworkOptions, Qt::QueuedConnection);
    }
    // The event is always passed on; this filter never consumes it.
    return QDialog::eventFilter(watched, event);
}

// A directory without the database files is only taken when the user says so.
bool UserInfoView::acceptDataDirectory(const QString &directory)
{
    const DataDirectory dir(directory);
    // A directory holding all the files is taken outright and an empty one needs a Yes. A missing
    // directory or a partial set is refused with check's reason.
    switch (dir.state()) {
    case DataDirectory::State::AllFiles: return true;
    case DataDirectory::State::NoFiles:
        return session().messenger().confirm(
            dir.holdsNoDataSet() +
                QStringLiteral(". Use it anyway? A new starter data set will be created there when Aldmere next "
                               "starts."),
            Messenger::mainTitle(), Messenger::Buttons::YesNo);
    case DataDirectory::State::NoDirectory:
    case DataDirectory::State::SomeFiles: {
        QString why;
        dir.check(&why);
        session().messenger().critical(why + QStringLiteral(". The data directory is not changed."));
        return false;
    }
    }
    // This is reached only if state returns a value outside the listed cases.
    return false;
}

void UserInfoView::browse()
{
    warnAboutNetworkOptions();
    // A missing chooser is treated like a cancelled choice.
    const QString file = m_chooseFile ? m_chooseFile() : QString();
    if (file.isEmpty())
        return;
    // Only the folder of the chosen file is kept; for example, D:/Data/Aldmere.dat offers D:/Data,
    // which is shown as D:\Data on Windows.
    const QString directory = QFileInfo(file).absolutePath().trimmed();
    if (acceptDataDirectory(directory))
        m_path->setText(QDir::toNativeSeparators(directory));
}

void UserInfoView::changeTitles()
{
    // Both dialogs are built on the stack, run through the session's dialogs, and destroyed when
    // the method returns.
    TitlesView titles(session(), this);
    session().dialogs().exec(titles);
}

void UserInfoView::editPasswords()
{
    PasswordEditor editor(session(), this);
    // A password editor that fails to load is not shown.
    if (editor.load())
        session().dialogs().exec(editor);
}

void UserInfoView::defineGrid(Section section) { SetGridView::defineLayout(session(), section, this); }

// A folder, or a server's connection text (taken as typed).
QString UserInfoView::chosenDirectory() const
{
    const QString typed = m_path->text().trimmed();
    // A server's text is kept as typed, only trimmed. A folder gets forward slashes, so on Windows
    // C:\Aldmere\Data becomes C:/Aldmere/Data.
    return DataDirectory(typed).isServer() ? typed : QDir::fromNativeSeparators(typed);
}

bool UserInfoView::directoryChanged() const
{
    // Both sides are made comparable in the same way: server texts are trimmed and folders are
    // cleaned. So D:/Data/ and D:/Data compare equal, though letter case still counts.
    const auto comparable = [](const QString &path) {
        return DataDirectory(path).isServer() ? path.trimmed() : QDir::cleanPath(path);
    };
    return comparable(chosenDirectory()) != comparable(session().dataDirectory);
}

bool UserInfoView::readyToClose()
{
    // A changed directory is checked before anything is written.
    return !directoryChanged() || acceptDataDirectory(chosenDirectory());
}

// Records what closing decided for the caller rather than applying it; the new data directory is
// only reported, and the session's own one is given when nothing changed.
void UserInfoView::closed()
{
    const QString path = chosenDirectory();
    const bool changed = directoryChanged();
    m_outcome.closed = true;
    // Initials and the organiser caption are read from the User binder as they were edited.
    m_outcome.initials = userBinder().text(QStringLiteral("Initials"));
    m_outcome.organiserFieldTitle = userBinder().text(QStringLiteral("Human_User1"));
    m_outcome.allowChangeRefs = m_allowChange->text() == yes;
    m_outcome.usePasswords = m_usePasswords->text() == yes;
    m_outcome.dataDirectory = changed ? path : session().dataDirectory;
    m_outcome.dataDirectoryChanged = changed;
    // The database is released before the due horizon is considered.
    m_db.reset();
    // The horizon is written only when the spin box differs from the stored value, and it goes to
    // the session's current data directory even when a new one was chosen; a failed write is
    // reported and leaves the outcome as set.
    if (m_dueDays->value() != dueHorizon::read(session().dataDirectory)) {
        QString error;
        if (!dueHorizon::write(session().dataDirectory, m_dueDays->value(), &error))
            session().messenger().critical(error);
    }
}

} // namespace aldmere
