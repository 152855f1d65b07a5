#include "actioneditor.h"

#include "database.h"
#include "datebox.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "listpicker.h"
#include "numberbox.h"
#include "peoplelist.h"
#include "recordset.h"
#include "session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString keyPrefix = QStringLiteral("ActionEdit.");
const QString fId1 = QStringLiteral("ID1");
const QString fTitle = QStringLiteral("Action_Title");
const QString fRequired = QStringLiteral("Action_Required");
const QString fBy = QStringLiteral("Action_By");
const QString fByDate = QStringLiteral("Action_By_Date");
const QString fPriority = QStringLiteral("Action_Priority");
const QString fRaised = QStringLiteral("Action_Raised_Date");
const QString fStatus = QStringLiteral("Action_Status");
const QString fValue = QStringLiteral("Action_Value");
const QString fCompleted = QStringLiteral("Action_Date_Completed");
const QString fSummary = QStringLiteral("RefNo_Date_Action_Title");
const QString closed = QStringLiteral("Closed");

// The editor's boxes in tab order; `row` and `column` place them on the grid.
struct Placed {
    FieldSpec spec;
    int row;
    int column;
    QString context; // tells the two "By" and three "Date" boxes apart for a screen reader
};

QList<Placed> layoutTable()
{
    FieldSpec priority = fieldSpec(QStringLiteral("Action Priority"), fPriority, FieldKind::FixedList, 20);
    priority.items = {QStringLiteral("4-High"), QStringLiteral("3-Medium"), QStringLiteral("2-Low"),
                      QStringLiteral("1-Improve")};
    FieldSpec status = fieldSpec(QStringLiteral("Status"), fStatus, FieldKind::Pick, 25);
    status.listKey = keyPrefix + fStatus;
    status.listTitle = QStringLiteral("Status");
    return {
        {fieldSpec(QStringLiteral("Action Reference No"), fId1, FieldKind::Text), 0, 0, {}},
        {fieldSpec(QStringLiteral("Date Raised"), fRaised, FieldKind::DatePair), 0, 2, {}},
        {fieldSpec(QStringLiteral("Action Title"), fTitle, FieldKind::Text, 40), 1, 0, {}},
        {fieldSpec(QStringLiteral("Action Required"), fRequired, FieldKind::Multi, 250), 2, 0, {}},
        {fieldSpec(QStringLiteral("Action By"), fBy, FieldKind::People, 35), 3, 0, {}},
        {fieldSpec(QStringLiteral("Action By Date"), fByDate, FieldKind::DatePair), 3, 2, {}},
        {priority, 4, 0, {}},
        {fieldSpec(QStringLiteral("Reply"), QStringLiteral("Action_Reply"), FieldKind::Multi, 1000), 5, 0, {}},
        {fieldSpec(QStringLiteral("By"), QStringLiteral("Action_Reply_By"), FieldKind::People, 35), 6, 0,
         QStringLiteral("Reply")},
        {fieldSpec(QStringLiteral("Date"), QStringLiteral("Action_Reply_Date"), FieldKind::DatePair), 6, 2,
         QStringLiteral("Reply")},
        {fieldSpec(QStringLiteral("Review"), QStringLiteral("Action_Review"), FieldKind::Multi, 1000), 7, 0, {}},
        {fieldSpec(QStringLiteral("By"), QStringLiteral("Action_Review_By"), FieldKind::People, 35), 8, 0,
         QStringLiteral("Review")},
        {fieldSpec(QStringLiteral("Date"), QStringLiteral("Action_Review_Date"), FieldKind::DatePair), 8, 2,
         QStringLiteral("Review")},
        {status, 9, 0, {}},
        {fieldSpec(QStringLiteral("Value"), fValue, FieldKind::Double), 9, 2, {}},
        {fieldSpec(QStringLiteral("Date Action Completed"), fCompleted, FieldKind::DatePair), 10, 0, {}},
    };
}

QPushButton *newButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
    b->setAutoDefault(false);
    return b;
}

} // namespace

ActionEditor::ActionEditor(Session &session, Recordset &workingSet, qint64 entryId, QWidget *parent)
    : QDialog(parent), m_session(session), m_working(workingSet), m_entryId(entryId),
      m_binder(new FieldBinder(session, keyPrefix, this))
{
    setObjectName(QStringLiteral("ActionEdit"));
    setWindowTitle(QStringLiteral("Action Editor"));
    setAccessibleName(windowTitle());
    // No control box: the editor is left through Update or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    build();
    connect(m_binder, &FieldBinder::pickRequested, this, &ActionEditor::pickFor);
}

