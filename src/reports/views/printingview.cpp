#include "printingview.h"

#include "busycursor.h"
#include "commandbutton.h"
#include "configfiles.h"
#include "datadirectory.h"
#include "fieldbinder.h"
#include "fixedlistbox.h"
#include "formpage.h"
#include "layoutreportengine.h"
#include "peoplelist.h"
#include "recordset.h"
#include "reportcatalogue.h"
#include "reportlist.h"
#include "reportrun.h"
#include "saveresolver.h"
#include "session.h"
#include "userreportlist.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

// keyPrefix is handed to DetailView and, with replyField appended, becomes the people picker's key
// "Printing.Reply_to".
const QString selectionsTable = QStringLiteral("Report_Selections");
const QString keyPrefix = QStringLiteral("Printing.");
const QString reportField = QStringLiteral("Report_Type");
const QString replyField = QStringLiteral("Reply_to");

// Pads n to two digits, so criterionField("Field", 3) gives "Field03"; this is what lets
// startingValue match the criterion fields by the prefixes "Field0" and "Option0".
QString criterionField(const char *stem, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(n, 2, 10, QLatin1Char('0'));
}

// A plain text box spec; width is passed through unchanged as the box's size.
FieldSpec textBox(const QString &label, const QString &field, int width)
{
    return fieldSpec(label, field, FieldKind::Text, width);
}

// The print headings of the Advanced tab, two to a row.
const QList<DetailView::Box> headingBoxes{
    {selectionsTable, textBox("Operation", "Operation", 25)},
    {selectionsTable, textBox("Time", "Time", 25)},
    {selectionsTable, textBox("Responsible", "Responsible", 25)},
    {selectionsTable, textBox("Consulted", "Consulted", 25)},
    {selectionsTable, textBox("In Loop", "In_Loop", 25)},
    {selectionsTable, textBox("SMS Interface", "SMS", 25)},
    {selectionsTable, textBox("Start Condition", "Start_Condition", 25)},
    {selectionsTable, textBox("Finish Condition", "Finish_Condition", 25)},
    {selectionsTable, textBox("Task Heading", "Task_Heading", 25)},
    {selectionsTable, textBox("Barriers", "Barriers", 25)},
};

// What a new saved selection of the section holds in a field: the section's
// default report and key field, "Like", ascending, the screen; else nothing.
QString startingValue(Section section, const QString &field)
{
    // The tests run in this order; "FieldOrder" has a letter O after "Field", not a zero, so it
    // needs its own test to get the key field.
    if (field == QLatin1String("Report_Section"))
        return sectionInfo(section).name;
    if (field == reportField)
        return reports::defaultReport(section);
    if (field == QLatin1String("FieldOrder") || field.startsWith(QLatin1String("Field0")))
        return reports::keyField(section);
    if (field.startsWith(QLatin1String("Option0")))
        return reports::operators().first();
    if (field == QLatin1String("Ass_Des"))
        return reports::ascending();
    if (field == QLatin1String("Output"))
        return reports::outputScreen();
    // Every other field, including the four Find search texts and the title, starts as empty text.
    return QLatin1String("");
}

// A row of boxes without a label of its own.
QWidget *boxRow(QWidget *parent)
{
    // Zero margins keep the row's boxes in line with the page's labelled boxes; callers reach the
    // QHBoxLayout through row->layout() and cast it.
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    return row;
}

} // namespace

