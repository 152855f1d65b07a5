/*
 * Builds and runs the main window: a cover page holding the user's initials, and a binder page
 * with four section tabs, a spine, a letter index, the section panels and the step arrows. Each
 * section has its own database, EntryController and detail views. Menu actions, tabs and buttons
 * go to the current section's controller, which saves its entry before any move, switch, search or
 * view. openDatabases must succeed before openBinder does anything, closeDown saves all four files
 * in one pass before the window may close, and a background thread counts what is due for a
 * status-bar notice.
 */
#include "mainwindow.h"
#include "busycursor.h"

#include "aboutview.h"
#include "actioneditor.h"
#include "conventions.h"
#include "coshhviews.h"
#include "configfiles.h"
#include "criteria.h"
#include "database.h"
#include "datadirectory.h"
#include "duelist.h"
#include "dueview.h"
#include "entrycontroller.h"
#include "eventviews.h"
#include "fieldbinder.h"
#include "gotoview.h"
#include "listpicker.h"
#include "peoplelist.h"
#include "printingview.h"
#include "userinfoview.h"
#include "searchfields.h"
#include "searchview.h"
#include "helpwindow.h"
#include "historyview.h"
#include "objectviews.h"
#include "paneldef.h"
#include "progressgauge.h"
#include "recordset.h"
#include "humanviews.h"
#include "riskviews.h"
#include "studyclipboard.h"
#include "sectionpanel.h"
#include "session.h"
#include "trainingeditor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace aldmere {

namespace {

// This is the order that tabs, menus and loops follow; the per-section arrays are indexed through
// indexOf, not by a position in this list.
constexpr std::array<Section, 4> kSections = {Section::Human, Section::Risk, Section::COSHH, Section::Event};

// Turns a section into its index in the four-element per-section arrays, using the enum's own
// value.
int indexOf(Section s) { return static_cast<int>(s); }

// The tab captions, letters spaced as on the binder.
QString tabCaption(Section s)
{
    switch (s) {
    case Section::Human: return QStringLiteral("H U M A N ");
    case Section::Risk: return QStringLiteral("     R I S K ");
    case Section::COSHH: return QStringLiteral(" C O S H H");
    case Section::Event: return QStringLiteral(" E V E N T");
    }
    // Reached only for a value outside the four cases, which gets an empty caption.
    return {};
}

// Vertical tabs show their letters one under the other.
QString stacked(const QString &caption)
{
    QStringList letters;
    // Spaces are dropped, so " C O S H H" becomes five lines reading C, O, S, H and H.
    for (QChar c : caption.trimmed()) {
        if (c != QLatin1Char(' '))
            letters << QString(c);
    }
    return letters.join(QLatin1Char('\n'));
}

// Hiding a page that holds the focus passes it on as a Tab would, into
// whatever box comes next (a reference box would then refuse a change the
// user never tried); the caller puts the focus where it belongs instead.
void dropFocusIn(const QWidget *page)
{
    // Only a focus held inside the page is cleared; a focus elsewhere is left where it is.
    if (QWidget *focused = QApplication::focusWidget(); focused && page->isAncestorOf(focused))
        focused->clearFocus();
}

} // namespace

MainWindow::MainWindow(Session &session, QWidget *parent) : QMainWindow(parent), m_session(session)
{
    setWindowTitle(QStringLiteral("Risk Assessment"));
    // Minimize and close stay and maximize is removed; with setFixedSize below, the window can't
    // be resized at all.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint
                    | Qt::WindowCloseButtonHint)
                   & ~Qt::WindowMaximizeButtonHint);
    m_pages = new QStackedWidget(this);
    setCentralWidget(m_pages);
    buildCover();
    buildBinder();
    buildMenus();
    m_searchView = new SearchView(this);
    // The search view runs find and cancelSearch through these commands, so its buttons work on
    // this window's search state.
    m_searchView->setFindCommand([this] { find(); });
    m_searchView->setCancelCommand([this] { cancelSearch(); });
    // F1 reaches the views this window opens, modal ones included.
    qApp->installEventFilter(this);
    // The cover is shown first; openBinder later switches the pages to the binder.
    m_pages->setCurrentWidget(m_cover);
    m_entryPlace = new QLabel(this);
    m_entryPlace->setAccessibleName(QStringLiteral("Entry"));
    m_dataPlace = new QLabel(this);
    m_dataPlace->setAccessibleName(QStringLiteral("Data directory"));
    m_dataPlace->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusBar()->addWidget(m_entryPlace);
    statusBar()->addPermanentWidget(m_dataPlace);
    statusBar()->setSizeGripEnabled(false);
    setFixedSize(920, 680);
    // No databases are open yet, so this disables Open and every binder action until openDatabases
    // and openBinder have run.
    updateMenuStates();
}

MainWindow::~MainWindow()
{
    // The counting thread captures this window, so it is waited for before anything else is torn
    // down.
    if (m_dueCounter) {
        m_dueCounter->wait();
        delete m_dueCounter;
    }
    // The views are released first, then each controller closes its entry set. A null controller
    // is skipped, which covers an openDatabases that stopped partway through.
    for (auto &views : m_views)
        views.reset();
    for (EntryController *c : m_controllers) {
        if (c)
            c->close();
    }
    m_userRow.reset();
}

QString MainWindow::picturePath(const QString &fileName) const
{
    return QDir(m_session.programDirectory).filePath(fileName);
}

void MainWindow::buildCover()
{
    m_cover = new QWidget(this);
    auto *layout = new QGridLayout(m_cover);
    m_coverPicture = new QLabel(m_cover);
    m_coverPicture->setPixmap(QPixmap(picturePath(QStringLiteral("cover.bmp")))); // missing: left empty
    m_coverPicture->setScaledContents(true);
    m_coverPicture->setAccessibleName(QStringLiteral("Cover"));
    // The filter on the picture catches its resizes, so the initials box can be kept on the card.
    m_coverPicture->installEventFilter(this);
    layout->addWidget(m_coverPicture, 0, 0);
    // The box is a child of the picture and not part of the layout, which lets eventFilter move it
    // freely over the picture.
    m_initials = new QLineEdit(m_coverPicture);
    m_initials->setMaxLength(3);
    m_initials->setAlignment(Qt::AlignCenter);
    m_initials->setAccessibleName(QStringLiteral("Front Cover Initials"));
    QFont big = m_initials->font();
    big.setPointSize(48);
    big.setBold(true);
    m_initials->setFont(big);
    m_initials->setFixedSize(220, 90);
    // The filter on the box turns Tab, Enter and a mouse focus change into opening the binder.
    m_initials->installEventFilter(this);
    m_pages->addWidget(m_cover);
}

