#include "hazardview.h"
#include "sections.h"

#include "database.h"
#include "datebox.h"
#include "fieldbinder.h"
#include "listpicker.h"
#include "pickbox.h"
#include "recordset.h"
#include "session.h"
#include "studyclipboard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace aldmere {

namespace {

const QString hazardTable = QStringLiteral("Hazard");
const QString notesTable = QStringLiteral("Notes");
const QString coshhField = QStringLiteral("COSHH_Reference");

FieldSpec spec(const char *label, const char *field, FieldKind kind, int width, const char *title = "")
{
    const QString name = QString::fromLatin1(field);
    const bool picks = kind == FieldKind::Pick;
    return {QString::fromUtf8(label), name, kind, width, {}, picks ? QStringLiteral("Hazard.") + name : QString(),
            QString::fromUtf8(title)};
}

struct WaitPointer {
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

HazardView::HazardView(Session &session, Database &riskDb, qint64 entryId, const QString &type,
                       StudyClipboard &clipboard, GotoCoshh gotoCoshh, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(riskDb), m_entryId(entryId), m_type(type), m_clipboard(clipboard),
      m_gotoCoshh(std::move(gotoCoshh))
{
    setObjectName(QStringLiteral("Hazard"));
    setWindowTitle(initialTitle());
    // No control box: the File menu's Close is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    build();
}

HazardView::~HazardView() = default;

QString HazardView::programFile(const char *name) const
{
    return QDir(m_session.programDirectory).filePath(QString::fromLatin1(name));
}

void HazardView::build()
{
    m_hazardFields = new FieldBinder(m_session, QStringLiteral("Hazard."), this);
    m_notesFields = new FieldBinder(m_session, QStringLiteral("Hazard."), this);
    connect(m_hazardFields, &FieldBinder::pickRequested, this, &HazardView::pick);

    auto *layout = new QVBoxLayout(this);
    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    QAction *close = file->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("actionClose"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(close, &QAction::triggered, this, [this] { closeView(); });
    layout->setMenuBar(menus);

    auto *banner = new QLabel(this);
    banner->setAccessibleName(QStringLiteral("Banner"));
    const QPixmap picture(programFile("Binder32.bmp"));
    if (!picture.isNull())
        banner->setPixmap(picture);
    layout->addWidget(banner);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs, 1);

    auto addTab = [this](const QString &title) {
        auto *page = new QWidget;
        m_tabs->addTab(page, title);
        return std::make_pair(page, new QFormLayout(page));
    };
    auto row = [](FieldBinder *b, QWidget *page, QFormLayout *form, const FieldSpec &s) {
        QWidget *w = b->add(s, page);
        form->addRow(s.label, w);
        return w;
    };

    {
        auto [page, form] = addTab(QStringLiteral("Hazard"));
        row(m_hazardFields, page, form,
            spec("Identification of Risk, Hazard, Equipment Failure and Process Improvement",
                 "Identification_Risk_Hazard_FM", FieldKind::Multi, 200));
        row(m_hazardFields, page, form, spec("Equipment Function", "Equipment_Function", FieldKind::Multi, 200));
        row(m_notesFields, page, form,
            spec("Persons, Property and Enviroment at Risk", "Person_Property_Env_at_Risk", FieldKind::Multi, 250));
        row(m_notesFields, page, form, spec("Possible Cause", "Possible_Cause", FieldKind::Multi, 250));
        row(m_notesFields, page, form,
            spec("Consequences Resulting in Loss / Effect", "Consequence_Resulting_in_Loss_Effect", FieldKind::Multi,
                 600));
        row(m_hazardFields, page, form,
            spec("Consequences for Proces / Effect on Operations", "Hazardous_Event_Fault", FieldKind::Multi, 600));
        auto *coshh = new QWidget(page);
        auto *line = new QHBoxLayout(coshh);
        line->setContentsMargins(0, 0, 0, 0);
        auto *box = static_cast<PickBox *>(m_hazardFields->add(
            spec("COSHH Reference", "COSHH_Reference", FieldKind::Pick, 15, "COSHH Listing"), coshh));
        box->button()->setIcon(QIcon(programFile("Link.ico")));
        line->addWidget(box, 1);
        m_goto = new QToolButton(coshh);
        m_goto->setText(QStringLiteral("Goto"));
        m_goto->setAccessibleName(QStringLiteral("Goto COSHH entry"));
        m_goto->setToolTip(m_goto->accessibleName());
        connect(m_goto, &QToolButton::clicked, this, [this] { gotoCoshh(); });
        line->addWidget(m_goto);
        form->addRow(QStringLiteral("COSHH Reference"), coshh);
    }
    {
        auto [page, form] = addTab(QStringLiteral("Advanced"));
        for (QWidget *w : {row(m_hazardFields, page, form,
                               spec("Guide Word", "Guide_Word", FieldKind::Pick, 100, "Guide Word Data List")),
                           row(m_hazardFields, page, form,
                               spec("Deviation", "Deviation", FieldKind::Pick, 100, "Deviation Data List"))})
            static_cast<PickBox *>(w)->button()->setIcon(QIcon(programFile("Dir.ico")));
        row(m_hazardFields, page, form, spec("Project Title", "Project_Title", FieldKind::Text, 50));
        row(m_hazardFields, page, form, spec("Drawing/Prog Ref", "Drawing_Prog_Ref", FieldKind::Text, 35));
        row(m_hazardFields, page, form, spec("Meeting Date", "Meeting_Date", FieldKind::DatePair, 0));
        row(m_hazardFields, page, form, spec("Drawing/Prog Rev", "Drawing_Prog_Rev", FieldKind::Text, 20));
        row(m_hazardFields, page, form, spec("Team", "Team", FieldKind::Multi, 250));
        row(m_hazardFields, page, form, spec("Drawing/Prog Date", "Drawing_Prog_Date", FieldKind::DatePair, 0));
        row(m_hazardFields, page, form, spec("Line section / Task / Equipment", "Line_Section", FieldKind::Multi, 230));
        row(m_hazardFields, page, form, spec("Design Intent / Purpose", "Design_Intention", FieldKind::Multi, 230));
        row(m_hazardFields, page, form, spec("Subtask/Component", "SubTask_Component", FieldKind::Multi, 250));
        auto *buttons = new QHBoxLayout;
        m_copy = new QPushButton(QIcon(programFile("Copy.ico")), QStringLiteral("Copy"), page);
        m_paste = new QPushButton(QIcon(programFile("Paste.ico")), QStringLiteral("Paste"), page);
        m_copy->setAccessibleName(QStringLiteral("Copy study details"));
        m_paste->setAccessibleName(QStringLiteral("Paste study details"));
        connect(m_copy, &QPushButton::clicked, this, &HazardView::copyStudy);
        connect(m_paste, &QPushButton::clicked, this, &HazardView::pasteStudy);
        buttons->addWidget(m_copy);
        buttons->addWidget(m_paste);
        buttons->addStretch(1);
        form->addRow(buttons);
        m_paste->setVisible(!m_clipboard.guideWord().isEmpty());
    }
    {
        auto [page, form] = addTab(QStringLiteral("Notes"));
        row(m_hazardFields, page, form,
            spec("Regulations, Standards, Reference and Procedures", "Regulations_Standards_Reference",
                 FieldKind::Multi, 600));
        row(m_notesFields, page, form, spec("Key Notes", "Notes", FieldKind::Multi, 250));
        row(m_hazardFields, page, form, spec("Supplier / Sub-Contractor", "Contractor", FieldKind::Multi, 200));
        row(m_hazardFields, page, form, spec("Order No", "Order_No", FieldKind::Text, 7));
        row(m_hazardFields, page, form, spec("Invoice No", "Invoice_No", FieldKind::Text, 10));
        row(m_hazardFields, page, form, spec("Serial No", "Serial_No", FieldKind::Text, 15));
    }
}

void HazardView::setEntry(qint64 entryId, const QString &reference, const QString &type)
{
    m_entryId = entryId;
    m_type = type;
    setWindowTitle(titleFor(reference));
}

void HazardView::step(const QString &caption, int value)
{
    if (m_progress)
        m_progress(caption, value);
}

bool HazardView::isOpenOnRows() const
{
    return m_hazard && m_notes && m_hazard->isOpen() && m_notes->isOpen();
}

void HazardView::closeRows()
{
    m_hazard.reset();
    m_notes.reset();
}

bool HazardView::openRows(QString *missingMessage)
{
    closeRows();
    step(QStringLiteral("Opening"), 40);
    step(QStringLiteral("Searching"), 60);
    auto hazard = openDetailRow(m_db, hazardTable, m_entryId);
    if (!hazard) {
        if (missingMessage)
            *missingMessage = hazardMissing();
        return false;
    }
    step(QStringLiteral("Searching"), 70);
    auto notes = openDetailRow(m_db, notesTable, m_entryId);
    if (!notes) {
        if (missingMessage)
            *missingMessage = notesMissing();
        return false;
    }
    m_hazard = std::move(hazard);
    m_notes = std::move(notes);
    return true;
}

bool HazardView::load(QString *missingMessage)
{
    m_found = false;
    if (!openRows(missingMessage))
        return false;
    step(QStringLiteral("Loading"), 80);
    m_hazardFields->load(*m_hazard);
    m_notesFields->load(*m_notes);
    m_paste->setVisible(!m_clipboard.guideWord().isEmpty());
    m_tabs->setCurrentIndex(0);
    step(QStringLiteral("Loading"), 100);
    return true;
}

bool HazardView::writeRows(QString *error)
{
    bool ok = m_hazard->edit() && m_hazardFields->save(*m_hazard) && m_hazard->update();
    if (!ok) {
        *error = m_hazard->lastError();
        m_hazard->cancelUpdate();
        return false;
    }
    Recordset &notes = *m_notes;
    ok = notes.edit();
    for (const char *f :
         {"Notes", "Possible_Cause", "Consequence_Resulting_in_Loss_Effect", "Person_Property_Env_at_Risk"}) {
        const QString field = QString::fromLatin1(f);
        ok = ok && notes.setValue(field, m_notesFields->text(field));
    }
    ok = ok && notes.update();
    if (!ok) {
        *error = notes.lastError();
        notes.cancelUpdate();
    }
    return ok;
}

void HazardView::finish()
{
    m_closing = true;
    accept();
    m_closing = false;
}

bool HazardView::closeView()
{
    bool ok = true;
    if (isOpenOnRows()) {
        WaitPointer wait;
        QString error;
        ok = writeRows(&error);
        closeRows();
        if (!ok)
            m_session.messenger().critical(error);
    }
    finish();
    return ok;
}

QString HazardView::text(const QString &field) const
{
    if (m_notesFields->widget(field))
        return m_notesFields->text(field);
    return m_hazardFields->text(field);
}

void HazardView::setText(const QString &field, const QString &value)
{
    if (m_notesFields->widget(field))
        m_notesFields->setText(field, value);
    else
        m_hazardFields->setText(field, value);
}

DateBox *HazardView::dateBox(const QString &field) const
{
    return qobject_cast<DateBox *>(m_hazardFields->widget(field));
}

void HazardView::pick(const QString &field)
{
    // Guide words follow the entry's type, deviations the guide word.
    QString filter;
    if (field == QLatin1String("Guide_Word"))
        filter = m_type.trimmed();
    else if (field == QLatin1String("Deviation"))
        filter = m_hazardFields->text(QStringLiteral("Guide_Word"));
    const QString current = m_hazardFields->text(field);
    if (const auto chosen = pickValue(m_session, QStringLiteral("Hazard.") + field, current, this, filter))
        m_hazardFields->setText(field, *chosen);
}

void HazardView::copyStudy()
{
    for (const QString &f : StudyClipboard::fields()) {
        if (f.endsWith(QLatin1Char('_')))
            m_clipboard.setValue(f, m_hazardFields->companion(f.chopped(1)));
        else
            m_clipboard.setValue(f, m_hazardFields->text(f));
    }
    m_clipboard.markCopied();
    m_paste->setVisible(true);
}

void HazardView::pasteStudy()
{
    for (const QString &f : StudyClipboard::fields()) {
        if (f.endsWith(QLatin1Char('_')))
            continue;
        if (DateBox *d = dateBox(f))
            d->setPair(m_clipboard.value(f), m_clipboard.value(f + QLatin1Char('_')));
        else
            m_hazardFields->setText(f, m_clipboard.value(f));
    }
}

bool HazardView::gotoCoshh()
{
    const QString reference = m_hazardFields->text(coshhField);
    if (reference.isEmpty()) {
        m_session.messenger().show(m_session.userText(noReference()), Messenger::mainTitle(), Messenger::Icon::Question,
                                   Messenger::Buttons::Ok);
        return false;
    }
    {
        WaitPointer wait;
        if (isOpenOnRows()) {
            QString error;
            const bool written = writeRows(&error);
            closeRows();
            if (!written) {
                m_session.messenger().critical(error);
                return false;
            }
        }
        m_found = m_gotoCoshh && m_gotoCoshh(reference);
    }
    if (!m_found) {
        m_session.messenger().show(m_session.userText(notFound(reference)), Messenger::mainTitle(),
                                   Messenger::Icon::Question, Messenger::Buttons::Ok);
        // The rows were written; open them again so that the view goes on as
        // before and its closing writes through open rows. Should they have
        // gone meanwhile, closing writes nothing.
        const OpeningProgress quiet = std::exchange(m_progress, OpeningProgress());
        openRows(nullptr);
        m_progress = quiet;
        return false;
    }
    m_session.listCallerKey = coshhFound();
    finish();
    return true;
}

void HazardView::reject()
{
    // Escape does not close; only Close does, and it writes.
}

void HazardView::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace aldmere