// Shows and edits the saved report selections of one section: each tab's boxes are bound by field
// name to Report_Selections in Prt_Head.mdb, which openSelections opens read-write and openRow
// filters to rows whose Report_Section is the section's name. Add, Previous, Next, the list and
// Print first write the shown row back through saveShown, which also copes with a row another user
// deleted. A section with no selection gets one from ensureOneSelection, and Delete refuses to
// remove the last one. Print gives the shown values to ReportRun with a callback that saves them
// before the report runs.
PrintingView::PrintingView(Session &session, Section section, ReportEngine *engine, QWidget *parent)
    : DetailView(session, {QStringLiteral("Printing"), title(), keyPrefix}, parent), m_section(section),
      m_engine(engine)
{
    // With no engine from the caller, the view makes a LayoutReportEngine and keeps it in
    // m_ownEngine; m_engine then points into it, so print has an engine for as long as the view
    // lives.
    if (!m_engine) {
        auto own = std::make_unique<LayoutReportEngine>(session.dialogs());
        own->setConfigDirectory(ConfigFiles::of(session).directory());
        m_ownEngine = std::move(own);
        m_engine = m_ownEngine.get();
    }
    // Report_Selections is the table whose rows the view asks openRow for.
    addTable(selectionsTable);
    // A People box asking for a pick (the Report By box) opens the people list through
    // pickReportBy.
    connect(&binder(), &FieldBinder::pickRequested, this, &PrintingView::pickReportBy);

    // The "Add" caption above the tabs works as a button, as the main window's does.
    auto *add = new QPushButton(QStringLiteral("Add"), this);
    add->setFlat(true);
    add->setAccessibleName(QStringLiteral("Add Entry"));
    add->setFocusPolicy(Qt::NoFocus);
    QFont bold = add->font();
    bold.setBold(true);
    add->setFont(bold);
    connect(add, &QPushButton::clicked, this, &PrintingView::addEntry);
    m_addCaption = add;
    auto *addLine = new QHBoxLayout;
    addLine->addWidget(add);
    addLine->addStretch(1);
    // The static_cast holds only while DetailView lays itself out with a QVBoxLayout; the Add line
    // goes in just above the tab widget.
    auto *frame = static_cast<QVBoxLayout *>(layout());
    frame->insertLayout(frame->indexOf(tabs()), addLine);

    buildGeneral(addPage(QStringLiteral("General"), 2));
    buildSearchOrder(addPage(QStringLiteral("Search/Order"), 2));
    buildAdvanced(addPage(QStringLiteral("Advanced"), 2));

    QMenu *entries = addMenu(QStringLiteral("&Entries"));
    // Each action takes an object name, so entriesAction can find it with findChild, and Ctrl plus
    // the given key as its shortcut, for example Ctrl+A for Add Entry.
    auto item = [this, entries](const char *name, const QString &text, Qt::Key key, void (PrintingView::*command)()) {
        QAction *a = entries->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(QKeySequence(Qt::CTRL | key));
        connect(a, &QAction::triggered, this, command);
    };
    item("actionAddEntry", QStringLiteral("&Add Entry"), Qt::Key_A, &PrintingView::addEntry);
    item("actionPreviousEntry", QStringLiteral("&Previous Entry"), Qt::Key_P, &PrintingView::previousEntry);
    item("actionNextEntry", QStringLiteral("&Next Entry"), Qt::Key_N, &PrintingView::nextEntry);
    item("actionDeleteEntry", QStringLiteral("&Delete Entry"), Qt::Key_D, &PrintingView::deleteEntry);
    item("actionListReports", QStringLiteral("&List Available Reports"), Qt::Key_L, &PrintingView::listReports);
    resize(900, 620);
}

// closeRows runs in the body, so it runs before m_prtHead and the owned engine are destroyed.
PrintingView::~PrintingView()
{
    closeRows();
}

void PrintingView::addHeading(FormPage *page)
{
    // Each tab repeats the section name as a bold heading at twice the font's point size.
    auto *heading = new QLabel(sectionInfo(m_section).name, page);
    QFont large = heading->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    large.setBold(true);
    heading->setFont(large);
    heading->setAccessibleName(QStringLiteral("Report Section"));
    page->addRow(QString(), heading, true);
}

