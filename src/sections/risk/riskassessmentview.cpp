#include "riskassessmentview.h"
#include "sections.h"

#include "database.h"
#include "fieldbinder.h"
#include "fixedlistbox.h"
#include "listpicker.h"
#include "pickbox.h"
#include "ratinggrid.h"
#include "recordset.h"
#include "session.h"
#include "togglebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString riskTable = QStringLiteral("Risk_Tbl");
const QString notesTable = QStringLiteral("Notes");

QStringList sorted(QStringList items)
{
    items.sort(Qt::CaseInsensitive);
    return items;
}

const QStringList &yesNo()
{
    static const QStringList items{QStringLiteral("Yes"), QStringLiteral("No")};
    return items;
}

FieldSpec textSpec(const char *label, const char *field, int width)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::Text, width, {}, {}, {}};
}
FieldSpec multiSpec(const char *label, const char *field, int width)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::Multi, width, {}, {}, {}};
}
FieldSpec listSpec(const char *label, const char *field, int width, const QStringList &items)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::FixedList, width, items, {}, {}};
}
FieldSpec pickSpec(const char *label, const char *field, int width, const char *title)
{
    const QString name = QString::fromLatin1(field);
    return {QString::fromUtf8(label), name, FieldKind::Pick, width, {}, QStringLiteral("Risk.") + name,
            QString::fromUtf8(title)};
}
FieldSpec amountSpec(const char *label, const char *field)
{
    return {QString::fromUtf8(label), QString::fromLatin1(field), FieldKind::Double, 0, {}, {}, {}};
}

// Risk_Tbl fields other than the grid, Time, Task and the check list, in the
// order they are written.
const QStringList &writtenBeforeGrid()
{
    static const QStringList names{QStringLiteral("Risk_Management"), QStringLiteral("Managed_by"),
                                   QStringLiteral("Existing_Controls_Effective"),
                                   QStringLiteral("Existing_Controls_Ref")};
    return names;
}
const QStringList &writtenAfterGrid()
{
    static const QStringList names{
        QStringLiteral("Existing_Controls"),
        QStringLiteral("Existing_Controls_Contact"),
        QStringLiteral("Existing_Controls_Immediate"),
        QStringLiteral("Existing_Controls_Basic"),
        QStringLiteral("Remaining_Risk"),
        QStringLiteral("Remaining_Risk_Contact"),
        QStringLiteral("Remaining_Risk_Immediate"),
        QStringLiteral("Remaining_Risk_Basic"),
        QStringLiteral("Classification"),
        QStringLiteral("IRS_Element_Number"),
        QStringLiteral("Caused_Other_Risk"),
        QStringLiteral("Authority"),
        QStringLiteral("Notification_to_Parties"),
    };
    return names;
}
const QStringList &writtenLast()
{
    static const QStringList names{QStringLiteral("Escalation_Factor"), QStringLiteral("Escalation_Factor_Control"),
                                   QStringLiteral("Recovery_Preparedness"), QStringLiteral("Assumptions_Shortfalls")};
    return names;
}
const QStringList &amountFields()
{
    static const QStringList names{QStringLiteral("Exposure_Liability_Before"),
                                   QStringLiteral("Exposure_Liability_After"), QStringLiteral("Reduced_Liability"),
                                   QStringLiteral("Benefit"), QStringLiteral("Cost_to_Reduce_Risk")};
    return names;
}

// What the old numeric boxes called Val(): the leading number, else nought.
double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    int end = 0;
    if (end < t.size() && (t.at(end) == QLatin1Char('-') || t.at(end) == QLatin1Char('+')))
        ++end;
    bool point = false;
    while (end < t.size() && (t.at(end).isDigit() || (!point && t.at(end) == QLatin1Char('.')))) {
        if (t.at(end) == QLatin1Char('.'))
            point = true;
        ++end;
    }
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0.0;
}

