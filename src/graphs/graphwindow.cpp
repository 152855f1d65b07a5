/*
 * Main window of the graph editor, with three modes: Start (nothing begun), Data (editing data
 * lines in DataLinePanel) and Graph (a counted graph drawn by the GraphControl). While in Data
 * mode the display settings travel as m_settingsCode. In Graph mode they are m_settings, and save,
 * saveAs and showData copy them back into the code. Show Graph validates the definition, counts it
 * on a worker thread and draws the counts. Activating the window or the application recounts when
 * the database files changed since the last count. Menu and tool actions are kept by their text in
 * m_actions and m_menus, so that setMode can enable or hide them by name.
 */
#include "graphwindow.h"

#include "aboutview.h"
#include "busycursor.h"
#include "chartgraphcontrol.h"
#include "configfiles.h"
#include "datadirectory.h"
#include "datalinepanel.h"
#include "fixedlistbox.h"
#include "graphcounter.h"
#include "graphdrawing.h"
#include "graphfile.h"
#include "helpwindow.h"
#include "session.h"
#include "sqleditor.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMutex>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <atomic>

namespace aldmere {

namespace {

// Matched by index with sectionKeys: Human F5, Risk F6, COSHH F7, Event F8.
const QStringList sectionMenuItems = {QStringLiteral("&Human"), QStringLiteral("&Risk"), QStringLiteral("&COSHH"),
                                      QStringLiteral("&Event")};
const QList<QKeySequence> sectionKeys = {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8};
// A tool's index is passed as the Type choice, so this order follows the Type setting's choices.
const QStringList typeTools = {QStringLiteral("2D Bar Graph"), QStringLiteral("3D Bar Graph"),
                               QStringLiteral("2D Pie Graph"), QStringLiteral("3D Pie Graph"),
                               QStringLiteral("Line Graph")};

QString plain(QString text)
{
    // Every ampersand goes, wherever it stands: "Mo&no / Border" becomes "Mono / Border".
    return text.remove(QLatin1Char('&'));
}

} // namespace

// When no control is given, the window builds and owns a ChartGraphControl that serves as both
// control and widget.
GraphWindow::GraphWindow(Session &session, GraphControl *control, QWidget *controlWidget)
    : m_session(session), m_panel(new DataLinePanel(this)), m_panels(new QStackedWidget(this)),
      m_toolBar(new QToolBar(QStringLiteral("Toolbar"), this)),
      m_graphBar(new QToolBar(QStringLiteral("Graph tools"), this)), m_progress(GraphCounter::idleText())
{
    // Only the control is checked: a caller that supplies a control also supplies the widget that
    // shows it.
    if (!control) {
        auto *chart = new ChartGraphControl(this);
        control = chart;
        controlWidget = chart;
    }
    m_control = control;
    m_controlWidget = controlWidget;

    setObjectName(QStringLiteral("frmgraph"));
    setWindowTitle(titleText());
    // On the screen whole, however small it is, with room for the frame and title bar.
    const QRect area = screen()->availableGeometry();
    // On a 1280 by 720 area the bound is 1248 by 656, so the window gets 1000 by 656.
    resize(QSize(1000, 680).boundedTo(area.size() - QSize(32, 64)));
    // rect() already has the new size here, so the window's centre lands on the area's centre.
    move(area.center() - rect().center());

    // The graph fills its panel less a small margin, and both panels follow the window.
    auto *graphPage = new QWidget(this);
    auto *graphLayout = new QVBoxLayout(graphPage);
    graphLayout->setContentsMargins(8, 8, 8, 8);
    graphLayout->addWidget(m_controlWidget);
    // setMode shows the page whose index is the Mode's value, so these three pages must be added
    // in the order of Mode's values.
    m_panels->addWidget(new QWidget(this)); // nothing begun yet
    m_panels->addWidget(m_panel);
    m_panels->addWidget(graphPage);
    setCentralWidget(m_panels);

    connect(m_panel, &DataLinePanel::edited, this, &GraphWindow::markChanged);
    connect(m_panel, &DataLinePanel::sqlRequested, this, &GraphWindow::editSql);

    buildMenus();
    buildToolBar();
    // Open and Save As ask for paths through this member rather than chooseFile itself, so another
    // chooser can be put in its place.
    m_chooseFile = [this](FileDialog kind) { return chooseFile(kind); };
    // Needs the setting groups that buildMenus made; it ticks the default m_settings and disables
    // formats those settings do not allow.
    tickSettings();
    setMode(Mode::Start);
    // A graph on show is counted afresh when entries changed meanwhile.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            refreshCounts();
    });
}