void MainWindow::buildBinder()
{
    m_binder = new QWidget(this);
    auto *outer = new QVBoxLayout(m_binder);
    auto *row = new QHBoxLayout;
    outer->addLayout(row, 1);

    // Tabs up to and including the current section go in the left column and the rest in the
    // right; layoutTabs fills both columns.
    m_leftTabs = new QVBoxLayout;
    m_rightTabs = new QVBoxLayout;
    for (Section s : kSections) {
        auto *t = new QPushButton(stacked(tabCaption(s)), m_binder);
        t->setAccessibleName(sectionInfo(s).name);
        t->setToolTip(sectionInfo(s).name);
        t->setFixedWidth(34);
        t->setMinimumHeight(110);
        // A tab never takes the focus, so clicking one leaves it in the panel's box.
        t->setFocusPolicy(Qt::NoFocus);
        connect(t, &QPushButton::clicked, this, [this, s] { switchSection(s); });
        // Stored by section index so that layoutTabs can move the tabs between the two columns.
        m_tabs[indexOf(s)] = t;
    }
    row->addLayout(m_leftTabs);

    // The spine: " Add" at its top, the search picture at its foot.
    auto *spine = new QVBoxLayout;
    m_addLabel = new QPushButton(QStringLiteral(" Add"), m_binder);
    m_addLabel->setFlat(true);
    m_addLabel->setAccessibleName(QStringLiteral("Add Entry"));
    m_addLabel->setFocusPolicy(Qt::NoFocus);
    connect(m_addLabel, &QPushButton::clicked, this, &MainWindow::addEntry);
    spine->addWidget(m_addLabel);
    m_spine = new QLabel(m_binder);
    m_spine->setScaledContents(true);
    m_spine->setFixedWidth(60);
    m_spine->setAccessibleName(QStringLiteral("Binder spine"));
    spine->addWidget(m_spine, 1);
    m_searchPicture = new QToolButton(m_binder);
    m_searchPicture->setText(QStringLiteral("Search"));
    m_searchPicture->setAccessibleName(QStringLiteral("Search Options"));
    connect(m_searchPicture, &QToolButton::clicked, this, &MainWindow::searchOptions);
    spine->addWidget(m_searchPicture);
    row->addLayout(spine);

    // The letter index runs down the left edge of the Human panel.
    m_letterIndex = new QWidget(m_binder);
    auto *letters = new QVBoxLayout(m_letterIndex);
    letters->setContentsMargins(0, 0, 0, 0);
    letters->setSpacing(0);
    // The list runs "<", A to Z, then ">", which makes 28 buttons; letterIndex treats the two ends
    // as first entry and last entry.
    QStringList items{QStringLiteral("<")};
    for (char c = 'A'; c <= 'Z'; ++c)
        items << QString(QLatin1Char(c));
    items << QStringLiteral(">");
    for (const QString &item : items) {
        auto *b = new QToolButton(m_letterIndex);
        b->setText(item);
        b->setAccessibleName(item == QLatin1String("<")   ? QStringLiteral("First entry")
                             : item == QLatin1String(">") ? QStringLiteral("Last entry")
                                                          : item);
        b->setAutoRaise(true);
        b->setFixedSize(22, 19);
        b->setFocusPolicy(Qt::NoFocus);
        // Each button captures its own item text and passes it to letterIndex.
        connect(b, &QToolButton::clicked, this, [this, item] { letterIndex(item); });
        letters->addWidget(b);
    }
    letters->addStretch();
    row->addWidget(m_letterIndex);

    m_panelStack = new QStackedWidget(m_binder);
    for (Section s : kSections) {
        auto *panel = new SectionPanel(m_session, panelDef(s), m_panelStack);
        m_panels[indexOf(s)] = panel;
        m_panelStack->addWidget(panel);
        // Whether reference boxes take changes follows the session setting; userSetup updates this
        // later.
        panel->binder().setReferenceChangesAllowed(m_session.allowChangeRefs);
        // A refused reference change is reported, then the focus moves on to the box the panel's
        // definition names after the reference, when there is one.
        panel->binder().setReferenceRefusal([this, panel] {
            m_session.inform(QStringLiteral(" - The system setup does not allow changes to this information"));
            if (QWidget *next = panel->box(panel->definition().nextAfterReference))
                next->setFocus(Qt::TabFocusReason);
        });
        // Only the Human panel reports name edits. The flag it sets makes the next saveBeforeMove
        // re-sort instead of a plain save.
        if (s == Section::Human)
            connect(panel, &SectionPanel::nameEdited, this, [this] { m_session.nameChanged = true; });
        // Picks carry their panel's section, so pickForField can ignore requests from a panel that
        // isn't showing.
        connect(&panel->binder(), &FieldBinder::pickRequested, this,
                [this, s](const QString &field) { pickForField(s, field); });
    }
    row->addWidget(m_panelStack, 1);
    row->addLayout(m_rightTabs);

    auto *bottom = new QHBoxLayout;
    // Makes an arrow button that never takes the focus, with the given name as both accessible
    // name and tooltip.
    auto arrow = [this](Qt::ArrowType type, const QString &name) {
        auto *b = new QToolButton(m_binder);
        b->setArrowType(type);
        b->setAccessibleName(name);
        b->setToolTip(name);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    m_previousArrow = arrow(Qt::LeftArrow, QStringLiteral("Previous Entry"));
    m_searchBackArrow = arrow(Qt::LeftArrow, QStringLiteral("Search Backwards"));
    m_searchForwardArrow = arrow(Qt::RightArrow, QStringLiteral("Search Forward"));
    m_nextArrow = arrow(Qt::RightArrow, QStringLiteral("Next Entry"));
    // The search arrows stay hidden until a Find succeeds; setSearchArrows shows and hides them.
    m_searchBackArrow->hide();
    m_searchForwardArrow->hide();
    connect(m_previousArrow, &QToolButton::clicked, this, &MainWindow::previousEntry);
    connect(m_nextArrow, &QToolButton::clicked, this, &MainWindow::nextEntry);
    connect(m_searchBackArrow, &QToolButton::clicked, this, &MainWindow::searchBackwards);
    connect(m_searchForwardArrow, &QToolButton::clicked, this, &MainWindow::searchForward);
    m_gauge = new ProgressGauge(m_binder);
    bottom->addWidget(m_previousArrow);
    bottom->addWidget(m_searchBackArrow);
    bottom->addStretch();
    bottom->addWidget(m_gauge, 2);
    bottom->addStretch();
    bottom->addWidget(m_searchForwardArrow);
    bottom->addWidget(m_nextArrow);
    outer->addLayout(bottom);

    m_pages->addWidget(m_binder);
    // Puts the tabs around the panels for the session's current section.
    layoutTabs();
}

void MainWindow::buildMenus()
{
    // Each action is registered under its object name in m_actions, where action() and
    // updateMenuStates look it up; the lookup gives a null pointer for a name that was never
    // added.
    auto add = [this](QMenu *menu, const QString &name, const QString &text, const QKeySequence &key,
                      auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty())
            a->setShortcut(key);
        // With the window shortcut context, the keys work anywhere in the main window but not
        // inside a separate dialog window.
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        m_actions.insert(name, a);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("actionOpen"), QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O),
        [this] { openBinder(); });
    QMenu *print = file->addMenu(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("menuPrint"));
    for (Section s : kSections) {
        // The names are built from the section name, so updateMenuStates finds them again by
        // building the same strings.
        add(print, QStringLiteral("actionPrint") + sectionInfo(s).name, QLatin1Char('&') + sectionInfo(s).name,
            QKeySequence(), [this, s] { printReports(s); });
    }
    add(file, QStringLiteral("actionHistory"), QStringLiteral("&History"), QKeySequence(), [this] { showHistory(); });
    add(file, QStringLiteral("actionUserSetup"), QStringLiteral("&User Setup"), QKeySequence(Qt::CTRL | Qt::Key_U),
        [this] { userSetup(); });
    add(file, QStringLiteral("actionExit"), QStringLiteral("&Exit"), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { close(); });

    QMenu *entries = menuBar()->addMenu(QStringLiteral("&Entries"));
    add(entries, QStringLiteral("actionAddEntry"), QStringLiteral("&Add Entry"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { addEntry(); });
    add(entries, QStringLiteral("actionPreviousEntry"), QStringLiteral("&Previous Entry"),
        QKeySequence(Qt::CTRL | Qt::Key_P), [this] { previousEntry(); });
    add(entries, QStringLiteral("actionNextEntry"), QStringLiteral("&Next Entry"), QKeySequence(Qt::CTRL | Qt::Key_N),
        [this] { nextEntry(); });
    add(entries, QStringLiteral("actionDeleteEntry"), QStringLiteral("&Delete Entry"),
        QKeySequence(Qt::CTRL | Qt::Key_D), [this] { deleteEntry(); });

    QMenu *sections = menuBar()->addMenu(QStringLiteral("&Sections"));
    // The four keys are picked through indexOf, so each section's key follows its enum value.
    const Qt::Key keys[] = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
    for (Section s : kSections) {
        add(sections, QStringLiteral("actionSection") + sectionInfo(s).name, QLatin1Char('&') + sectionInfo(s).name,
            QKeySequence(keys[indexOf(s)]), [this, s] { switchSection(s); });
    }
    sections->addSeparator();
    add(sections, QStringLiteral("actionWhatIsDue"), QStringLiteral("What &Is Due"), QKeySequence(Qt::Key_F9),
        [this] { showDue(); });

    QMenu *search = menuBar()->addMenu(QStringLiteral("&Search"));
    add(search, QStringLiteral("actionSearchOptions"), QStringLiteral("&Search Options"),
        QKeySequence(Qt::CTRL | Qt::Key_S), [this] { searchOptions(); });
    add(search, QStringLiteral("actionSearchBackwards"), QStringLiteral("Search &Backwards"),
        QKeySequence(Qt::CTRL | Qt::Key_B), [this] { searchBackwards(); });
    add(search, QStringLiteral("actionSearchForward"), QStringLiteral("Search &Forward"),
        QKeySequence(Qt::CTRL | Qt::Key_F), [this] { searchForward(); });
    add(search, QStringLiteral("actionGotoEntry"), QStringLiteral("&Goto Entry"), QKeySequence(Qt::CTRL | Qt::Key_G),
        [this] { gotoEntry(); });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, QStringLiteral("actionHelpContents"), QStringLiteral("&Contents ...."), QKeySequence(Qt::Key_F1),
        [this] { showHelpContents(); });
    add(help, QStringLiteral("actionHelpHowTo"), QStringLiteral("&How to use help ...."), QKeySequence(),
        [this] { showHelpHowTo(); });
    add(help, QStringLiteral("actionAbout"), QStringLiteral("&About"), QKeySequence(), [this] { showAbout(); });
    // Only these three menus follow the binder's open state; File and Help stay available
    // throughout.
    m_binderMenus = {entries, sections, search};
}