// Shows the caller's wait pointer until the scope ends.
struct WaitPointer {
    WaitPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

RiskAssessmentView::RiskAssessmentView(Session &session, Database &riskDb, qint64 entryId, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(riskDb), m_entryId(entryId)
{
    setObjectName(QStringLiteral("Risk"));
    setWindowTitle(initialTitle());
    // No control box: the File menu's Close is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QString error;
    m_definition = GridDefinition::read(m_session.dataDirectory, Section::Risk, &error);
    build();
}

RiskAssessmentView::~RiskAssessmentView() = default;

void RiskAssessmentView::setEntry(qint64 entryId, const QString &reference)
{
    m_entryId = entryId;
    setWindowTitle(titleFor(reference));
}

void RiskAssessmentView::build()
{
    m_riskFields = new FieldBinder(m_session, QStringLiteral("Risk."), this);
    m_checkFields = new FieldBinder(m_session, QStringLiteral("Risk."), this);
    m_notesFields = new FieldBinder(m_session, QStringLiteral("Risk."), this);
    for (FieldBinder *b : {m_riskFields, m_checkFields, m_notesFields})
        connect(b, &FieldBinder::pickRequested, this, &RiskAssessmentView::pick);
    connect(m_notesFields, &FieldBinder::edited, this, [this](const QString &field) {
        if (field == QLatin1String("Exposure_Liability_Before") || field == QLatin1String("Exposure_Liability_After"))
            recomputeReducedLiability();
    });

    auto *layout = new QVBoxLayout(this);
    auto *menus = new QMenuBar(this);
    QMenu *file = menus->addMenu(QStringLiteral("&File"));
    QAction *close = file->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("actionClose"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(close, &QAction::triggered, this, [this] { closeView(); });
    layout->setMenuBar(menus);

    m_banner = new QLabel(this);
    m_banner->setAccessibleName(QStringLiteral("Banner"));
    const QPixmap banner(QDir(m_session.programDirectory).filePath(QStringLiteral("Binder32.bmp")));
    if (!banner.isNull())
        m_banner->setPixmap(banner);
    layout->addWidget(m_banner);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildRiskTab(), QStringLiteral("Risk"));
    m_tabs->addTab(buildRecoveryTab(), QStringLiteral("Recovery"));
    m_tabs->addTab(buildCheckListTab(), QStringLiteral("Check List"));
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == checkListTab)
            m_checkListVisited = true;
    });
    connect(m_tabs, &QTabWidget::tabBarClicked, this, [this](int index) {
        if (index == checkListTab)
            m_checkListVisited = true;
    });
    connect(m_tabs, &QTabWidget::tabBarDoubleClicked, this, [this](int index) {
        if (index == checkListTab)
            m_checkListVisited = true;
    });
    layout->addWidget(m_tabs, 1);

    // The other pick buttons wear the Authority button's picture.
    const auto *authority = qobject_cast<PickBox *>(m_riskFields->widget(QStringLiteral("Authority")));
    for (const FieldSpec &s : m_riskFields->specs()) {
        if (auto *box = qobject_cast<PickBox *>(m_riskFields->widget(s.field)))
            box->button()->setIcon(authority->button()->icon());
    }
}