void ActionEditor::build()
{
    auto *grid = new QGridLayout;
    const QList<Placed> table = layoutTable();
    for (const Placed &p : table) {
        QWidget *box = m_binder->add(p.spec, this);
        auto *label = new QLabel(p.spec.label, this);
        label->setBuddy(box);
        if (!p.context.isEmpty())
            box->setAccessibleDescription(p.context);
        const bool wide = p.spec.kind == FieldKind::Multi;
        grid->addWidget(label, p.row, p.column, wide ? Qt::AlignTop : Qt::Alignment());
        grid->addWidget(box, p.row, p.column + 1, 1, wide ? 3 : 1);
    }
    // Numbered by the engine, never typed.
    m_binder->widget(fId1)->setEnabled(false);

    m_update = newButton(QStringLiteral("&Update"), this);
    m_cancel = newButton(QStringLiteral("&Cancel"), this);
    connect(m_update, &QPushButton::clicked, this, &ActionEditor::updateButton);
    connect(m_cancel, &QPushButton::clicked, this, &ActionEditor::cancel);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("&File"));
    connect(file->addAction(QStringLiteral("&Update")), &QAction::triggered, this, &ActionEditor::save);
    file->addSeparator();
    connect(file->addAction(QStringLiteral("&Cancel")), &QAction::triggered, this, &ActionEditor::cancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

QString ActionEditor::text(const QString &field) const
{
    return m_binder->text(field);
}

void ActionEditor::setText(const QString &field, const QString &value)
{
    m_binder->setText(field, value);
}

void ActionEditor::startNew()
{
    for (const FieldSpec &s : m_binder->specs()) {
        if (auto *date = qobject_cast<DateBox *>(m_binder->widget(s.field)))
            date->setPair(QString(), QString());
        else
            m_binder->setText(s.field, QString());
    }
    m_binder->setText(fStatus, QStringLiteral("Open"));
}

void ActionEditor::loadCurrent()
{
    m_binder->load(m_working);
    const double value = m_working.value(fValue).toDouble();
    static_cast<NumberBox *>(m_binder->widget(fValue))->setNumber(value > 0 ? value : 0.0);
}

QString ActionEditor::summary(const QString &byDate, const QString &reference, const QString &title,
                              const QString &completed)
{
    const QString dash = QStringLiteral(" - ");
    return byDate + dash + reference + dash + title + dash + completed;
}

bool ActionEditor::updateButton()
{
    if (text(fStatus) != closed && !text(fCompleted).isEmpty()) {
        const auto answer = m_session.messenger().show(
            m_session.userText(QStringLiteral(" - You have entered a Date Action Completed but the Status is not "
                                              "Closed. Do you want to change the status to Closed ?")),
            Messenger::mainTitle(), Messenger::Icon::Question, Messenger::Buttons::YesNo);
        if (answer != Messenger::Answer::No)
            setText(fStatus, closed);
    }
    return save();
}

bool ActionEditor::save()
{
    const QStringList required = {fBy, fByDate, fTitle, fRequired, fRaised};
    for (const QString &field : required) {
        if (text(field).isEmpty()) {
            m_session.inform(QStringLiteral(" - Enter Details in all fields first"));
            return false;
        }
    }
    if (!write())
        return false;
    m_saved = true;
    accept();
    return true;
}

bool ActionEditor::write()
{
    Database &db = m_working.database();
    TransactionGuard guard(db);
    const bool adding = text(fId1).isEmpty();
    bool ok = true;
    if (adding) {
        ok = m_working.addNew() && m_working.setValue(QStringLiteral("ID"), m_entryId);
    } else if (!m_working.hasCurrent()) {
        ok = false;
    }
    ok = ok && m_binder->save(m_working);
    const QVariant value = static_cast<NumberBox *>(m_binder->widget(fValue))->number();
    ok = ok && m_working.setValue(fValue, value.isNull() ? 0.0 : value.toDouble());
    // A new row has no number until the engine stores it; its summary is
    // written once the number is known.
    if (!adding)
        ok = ok && m_working.setValue(fSummary, summary(text(fByDate), text(fId1), text(fTitle), text(fCompleted)));
    ok = ok && m_working.update();
    if (ok && adding) {
        ok = m_working.moveToLastAdded();
        if (ok) {
            setText(fId1, m_working.text(fId1));
            ok = m_working.setValue(fSummary, summary(text(fByDate), text(fId1), text(fTitle), text(fCompleted))) &&
                 m_working.update();
        }
    }
    ok = ok && guard.commit();
    if (!ok) {
        const QString error = m_working.lastError().isEmpty() ? db.lastError() : m_working.lastError();
        m_working.cancelUpdate();
        if (adding)
            setText(fId1, QString());
        m_session.messenger().critical(error);
        return false;
    }
    m_working.requery();
    return true;
}

bool ActionEditor::cancel()
{
    const auto answer = m_session.messenger().show(
        m_session.userText(QStringLiteral(" - Close Without Saving Changes")),
        QStringLiteral("Aldmere Information Manager"), Messenger::Icon::Question, Messenger::Buttons::OkCancel);
    if (answer == Messenger::Answer::Cancel)
        return false;
    QDialog::reject();
    return true;
}

void ActionEditor::reject()
{
    cancel();
}

void ActionEditor::pickFor(const QString &field)
{
    const FieldSpec *s = m_binder->spec(field);
    if (!s)
        return;
    std::optional<QString> chosen;
    if (s->kind == FieldKind::People) {
        if (m_beforePeople && !m_beforePeople())
            return;
        chosen = pickPerson(m_session, this, keyPrefix + s->field);
    } else if (s->kind == FieldKind::Pick) {
        chosen = pickValue(m_session, s->listKey, text(s->field), this);
    }
    if (chosen)
        setText(s->field, *chosen);
}

} // namespace aldmere