QAction *MainWindow::action(const QString &name) const { return m_actions.value(name); }

QString MainWindow::entryPlace() const
{
    // The text stays empty until the window is usable and while the entry set has no current row.
    if (!usable())
        return {};
    Recordset &entries = controller(m_session.currentSection).entries();
    if (!entries.hasCurrent())
        return {};
    // position counts from zero, so the first of 12 entries reads "Entry 1 of 12".
    return QStringLiteral("Entry %1 of %2").arg(entries.position() + 1).arg(entries.count());
}

QString MainWindow::dataPlace() const
{
    // The directory shows only between opening the databases and closing them, in the platform's
    // own separators.
    return m_databasesOpen && !m_closed ? QDir::toNativeSeparators(m_session.dataDirectory) : QString();
}

void MainWindow::updateEntryPlace()
{
    m_entryPlace->setText(entryPlace());
    m_dataPlace->setText(dataPlace());
}

void MainWindow::updateMenuStates()
{
    // open means the binder is showing and the files have not been closed; most actions follow it.
    const bool open = m_binderOpen && !m_closed;
    // Open is offered only once the databases are open and until the binder has been opened.
    action(QStringLiteral("actionOpen"))->setEnabled(!m_binderOpen && m_databasesOpen);
    // Read-only data: nothing that writes is offered (the report view writes its selections).
    const bool writable = open && !m_session.readOnly;
    for (Section s : kSections)
        action(QStringLiteral("actionPrint") + sectionInfo(s).name)->setEnabled(writable);
    action(QStringLiteral("actionUserSetup"))
        ->setEnabled(writable && m_session.allows(Session::Permission::UserSetup));
    for (const char *name : {"actionPreviousEntry", "actionNextEntry", "actionSectionHuman", "actionSectionRisk",
                             "actionSectionCOSHH", "actionSectionEvent"})
        action(QLatin1String(name))->setEnabled(open);
    action(QStringLiteral("actionAddEntry"))->setEnabled(writable);
    action(QStringLiteral("actionDeleteEntry"))->setEnabled(writable);
    // The spine's Add button is gated by read-only alone; addEntry still checks usable.
    m_addLabel->setEnabled(!m_session.readOnly);
    action(QStringLiteral("actionSearchOptions"))->setEnabled(open);
    action(QStringLiteral("actionGotoEntry"))->setEnabled(open);
    action(QStringLiteral("actionWhatIsDue"))->setEnabled(open);
    action(QStringLiteral("actionHistory"))->setEnabled(open);
    // Searching on waits for a successful Find.
    action(QStringLiteral("actionSearchBackwards"))->setEnabled(open && m_searchActive);
    action(QStringLiteral("actionSearchForward"))->setEnabled(open && m_searchActive);
    for (QMenu *m : m_binderMenus)
        m->setEnabled(open);
}

QString MainWindow::userCaption() const
{
    return m_panels[indexOf(Section::Human)]->box(QStringLiteral("User1"))->accessibleName();
}

