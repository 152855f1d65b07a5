#include "loginview.h"

#include "session.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace aldmere {

LoginView::LoginView(Session &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_logic(session),
      m_names(new QComboBox(this)), m_password(new QLineEdit(this)),
      m_exit(new QPushButton(QStringLiteral("Exit"), this))
{
    setObjectName(QStringLiteral("Password"));
    setWindowTitle(QStringLiteral("Aldmere User Password"));
    setModal(true);

    m_names->setEditable(false);
    m_names->setAccessibleName(QStringLiteral("User Name"));
    m_names->installEventFilter(this);

    m_password->setMaxLength(LoginLogic::maxShownLength);
    m_password->setAccessibleName(QStringLiteral("Password"));
    // Only keys reach the box, and only through the logic: no paste, drop or input method.
    m_password->setContextMenuPolicy(Qt::NoContextMenu);
    m_password->setAcceptDrops(false);
    m_password->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_password->installEventFilter(this);

    m_exit->setAccessibleName(QStringLiteral("Exit"));
    // Enter in the name list must not end the program.
    m_exit->setAutoDefault(false);
    m_exit->setDefault(false);
    connect(m_exit, &QPushButton::clicked, this, &LoginView::exitProgram);

    auto *nameLabel = new QLabel(QStringLiteral("User Name"), this);
    nameLabel->setBuddy(m_names);
    auto *passwordLabel = new QLabel(QStringLiteral("Password"), this);
    passwordLabel->setBuddy(m_password);
    auto *form = new QFormLayout;
    form->addRow(nameLabel, m_names);
    form->addRow(passwordLabel, m_password);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    m_names->setMinimumWidth(240);

    QString error;
    if (!m_logic.loadUsers(session.dataDirectory, &error))
        session.messenger().critical(QStringLiteral("The list of users could not be read. %1").arg(error));
    m_names->addItems(m_logic.userNames());
    // Nobody is chosen until the user picks a name.
    m_names->setCurrentIndex(-1);
    connect(m_names, &QComboBox::currentIndexChanged, this, &LoginView::userChosen);
    // A name picked from the open list sends the user on to the password.
    connect(m_names, &QComboBox::activated, this, [this] { m_password->setFocus(); });
    m_names->setFocus();
}

void LoginView::exitProgram()
{
    done(Exited);
}

void LoginView::userChosen(int index)
{
    if (index >= 0)
        m_logic.chooseUser(m_names->itemText(index));
}

bool LoginView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab still moves between the boxes.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        // Control and Alt combinations type nothing (Ctrl+V must not paste).
        const QString text =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) ? QString() : key->text();
        if (watched == m_password) {
            passwordKey(key->key(), text);
            return true;
        }
        if (watched == m_names)
            return nameBoxKey(key->key(), text);
    }
    if (watched == m_password && (event->type() == QEvent::InputMethod || event->type() == QEvent::Drop))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool LoginView::nameBoxKey(int key, const QString &text)
{
    if (key == Qt::Key_Delete) {
        m_password->setFocus();
        return true;
    }
    // The arrow keys move in the list; the focus stays there.
    int index = m_names->currentIndex();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        index = std::max(0, index - 1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        index = std::min(m_names->count() - 1, index + 1);
        break;
    case Qt::Key_Home:
        index = 0;
        break;
    case Qt::Key_End:
        index = m_names->count() - 1;
        break;
    default:
        // Typed characters do not search the list; F4 and Alt+Down still open it.
        return !text.isEmpty() && text.at(0).isPrint();
    }
    if (m_names->count() > 0)
        m_names->setCurrentIndex(index);
    return true;
}

void LoginView::passwordKey(int key, const QString &text)
{
    const LoginLogic::Outcome outcome = m_logic.keyPressed(key, text);
    if (outcome == LoginLogic::Outcome::Ignored)
        return;
    m_password->setText(m_logic.shownText());
    switch (outcome) {
    case LoginLogic::Outcome::NoUser:
        m_names->setFocus();
        break;
    case LoginLogic::Outcome::Rejected:
        m_password->setFocus();
        break;
    case LoginLogic::Outcome::LoggedIn:
        done(LoggedIn);
        break;
    default:
        break;
    }
}

} // namespace aldmere