QWidget *RiskAssessmentView::buildRiskTab()
{
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *form = new QFormLayout;
    columns->addLayout(form, 1);
    auto row = [form, page](FieldBinder *b, const FieldSpec &spec) {
        QWidget *w = b->add(spec, page);
        form->addRow(spec.label, w);
    };
    row(m_riskFields, listSpec("Caused other Risk", "Caused_Other_Risk", 15, yesNo()));
    row(m_riskFields, pickSpec("Authority / Accountable for this Risk", "Authority", 30, "Authority Data List"));
    row(m_notesFields, multiSpec("Persons, Property and Environment at Risk", "Person_Property_Env_at_Risk", 200));
    row(m_riskFields, listSpec("Risk Management", "Risk_Management", 25,
                               sorted({"Avoided", "Eliminated", "Independant Verification", "Management", "Reduced",
                                       "Substituted", "Transference"})));
    row(m_riskFields, listSpec("Managed By", "Managed_by", 25,
                               sorted({"Checklist",
                                       "Consultants",
                                       "Contingencies",
                                       "Engineering",
                                       "Estimation",
                                       "Import Experience",
                                       "Inspection",
                                       "Insurance",
                                       "Moredata/Information",
                                       "On the job briefing",
                                       "Physical Engineered",
                                       "Plans for control",
                                       "Procedures",
                                       "Protection",
                                       "Rehearsal",
                                       "Resources",
                                       "Reviews",
                                       "Risk Studies",
                                       "Schedule",
                                       "Skill Training",
                                       "Special Rules",
                                       "Supervision",
                                       "Validation",
                                       "Verification"})));
    row(m_riskFields, listSpec("Existing Controls Effective", "Existing_Controls_Effective", 3, yesNo()));
    row(m_riskFields, textSpec("Reference", "Existing_Controls_Ref", 8));
    row(m_riskFields,
        multiSpec("Existing Controls  preventing hazardous events - safeguards", "Existing_Controls", 200));
    row(m_riskFields, multiSpec("Remaining Risk / Operational Response / Mitigation Strategy", "Remaining_Risk", 200));
    row(m_riskFields, pickSpec("Contact (Personal)", "Existing_Controls_Contact", 60, "Contact Data List"));
    row(m_riskFields, pickSpec("Immediate (Acts)", "Existing_Controls_Immediate", 60, "Immediate (Actions) Data List"));
    row(m_riskFields, pickSpec("Basic (Personal)", "Existing_Controls_Basic", 60, "Basic Data List"));
    row(m_riskFields, pickSpec("Contact (Engineering)", "Remaining_Risk_Contact", 60, "Contact Data List"));
    row(m_riskFields,
        pickSpec("Immediate (Condition)", "Remaining_Risk_Immediate", 60, "Immediate (Condition) Data List"));
    row(m_riskFields, pickSpec("Basic (Job)", "Remaining_Risk_Basic", 60, "Basic Data List"));

    auto *right = new QVBoxLayout;
    auto *toggles = new QHBoxLayout;
    m_time = new ToggleBox(QStringLiteral("Time"), page);
    m_task = new ToggleBox(QStringLiteral("Task"), page);
    for (ToggleBox *t : {m_time, m_task}) {
        auto *label = new QLabel(t->objectName(), page);
        label->setBuddy(t);
        toggles->addWidget(label);
        toggles->addWidget(t);
    }
    toggles->addStretch(1);
    right->addLayout(toggles);
    m_grid = new RatingGrid(m_session, m_definition, page);
    right->addWidget(m_grid);
    right->addStretch(1);
    columns->addLayout(right);

    return page;
}

QWidget *RiskAssessmentView::buildRecoveryTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    auto row = [form, page](FieldBinder *b, const FieldSpec &spec) {
        QWidget *w = b->add(spec, page);
        form->addRow(spec.label, w);
        return w;
    };
    row(m_riskFields, pickSpec("Classification (Hazard/Risk)", "Classification", 100, "Classification Data List"));
    row(m_riskFields, pickSpec("Management System Element / Lack of Control (IRS)", "IRS_Element_Number", 18,
                               "System Element Data List"));
    row(m_riskFields, multiSpec("Escalation Factor", "Escalation_Factor", 250));
    row(m_riskFields, multiSpec("Escalation Factor Control", "Escalation_Factor_Control", 250));
    row(m_riskFields, multiSpec("Recovery Preparedness / Mitigation Strategy", "Recovery_Preparedness", 250));
    row(m_riskFields, multiSpec("Assumptions / Shortfalls", "Assumptions_Shortfalls", 250));
    row(m_riskFields, multiSpec("Notification required to other Parties", "Notification_to_Parties", 180));
    row(m_notesFields, multiSpec("Barriers", "Barriers", 150));
    row(m_notesFields, amountSpec("Exposure / Liability Before", "Exposure_Liability_Before"))
        ->installEventFilter(this);
    row(m_notesFields, amountSpec("Exposure / Liability After", "Exposure_Liability_After"))->installEventFilter(this);
    row(m_notesFields, amountSpec("Reduced Liability", "Reduced_Liability"));
    row(m_notesFields, amountSpec("Benefit", "Benefit"));
    row(m_notesFields, multiSpec("Resources to Manage Risk", "Resource_to_Manage_Risk", 200));
    row(m_notesFields, amountSpec("Cost to Reduce Risk", "Cost_to_Reduce_Risk"));
    auto *priority = static_cast<FixedListBox *>(
        row(m_notesFields, listSpec("Priority", "Priority", 10, {"4-High", "3-Medium", "2-Low", "1-Improve"})));
    priority->installEventFilter(this);
    priority->lineEdit()->installEventFilter(this);
    return page;
}