// A command is kept under its text without ampersands ("Save &As" under "Save As"), the name
// setMode uses. A later command with the same plain text takes over that key.
QAction *GraphWindow::addCommand(QMenu *menu, const QString &text, const QKeySequence &key, std::function<void()> run)
{
    auto *a = menu->addAction(text);
    a->setShortcut(key);
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    m_actions.insert(plain(text), a);
    return a;
}

void GraphWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    addCommand(file, QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newGraph(); });
    addCommand(file, QStringLiteral("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openGraph(); });
    addCommand(file, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    addCommand(file, QStringLiteral("Save &As"), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { saveAs(); });
    file->addSeparator();
    addCommand(file, QStringLiteral("&Close Graph Application"), QKeySequence(Qt::CTRL | Qt::Key_E),
               [this] { close(); });

    QMenu *section = menuBar()->addMenu(QStringLiteral("&Section"));
    m_sectionGroup = new QActionGroup(this);
    // Item i stands for the Section whose value is i, which both setSection and sectionAction rely
    // on; the exclusive group keeps one section checked.
    for (int i = 0; i < sectionMenuItems.size(); ++i) {
        QAction *a = addCommand(section, sectionMenuItems.at(i), sectionKeys.at(i),
                                [this, i] { setSection(static_cast<Section>(i)); });
        a->setCheckable(true);
        m_sectionGroup->addAction(a);
    }

    QMenu *types = menuBar()->addMenu(QStringLiteral("&Types"));
    QMenu *options = menuBar()->addMenu(QStringLiteral("&Options"));
    QMenu *title = options->addMenu(QStringLiteral("&Title"));
    QMenu *legend = options->addMenu(QStringLiteral("&Legend"));
    // homes.at(s) receives the choices of Setting s, so this list follows the order of Setting's
    // values and settingCount can be at most eight.
    const QList<QMenu *> homes = {types,
                                  options->addMenu(QStringLiteral("&Formats")),
                                  title->addMenu(QStringLiteral("&Style")),
                                  title->addMenu(QStringLiteral("&Size")),
                                  legend->addMenu(QStringLiteral("&Style")),
                                  legend->addMenu(QStringLiteral("&Size")),
                                  options->addMenu(QStringLiteral("&Grid")),
                                  options->addMenu(QStringLiteral("&Colour"))};
    // Formats comes first in the Options menu.
    options->insertMenu(title->menuAction(), homes.at(1));
    for (int s = 0; s < settingCount; ++s) {
        // One exclusive group per setting, stored at the setting's value, which settingAction and
        // tickSettings index by.
        auto *group = new QActionGroup(this);
        const SettingGroup &g = settingGroup(static_cast<Setting>(s));
        for (int c = 0; c < g.items.size(); ++c) {
            QAction *a = homes.at(s)->addAction(g.items.at(c));
            a->setCheckable(true);
            group->addAction(a);
            // choose ignores the click outside Graph mode, where these menus are disabled anyway.
            connect(a, &QAction::triggered, this, [this, s, c] { choose(static_cast<Setting>(s), c); });
        }
        m_settingGroups << group;
    }

    QMenu *print = menuBar()->addMenu(QStringLiteral("&Print"));
    const QStringList printItems = {QStringLiteral("&Mono"), QStringLiteral("&Colour"),
                                    QStringLiteral("Mo&no / Border"), QStringLiteral("C&olour / Border")};
    // Styles 0 to 3 go to the control's print in menu order; the graph toolbar's two print tools
    // use 0 and 1.
    for (int style = 0; style < printItems.size(); ++style)
        addCommand(print, printItems.at(style), {}, [this, style] { printGraph(style); });
    print->addSeparator();
    addCommand(print, QStringLiteral("&Copy to Clipboard"), {}, [this] { copyGraph(); });

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    addCommand(help, QStringLiteral("&Contents ..."), QKeySequence(Qt::Key_F1), [this] { showHelpContents(); });
    addCommand(help, QStringLiteral("&How to use Help ..."), {}, [this] { showHowToUseHelp(); });
    help->addSeparator();
    addCommand(help, QStringLiteral("&About"), {}, [this] { showAbout(); });

    // Keys keep their ampersands ("&Section"), as setMode spells them.
    for (QMenu *m : {file, section, types, options, print, help})
        m_menus.insert(m->title(), m);
}

void GraphWindow::buildToolBar()
{
    m_toolBar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(m_toolBar);
    // The graph's tools take a row of their own, so that all stay in reach on a narrow screen.
    m_graphBar->setObjectName(QStringLiteral("Toolbar2"));
    m_graphBar->setMovable(false);
    m_graphBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBarBreak();
    addToolBar(m_graphBar);
    QToolBar *bar = m_toolBar;
    // bar is captured by reference, so the switch to m_graphBar further down sends every later
    // tool to the second row.
    const auto tool = [this, &bar](const QString &text, std::function<void()> run) {
        QAction *a = bar->addAction(text);
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return a;
    };
    const QList<QAction *> common = {tool(QStringLiteral("New"), [this] { newGraph(); }),
                                     tool(QStringLiteral("Open"), [this] { openGraph(); }),
                                     tool(QStringLiteral("Save"), [this] { save(); })};
    m_toolBar->addSeparator();
    QAction *showGraphTool = tool(QStringLiteral("Show Graph"), [this] { showGraph(); });
    QAction *showDataTool = tool(QStringLiteral("Show Data"), [this] { showData(); });
    // Data mode shows New, Open, Save and Show Graph; Graph mode shows those three with Show Data,
    // the type, copy and print tools.
    m_dataTools = common;
    m_dataTools << showGraphTool;
    m_graphTools = common;
    m_graphTools << showDataTool;
    bar = m_graphBar;
    for (int t = 0; t < typeTools.size(); ++t)
        m_graphTools << tool(typeTools.at(t), [this, t] { choose(Setting::Type, t, true); });
    m_graphTools << tool(QStringLiteral("Copy to Clipboard"), [this] { copyGraph(); })
                 << tool(QStringLiteral("Print Mono Graph"), [this] { printGraph(0); })
                 << tool(QStringLiteral("Print Colour Graph"), [this] { printGraph(1); });
    // The "tool:" prefix keeps tool actions apart from menu commands of the same text, such as
    // "Save" or "Copy to Clipboard".
    const QList<QAction *> all = m_toolBar->actions() + m_graphBar->actions();
    for (QAction *a : all) {
        if (!a->isSeparator())
            m_actions.insert(QStringLiteral("tool:") + a->text(), a);
    }
}

QAction *GraphWindow::settingAction(Setting setting, int choice) const
{
    // value() gives null for a choice beyond the group's items; the setting itself must be in
    // range.
    return m_settingGroups.at(static_cast<int>(setting))->actions().value(choice);
}

QAction *GraphWindow::sectionAction(Section section) const
{
    return m_sectionGroup->actions().value(static_cast<int>(section));
}

void GraphWindow::setMode(Mode mode)
{
    m_mode = mode;
    m_panels->setCurrentIndex(static_cast<int>(mode));
    m_graphBar->setVisible(mode == Mode::Graph);
    const QList<QAction *> tools = m_toolBar->actions() + m_graphBar->actions();
    for (QAction *a : tools) {
        if (a->isSeparator())
            continue;
        // Start mode leaves only New and Open on the toolbar.
        const bool shown = mode == Mode::Data    ? m_dataTools.contains(a)
                           : mode == Mode::Graph ? m_graphTools.contains(a)
                                                 : (a->text() == u"New" || a->text() == u"Open");
        a->setVisible(shown);
    }
    m_menus.value(QStringLiteral("&Section"))->setEnabled(mode == Mode::Data);
    for (const char *title : {"&Types", "&Options", "&Print"})
        m_menus.value(QString::fromLatin1(title))->setEnabled(mode == Mode::Graph);
    // Menu keys of a disabled menu must not run either.
    for (QAction *a : m_sectionGroup->actions())
        a->setEnabled(mode == Mode::Data);
    // These names reach the Print menu commands and Copy to Clipboard, not the tools, which are
    // hidden outside Graph mode instead.
    for (const char *name : {"Mono", "Colour", "Mono / Border", "Colour / Border", "Copy to Clipboard"})
        m_actions.value(QString::fromLatin1(name))->setEnabled(mode == Mode::Graph);
    // Save's shortcut is disabled with it; save and saveAs also refuse Start mode themselves.
    m_actions.value(QStringLiteral("Save"))->setEnabled(mode != Mode::Start);
    m_actions.value(QStringLiteral("Save As"))->setEnabled(mode != Mode::Start);
}

GraphDefinition GraphWindow::definition() const
{
    // In Graph mode m_settingsCode can lag m_settings until save, saveAs or showData copies the
    // settings into it.
    GraphDefinition d = m_panel->definition();
    d.settingsCode = m_settingsCode;
    return d;
}

bool GraphWindow::confirmDiscard()
{
    if (!m_changed)
        return true;
    // Asks only when something was changed; a Yes lets the caller go on.
    return m_session.messenger().confirm(QStringLiteral("Discard changes to current graph"), discardTitle(),
                                         Messenger::Buttons::YesNo);
}

// The path is cleared so that the first Save asks for a name. m_settings is left alone, since
// showGraph rebuilds it from the new code.
void GraphWindow::newGraph()
{
    if (!confirmDiscard())
        return;
    m_changed = false;
    m_path.clear();
    updateTitle();
    m_panel->load(GraphDefinition::blank(Section::Human));
    m_settingsCode = GraphDefinition::newSettingsCode();
    sectionAction(Section::Human)->setChecked(true);
    setMode(Mode::Data);
}

QString GraphWindow::chooseFile(FileDialog kind)
{
    const QString filter = QStringLiteral("Aldmere Graph File (*.AGF)");
    QFileDialog dialog(this);
    dialog.setNameFilter(filter);
    if (kind == FileDialog::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        // A new name may be given here: that is how a new graph gets its file.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // A cancelled dialog, or one with nothing selected, gives an empty path, which callers take as
    // "nothing chosen".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool GraphWindow::openGraph()
{
    if (!confirmDiscard())
        return false;
    const QString path = m_chooseFile(FileDialog::Open);
    if (path.isEmpty())
        return false;
    return openFile(path);
}

// Reads one byte past the size limit so that parse can tell a larger file: 1048576 bytes pass the
// size check, 1048577 are refused as too large.
bool GraphWindow::openFile(const QString &path)
{
    GraphFile::ParseResult read;
    {
        // The busy cursor ends with this scope, before any message appears.
        BusyCursor busy;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            read.error = file.errorString();
        } else {
            read = GraphFile::parse(file.read(GraphFile::maxFileSize + 1));
        }
    }
    // On failure the path, panel, settings code and mode all stay as they were.
    if (!read.definition) {
        m_session.messenger().info(QStringLiteral("The graph file %1 cannot be opened. %2 The graph shown has not "
                                                  "been changed.")
                                       .arg(QDir::toNativeSeparators(path), read.error),
                                   graphMessageTitle());
        return false;
    }
    m_path = path;
    updateTitle();
    m_panel->load(*read.definition);
    m_settingsCode = read.definition->settingsCode;
    sectionAction(read.definition->section)->setChecked(true);
    setMode(Mode::Data);
    // Cleared after the load, so that any edited signal the load raises leaves the graph
    // unchanged.
    m_changed = false;
    return true;
}

// The program's own kinds of file, by their extension (compared exactly, as
// the program always wrote them in lower case).
bool GraphWindow::refusedName(const QString &path)
{
    static const QStringList refused = {QStringLiteral("mdb"), QStringLiteral("rpt"), QStringLiteral("dat"),
                                        QStringLiteral("exe"), QStringLiteral("hlp"), QStringLiteral("wmf"),
                                        QStringLiteral("bmp"), QStringLiteral("com"), QStringLiteral("bat"),
                                        QStringLiteral("dll"), QStringLiteral("ocx"), QStringLiteral("ini")};
    // Example: "report.RPT" is not refused, since the suffix is compared exactly, and saveAs makes
    // it "report.RPT.AGF".
    const QString name = QFileInfo(path).fileName();
    return name.contains(QLatin1Char('.')) && refused.contains(QFileInfo(path).suffix());
}

void GraphWindow::updateTitle()
{
    // With no path this is the plain title text.
    setWindowTitle(titleText() + QFileInfo(m_path).fileName());
}

bool GraphWindow::save()
{
    if (m_mode == Mode::Start)
        return false;
    // In Graph mode the choices live in m_settings; copying them into the code is what makes
    // definition() write them.
    if (m_mode == Mode::Graph)
        m_settingsCode = m_settings.code();
    if (!m_path.isEmpty())
        return writeFile(m_path);
    // A graph with no file yet goes through Save As for its name.
    return saveAs();
}

bool GraphWindow::saveAs()
{
    if (m_mode == Mode::Start)
        return false;
    if (m_mode == Mode::Graph)
        m_settingsCode = m_settings.code();
    QString path = m_chooseFile(FileDialog::Save);
    if (path.isEmpty())
        return false;
    if (refusedName(path)) {
        m_session.messenger().info(QStringLiteral("Please enter a valid file name"), graphMessageTitle());
        return false;
    }
    // Any other name gets the graph file's own extension, so that Open offers it.
    if (QFileInfo(path).suffix().compare(QLatin1String("AGF"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".AGF");
    return writeFile(path);
}

bool GraphWindow::writeFile(const QString &path)
{
    QString error;
    {
        BusyCursor busy;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any earlier file whole.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(GraphFile::write(definition())) < 0 || !file.commit())
            error = file.errorString();
    }
    if (!error.isEmpty()) {
        m_session.messenger().info(
            QStringLiteral("The graph could not be saved in %1: %2").arg(QDir::toNativeSeparators(path), error),
            graphMessageTitle());
        return false;
    }
    // The path is taken only once the file is written.
    m_path = path;
    m_changed = false;
    updateTitle();
    return true;
}

void GraphWindow::setSection(Section section)
{
    m_panel->fillLists(section);
    sectionAction(section)->setChecked(true);
}

void GraphWindow::editSql(int row)
{
    // The snapshot lets the old statement be restored when the editor is not saved, and marks a
    // change only when the definition really differs.
    const GraphDefinition before = m_panel->definition();
    SqlEditor editor(before.lines[row].sql, this);
    m_session.dialogs().exec(editor);
    m_panel->setSqlLine(row, editor.saved() ? editor.statement() : before.lines[row].sql);
    if (!(m_panel->definition() == before))
        markChanged();
}

// Checks run in a fixed order and the first failure focuses its box. Data lines using an SQL
// statement need no match text, and only the first two lines are checked.
bool GraphWindow::validate()
{
    const auto refuse = [this](const QString &text, QWidget *box) {
        m_session.messenger().info(text, graphMessageTitle());
        box->setFocus();
        return false;
    };
    const GraphDefinition d = definition();
    if (d.title.isEmpty())
        return refuse(QStringLiteral("Please enter a graph title"), m_panel->titleBox());
    if (d.horizontalTitle.isEmpty())
        return refuse(QStringLiteral("Please enter a graph legend title"), m_panel->horizontalBox());
    if (d.verticalTitle.isEmpty())
        return refuse(QStringLiteral("Please enter a graph legend title"), m_panel->verticalBox());
    if (!d.lines[0].isSqlLine() && d.lines[0].matchText.isEmpty())
        return refuse(QStringLiteral("Please enter search text on the first line"), m_panel->row(0).matchText);
    if (!d.lines[1].isSqlLine() && d.lines[1].matchText.isEmpty())
        return refuse(QStringLiteral("Please enter search text on the second line"), m_panel->row(1).matchText);
    return true;
}

std::optional<QList<qint64>> GraphWindow::countShown()
{
    const GraphDefinition d = definition();
    m_counting = true;
    // The stamp is taken before counting, so entries added during the count make the next stamp
    // differ and bring a recount.
    const QString stamp = dataStamp();
    // The count runs on a thread of its own, so that the window can take a
    // Cancel while a statement runs: a server's statement asks nothing meanwhile.
    QMutex stageLock;
    // stage and cancelled are shared with the worker: it writes stage through stageBegun and reads
    // cancelled through stop, while the window reads stage under the same lock.
    QString stage = m_progress;
    std::atomic<bool> cancelled{false};
    const auto stageNow = [&] {
        const QMutexLocker lock(&stageLock);
        return stage;
    };
    const auto stageBegun = [&](const QString &now) {
        const QMutexLocker lock(&stageLock);
        stage = now;
    };
    const auto stop = [&]() -> QString { return cancelled ? QStringLiteral("The count was cancelled") : QString(); };
    GraphCounter::Result result;
    // The worker gets its own copy of the directory and never reads the session.
    const QString dataDirectory = m_session.dataDirectory;
    const std::unique_ptr<QThread> worker(
        QThread::create([&] { result = GraphCounter(dataDirectory).count(d, stageBegun, stop); }));
    QEventLoop untilCounted;
    connect(worker.get(), &QThread::finished, &untilCounted, &QEventLoop::quit);
    {
        BusyCursor busy;
        worker->start();
        // A count that runs on gets a Cancel (and Escape) after a second;
        // until then the window waits for it as for any short task.
        if (!worker->wait(QDeadlineTimer(1000))) {
            m_progress = stageNow();
            // A range of 0 to 0 shows a busy indicator, with no percentage.
            QProgressDialog progress(m_progress, QStringLiteral("Cancel"), 0, 0, this);
            progress.setWindowTitle(graphMessageTitle());
            // Application-modal, so no other window starts a command while the loop below runs.
            progress.setWindowModality(Qt::ApplicationModal);
            progress.setMinimumDuration(0);
            // Escape (or closing the box) cancels as the button does.
            const auto cancel = [&] {
                progress.cancel();
                // The worker sees this through stop at its next check; the count then ends as
                // stopped.
                cancelled = true;
            };
            connect(&progress, &QProgressDialog::canceled, this, cancel);
            connect(&progress, &QDialog::rejected, this, cancel);
            QTimer stages;
            // The label is polled every 50 ms, so the worker never touches a widget.
            connect(&stages, &QTimer::timeout, this, [&] {
                m_progress = stageNow();
                progress.setLabelText(m_progress);
            });
            stages.start(50);
            progress.show();
            // finished comes from the worker's thread and is delivered as a queued call, so a
            // count ending just before exec still quits the loop.
            untilCounted.exec(); // ends with the count, stopped or not
        }
        // Returns at once when the count already ended; it makes sure the thread is done before
        // its locals go.
        worker->wait();
    }
    m_counting = false;
    if (!result.ok()) {
        // A cancelled count is not reported; other failures show the stage and detail.
        if (!result.stopped)
            m_session.messenger().info(QStringLiteral("Error ") + result.stage + QLatin1Char('\n') + result.detail,
                                       graphMessageTitle());
        m_progress = GraphCounter::idleText();
        return std::nullopt;
    }
    // Only a finished count records its stamp.
    m_countedStamp = stamp;
    return result.counts;
}

bool GraphWindow::showGraph()
{
    if (m_mode != Mode::Data || !validate())
        return false;
    const auto counts = countShown();
    if (!counts)
        return false;
    m_counts = *counts;
    // A code that is not a settings code falls back to default settings.
    m_settings = DisplaySettings::fromCode(m_settingsCode).value_or(DisplaySettings());
    m_progress = GraphCounter::drawingText();
    setMode(Mode::Graph);
    redraw();
    m_progress = GraphCounter::idleText();
    return true;
}

// Entries added meanwhile (in the main program) change the database file.
QString GraphWindow::dataStamp() const
{
    // The stamp joins path, modification time in milliseconds and size for the file and its
    // "-journal" and "-wal" siblings. A missing file adds nothing, so with none present the stamp
    // is empty.
    const QString path = DataDirectory(m_session.dataDirectory).find(sectionInfo(definition().section).file);
    QString stamp;
    for (const QString &file : {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal")}) {
        const QFileInfo info(file);
        if (info.exists())
            stamp += QStringLiteral("%1:%2:%3;").arg(file).arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size());
    }
    return stamp;
}

void GraphWindow::refreshCounts()
{
    // Skipped outside Graph mode, while a count is running (activation can come from its dialog),
    // or when nothing changed since the last count.
    if (m_mode != Mode::Graph || m_counting || dataStamp() == m_countedStamp)
        return;
    const auto counts = countShown();
    if (!counts) {
        // As when Show Graph fails: back to the data lines.
        showData();
        return;
    }
    m_counts = *counts;
    redraw();
}

bool GraphWindow::event(QEvent *event)
{
    // Activation can also reach refreshCounts through applicationStateChanged; the second call
    // finds the stamp unchanged and returns.
    if (event->type() == QEvent::WindowActivate)
        refreshCounts();
    return QMainWindow::event(event);
}

void GraphWindow::showData()
{
    // Keeps the graph's choices in the code, so Show Graph later rebuilds the same settings.
    m_settingsCode = m_settings.code();
    setMode(Mode::Data);
}

void GraphWindow::redraw()
{
    BusyCursor busy;
    drawGraph(*m_control, definition(), m_counts, m_settings);
    // Ticks after each draw, so menu checks follow choices made from the toolbar too.
    tickSettings();
}

void GraphWindow::tickSettings()
{
    for (int s = 0; s < settingCount; ++s) {
        const QList<QAction *> items = m_settingGroups.at(s)->actions();
        for (int c = 0; c < items.size(); ++c)
            items.at(c)->setChecked(c == m_settings.choice(static_cast<Setting>(s)));
    }
    // Four formats, each enabled as the current settings allow.
    for (int format = 0; format < 4; ++format)
        settingAction(Setting::Format, format)->setEnabled(m_settings.formatAllowed(format));
}

void GraphWindow::choose(Setting setting, int choice, bool fromToolbar)
{
    if (m_mode != Mode::Graph)
        return;
    m_settings.set(setting, choice);
    // Only a type chosen from the toolbar marks the graph changed; menu choices do not, though a
    // save still writes them.
    if (fromToolbar && setting == Setting::Type)
        markChanged();
    redraw();
}

// A print that failed is reported, so that nobody waits for a page that will
// not come; the graph is drawn again after.
void GraphWindow::printGraph(int style)
{
    if (m_mode != Mode::Graph)
        return;
    QString error;
    // Results other than Failed are not reported.
    if (m_control->print(style, &error) == GraphControl::PrintResult::Failed)
        m_session.messenger().info(QStringLiteral("The graph could not be printed: %1").arg(error),
                                   graphMessageTitle());
    redraw();
}

// A failed copy is not reported; the graph is drawn again after.
void GraphWindow::copyGraph()
{
    if (m_mode != Mode::Graph)
        return;
    m_control->copyToClipboard();
    redraw();
}

void GraphWindow::showHelpContents()
{
    // The help window is built once, as a child window of this one, and kept for later calls.
    if (!m_help) {
        const QString file = ConfigFiles(m_session.programDirectory).filePath(QStringLiteral("Corvane.hlp"));
        m_help = new HelpWindow(m_session.messenger(), file, this);
        m_help->setWindowFlag(Qt::Window);
        m_help->setWindowTitle(QStringLiteral("Corvane Help"));
        m_help->resize(760, 560);
    }
    // Shown only when its contents could be loaded.
    if (m_help->showContents()) {
        m_help->show();
        m_help->raise();
    }
}

void GraphWindow::showHowToUseHelp()
{
    showHelpContents();
    // The how-to page is shown whatever showContents returned.
    if (m_help) {
        m_help->showHowToUse();
        m_help->show();
    }
}

void GraphWindow::showAbout()
{
    AboutView about(m_session.programDirectory, this);
    about.setWindowTitle(QStringLiteral("About"));
    m_session.dialogs().exec(about);
}

void GraphWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the user declines to discard.
    if (confirmDiscard())
        event->accept();
    else
        event->ignore();
}

} // namespace aldmere
