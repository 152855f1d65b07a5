/*
 * Builds a dialog that edits one row of an action working set held by the list that opened it. The
 * constructor binds sixteen boxes of the Actions table on one page, two per line, and wires Update
 * and Cancel both as buttons and as File menu items. The caller runs startNew or loadCurrent
 * before showing it. Both Update paths end in save, which checks five required boxes, writes
 * through the base class's write(), requeries the working set and closes. The people and Status
 * buttons reach pickFor through the binder's pickRequested signal.
 */
#include "actioneditor.h"

#include "commandbutton.h"
#include "database.h"
#include "datebox.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "listpicker.h"
#include "numberbox.h"
#include "peoplelist.h"
#include "recordset.h"
#include "session.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

// Prefix for the keys this editor passes on: the Status pick list key becomes
// "ActionEdit.Action_Status", and each people list key is this prefix plus the field name, e.g.
// "ActionEdit.Action_By".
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
// Compared exactly, so a status of "closed" counts as not closed in updateButton.
const QString closedStatus = QStringLiteral("Closed");

// One box to place and, for a box whose label repeats, the section name to set as its accessible
// description.
struct Placed {
    FieldSpec spec;
    QString context; // tells the two "By" and three "Date" boxes apart for a screen reader
};

// The editor's boxes in tab order, two to a line where they fit.
QList<Placed> boxes()
{
    // The Reply and Review groups both use the labels "By" and "Date", so only those four entries
    // carry a context. Priority offers a fixed list, and Status a pick list under its own key.
    return {
        {fieldSpec("Action Reference No", fId1, FieldKind::Text), {}},
        {fieldSpec("Date Raised", fRaised, FieldKind::DatePair), {}},
        {fieldSpec("Action Title", fTitle, FieldKind::Text, 40), {}},
        {fieldSpec("Action Required", fRequired, FieldKind::Multi, 250), {}},
        {fieldSpec("Action By", fBy, FieldKind::People, 35), {}},
        {fieldSpec("Action By Date", fByDate, FieldKind::DatePair), {}},
        {listSpec("Action Priority", fPriority, 20, {"4-High", "3-Medium", "2-Low", "1-Improve"}), {}},
        {fieldSpec("Reply", "Action_Reply", FieldKind::Multi, 1000), {}},
        {fieldSpec("By", "Action_Reply_By", FieldKind::People, 35), "Reply"},
        {fieldSpec("Date", "Action_Reply_Date", FieldKind::DatePair), "Reply"},
        {fieldSpec("Review", "Action_Review", FieldKind::Multi, 1000), {}},
        {fieldSpec("By", "Action_Review_By", FieldKind::People, 35), "Review"},
        {fieldSpec("Date", "Action_Review_Date", FieldKind::DatePair), "Review"},
        {pickSpec("Status", fStatus, 25, "Status", keyPrefix + fStatus), {}},
        {fieldSpec("Value", fValue, FieldKind::Double), {}},
        {fieldSpec("Date Action Completed", fCompleted, FieldKind::DatePair), {}},
    };
}

} // namespace