void PrintingView::buildGeneral(FormPage *page)
{
    addHeading(page);
    // No width: a site's own report is a file name of any length, stored and shown whole.
    place(page, selectionsTable,
          listSpec(QStringLiteral("Report"), reportField, 0, reports::catalogueTitles(m_section)));
    // The ID stands top right, unlabelled and never typed in.
    QWidget *idRow = boxRow(page);
    // ID is bound but disabled, so it shows the row's ID, or "New" after Add, and can never be
    // typed in; its width is room for twelve '0' digits.
    QWidget *id = binder().add(textBox(QStringLiteral("ID"), QStringLiteral("ID"), 10), idRow);
    id->setEnabled(false);
    id->setMaximumWidth(id->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    // The expanding spacer pushes the ID box to the right end of its row.
    idRow->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));
    idRow->layout()->addWidget(id);
    page->addRow(QString(), idRow);

    // The title is a few lines high, with the list of saved selections beside it.
    QWidget *titleRow = boxRow(page);
    QWidget *title = binder().add(
        fieldSpec(QStringLiteral("Report Title"), QStringLiteral("Report_Title"), FieldKind::Multi, 55), titleRow);
    m_list = new QToolButton(titleRow);
    m_list->setText(QStringLiteral("..."));
    m_list->setAccessibleName(QStringLiteral("List Available Reports"));
    m_list->setToolTip(m_list->accessibleName());
    connect(m_list, &QToolButton::clicked, this, &PrintingView::listReports);
    // The title takes all spare width (stretch 1), while the list button keeps its own size at the
    // top of the row.
    static_cast<QHBoxLayout *>(titleRow->layout())->addWidget(title, 1);
    static_cast<QHBoxLayout *>(titleRow->layout())->addWidget(m_list, 0, Qt::AlignTop);
    page->addRow(QStringLiteral("Report Title"), titleRow, true);
    place(page, selectionsTable, textBox(QStringLiteral("Report Issue"), QStringLiteral("Report_Issue"), 20));
    // A People box; picking a name for it goes through pickReportBy.
    place(page, selectionsTable, fieldSpec(QStringLiteral("Report By"), replyField, FieldKind::People, 35));

    QWidget *buttons = boxRow(page);
    auto *line = static_cast<QHBoxLayout *>(buttons->layout());
    auto arrow = [buttons, line](Qt::ArrowType type, const QString &name) {
        auto *b = new QToolButton(buttons);
        b->setArrowType(type);
        b->setAccessibleName(name);
        b->setToolTip(name);
        line->addWidget(b);
        return b;
    };
    m_previous = arrow(Qt::LeftArrow, QStringLiteral("Previous Entry"));
    m_next = arrow(Qt::RightArrow, QStringLiteral("Next Entry"));
    // The stretch puts Print, More and Close at the right, away from the arrows.
    line->addStretch(1);
    m_print = newCommandButton(QStringLiteral("&Print"), buttons);
    m_more = newCommandButton(QStringLiteral("&More >"), buttons);
    m_closeButton = newCommandButton(QStringLiteral("&Close"), buttons);
    for (QPushButton *b : {m_print, m_more, m_closeButton})
        line->addWidget(b);
    connect(m_previous, &QToolButton::clicked, this, &PrintingView::previousEntry);
    connect(m_next, &QToolButton::clicked, this, &PrintingView::nextEntry);
    connect(m_print, &QPushButton::clicked, this, &PrintingView::print);
    connect(m_more, &QPushButton::clicked, this, &PrintingView::moreReports);
    connect(m_closeButton, &QPushButton::clicked, this, &PrintingView::closeView);
    page->addRow(QString(), buttons, true);
}