bool MainWindow::openDatabases(QString *error)
{
    const DataDirectory dir(m_session.dataDirectory);
    // All five files, the user file and the four section files, open in the mode the session's
    // read-only flag sets.
    const Database::Mode mode = m_session.readOnly ? Database::Mode::ReadOnly : Database::Mode::ReadWrite;
    m_userDb = dir.open(DbFile::User, mode, error);
    if (!m_userDb)
        return false;
    // The user row supplies the User1 caption and the cover initials. It stays open so that
    // userSetup and closeForNewDataDirectory can use it.
    m_userRow = std::make_unique<Recordset>(*m_userDb);
    if (!m_userRow->open(QStringLiteral("User"))) {
        *error = m_userRow->lastError();
        return false;
    }
    m_panels[indexOf(Section::Human)]->setRowCaption(QStringLiteral("User1"), m_userRow->text(QStringLiteral("Human_User1")));
    m_initials->setText(m_userRow->text(QStringLiteral("Initials")));

    // Any section that fails returns at once with error set; earlier controllers stay created and
    // m_databasesOpen stays false.
    for (Section s : kSections) {
        m_dbs[indexOf(s)] = dir.open(sectionInfo(s).file, mode, error);
        if (!m_dbs[indexOf(s)])
            return false;
        auto *c = new EntryController(m_session, *m_dbs[indexOf(s)], s, *m_panels[indexOf(s)], m_gauge, this);
        m_controllers[indexOf(s)] = c;
        // Only the current section's shown signal updates the status bar, so opening or loading
        // other sections leaves it as it is.
        connect(c, &EntryController::shown, this, [this, s] {
            if (s == m_session.currentSection)
                updateEntryPlace();
        });
        // Opening the controller loads its panel with the last entry, which emits shown.
        if (!c->open(error))
            return false;
    }
    // The views are given every section's database, so they are made only after all four have
    // opened.
    makeSectionViews();
    m_databasesOpen = true;
    m_session.currentSection = Section::Human;
    if (m_session.readOnly) {
        setWindowTitle(windowTitle() + QStringLiteral(" - read only"));
        // Every panel's boxes are set read-only, so read-only data takes no typing.
        for (SectionPanel *p : m_panels)
            p->binder().setReadOnly();
    }
    updateMenuStates();
    m_dataPlace->setText(dataPlace());
    m_initials->setFocus();
    // Building the indexes writes to the files, so only a writable start tries it.
    if (!m_session.readOnly)
        buildSearchIndexes();
    // Starts the background count that feeds the What Is Due notice.
    showDueNotice();
    return true;
}

// A data set of an earlier version gets its search indexes at the first start
// that can write. Until then, or when that fails, a search reads every entry.
void MainWindow::buildSearchIndexes()
{
    // Only the sections whose files lack the indexes are built, and nothing is shown when none do.
    std::vector<Section> lacking;
    for (Section s : kSections) {
        if (m_dbs[indexOf(s)]->lacksSearchIndexes())
            lacking.push_back(s);
    }
    if (lacking.empty())
        return;
    show(); // the gauge is the only sign of a long wait
    QCoreApplication::processEvents();
    BusyCursor busy;
    // Sections failing for the same reason (a server without what the index
    // needs) are named in one message.
    QList<QPair<QString, QStringList>> failed;
    for (size_t i = 0; i < lacking.size(); ++i) {
        Database &db = *m_dbs[indexOf(lacking[i])];
        const bool built = db.ensureSearchIndexes([&](int percent) {
            // Each section gets an equal slice of the gauge. With two sections lacking, the second
            // one at 50% reads (1*100+50)/2 = 75.
            m_gauge->step(QStringLiteral("Indexing"), int((int(i) * 100 + percent) / int(lacking.size())));
        });
        if (built)
            continue;
        // Failures are grouped by identical error text, in the order they were first seen.
        const auto same = std::find_if(failed.begin(), failed.end(),
                                       [&](const auto &f) { return f.first == db.lastError(); });
        if (same == failed.end())
            failed.append({db.lastError(), {sectionInfo(lacking[i]).name}});
        else
            same->second << sectionInfo(lacking[i]).name;
    }
    m_gauge->finish();
    for (const auto &[why, names] : std::as_const(failed)) {
        // A single name stands alone, two read "A and B", and three read "A, B and C".
        const QString named = names.size() == 1 ? names.first()
                                                : names.mid(0, names.size() - 1).join(QStringLiteral(", "))
                                                      + QStringLiteral(" and ") + names.last();
        m_session.messenger().info(
            m_session.userText(QStringLiteral(" - The %1 entries could not be indexed for searching: %2").arg(named, why)),
            Messenger::infoTitle());
    }
}

void MainWindow::showDueNotice()
{
    if (!m_dueNotice) {
        // The notice button is made once and reused; later calls only count again.
        m_dueNotice = new QToolButton(this);
        m_dueNotice->setObjectName(QStringLiteral("dueNotice"));
        m_dueNotice->setAutoRaise(true);
        m_dueNotice->setToolTip(QStringLiteral("Show What Is Due"));
        m_dueNotice->setVisible(false);
        connect(m_dueNotice, &QToolButton::clicked, this, [this] {
            openBinder();
            showDue();
        });
        statusBar()->addWidget(m_dueNotice);
    }
    // A count already running is not started a second time. Instead one more count runs when it
    // finishes.
    if (m_dueCounter) {
        m_dueCountAgain = true; // what it counts may be out of date already
        return;
    }
    const int horizon = dueHorizon::read(m_session.dataDirectory);
    // The directory and horizon are copied into the thread's capture, so the thread never reads
    // the session.
    const QString dataDirectory = m_session.dataDirectory;
    // Counted, not read, and on connections of its own in the background: over
    // large sections even the counts take seconds, and the binder needs none of
    // them. Unreadable here, the list itself says why when it is opened.
    m_dueCounter = QThread::create([this, dataDirectory, horizon] {
        QString error;
        const auto counts = readDueCounts(DataDirectory(dataDirectory), QDate::currentDate(), horizon, &error);
        // An unreadable count gives empty text, which hides the notice.
        const QString text = counts ? dueSummary(*counts, horizon) : QString();
        // The thread touches widgets only through this queued call, which runs on the window's own
        // thread.
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                m_dueNotice->setText(text);
                m_dueNotice->setVisible(!text.isEmpty());
            },
            Qt::QueuedConnection);
    });
    // The thread object lives on the window's thread, so this runs there after the worker emits
    // finished.
    connect(m_dueCounter, &QThread::finished, this, [this] {
        // m_dueCounter is cleared first, so the recount started below does not find a thread still
        // marked as running.
        QThread *done = std::exchange(m_dueCounter, nullptr);
        done->wait(); // finished comes just before the thread ends
        delete done;
        // A request that arrived during the count gets exactly one more count now.
        if (std::exchange(m_dueCountAgain, false))
            showDueNotice();
    });
    m_dueCounter->start(QThread::LowPriority);
}