QWidget *RiskAssessmentView::buildCheckListTab()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    const FieldSpec title = textSpec("Check List Title", "Check_List_Title", 30);
    QWidget *titleBox = m_checkFields->add(title, page);
    QFont larger = titleBox->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.3);
    titleBox->setFont(larger);
    form->addRow(title.label, titleBox);
    for (int i = 1; i <= 10; ++i) {
        const FieldSpec spec{QStringLiteral("Check List Item %1").arg(i),
                             QStringLiteral("Check_%1").arg(i, 2, 10, QLatin1Char('0')),
                             FieldKind::Text,
                             80,
                             {},
                             {},
                             {}};
        form->addRow(spec.label, m_checkFields->add(spec, page));
    }
    const FieldSpec notes = multiSpec("Notes", "Check_Notes", 300);
    form->addRow(notes.label, m_checkFields->add(notes, page));
    return page;
}

void RiskAssessmentView::step(const QString &caption, int value)
{
    if (m_progress)
        m_progress(caption, value);
}

bool RiskAssessmentView::isOpenOnRows() const
{
    return m_risk && m_notes && m_risk->isOpen() && m_notes->isOpen();
}

void RiskAssessmentView::closeRows()
{
    m_risk.reset();
    m_notes.reset();
}

void RiskAssessmentView::resetFlags()
{
    m_grid->resetGridChanged();
    m_checkListVisited = false;
}

bool RiskAssessmentView::gridChanged() const
{
    return m_grid->gridChanged();
}

bool RiskAssessmentView::load(QString *missingMessage)
{
    resetFlags();
    closeRows();
    step(QStringLiteral("Opening"), 40);
    step(QStringLiteral("Searching"), 60);
    auto risk = openDetailRow(m_db, riskTable, m_entryId);
    if (!risk) {
        if (missingMessage)
            *missingMessage = riskMissing();
        return false;
    }
    step(QStringLiteral("Searching"), 70);
    auto notes = openDetailRow(m_db, notesTable, m_entryId);
    if (!notes) {
        if (missingMessage)
            *missingMessage = notesMissing();
        return false;
    }
    step(QStringLiteral("Loading"), 80);
    m_riskFields->load(*risk);
    m_checkFields->load(*risk);
    m_time->setText(risk->text(QStringLiteral("Time")).left(1));
    m_task->setText(risk->text(QStringLiteral("Task")).left(1));
    m_grid->load(*risk);
    m_notesFields->load(*notes);
    // The amounts are shown as stored, not reformatted.
    for (const QString &f : amountFields())
        amountBox(f)->setText(notes->text(f));
    m_grid->selectSlot(1);
    m_tabs->setCurrentIndex(0);
    // Selecting the first tab above must not count as a visit.
    m_checkListVisited = false;
    m_risk = std::move(risk);
    m_notes = std::move(notes);
    step(QStringLiteral("Loading"), 100);
    return true;
}

bool RiskAssessmentView::writeRisk(QString *error)
{
    Recordset &rs = *m_risk;
    bool ok = rs.edit();
    for (const QString &f : writtenBeforeGrid())
        ok = ok && rs.setValue(f, m_riskFields->text(f));
    ok = ok && rs.setValue(QStringLiteral("Time"), m_time->text()) &&
         rs.setValue(QStringLiteral("Task"), m_task->text());
    // The grid writes only when it was changed in this visit.
    ok = ok && m_grid->save(rs);
    for (const QString &f : writtenAfterGrid())
        ok = ok && rs.setValue(f, m_riskFields->text(f));
    if (m_checkListVisited) {
        for (const FieldSpec &s : m_checkFields->specs())
            ok = ok && rs.setValue(s.field, m_checkFields->text(s.field));
    }
    for (const QString &f : writtenLast())
        ok = ok && rs.setValue(f, m_riskFields->text(f));
    ok = ok && rs.update();
    if (!ok) {
        *error = rs.lastError();
        rs.cancelUpdate();
    }
    return ok;
}