void PrintingView::buildSearchOrder(FormPage *page)
{
    addHeading(page);
    const QStringList fields = reports::fieldNames(m_section);
    // A criterion is a row: the field, the operator and the search text.
    for (int n = 1; n <= 4; ++n) {
        // Four criterion rows are bound to FieldNN, OptionNN and FindNN with NN running from 01 to
        // 04; the field list gets stretch 3 and the search text stretch 2.
        QWidget *row = boxRow(page);
        auto *line = static_cast<QHBoxLayout *>(row->layout());
        const QString number = QString::number(n);
        line->addWidget(
            binder().add(listSpec(QStringLiteral("Field ") + number, criterionField("Field", n), 50, fields), row), 3);
        line->addWidget(binder().add(
            listSpec(QStringLiteral("Operator ") + number, criterionField("Option", n), 5, reports::operators()), row));
        line->addWidget(
            binder().add(textBox(QStringLiteral("Search Text ") + number, criterionField("Find", n), 35), row), 2);
        page->addRow(n == 1 ? QStringLiteral("Field") : QStringLiteral("And Field"), row, true);
    }
    place(page, selectionsTable, listSpec(QStringLiteral("Order By Field"), QStringLiteral("FieldOrder"), 50, fields));
    page->newRow();
    place(page, selectionsTable,
          listSpec(QStringLiteral("Order Direction"), QStringLiteral("Ass_Des"), 50, reports::orderDirections()));
    page->newRow();
    place(page, selectionsTable,
          listSpec(QStringLiteral("Output To"), QStringLiteral("Output"), 50, reports::outputs()));
    // Output To takes a typed destination too; anything but "Screen" prints.
    listBox(QStringLiteral("Output"))->lineEdit()->setReadOnly(false);
    // A typed destination is capped at 50 characters, the same width the Output spec gives.
    listBox(QStringLiteral("Output"))->lineEdit()->setMaxLength(50);

    auto *note = new QLabel(QStringLiteral("Note :-\nEnter dates in the following format\nyyyy,mm,dd"), page);
    note->setStyleSheet(QStringLiteral("color: grey"));
    page->addRow(QString(), note, true);
}

void PrintingView::buildAdvanced(FormPage *page)
{
    addHeading(page);
    place(page, selectionsTable, textBox(QStringLiteral("Company"), QStringLiteral("Company"), 40));
    page->newRow();
    // A user heading is a grey caption box the user names, and its value.
    for (int n = 1; n <= 2; ++n) {
        // These fields are numbered without padding (UserHead1, UserField1), unlike the criteria's
        // two-digit numbers.
        QWidget *row = boxRow(page);
        auto *line = static_cast<QHBoxLayout *>(row->layout());
        const QString number = QString::number(n);
        QWidget *caption = binder().add(
            textBox(QStringLiteral("User Heading ") + number, QStringLiteral("UserHead") + number, 10), row);
        caption->setStyleSheet(QStringLiteral("background: lightgrey"));
        // The caption box is limited to the width of eleven 'M' characters.
        caption->setMaximumWidth(caption->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 11);
        line->addWidget(caption);
        line->addWidget(binder().add(textBox(QStringLiteral("User Heading ") + number + QStringLiteral(" Value"),
                                             QStringLiteral("UserField") + number, 25),
                                     row),
                        1);
        page->addRow(QString(), row, true);
    }
    placeAll(page, headingBoxes);
    // Report_Section is bound though hidden, so Add's starting value is written into each new row
    // and keeps it in the section openRow filters on.
    binder().add(fieldSpec(QStringLiteral("Report Section"), QStringLiteral("Report_Section"), FieldKind::Hidden),
                 page);
}

// Returns null when the field has no bound widget or its widget is not a FixedListBox.
FixedListBox *PrintingView::listBox(const QString &field) const
{
    return qobject_cast<FixedListBox *>(binder().widget(field));
}