void MainWindow::showDue()
{
    if (!usable())
        return;
    const int horizon = dueHorizon::read(m_session.dataDirectory);
    QString error;
    std::optional<QList<DueItem>> items;
    {
        BusyCursor busy;
        // Reading happens in its own scope, so the busy cursor is gone before any message or the
        // view appears.
        items = readDueItems(DataDirectory(m_session.dataDirectory), QDate::currentDate(), horizon, &error);
    }
    // When the list can't be read, the error is shown and no view opens.
    if (!items) {
        m_session.messenger().critical(error);
        return;
    }
    DueView view(this);
    view.setItems(std::move(*items), horizon);
    m_session.dialogs().exec(view);
    if (view.chosen())
        goToDue(*view.chosen());
    // The counts are refreshed after the list closes, since the chosen line may have been edited.
    showDueNotice();
}

bool MainWindow::goToDue(const DueItem &item)
{
    if (!usable())
        return false;
    // switchSection saves the entry it leaves; when that save is refused, the section stays the
    // same.
    if (m_session.currentSection != item.section)
        switchSection(item.section);
    if (m_session.currentSection != item.section)
        return false; // the entry left behind could not be saved
    EntryController &c = controller(item.section);
    {
        BusyCursor busy;
        // The target section's own current entry is saved before moving off it.
        if (!c.save())
            return false;
        // The entry is found by its ID; noMatch below tells whether it still exists.
        c.entries().findFirst(Criteria::equals(QStringLiteral("ID"), item.entryId));
    }
    const QString gone = QStringLiteral(" - %1 entry %2 is no longer there").arg(sectionInfo(item.section).name, item.reference());
    if (c.entries().noMatch()) {
        m_session.messenger().info(m_session.userText(gone), Messenger::infoTitle());
        c.show();
        return false;
    }
    c.show();
    // With a negative record id only the entry is shown; otherwise its Training or Action row is
    // opened in an editor.
    if (item.recordId < 0)
        return true;

    const bool training = item.kind == DueItem::Kind::Training;
    // A separate set over that entry's rows only, so the entry set keeps its place.
    Recordset working(*m_dbs[indexOf(item.section)]);
    if (!working.open(training ? QStringLiteral("Training") : QStringLiteral("Action"),
                      Criteria::equals(QStringLiteral("ID"), item.entryId))
        || !working.findFirst(Criteria::equals(QStringLiteral("ID1"), item.recordId))
        || working.noMatch()) {
        m_session.messenger().info(m_session.userText(training ? QStringLiteral(" - This training record is no longer there")
                                                               : QStringLiteral(" - This action is no longer there")),
                                   Messenger::infoTitle());
        return false;
    }
    if (training) {
        TrainingEditor editor(m_session, working, item.entryId, this);
        editor.loadCurrent();
        m_session.dialogs().exec(editor);
    } else {
        ActionEditor editor(m_session, working, item.entryId, this);
        // The hook the editor is given saves the Human entry.
        editor.setBeforePeopleList([this] { return controller(Section::Human).save(); });
        editor.loadCurrent();
        m_session.dialogs().exec(editor);
    }
    return true;
}

void MainWindow::showHistory()
{
    if (!usable())
        return;
    const Section section = m_session.currentSection;
    EntryController &c = controller(section);
    // History needs a saved current entry, so an empty set shows nothing.
    if (!c.save() || !c.entries().hasCurrent())
        return;
    const SectionInfo &info = sectionInfo(section);
    HistoryView::run(m_session, m_dbs[indexOf(section)].get(), c.entries().value(QStringLiteral("ID")).toLongLong(),
                     QStringLiteral("%1 entry %2").arg(info.name, c.entries().text(info.referenceField)), this);
}

Section MainWindow::currentSection() const { return m_session.currentSection; }

SectionPanel &MainWindow::panel(Section section) const { return *m_panels[indexOf(section)]; }

EntryController &MainWindow::controller(Section section) const { return *m_controllers[indexOf(section)]; }

QWidget *MainWindow::tab(Section section) const { return m_tabs[indexOf(section)]; }

// True when layoutTabs has placed the tab in the left column.
bool MainWindow::tabOnLeft(Section section) const { return m_leftTabs->indexOf(m_tabs[indexOf(section)]) >= 0; }

void MainWindow::openBinder()
{
    // Runs only once: later calls, and any before the databases open, return at once.
    if (m_binderOpen || !m_databasesOpen)
        return;
    BusyCursor busy;
    m_spine->setPixmap(QPixmap(picturePath(QStringLiteral("binder_v.svg"))));
    // Titles are read from the config files each time the binder opens.
    m_panels[indexOf(Section::Human)]->setTitles(ConfigFiles::of(m_session).titles());
    m_binderOpen = true;
    m_session.currentSection = Section::Human;
    m_panelStack->setCurrentWidget(m_panels[indexOf(Section::Human)]);
    m_letterIndex->setVisible(true);
    layoutTabs();
    // The cover's focus is cleared before it is hidden, so the focus does not fall into a binder
    // box; the Human panel's first box takes it next.
    dropFocusIn(m_cover);
    m_pages->setCurrentWidget(m_binder);
    m_panels[indexOf(Section::Human)]->focusFirstBox();
    updateMenuStates();
    updateEntryPlace();
}

void MainWindow::layoutTabs()
{
    // Sections with an index up to the current one go left. With the current index 1, indexes 0
    // and 1 go left and 2 and 3 go right.
    const int current = indexOf(m_session.currentSection);
    for (Section s : kSections) {
        QPushButton *t = m_tabs[indexOf(s)];
        if (indexOf(s) <= current)
            m_leftTabs->addWidget(t);
        else
            m_rightTabs->addWidget(t);
        QFont f = t->font();
        // Only the current section's tab is bold.
        f.setBold(indexOf(s) == current);
        t->setFont(f);
    }
}

void MainWindow::switchSection(Section section)
{
    if (!usable())
        return;
    BusyCursor busy;
    m_gauge->step(QStringLiteral("Loading"), 33);
    // Leaving a section saves its entry (the Human one without re-sorting).
    if (!controller(m_session.currentSection).save()) {
        m_gauge->finish();
        return;
    }
    // Leaving a section unloads its detail views.
    if (auto &views = m_views[indexOf(m_session.currentSection)])
        views->unload();
    // The gauge moves 33, 66, 99 across the switch, then finishes.
    m_gauge->setValue(66);
    m_session.currentSection = section;
    // A switch ends any search: the arrows hide and Search Forward and Backwards are disabled.
    setSearchArrows(false);
    m_addLabel->show();
    m_searchPicture->show();
    m_previousArrow->show();
    m_nextArrow->show();
    // The old panel's focus is cleared before it is hidden, so it does not pass into a box of the
    // new panel.
    dropFocusIn(m_panelStack);
    m_panelStack->setCurrentWidget(m_panels[indexOf(section)]);
    m_panels[indexOf(section)]->focusFirstBox();
    // The letter index shows only with the Human section.
    m_letterIndex->setVisible(section == Section::Human);
    layoutTabs();
    updateMenuStates();
    updateEntryPlace();
    m_gauge->setValue(99);
    m_gauge->finish();
}

void MainWindow::previousEntry()
{
    if (usable())
        controller(m_session.currentSection).previous();
}

