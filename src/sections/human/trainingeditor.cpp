/*
 * A dialog that adds or changes one Training record of a person and writes through the working set
 * the training list lends it. The constructor gives ListRowEditor the table, the title, the key
 * prefix and five columns. It then builds one page of boxes and an Ok and a Cancel button. ok()
 * checks the typed dates and the two required boxes before write(), then marks the editor saved so
 * that the list knows to refill. The close box rejects the dialog without that mark.
 */
#include "trainingeditor.h"

#include "commandbutton.h"
#include "database.h"
#include "datebox.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "listpicker.h"
#include "recordset.h"
#include "session.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString keyPrefix = QStringLiteral("Training.");
const QString records = QStringLiteral("Training");
const QString fId1 = QStringLiteral("ID1");
const QString fTitle = QStringLiteral("Training_Course_Title");
const QString fByDate = QStringLiteral("Trained_By_Date");
const QString fRequired = QStringLiteral("Training_Required");
const QString fCompleted = QStringLiteral("Training_Date_Completed");
const QString fSummary = QStringLiteral("RefNo_Date_Training");

// The two date boxes also take a typed date, written with its sortable companion.
struct DateWidth {
    QString field;
    int width;
};
// Each width caps the typed text of that date box: 15 characters for the by-date and 12 for the
// completion date, applied in the constructor's loop.
const QList<DateWidth> typedDates{{fByDate, 15}, {fCompleted, 12}};

} // namespace

TrainingEditor::TrainingEditor(Session &session, Recordset &workingSet, qint64 entryId, QWidget *parent)
    : ListRowEditor(session,
                    {QStringLiteral("Training"), QStringLiteral("Training Editor"), keyPrefix, QString(), false, false},
                    records, {fId1, fSummary, fByDate, fTitle, fCompleted}, workingSet, entryId, parent)
{
    setAccessibleName(windowTitle());
    // Unlike the detail views the editor has a close box; it leaves without saving.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Its commands are the two buttons; the frame's File menu would stand empty.
    layout()->menuBar()->hide();
    // The boxes of the list's working set; the list, not the editor, holds the row.
    connect(&binder(), &FieldBinder::pickRequested, this, &TrainingEditor::pick);

    FormPage *page = addPage(QString());
    place(page, records, fieldSpec("Carry Out Training by Date", fByDate, FieldKind::DatePair));
    auto *note = new QLabel(QStringLiteral("(Database Number)"));
    note->setEnabled(false);
    place(page, records, fieldSpec("Action Reference No", fId1, FieldKind::Text, 5), note);
    // Numbered by the engine, never typed.
    box(fId1)->setEnabled(false);
    // The key Training.Training_Course_Title is also what pick() builds from keyPrefix and the
    // field, so the box and the picker reach the same list.
    place(page, records, pickSpec("Training Course Title", fTitle, 30, "Training Courses", keyPrefix + fTitle));
    place(page, records, fieldSpec("Training Required", fRequired, FieldKind::Multi, 250));
    place(page, records, fieldSpec("Date Training Completed", fCompleted, FieldKind::DatePair));
    for (const DateWidth &d : typedDates) {
        dateBox(d.field)->setReadOnly(false);
        dateBox(d.field)->setMaxLength(d.width);
    }
    // Only the by-date box answers the other mouse buttons.
    dateBox(fCompleted)->setAnswersOtherButtons(false);

    m_ok = newCommandButton(QStringLiteral("&Ok"), this);
    m_cancel = newCommandButton(QStringLiteral("&Cancel"), this);
    writes(session, m_ok);
    connect(m_ok, &QPushButton::clicked, this, &TrainingEditor::ok);
    connect(m_cancel, &QPushButton::clicked, this, &TrainingEditor::cancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    body()->addLayout(buttons);
    // The width is fixed at 560 and the height at the hint of the finished layout, so this must
    // come after the button row is added.
    setFixedSize(QSize(560, sizeHint().height()));
}

DateBox *TrainingEditor::dateBox(const QString &field) const
{
    return qobject_cast<DateBox *>(box(field));
}

// Unreadable typed dates stop first, then an empty title or by-date, so nothing is written until
// both checks pass. A failed write returns false with the editor still open. markSaved() comes
// before accept(), so wasSaved() is already true when exec() returns to the list.
bool TrainingEditor::ok()
{
    if (!typedDatesReadable())
        return false;
    if (text(fTitle).isEmpty() || text(fByDate).isEmpty()) {
        session().inform(QStringLiteral(" - Enter Details in all fields first"));
        return false;
    }
    if (!write())
        return false;
    markSaved();
    QDialog::accept();
    return true;
}

// The event is accepted and the dialog rejected without markSaved(), so nothing is written and the
// list does not refill.
void TrainingEditor::closeEvent(QCloseEvent *event)
{
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void TrainingEditor::pick(const QString &field)
{
    // A cancelled pick gives no value and leaves the box as it was.
    if (const auto chosen = pickValue(session(), keyPrefix + field, text(field), this))
        setText(field, *chosen);
}

} // namespace aldmere