QAction *PrintingView::entriesAction(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

bool PrintingView::openSelections()
{
    BusyCursor busy;
    QString error;
    // On failure, error may still be empty, and the message below falls back to a general text.
    m_prtHead = DataDirectory(session().dataDirectory).open(DbFile::PrtHead, Database::Mode::ReadWrite, &error);
    if (m_prtHead) {
        setDatabase(m_prtHead.get());
        // If loading fails, the database's own error replaces the text, and the database is
        // dropped and unset so the view holds no half-opened file.
        if (load(nullptr))
            return true;
        error = m_prtHead->lastError();
        m_prtHead.reset();
        setDatabase(nullptr);
    }
    session().messenger().critical(error.isEmpty() ? QStringLiteral("The saved report selections cannot be read")
                                                   : error);
    return false;
}

void PrintingView::run(Session &session, QWidget *parent, std::function<bool()> beforePeople, ReportEngine *engine)
{
    // The view lives on the stack; it is run modally only when openSelections succeeds, and
    // openSelections has already told the user when it fails.
    PrintingView view(session, session.reportSection, engine, parent);
    view.setBeforePeopleList(std::move(beforePeople));
    if (view.openSelections())
        session.dialogs().exec(view);
}

std::unique_ptr<Recordset> PrintingView::openRow(const QString &table)
{
    // Returns null with no open file, when the filtered open fails or when no selection can be
    // made; otherwise it returns the section's rows with the first one current.
    if (!m_prtHead)
        return nullptr;
    auto set = std::make_unique<Recordset>(*m_prtHead);
    if (!set->open(table, Criteria::equals(QStringLiteral("Report_Section"), sectionInfo(m_section).name)))
        return nullptr;
    if (!ensureOneSelection(*set))
        return nullptr;
    set->moveFirst();
    return set;
}

bool PrintingView::ensureOneSelection(Recordset &set)
{
    if (!set.isEmpty())
        return true;
    // A section without a saved selection (a hand-edited file, or another
    // user deleted the last one) gets one as Add makes it, so that there is
    // always one to show and print.
    bool ok = set.addNew();
    // Counter fields are left for the database to number; the ok chain stops at the first setValue
    // that fails.
    for (const FieldDef &f : set.table().fields) {
        if (ok && f.type != FieldType::Counter)
            ok = set.setValue(f.name, startingValue(m_section, f.name));
    }
    // The new row is written and the set requeried; any failing step makes the whole call false.
    return ok && set.update() && set.requery();
}

bool PrintingView::saveShown(bool *gone)
{
    if (gone)
        *gone = false;
    // writeRows false is the user cancelling, so the shown row stays as it is.
    if (!writeRows())
        return false;
    Recordset &set = selections();
    if (set.hasCurrent())
        return true;
    if (gone)
        *gone = true;
    // Another user deleted the shown selection and the user dropped the
    // changes: show one that is there, made anew when none is left.
    if (!set.requery() || !ensureOneSelection(set))
        session().messenger().critical(set.lastError());
    set.moveFirst();
    showCurrent();
    return false;
}

QString PrintingView::rowName(const QString &) const
{
    // The same name serves every table; SaveResolver uses it in its conflict messages.
    return QStringLiteral("The saved report selection");
}

void PrintingView::closed()
{
    // The database is unset before reset destroys it, so the view never points at a freed
    // database.
    setDatabase(nullptr);
    m_prtHead.reset();
}

Recordset &PrintingView::selections() const
{
    // Dereferences the current row set; every caller runs only after isOpenOnRows, or through a
    // command that checked it.
    return *row(selectionsTable);
}

void PrintingView::showCurrent()
{
    binder().load(selections());
}

SelectionRow PrintingView::shownSelection() const
{
    // Holds every bound field, the hidden Report_Section and the disabled ID included, keyed
    // without regard to letter case.
    SelectionRow shown;
    for (const FieldSpec &s : binder().specs())
        shown.setValue(s.field, binder().text(s.field));
    return shown;
}

void PrintingView::move(bool forward)
{
    // Nothing moves when the row cannot be saved or the view has no rows open.
    if (!isOpenOnRows() || !saveShown())
        return;
    Recordset &set = selections();
    // For example, Next on the last of three rows reaches EOF, so moveLast puts the set back on
    // row three and noFurther is shown; Previous on the first row works the same way with BOF and
    // moveFirst.
    if (forward ? !set.moveNext() || set.isEof() : !set.movePrevious() || set.isBof()) {
        // Past the end: back onto the row it left.
        forward ? set.moveLast() : set.moveFirst();
        session().inform(forward ? noFurther() : noPrevious());
    }
    showCurrent();
}

void PrintingView::previousEntry()
{
    move(false);
}

void PrintingView::nextEntry()
{
    move(true);
}

void PrintingView::addEntry()
{
    if (!isOpenOnRows())
        return;
    BusyCursor busy;
    if (!saveShown())
        return;
    Recordset &set = selections();
    // Moving to the last row first means that a failed add shows the last selection again through
    // showCurrent.
    set.moveLast();
    // The boxes are filled before the row exists, so binder().save copies these starting values
    // and the ID text "New" into the new row.
    for (const FieldSpec &s : binder().specs())
        binder().setText(s.field, startingValue(m_section, s.field));
    binder().setText(QStringLiteral("ID"), newId());
    SaveResolver resolver(session(), rowName(selectionsTable));
    const auto added =
        resolver.save(set, [&] { return set.addNew() && binder().save(set) && set.update() && set.moveToLastAdded(); });
    // An add that did not happen leaves the view on the row it stands on.
    if (added != SaveResolver::Result::Saved)
        showCurrent();
}

void PrintingView::deleteEntry()
{
    if (!isOpenOnRows())
        return;
    Messenger &messenger = session().messenger();
    // The delete right is checked before the row count, so a user without it never sees the
    // last-record message.
    if (!session().allows(Session::Permission::Delete)) {
        session().inform(noDeleteRight());
        return;
    }
    Recordset &set = selections();
    // At least two rows are needed, so the section always keeps one selection to show and print.
    if (set.count() <= 1) {
        messenger.critical(session().userText(lastSelection()));
        return;
    }
    if (!messenger.confirm(session().userText(deleteQuery())))
        return;
    BusyCursor busy;
    // The shown boxes are not saved first; whether or not the delete works, the view goes to the
    // first row and reloads the boxes from it.
    if (!set.deleteCurrent())
        messenger.critical(session().userText(QStringLiteral(" - ") + set.lastError()));
    set.moveFirst();
    showCurrent();
}

void PrintingView::listReports()
{
    // Saving first means the list reads the shown selection's current title.
    if (!isOpenOnRows() || !saveShown())
        return;
    ReportList list(session(), *m_prtHead, m_section, this);
    if (!list.isReady()) {
        session().messenger().critical(list.error());
        return;
    }
    session().dialogs().exec(list);
    // pickedId is empty when the list was cancelled or no numeric ID was picked, and then the view
    // stays where it is.
    if (const std::optional<qint64> id = list.pickedId())
        goTo(*id);
}

void PrintingView::goTo(qint64 id)
{
    BusyCursor busy;
    if (!saveShown())
        return;
    Recordset &set = selections();
    const Criteria picked = Criteria::equals(QStringLiteral("ID"), id);
    set.findFirst(picked);
    // When the second search finds nothing either, showCurrent shows whatever row the set is left
    // on.
    if (set.noMatch()) {
        // Added by another user since the view opened: read the section's rows again.
        set.requery();
        set.findFirst(picked);
    }
    showCurrent();
}

void PrintingView::pickReportBy()
{
    // The hook can stop the pick; with no hook set, the people list opens straight away.
    if (m_beforePeople && !m_beforePeople())
        return;
    if (const std::optional<QString> person = pickPerson(session(), this, keyPrefix + replyField))
        binder().setText(replyField, *person);
}

void PrintingView::moreReports()
{
    UserReportList list(session(), m_section, this);
    session().dialogs().exec(list);
    // The chosen file name goes into the Report box and is saved like any other edit.
    if (const std::optional<QString> file = list.chosen())
        binder().setText(reportField, *file);
}

void PrintingView::print()
{
    if (!isOpenOnRows())
        return;
    // A fresh ReportRun serves each click; its outcome is not used here.
    ReportRun run(session(), *m_prtHead, *m_engine);
    // The selection passed in is the one before saving; the callback saves it and returns the
    // values the boxes hold afterwards.
    run.print(m_section, shownSelection(), [this](SelectionRow *row, QString *error) {
        bool gone = false;
        if (!saveShown(&gone)) {
            *error = gone ? QStringLiteral("The shown selection was deleted by another user")
                          : QStringLiteral("The shown selection was not saved");
            return false;
        }
        // Where a conflict was settled with another user's values, the boxes show them.
        *row = shownSelection();
        return true;
    });
}

} // namespace aldmere