void MainWindow::nextEntry()
{
    if (usable())
        controller(m_session.currentSection).next();
}

void MainWindow::addEntry()
{
    // A read-only session never adds or deletes, whichever button or key asks.
    if (usable() && !m_session.readOnly)
        controller(m_session.currentSection).add();
}

void MainWindow::deleteEntry()
{
    if (usable() && !m_session.readOnly)
        controller(m_session.currentSection).remove();
}

void MainWindow::letterIndex(const QString &item)
{
    // Letters apply only while the Human section is current.
    if (!usable() || m_session.currentSection != Section::Human)
        return;
    BusyCursor busy;
    EntryController &human = controller(Section::Human);
    // saveBeforeMove re-sorts first when a name changed, so the letter search runs over the new
    // order.
    if (!human.saveBeforeMove())
        return;
    Recordset &entries = human.entries();
    if (item == QLatin1String("<")) {
        entries.moveFirst();
    } else if (item == QLatin1String(">")) {
        entries.moveLast();
    } else {
        // Finds the first entry whose LastName starts with the letter; when there is none, a
        // notice is shown and the first entry is taken.
        entries.findFirst(Criteria::like(QStringLiteral("LastName"), JetPattern::startsWith(item)));
        if (entries.noMatch()) {
            m_session.messenger().show(QStringLiteral("No Last Name Beginning with the letter ") + item,
                                       Messenger::infoTitle(), Messenger::Icon::Question, Messenger::Buttons::Ok);
            entries.moveFirst();
        }
    }
    human.show();
}

void MainWindow::pickForField(Section section, const QString &field)
{
    // A pick from a panel that isn't the current one is ignored, as is one for a field the binder
    // has no spec for.
    if (!usable() || section != m_session.currentSection)
        return;
    FieldBinder &binder = panel(section).binder();
    const FieldSpec *spec = binder.spec(field);
    if (!spec)
        return;
    // The list key is "FE." followed by the section name and the field, joined by a dot.
    const QString key = QStringLiteral("FE.%1.%2").arg(sectionInfo(section).name, spec->field);
    std::optional<QString> chosen;
    if (spec->kind == FieldKind::People) {
        // The people list shows the Human entries, the one being edited included.
        if (section == Section::Human && !controller(Section::Human).save())
            return;
        chosen = pickPerson(m_session, this, key);
    } else {
        chosen = pickValue(m_session, key, binder.text(field), this);
    }
    // A cancelled pick leaves the field as it was.
    if (chosen)
        binder.setText(field, *chosen);
}

void MainWindow::makeSectionViews()
{
    // The clipboard is made before the Risk views, which are handed a reference to it; it lives as
    // long as the window.
    m_studyClipboard = std::make_unique<StudyClipboard>();
    auto risk = std::make_unique<RiskViews>(
        m_session, *m_dbs[indexOf(Section::Risk)], *m_studyClipboard,
        [this](const QString &reference) -> std::optional<bool> {
            // The hazard view's goto: the COSHH entry with that reference becomes current.
            EntryController &coshh = controller(Section::COSHH);
            // nullopt tells the hazard view that the COSHH entry could not be saved, which is
            // different from not finding the reference.
            if (!coshh.save())
                return std::nullopt;
            coshh.entries().findFirst(Criteria::equals(sectionInfo(Section::COSHH).referenceField, reference));
            const bool found = !coshh.entries().noMatch();
            coshh.show();
            return found;
        },
        this);
    // The Risk views save their entry through the Risk controller, so any refused save is settled
    // with the user.
    risk->setSaveEntry([this] { return controller(Section::Risk).save(); });
    m_views[indexOf(Section::Risk)] = std::move(risk);
    m_views[indexOf(Section::COSHH)] = std::make_unique<CoshhViews>(m_session, *m_dbs[indexOf(Section::COSHH)], this);
    m_views[indexOf(Section::Event)] = std::make_unique<EventViews>(m_session, *m_dbs[indexOf(Section::Event)], this);
    m_views[indexOf(Section::Human)] =
        std::make_unique<HumanViews>(m_session, *m_dbs[indexOf(Section::Human)], *m_userDb, this);

    for (Section s : kSections) {
        // Wraps whatever views the section already has in ObjectViews.
        addObjectView(s);
        SectionViews *views = m_views[indexOf(s)].get();
        if (!views)
            continue;
        // A negative value from a view finishes the gauge; any other value steps it.
        views->setProgress([this](const QString &caption, int value) {
            if (value < 0)
                m_gauge->finish();
            else
                m_gauge->step(caption, value);
        });
        // Each button the views name is found on the section's panel, enabled, and connected to
        // open that view.
        for (const QString &caption : views->buttons()) {
            QPushButton *b = panel(s).button(caption);
            b->setEnabled(true);
            connect(b, &QPushButton::clicked, this, [this, s, caption] { openSectionView(s, caption); });
        }
    }
}

void MainWindow::addObjectView(Section section)
{
    // Every panel has an Object button beside its section's own buttons.
    auto &views = m_views[indexOf(section)];
    // The section's earlier views are moved into the wrapper, which owns them from then on.
    views = std::make_unique<ObjectViews>(m_session, *m_dbs[indexOf(section)], section, std::move(views), this);
}

void MainWindow::openSectionView(Section section, const QString &button)
{
    // Only the current section's views open, and only when it has any.
    if (!usable() || m_session.currentSection != section || !m_views[indexOf(section)])
        return;
    EntryController &c = controller(section);
    // The entry is saved first, so the view sees what was typed.
    if (!c.save())
        return;
    EntryContext entry;
    entry.id = c.entries().value(QStringLiteral("ID")).toLongLong();
    entry.reference = panel(section).binder().text(sectionInfo(section).referenceField);
    // Captures the controller by reference; entryText reads the live entry set each time the view
    // asks.
    entry.entryText = [&c](const QString &field) { return c.entries().text(field); };
    // A view that changed the entry reads it again from the file and shows it.
    entry.reloadEntry = [&c] {
        c.entries().refresh();
        c.show();
    };
    // A view may return a section, which then becomes current through switchSection.
    if (const std::optional<Section> next = m_views[indexOf(section)]->open(button, entry))
        switchSection(*next);
}

void MainWindow::setSearchArrows(bool shown)
{
    // The flag also gates the Search Forward and Backwards menu items in updateMenuStates.
    m_searchActive = shown;
    m_searchBackArrow->setVisible(shown);
    m_searchForwardArrow->setVisible(shown);
    updateMenuStates();
}

void MainWindow::searchOptions()
{
    if (!usable())
        return;
    {
        BusyCursor busy;
        // Every section is saved, and the Human one re-sorted if a name changed, before the search
        // view opens; any refusal stops it from opening.
        for (Section s : kSections) {
            if (!controller(s).saveBeforeMove())
                return;
        }
    }
    m_searchView->findBox()->setFocus();
    m_session.dialogs().exec(*m_searchView);
}