bool RiskAssessmentView::writeNotes(QString *error)
{
    Recordset &rs = *m_notes;
    bool ok = rs.edit();
    ok = ok && rs.setValue(QStringLiteral("Barriers"), m_notesFields->text(QStringLiteral("Barriers")));
    ok = ok && rs.setValue(QStringLiteral("Person_Property_Env_at_Risk"),
                           m_notesFields->text(QStringLiteral("Person_Property_Env_at_Risk")));
    for (const QString &f : amountFields())
        ok = ok && rs.setValue(f, amountBox(f)->text());
    ok = ok && rs.setValue(QStringLiteral("Resource_to_Manage_Risk"),
                           m_notesFields->text(QStringLiteral("Resource_to_Manage_Risk")));
    ok = ok && rs.setValue(QStringLiteral("Priority"), m_notesFields->text(QStringLiteral("Priority")));
    ok = ok && rs.update();
    if (!ok) {
        *error = rs.lastError();
        rs.cancelUpdate();
    }
    return ok;
}

bool RiskAssessmentView::closeView()
{
    bool ok = true;
    if (isOpenOnRows()) {
        WaitPointer wait;
        QString error;
        ok = writeRisk(&error) && writeNotes(&error);
        closeRows();
        if (!ok)
            m_session.messenger().critical(error);
    }
    m_closing = true;
    accept();
    m_closing = false;
    return ok;
}

QString RiskAssessmentView::text(const QString &field) const
{
    if (field == QLatin1String("Time"))
        return m_time->text();
    if (field == QLatin1String("Task"))
        return m_task->text();
    for (FieldBinder *b : {m_riskFields, m_checkFields, m_notesFields}) {
        if (b->widget(field))
            return amountFields().contains(field) ? amountBox(field)->text() : b->text(field);
    }
    return {};
}

void RiskAssessmentView::setText(const QString &field, const QString &value)
{
    if (field == QLatin1String("Time")) {
        m_time->setText(value);
        return;
    }
    if (field == QLatin1String("Task")) {
        m_task->setText(value);
        return;
    }
    if (amountFields().contains(field)) {
        amountBox(field)->setText(value);
        return;
    }
    for (FieldBinder *b : {m_riskFields, m_checkFields, m_notesFields}) {
        if (b->widget(field))
            b->setText(field, value);
    }
}

QLineEdit *RiskAssessmentView::amountBox(const QString &field) const
{
    return qobject_cast<QLineEdit *>(m_notesFields->widget(field));
}

FixedListBox *RiskAssessmentView::listBox(const QString &field) const
{
    for (FieldBinder *b : {m_riskFields, m_notesFields}) {
        if (auto *box = qobject_cast<FixedListBox *>(b->widget(field)))
            return box;
    }
    return nullptr;
}

void RiskAssessmentView::recomputeReducedLiability()
{
    const double before = leadingNumber(amountBox(QStringLiteral("Exposure_Liability_Before"))->text());
    const double after = leadingNumber(amountBox(QStringLiteral("Exposure_Liability_After"))->text());
    amountBox(QStringLiteral("Reduced_Liability"))->setText(QString::number(before - after, 'g', 15));
}

void RiskAssessmentView::pick(const QString &field)
{
    const QString current = m_riskFields->text(field);
    if (const auto chosen = pickValue(m_session, QStringLiteral("Risk.") + field, current, this))
        m_riskFields->setText(field, *chosen);
}

void RiskAssessmentView::clearPriority()
{
    m_notesFields->setText(QStringLiteral("Priority"), QString());
}

bool RiskAssessmentView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key press shows through the box's edit signal; a release is caught here.
    if (type == QEvent::KeyRelease && (watched == amountBox(QStringLiteral("Exposure_Liability_Before")) ||
                                       watched == amountBox(QStringLiteral("Exposure_Liability_After"))))
        recomputeReducedLiability();
    if (type == QEvent::MouseButtonDblClick) {
        FixedListBox *priority = listBox(QStringLiteral("Priority"));
        if (watched == priority || watched == priority->lineEdit()) {
            clearPriority();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RiskAssessmentView::reject()
{
    // Escape does not close; only Close does, and it writes.
}

void RiskAssessmentView::closeEvent(QCloseEvent *event)
{
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace aldmere