ActionEditor::ActionEditor(Session &session, Recordset &workingSet, qint64 entryId, QWidget *parent)
    : ListRowEditor(session,
                    {QStringLiteral("ActionEdit"), QStringLiteral("Action Editor"), keyPrefix, QString(), false, false},
                    QStringLiteral("Actions"), {fId1, fSummary, fByDate, fTitle, fCompleted}, workingSet, entryId,
                    parent)
{
    setAccessibleName(windowTitle());
    // The boxes of the list's working set; the list, not the editor, holds the row.
    connect(&binder(), &FieldBinder::pickRequested, this, &ActionEditor::pickFor);
    // Untitled page with two boxes per line.
    FormPage *page = addPage(QString(), 2);
    for (const Placed &p : boxes()) {
        QWidget *box = place(page, QStringLiteral("Actions"), p.spec);
        // Boxes with no context keep their label alone for a screen reader.
        if (!p.context.isEmpty())
            box->setAccessibleDescription(p.context);
    }
    // Numbered by the engine, never typed.
    box(fId1)->setEnabled(false);

    m_update = newCommandButton(QStringLiteral("&Update"), this);
    m_cancel = newCommandButton(QStringLiteral("&Cancel"), this);
    // The button goes through updateButton, which may ask about the status first.
    connect(m_update, &QPushButton::clicked, this, &ActionEditor::updateButton);
    connect(m_cancel, &QPushButton::clicked, this, &ActionEditor::cancel);
    QAction *updateItem = addFileItem(QStringLiteral("&Update"));
    // The menu item skips that question and saves directly.
    connect(updateItem, &QAction::triggered, this, &ActionEditor::save);
    // Both Update paths are handed to writes(); Cancel is not.
    writes(session, m_update);
    writes(session, updateItem);
    // Separator between the Update and Cancel menu items.
    fileMenu()->addSeparator();
    connect(addFileItem(QStringLiteral("&Cancel")), &QAction::triggered, this, &ActionEditor::cancel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_update);
    buttons->addWidget(m_cancel);
    body()->addLayout(buttons);
    resize(780, 640);
}

void ActionEditor::startNew()
{
    ListRowEditor::startNew();
    // Set after the base reset, so that reset cannot clear it.
    binder().setText(fStatus, QStringLiteral("Open"));
}

void ActionEditor::loadCurrent()
{
    ListRowEditor::loadCurrent();
    const double value = working().value(fValue).toDouble();
    static_cast<NumberBox *>(binder().widget(fValue))->setNumber(value > 0 ? value : 0.0);
}

bool ActionEditor::updateButton()
{
    // Example: Status "Open" with a completion date asks the question; Status "Closed", or an
    // empty date, saves without asking.
    if (text(fStatus) != closedStatus && !text(fCompleted).isEmpty()) {
        const auto answer = session().messenger().show(
            session().userText(QStringLiteral(" - You have entered a Date Action Completed but the Status is not "
                                              "Closed. Do you want to change the status to Closed ?")),
            Messenger::mainTitle(), Messenger::Icon::Question, Messenger::Buttons::YesNo);
        // Any answer but No closes the action, and either way the save goes ahead.
        if (answer != Messenger::Answer::No)
            setText(fStatus, closedStatus);
    }
    return save();
}

bool ActionEditor::save()
{
    // Status, Value and the completion date may stay empty. The first empty box among these five
    // stops the save with a single message, and the dialog stays open.
    const QStringList required = {fBy, fByDate, fTitle, fRequired, fRaised};
    for (const QString &field : required) {
        if (text(field).isEmpty()) {
            session().inform(QStringLiteral(" - Enter Details in all fields first"));
            return false;
        }
    }
    // A failed write leaves the dialog open and the working set unrequeried.
    if (!write())
        return false;
    // Requeried before closing, so the working set the list holds includes what was just written.
    working().requery();
    markSaved();
    accept();
    return true;
}

bool ActionEditor::writeMore(Recordset &row)
{
    // Value is stored from the number box as a number: an empty box gives a null, which is written
    // as 0.0. The result of setValue is the result of this step.
    const QVariant value = static_cast<NumberBox *>(binder().widget(fValue))->number();
    return row.setValue(fValue, value.isNull() ? 0.0 : value.toDouble());
}

void ActionEditor::pickFor(const QString &field)
{
    // A field with no spec is ignored.
    const FieldSpec *s = binder().spec(field);
    if (!s)
        return;
    std::optional<QString> chosen;
    if (s->kind == FieldKind::People) {
        // A hook that returns false keeps the people list shut and the box unchanged.
        if (m_beforePeople && !m_beforePeople())
            return;
        chosen = pickPerson(session(), this, keyPrefix + s->field);
    } else if (s->kind == FieldKind::Pick) {
        // The Status list opens at the box's current text under the spec's list key. Any other
        // kind leaves chosen empty.
        chosen = pickValue(session(), s->listKey, text(s->field), this);
    }
    // An empty result leaves the box as it was.
    if (chosen)
        setText(s->field, *chosen);
}

} // namespace aldmere