void MainWindow::find()
{
    const QString text = m_searchView->text();
    if (text.isEmpty()) {
        m_session.messenger().info(m_session.userText(QStringLiteral(" - Enter Search String First")),
                                   Messenger::infoTitle());
        m_searchView->findBox()->setFocus();
        return;
    }
    BusyCursor busy;
    EntryController &c = controller(m_session.currentSection);
    if (!c.save())
        return;
    // The criteria are built from the text for the current section and its database.
    const Criteria criteria = searchCriteria(m_session.currentSection, text, c.database());
    c.entries().findFirst(criteria);
    if (c.entries().noMatch()) {
        m_session.messenger().info(m_session.userText(QStringLiteral(" - %1 entry not found with [ %2 ]")
                                                          .arg(searchEntryName(m_session.currentSection), text)),
                                   Messenger::infoTitle());
        c.show();
        return;
    }
    // Kept only after a match, so stepping always uses the last successful Find.
    m_searchCriteria = criteria;
    c.show();
    setSearchArrows(true);
    // Closes the search view, accepted, once a match is shown.
    m_searchView->accept();
}

void MainWindow::cancelSearch()
{
    setSearchArrows(false);
}

void MainWindow::searchForward() { searchStep(true); }

void MainWindow::searchBackwards() { searchStep(false); }

void MainWindow::searchStep(bool forward)
{
    if (!usable())
        return;
    const QString text = m_searchView->text();
    // With no text, the search view opens again instead of stepping.
    if (text.isEmpty()) {
        m_session.inform(QStringLiteral(" - Enter Search String First"));
        m_session.dialogs().exec(*m_searchView);
        return;
    }
    BusyCursor busy;
    EntryController &c = controller(m_session.currentSection);
    if (!c.save())
        return;
    // Steps from the current entry with the criteria of the last successful Find; the text now in
    // the box is used only in the message.
    if (forward)
        c.entries().findNext(m_searchCriteria);
    else
        c.entries().findPrevious(m_searchCriteria);
    // A miss only adds a notice; the entry is shown again either way.
    if (c.entries().noMatch()) {
        m_session.inform(QStringLiteral(" - %1 %2 entry not found with [ %3 ]")
                             .arg(forward ? QStringLiteral("Further") : QStringLiteral("Previous"),
                                  searchEntryName(m_session.currentSection), text));
    }
    c.show();
}

void MainWindow::gotoEntry()
{
    if (!usable())
        return;
    // Indexed through indexOf of the current section.
    static const char *const titles[] = {"Goto Human Employee Number", "Goto Risk Reference", "Goto COSHH Reference",
                                         "Goto Event Reference"};
    const SectionInfo &info = sectionInfo(m_session.currentSection);
    GotoView view(this);
    view.setWindowTitle(QLatin1String(titles[indexOf(m_session.currentSection)]));
    // Starts with a reference code made from the section letter and 1; setText selects it so
    // typing replaces it.
    view.setText(referenceCode(info.letter, 1));
    view.setGotoCommand([this](const QString &text) { return gotoReference(text); });
    view.box()->setFocus();
    m_session.dialogs().exec(view);
}

bool MainWindow::gotoReference(const QString &text)
{
    static const char *const notFound[] = {" - Employee Number %1 not found", " - Risk User/Job Number %1 not found",
                                           " - COSHH User Reference %1 not found", " - Event Reference %1 not found"};
    BusyCursor busy;
    EntryController &c = controller(m_session.currentSection);
    if (!c.save())
        return false;
    // An exact match on the section's reference field. Returning false keeps GotoView open.
    c.entries().findFirst(Criteria::equals(sectionInfo(m_session.currentSection).referenceField, text));
    if (c.entries().noMatch()) {
        m_session.messenger().info(
            m_session.userText(QString::fromLatin1(notFound[indexOf(m_session.currentSection)]).arg(text)),
            Messenger::infoTitle());
        c.show();
        return false;
    }
    c.show();
    return true;
}

void MainWindow::printReports(Section section)
{
    // The current section's entry is saved first; the chosen report section is passed on through
    // the session.
    if (!usable() || m_session.readOnly || !controller(m_session.currentSection).save())
        return;
    m_session.reportSection = section;
    // The printing view is given a hook that saves the Human entry.
    PrintingView::run(m_session, this, [this] { return controller(Section::Human).save(); });
}

void MainWindow::userSetup()
{
    if (!usable() || m_session.readOnly || !m_session.allows(Session::Permission::UserSetup))
        return;
    UserInfoView view(m_session, this);
    // Nothing is shown when the user information can't be loaded.
    if (!view.load())
        return;
    m_session.dialogs().exec(view);
    const UserInfoView::Outcome outcome = view.outcome();
    // Settings are applied only when the outcome says the view was closed.
    if (!outcome.closed)
        return;
    BusyCursor busy;
    // Captions, initials and the allow-change flag take effect at once.
    m_userRow->refresh();
    panel(Section::Human).setRowCaption(QStringLiteral("User1"), outcome.organiserFieldTitle);
    m_initials->setText(outcome.initials);
    m_session.allowChangeRefs = outcome.allowChangeRefs;
    for (SectionPanel *p : m_panels)
        p->binder().setReferenceChangesAllowed(outcome.allowChangeRefs);
    m_session.usePasswords = outcome.usePasswords; // used at the next start

    const ConfigFiles config = ConfigFiles::of(m_session);
    QString error;
    const QString flag = outcome.allowChangeRefs ? QStringLiteral("Yes") : QStringLiteral("No");
    // A setting the user leaves as the site's file has it stays the site's:
    // the user gets a file of their own only for a change.
    const bool siteInit = config.readsSiteFile(ConfigFiles::initFileName());
    // A changed data directory closes every file and writes the new directory to the init file.
    // Otherwise the init file is written when it is the user's own or when its flag differs.
    if (outcome.dataDirectoryChanged) {
        closeForNewDataDirectory(outcome.dataDirectory, outcome.allowChangeRefs);
    } else if (const ConfigFiles::InitSettings init = config.readInit(); !siteInit || init.allowChangeRefs != flag) {
        // The directory as the file names it, "Application Path" included; the
        // site's relative one is written out whole, as it is taken from the site's folder.
        const QString item = !init.ok() ? m_session.dataDirectory
                             : siteInit ? init.dataDirectory
                                        : init.dataDirectoryItem;
        // item comes from one of three cases: an unreadable init file takes the session's
        // directory, the site's file its resolved directory, and the user's file its item as
        // written.
        if (!config.writeInit(item, flag, &error))
            m_session.messenger().critical(error);
    }
    const QString usePasswords = outcome.usePasswords ? QStringLiteral("Yes") : QStringLiteral("No");
    // The same rule holds for the password flag: it is written when the file is the user's own or
    // when the value changed.
    if (!config.readsSiteFile(ConfigFiles::passwordFlagFileName()) ||
        config.readPasswordFlag().usePasswords != usePasswords) {
        if (!config.writePasswordFlag(usePasswords, &error))
            m_session.messenger().critical(error);
    }
    // m_restartNeeded is set by closeForNewDataDirectory; close then finds m_closed set and closes
    // at once.
    if (m_restartNeeded) {
        m_session.messenger().critical(
            m_session.userText(QStringLiteral(" - You must restarted Aldmere after changing Network options")));
        close();
    }
}

void MainWindow::closeForNewDataDirectory(const QString &directory, bool allowChangeRefs)
{
    // The cover initials go into the user row before the files are closed.
    if (m_userRow->setValue(QStringLiteral("Initials"), m_initials->text()))
        m_userRow->update();
    // The user row and its database go first, then each section's views. Each controller saves and
    // closes before its database is released, since controllers and views hold references to those
    // databases.
    m_userRow.reset();
    m_userDb.reset();
    for (auto &views : m_views)
        views.reset();
    for (Section s : kSections) {
        controller(s).save();
        controller(s).close();
        m_dbs[indexOf(s)].reset();
    }
    // From here closeDown returns true at once and dataPlace gives empty text.
    m_closed = true;
    m_restartNeeded = true;
    m_databasesOpen = false;
    m_session.dataDirectory = directory;
    QString error;
    if (!ConfigFiles::of(m_session)
             .writeInit(directory, allowChangeRefs ? QStringLiteral("Yes") : QStringLiteral("No"), &error))
        m_session.messenger().critical(error);
    m_pages->setCurrentWidget(m_cover);
    // The cover is shown and disabled, so the initials box takes no input.
    m_cover->setEnabled(false);
    updateMenuStates();
    updateEntryPlace();
}

bool MainWindow::closeDown()
{
    // There is nothing to save once the files are closed, or when they never opened.
    if (m_closed || !m_databasesOpen)
        return true;
    BusyCursor busy;
    m_pages->setCurrentWidget(m_cover);
    // One transaction over the four files: either every entry is saved or none.
    bool ok = true;
    {
        // The guards are destroyed at the end of this block, after the commits have run.
        std::array<std::unique_ptr<TransactionGuard>, 4> guards;
        for (Section s : kSections) {
            guards[indexOf(s)] = std::make_unique<TransactionGuard>(*m_dbs[indexOf(s)]);
            // Because of &&, once ok is false no later save or commit runs; for example, a failed
            // Risk save skips COSHH and Event and every commit.
            ok = ok && guards[indexOf(s)]->isActive();
        }
        for (Section s : kSections)
            ok = ok && controller(s).trySave();
        for (Section s : kSections)
            ok = ok && guards[indexOf(s)]->commit();
    }
    // A refused save is settled with the user section by section, outside the
    // transaction so that no lock is held while the user reads.
    for (Section s : kSections) {
        // When everything was saved, each section is skipped. Otherwise each section's save may
        // ask the user, and a Yes to the question below ends the loop and closes without saving
        // the rest.
        if (ok || controller(s).save())
            continue;
        // The user chose to stay with a save that failed: ask once.
        if (m_session.messenger().confirm(
                m_session.userText(QStringLiteral(" - The entries could not all be saved - Close without saving them?")),
                Messenger::mainTitle(), Messenger::Buttons::YesNo))
            break;
        // Reached on a No: the binder comes back if it was open, and closing is refused.
        if (m_binderOpen)
            m_pages->setCurrentWidget(m_binder);
        return false;
    }
    m_closed = true;
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open.
    if (closeDown())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // F1 in a view of this window opens the help on that view; in the window
    // itself it is Help > Contents.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *w = static_cast<QWidget *>(watched);
        QWidget *window = w->window();
        bool ours = false;
        // Only a plain F1 counts, and not one pressed in the help window itself.
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && window != m_help) {
            // The view is ours when this window is among the parents of its window, so a dialog
            // opened from another dialog of this window counts too.
            for (const QWidget *p = window->parentWidget(); p && !ours; p = p->parentWidget())
                ours = p == this;
        }
        if (ours) {
            showHelpFor(window);
            // The key is consumed, so the view doesn't handle it as well.
            return true;
        }
    }
    // The initials sit on the label card of the cover picture, wherever it is scaled to.
    if (watched == m_coverPicture && event->type() == QEvent::Resize) {
        const QSize size = m_coverPicture->size();
        // The card point scales with the picture: at 640 by 480 it is (355, 190), and at 1280 by
        // 960 it is (710, 380).
        const QPoint card(size.width() * 355 / 640, size.height() * 190 / 480);
        // The box's centre is placed on that point.
        m_initials->move(card - QPoint(m_initials->width() / 2, m_initials->height() / 2));
    }
    // Leaving the cover's initials box opens the binder. Nothing else on the
    // cover takes the focus, so Tab and Enter are caught as they are pressed.
    if (watched == m_initials && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openBinder();
            // The key is consumed, so Tab moves no focus and Enter reaches no button.
            return true;
        default:
            break;
        }
    }
    // Leaving by a mouse click opens the binder too, queued so that the focus change finishes
    // first.
    if (watched == m_initials && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
        QMetaObject::invokeMethod(this, &MainWindow::openBinder, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

HelpWindow &MainWindow::helpWindow(QWidget *front)
{
    QWidget *owner = front ? front : this;
    if (!m_help) {
        // Made once on first use, then kept and given a new parent when needed.
        m_help = new HelpWindow(m_session.messenger(), HelpWindow::helpFilePath(m_session.dataDirectory), owner);
        m_help->setWindowFlag(Qt::Window);
        m_help->resize(760, 560);
    } else if (m_help->parentWidget() != owner) {
        // Owned by the view in front, so that its modality leaves the help usable.
        m_help->hide();
        // The window flags are passed back, so the help stays a window of its own under its new
        // parent.
        m_help->setParent(owner, m_help->windowFlags());
    }
    return *m_help;
}

void MainWindow::showHelpContents()
{
    HelpWindow &help = helpWindow();
    // The help is presented only when its contents page loads.
    if (help.showContents())
        help.present();
}

void MainWindow::showHelpHowTo()
{
    HelpWindow &help = helpWindow();
    help.showHowToUse();
    help.present();
}

HelpWindow *MainWindow::help() const { return m_help; }

bool MainWindow::showHelpFor(QWidget *view)
{
    // The view's own page, or that of the view it was opened from.
    QString page;
    // Walks from the view's window up through the windows that own it, stopping at this window or
    // at the first window that has a page.
    for (QWidget *w = view ? view->window() : nullptr; w && w != this && page.isEmpty();
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        page = HelpWindow::pageFor(w->objectName());
    // The help is owned by the view's window when that window is not this one.
    HelpWindow &help = helpWindow(view && view->window() != this ? view->window() : nullptr);
    // When showPage fails, nothing is presented and false is returned.
    if (!help.showPage(page))
        return false;
    help.present();
    return true;
}

void MainWindow::showAbout()
{
    AboutView about(m_session.programDirectory, this);
    m_session.dialogs().exec(about);
}

} // namespace aldmere
