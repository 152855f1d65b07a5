/*
 * Exercises the graph window through its public actions, with a recording graph control, recorded
 * messages, scripted dialogs and a queue of file-dialog answers standing in for the real ones.
 * Each test builds a fresh WindowFixture, usually writes a definition to an .AGF file in its own
 * data set and opens it through the queued chooser. It then drives the window by triggering
 * actions, typing into the data-line panel or calling its methods directly. Results are read from
 * the window's definition, mode, title and toolbars, from what the recording control was asked to
 * draw, print or copy, and from the messages shown. Tests that check focus, activation or geometry
 * first show the window and wait until it is active or exposed.
 */
#include "datalinepanel.h"
#include "fixedlistbox.h"
#include "graphfile.h"
#include "graphsfixture.h"
#include "graphwindow.h"
#include "recordinggraphcontrol.h"
#include "session.h"
#include "sqleditor.h"
#include "testclasses.h"

#include <QAction>
#include <QActionGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolBar>

using namespace aldmere;

namespace {

// The graph window over a data set of its own, with a recording control,
// recorded messages, scripted dialogs and file choices.
struct WindowFixture {
    // Declared first so its directory exists before the constructor points the session at it.
    test::GraphData data;
    RecordingMessenger messages;
    ScriptedDialogHost dialogs;
    // Built from messages and dialogs, so those two members must stay declared above it, because
    // members are initialised in declaration order.
    Session session{messages, dialogs};
    // Handed to the window as both of its last two constructor arguments; tests read back its
    // recorded draws, points, titles, settings, prints and copies.
    test::RecordingGraphControl *control = new test::RecordingGraphControl;
    // Created in the constructor body rather than here, because the session's directories must be
    // set before the window is built from it.
    std::unique_ptr<GraphWindow> window;
    // Used as a first-in, first-out queue: each file dialog the window asks for takes the front
    // entry.
    QStringList chosen; // what the next file dialogs return

    WindowFixture()
    {
        // Both directories point at the test data set, so file dialogs, databases and program
        // files all resolve inside the temporary directory.
        session.dataDirectory = data.path();
        session.programDirectory = data.path();
        window = std::make_unique<GraphWindow>(session, control, control);
        // The chooser ignores which dialog was asked for; an empty queue answers with an empty
        // string, which tests use to stand for a cancelled dialog.
        window->setFileChooser(
            [this](GraphWindow::FileDialog) { return chosen.isEmpty() ? QString() : chosen.takeFirst(); });
    }

    // Absolute path of a name inside the data set, used both to write files and to compare against
    // the window's filePath().
    QString file(const QString &name) const { return QDir(data.path()).filePath(name); }

    // Writes the definition in the .AGF format so a test can then open it through the window.
    void writeGraph(const QString &name, const GraphDefinition &d) const
    {
        QFile f(file(name));
        // On failure QVERIFY returns from this helper only; the calling test continues and its
        // later open is expected to fail.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(GraphFile::write(d));
    }

    // Queues the path for the next file dialog and opens through the window's normal Open path,
    // returning whether the open succeeded.
    bool open(const QString &name)
    {
        chosen << file(name);
        return window->openGraph();
    }

    // Lists the visible, non-separator tool texts, main toolbar first and then the graph toolbar,
    // in action order; the tests compare these lists for each window mode.
    QStringList visibleTools() const
    {
        QStringList out;
        const QList<QAction *> tools = window->toolBar()->actions() + window->graphToolBar()->actions();
        for (QAction *a : tools) {
            if (!a->isSeparator() && a->isVisible())
                out << a->text();
        }
        return out;
    }

    // Finds the setting's group through its first action, then returns the text of its checked
    // member, mnemonic ampersand included, or an empty string when none is checked.
    QString checked(Setting setting) const
    {
        const QList<QAction *> items = window->settingAction(setting, 0)->actionGroup()->actions();
        for (QAction *a : items) {
            if (a->isChecked())
                return a->text();
        }
        return {};
    }
};

// Two-line accident graph matching "fall" and "trip", with legends on the first two lines, shared
// by most tests here.
GraphDefinition fallsAndTrips()
{
    GraphDefinition d = test::accidentGraph({QStringLiteral("fall"), QStringLiteral("trip")});
    d.lines[0].legend = QStringLiteral("Falls");
    d.lines[1].legend = QStringLiteral("Trips");
    return d;
}

} // namespace

class GraphWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Before any graph exists only New and Open are offered and every graph menu is disabled; New
    // adds Save and Show Graph, enables Section only, and selects the Human section with a blank
    // definition.
    void startsWithNewAndOpenOnly()
    {
        WindowFixture f;
        QCOMPARE(f.window->objectName(), QStringLiteral("frmgraph"));
        // With no file the title is the prefix followed by a single space.
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Aldmere Graph "));
        QCOMPARE(f.visibleTools(), (QStringList{"New", "Open"}));
        for (const char *menu : {"&Section", "&Types", "&Options", "&Print"})
            QVERIFY(!f.window->menu(QString::fromLatin1(menu))->isEnabled());
        QCOMPARE(f.window->progressText(), QStringLiteral("Undefined Contact Software Support"));

        f.window->newGraph();
        QCOMPARE(f.visibleTools(), (QStringList{"New", "Open", "Save", "Show Graph"}));
        QVERIFY(f.window->menu(QStringLiteral("&Section"))->isEnabled());
        QVERIFY(!f.window->menu(QStringLiteral("&Types"))->isEnabled());
        QVERIFY(f.window->sectionAction(Section::Human)->isChecked());
        QCOMPARE(f.window->definition(), GraphDefinition::blank(Section::Human));
    }

    // Typing into a legend box must both set the changed mark and reach the definition at the same
    // row index, row 4 here.
    void typingMarksTheDefinitionChanged()
    {
        WindowFixture f;
        f.window->newGraph();
        f.window->show();
        // Key clicks need the window active so the focused legend box receives them.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QVERIFY(!f.window->isChanged());
        QLineEdit *legend = f.window->panel()->row(4).legend;
        legend->setFocus();
        QTest::keyClicks(legend, QStringLiteral("Falls"));
        QVERIFY(f.window->isChanged());
        QCOMPARE(f.window->definition().lines[4].legend, QStringLiteral("Falls"));
        // Ctrl+A in a box is Save As, not select all.
        f.chosen << QString();
        QTest::keyClick(legend, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(f.chosen.isEmpty());
    }

    // Each row blanks one required text and names the message Show Graph must give; both axis
    // titles share one message.
    void showGraphValidates_data()
    {
        // The index picks from the texts and boxes arrays in the test, so their order must match
        // this list.
        QTest::addColumn<int>("blank"); // 0 title, 1 horizontal, 2 vertical, 3 line 1, 4 line 2
        QTest::addColumn<QString>("message");
        QTest::newRow("title") << 0 << "Please enter a graph title";
        QTest::newRow("horizontal") << 1 << "Please enter a graph legend title";
        QTest::newRow("vertical") << 2 << "Please enter a graph legend title";
        QTest::newRow("first line") << 3 << "Please enter search text on the first line";
        QTest::newRow("second line") << 4 << "Please enter search text on the second line";
    }
    // Show Graph must refuse, leave the window in Data mode, draw nothing and put focus on the box
    // whose text was blanked.
    void showGraphValidates()
    {
        QFETCH(int, blank);
        QFETCH(QString, message);
        WindowFixture f;
        GraphDefinition d = fallsAndTrips();
        QString *texts[] = {&d.title, &d.horizontalTitle, &d.verticalTitle, &d.lines[0].matchText,
                            &d.lines[1].matchText};
        texts[blank]->clear();
        f.writeGraph(QStringLiteral("g.AGF"), d);
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        f.window->show();
        // Exposure is awaited so focus can move to the offending box before it is compared.
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QVERIFY(!f.window->showGraph());
        QCOMPARE(f.messages.lastText(), message);
        QCOMPARE(f.messages.shown().back().title, QStringLiteral("Aldmere Graph Information Manager"));
        QCOMPARE(f.window->mode(), GraphWindow::Mode::Data);
        QCOMPARE(f.control->draws, 0);
        QWidget *boxes[] = {f.window->panel()->titleBox(), f.window->panel()->horizontalBox(),
                            f.window->panel()->verticalBox(), f.window->panel()->row(0).matchText,
                            f.window->panel()->row(1).matchText};
        QCOMPARE(QApplication::focusWidget(), boxes[blank]);
    }

    // With entries "fall", "Fall down" and "slip", the match text fall counts 2 and trip counts 0,
    // as the expected points show; the graph toolbar and Options menu then appear while Section is
    // disabled.
    void showsTheCountsAndBack()
    {
        WindowFixture f;
        f.data.addInjured({QStringLiteral("fall"), QStringLiteral("Fall down"), QStringLiteral("slip")});
        f.writeGraph(QStringLiteral("g.AGF"), fallsAndTrips());
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        QVERIFY(f.window->showGraph());
        QCOMPARE(f.window->mode(), GraphWindow::Mode::Graph);
        QCOMPARE(f.control->points, (QList<GraphPoint>{{2, "Falls", "Falls= 2"}, {0, "Trips", "Trips= 0"}}));
        QCOMPARE(f.visibleTools(), (QStringList{"New", "Open", "Save", "Show Data", "2D Bar Graph", "3D Bar Graph",
                                                "2D Pie Graph", "3D Pie Graph", "Line Graph", "Copy to Clipboard",
                                                "Print Mono Graph", "Print Colour Graph"}));
        QVERIFY(!f.window->menu(QStringLiteral("&Section"))->isEnabled());
        QVERIFY(f.window->menu(QStringLiteral("&Options"))->isEnabled());
        QCOMPARE(f.window->progressText(), QStringLiteral("Undefined Contact Software Support"));

        // A print that fails says why; a cancelled print and a copy say
        // nothing. The graph is drawn again after each.
        const int draws = f.control->draws;
        // Message count before printing, so that exactly one new message, the failure, can be
        // checked after all three actions.
        const size_t messages = f.messages.shown().size();
        // This first print uses the control's initial print result, which fails and gives the "No
        // printer is installed" reason.
        f.window->action(QStringLiteral("Mono / Border"))->trigger();
        QCOMPARE(f.messages.lastText(), QStringLiteral("The graph could not be printed: No printer is installed"));
        QCOMPARE(f.messages.shown().back().title, QStringLiteral("Aldmere Graph Information Manager"));
        f.control->printResult = GraphControl::PrintResult::Cancelled;
        f.window->action(QStringLiteral("tool:Print Colour Graph"))->trigger();
        f.window->action(QStringLiteral("tool:Copy to Clipboard"))->trigger();
        QCOMPARE(f.messages.shown().size(), messages + 1);
        // One recorded value per print, in order: the mono print first, the colour print second.
        QCOMPARE(f.control->printed, (QList<int>{2, 1}));
        QCOMPARE(f.control->copies, 1);
        // Three actions, three redraws: one after each print and one after the copy.
        QCOMPARE(f.control->draws, draws + 3);

        // Grid choice 0 made while the graph is shown must be carried into settingsCode when the
        // window returns to the data view.
        f.window->choose(Setting::Grid, 0);
        f.window->showData();
        QCOMPARE(f.window->mode(), GraphWindow::Mode::Data);
        QCOMPARE(f.window->definition().settingsCode, QStringLiteral("BFJSU34H"));
    }

    void countErrorsNameTheLine()
    {
        WindowFixture f;
        GraphDefinition d = fallsAndTrips();
        d.lines[2].field = DataLine::sqlStatementField();
        d.lines[2].sql = QStringLiteral("DELETE FROM Injured");
        f.writeGraph(QStringLiteral("g.AGF"), d);
        // Row count taken before the open, so the comparison at the end shows the DELETE statement
        // removed nothing.
        const qint64 before = f.data.count(DbFile::Event, QStringLiteral("Injured"));
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        QVERIFY(!f.window->showGraph());
        // The reason stands under the stage.
        QVERIFY2(f.messages.lastText().startsWith(QStringLiteral("Error In Data Line 3 Search Options\nYou may not "
                                                                 "write to the file ")),
                 qPrintable(f.messages.lastText()));
        QCOMPARE(f.window->mode(), GraphWindow::Mode::Data);
        QCOMPARE(f.window->definition(), d);
        QCOMPARE(f.data.count(DbFile::Event, QStringLiteral("Injured")), before);
    }

    // A settings code read from a file must reach both the control, as raw values, and the menus,
    // as checked items.
    void openedSettingsAreDrawnAndTicked()
    {
        WindowFixture f;
        GraphDefinition d = fallsAndTrips();
        d.settingsCode = QStringLiteral("AGKTV14P");
        f.writeGraph(QStringLiteral("g.AGF"), d);
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        QVERIFY(f.window->showGraph());
        QCOMPARE(f.control->type, 3);
        QCOMPARE(f.control->format, 1);
        QCOMPARE(f.control->styles[0], 1);
        QCOMPARE(f.control->sizes[0], 250);
        QCOMPARE(f.control->styles[1], 1);
        QCOMPARE(f.control->sizes[3], 50);
        QCOMPARE(f.control->grid, 0);
        QCOMPARE(f.control->colour, 15);
        QCOMPARE(f.checked(Setting::Type), QStringLiteral("&2D Bar Graph"));
        // Menu labels are one higher than the control value: format 1 on the control is ticked as
        // "&2".
        QCOMPARE(f.checked(Setting::Format), QStringLiteral("&2"));
        QCOMPARE(f.checked(Setting::TitleStyle), QStringLiteral("&Italic"));
        QCOMPARE(f.checked(Setting::TitleSize), QStringLiteral("&Large"));
        QCOMPARE(f.checked(Setting::LegendStyle), QStringLiteral("&Italic"));
        QCOMPARE(f.checked(Setting::LegendSize), QStringLiteral("&Small"));
        QCOMPARE(f.checked(Setting::Grid), QStringLiteral("&None"));
        QCOMPARE(f.checked(Setting::Colour), QStringLiteral("&White"));
        // Bar format 2 lies on its side: the axis titles change places.
        QCOMPARE(f.control->horizontal, QStringLiteral("Number"));
        QCOMPARE(f.control->vertical, QStringLiteral("Type"));
        // The third format item, index 2, is not offered for this graph type.
        QVERIFY(!f.window->settingAction(Setting::Format, 2)->isEnabled());
    }

    // The line type offers format index 2; moving to the 3D bar type, which does not offer format
    // index 3, resets the format to 0, ticked as "&1".
    void lineFormatThreeThenBarReturnsToFormatOne()
    {
        WindowFixture f;
        f.writeGraph(QStringLiteral("g.AGF"), fallsAndTrips());
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        QVERIFY(f.window->showGraph());
        f.window->settingAction(Setting::Type, Line)->trigger();
        QVERIFY(f.window->settingAction(Setting::Format, 2)->isEnabled());
        f.window->settingAction(Setting::Format, 2)->trigger();
        // Format action index 2 gives control format 2 and the label "&3", the same off-by-one as
        // in the opened-settings test.
        QCOMPARE(f.control->format, 2);
        QCOMPARE(f.checked(Setting::Format), QStringLiteral("&3"));
        f.window->settingAction(Setting::Type, Bar3D)->trigger();
        QCOMPARE(f.control->type, 4);
        QCOMPARE(f.control->format, 0);
        QCOMPARE(f.checked(Setting::Format), QStringLiteral("&1"));
        QVERIFY(!f.window->settingAction(Setting::Format, 3)->isEnabled());
        // The menus leave the changed mark alone; the toolbar's type buttons set it.
        QVERIFY(!f.window->isChanged());
        // The toolbar's 2D pie button sets type 1 and clears the vertical title, since a pie has
        // no vertical axis.
        f.window->action(QStringLiteral("tool:2D Pie Graph"))->trigger();
        QCOMPARE(f.control->type, 1);
        QCOMPARE(f.control->vertical, QString());
        QVERIFY(f.window->isChanged());
    }

    void changingTheSectionKeepsTheTexts()
    {
        WindowFixture f;
        GraphDefinition d = fallsAndTrips();
        d.lines[2].sql = QStringLiteral("SELECT 1");
        d.lines[3].op = QStringLiteral(">");
        f.writeGraph(QStringLiteral("g.AGF"), d);
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        f.window->show();
        // The window must be active for the F6 key event to reach the title box.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window->panel()->titleBox(), Qt::Key_F6);
        const GraphDefinition after = f.window->definition();
        QCOMPARE(after.section, Section::Risk);
        QVERIFY(f.window->sectionAction(Section::Risk)->isChecked());
        QCOMPARE(after.title, d.title);
        for (int i = 0; i < GraphDefinition::lineCount; ++i) {
            QCOMPARE(after.lines[i].field, QStringLiteral("Risk_Reference"));
            QCOMPARE(after.lines[i].op, QStringLiteral("Like"));
            QCOMPARE(after.lines[i].matchText, d.lines[i].matchText);
            QCOMPARE(after.lines[i].legend, d.lines[i].legend);
            QCOMPARE(after.lines[i].sql, d.lines[i].sql);
        }
        // findText matches exactly, so the Risk field list must hold this name with its trailing
        // space.
        QVERIFY(f.window->panel()->row(0).field->findText(QStringLiteral("Existing_Controls_Basic ")) >= 0);
    }

    // Clicking a line's number button opens the SQL editor; each scripted step acts on that editor
    // and returns its dialog result as the exec() result.
    void theSqlEditor()
    {
        WindowFixture f;
        f.window->newGraph();
        f.window->panel()->row(2).matchText->setText(QStringLiteral("typed"));
        // Cancel: the line still becomes an SQL line with an empty match text.
        f.dialogs.then([](QDialog &d) {
            // The cast holds only while the dialog opened by the number button is the SQL editor.
            auto &editor = static_cast<SqlEditor &>(d);
            editor.clauseButton(3)->click();
            editor.cancelButton()->click();
            return d.result();
        });
        // Even after Cancel, the row becomes an SQL Statement line, dropping the typed match text
        // and leaving the SQL empty.
        f.window->panel()->row(2).number->click();
        GraphDefinition d = f.window->definition();
        QCOMPARE(d.lines[2].field, QStringLiteral("SQL Statement"));
        QCOMPARE(d.lines[2].matchText, QString());
        QCOMPARE(d.lines[2].sql, QString());

        f.dialogs.then([](QDialog &d) {
            auto &editor = static_cast<SqlEditor &>(d);
            editor.clauseButton(1)->click();
            editor.saveButton()->click();
            return d.result();
        });
        // Clause button 1 followed by Save stores the template statement with its FIELD, TABLE and
        // TEXT placeholders and sets the changed mark.
        f.window->panel()->row(2).number->click();
        d = f.window->definition();
        QCOMPARE(d.lines[2].sql, QStringLiteral("select Count(FIELD)from TABLE where FIELD Like '*TEXT*'"));
        QVERIFY(f.window->isChanged());
        // Checks that both scripted steps were consumed, meaning the editor opened once per click.
        QVERIFY(f.dialogs.allStepsUsed());
    }

    // A name with no extension is saved as name.AGF; the quotes in the title must survive writing
    // and reading the file, as the final comparison checks.
    void savesAndOpensFiles()
    {
        WindowFixture f;
        f.window->newGraph();
        f.window->panel()->titleBox()->setText(QStringLiteral("He said \"fall\""));
        f.chosen << f.file(QStringLiteral("first"));
        QVERIFY(f.window->save());
        QCOMPARE(f.window->filePath(), f.file(QStringLiteral("first.AGF")));
        // Save after a save or an open writes to the same file without a dialog.
        f.window->panel()->verticalBox()->setText(QStringLiteral("v"));
        // The chooser queue is empty here, so a file dialog would answer as cancelled; a true
        // result shows Save reused the existing path.
        QVERIFY(f.window->save());
        const auto read = GraphFile::parse(test::readFileBytes(f.file(QStringLiteral("first.AGF"))));
        QVERIFY(read.definition);
        QCOMPARE(*read.definition, f.window->definition());
        QVERIFY(!f.window->isChanged());
    }

    // Only an extension of the program's own files is refused; any name
    // whose extension is not .AGF gets it, so that Open offers the file.
    void saveAsNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved"); // empty: refused
        QTest::newRow("mdb") << "graph.mdb" << "";
        QTest::newRow("ini") << "x.ini" << "";
        QTest::newRow("bat") << "run.bat" << "";
        QTest::newRow("ends in bat") << "wombat" << "wombat.AGF";
        QTest::newRow("ends in ini") << "Bikini" << "Bikini.AGF";
        // The check on .MDB is case-sensitive, so upper case is not refused and gets .AGF
        // appended.
        QTest::newRow("MDB upper case") << "graph.MDB" << "graph.MDB.AGF";
        QTest::newRow("dot in the name") << "Falls v1.2" << "Falls v1.2.AGF";
        QTest::newRow("AGF") << "g.AGF" << "g.AGF";
        // A lower-case .agf extension is kept as typed, with nothing appended.
        QTest::newRow("agf") << "g.agf" << "g.agf";
    }
    // Save As returns true exactly when a file name is expected; a refused name gives a message
    // and leaves no file behind.
    void saveAsNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        WindowFixture f;
        f.window->newGraph();
        f.chosen << f.file(name);
        QCOMPARE(f.window->saveAs(), !saved.isEmpty());
        if (saved.isEmpty()) {
            QCOMPARE(f.messages.lastText(), QStringLiteral("Please enter a valid file name"));
            // Filtering on both *.AGF and the typed name shows that neither an .AGF file nor the
            // refused name itself was written.
            QCOMPARE(QDir(f.data.path()).entryList({QStringLiteral("*.AGF"), name}, QDir::Files), QStringList());
            return;
        }
        QVERIFY(QFile::exists(f.file(saved)));
        QCOMPARE(f.window->filePath(), f.file(saved));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Aldmere Graph ") + saved);
    }

    // The title names the open file; Save leaves nothing to discard.
    void titleNamesTheFileAndSaveClearsTheMark()
    {
        // Ctrl+S and the Save tool each clear the changed mark, so closing asks nothing; the file
        // then holds the typed title and the settings from the Line Graph button.
        WindowFixture f;
        f.writeGraph(QStringLiteral("Falls.AGF"), fallsAndTrips());
        QVERIFY(f.open(QStringLiteral("Falls.AGF")));
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Aldmere Graph Falls.AGF"));
        f.window->show();
        // Active window needed so the typed text and Ctrl+S reach the title box.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.window->panel()->titleBox()->setFocus();
        QTest::keyClicks(f.window->panel()->titleBox(), QStringLiteral(" too"));
        QVERIFY(f.window->isChanged());
        QTest::keyClick(f.window->panel()->titleBox(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!f.window->isChanged());
        QVERIFY(f.window->showGraph());
        f.window->action(QStringLiteral("tool:Line Graph"))->trigger();
        QVERIFY(f.window->isChanged());
        f.window->action(QStringLiteral("tool:Save"))->trigger();
        QVERIFY(!f.window->isChanged());
        const size_t shown = f.messages.shown().size();
        QVERIFY(f.window->close());
        // An unchanged message count proves no discard prompt was shown on close.
        QCOMPARE(f.messages.shown().size(), shown);
        const auto read = GraphFile::parse(test::readFileBytes(f.file(QStringLiteral("Falls.AGF"))));
        QVERIFY(read.definition);
        QCOMPARE(read.definition->title, QStringLiteral("Accidents by type too"));
        QVERIFY(read.definition->settingsCode.startsWith(QLatin1Char('E')));
        // With nothing changed New needs no prompt, and the title loses the file name, keeping
        // only the prefix and its space.
        f.window->newGraph();
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Aldmere Graph "));
    }

    // The About action opens a dialog through the dialog host; the scripted step records its
    // window title and returns 0.
    void aboutIsTitledAbout()
    {
        WindowFixture f;
        QString title;
        f.dialogs.then([&](QDialog &d) {
            title = d.windowTitle();
            return 0;
        });
        f.window->action(QStringLiteral("About"))->trigger();
        QCOMPARE(title, QStringLiteral("About"));
    }

    // A value longer than its box is never cut on the way in: the file is refused, naming the line.
    void refusesFilesWithValuesLongerThanTheBoxes()
    {
        WindowFixture f;
        GraphDefinition d = fallsAndTrips();
        d.title = QString(300, QLatin1Char('T'));
        f.writeGraph(QStringLiteral("long.AGF"), d);
        QVERIFY(!f.open(QStringLiteral("long.AGF")));
        QVERIFY2(f.messages.lastText().contains(QStringLiteral("line 1 the title has 300 characters")),
                 qPrintable(f.messages.lastText()));
        QCOMPARE(f.window->mode(), GraphWindow::Mode::Start);
    }

    // Entries added meanwhile are counted when the user comes back to the graph.
    void countsAfreshWhenComingBack()
    {
        WindowFixture f;
        f.data.addInjured({QStringLiteral("fall")});
        f.writeGraph(QStringLiteral("g.AGF"), fallsAndTrips());
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QVERIFY(f.window->showGraph());
        QCOMPARE(f.control->points.at(0).value, 1);
        // Moving activation to a separate window lets the graph window be reactivated afterwards,
        // which triggers the recount.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QTest::qWait(20);
        f.data.addInjured({QStringLiteral("fall"), QStringLiteral("trip")});
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        // Polled, because the recount follows activation through the event loop rather than within
        // the activateWindow() call.
        QTRY_COMPARE(f.control->points.at(0).value, 2);
        QCOMPARE(f.control->points.at(1).value, 1);
        QCOMPARE(f.window->mode(), GraphWindow::Mode::Graph);
    }

    // The window opens on the screen, and with the graph on show at 1000
    // pixels wide every tool is in reach (none behind an overflow arrow).
    void onScreenWithEveryToolInReach()
    {
        WindowFixture f;
        f.writeGraph(QStringLiteral("g.AGF"), fallsAndTrips());
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        const QRect screen = f.window->screen()->availableGeometry();
        QVERIFY2(screen.contains(f.window->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2 at %3,%4 not within %5x%6")
                                .arg(f.window->frameGeometry().width())
                                .arg(f.window->frameGeometry().height())
                                .arg(f.window->frameGeometry().x())
                                .arg(f.window->frameGeometry().y())
                                .arg(screen.width())
                                .arg(screen.height())));
        QVERIFY(f.window->showGraph());
        f.window->resize(1000, 700);
        // Polled because the window manager applies the resize asynchronously.
        QTRY_COMPARE(f.window->width(), 1000);
        QStringList outOfReach;
        for (QToolBar *bar : {f.window->toolBar(), f.window->graphToolBar()}) {
            const QList<QAction *> tools = bar->actions();
            for (QAction *a : tools) {
                if (a->isSeparator() || !a->isVisible())
                    continue;
                QWidget *button = bar->widgetForAction(a);
                // A tool with no button widget, a hidden button (as a toolbar does for buttons
                // moved into its overflow menu), or a button lying outside the window counts as
                // out of reach.
                if (!button || !button->isVisible()
                    || !f.window->rect().contains(QRect(button->mapTo(f.window.get(), QPoint(0, 0)), button->size())))
                    outOfReach << a->text();
            }
        }
        QCOMPARE(outOfReach, QStringList());
    }

    // A truncated file and a missing one each fail with a message naming the file, leaving the
    // shown definition, including the unsaved "kept" legend, and the current file path as they
    // were.
    void unreadableFilesLeaveTheGraphAlone()
    {
        WindowFixture f;
        f.writeGraph(QStringLiteral("g.AGF"), fallsAndTrips());
        QVERIFY(f.open(QStringLiteral("g.AGF")));
        f.window->panel()->row(5).legend->setText(QStringLiteral("kept"));
        const GraphDefinition shown = f.window->definition();
        QFile shortFile(f.file(QStringLiteral("short.AGF")));
        QVERIFY(shortFile.open(QIODevice::WriteOnly));
        // Two short lines, too few for a graph definition, so parsing fails.
        shortFile.write("\"Title\"\r\n\"x\",\"y\"\r\n");
        shortFile.close();
        for (const QString &name : {QStringLiteral("short.AGF"), QStringLiteral("missing.AGF")}) {
            QVERIFY(!f.open(name));
            QVERIFY(f.messages.lastText().contains(name));
            QCOMPARE(f.window->definition(), shown);
            QCOMPARE(f.window->filePath(), f.file(QStringLiteral("g.AGF")));
        }
    }

    // With unsaved changes, New and Close ask the Yes/No discard question; No keeps the graph and
    // the window, Yes lets the close go ahead.
    void discardGuard()
    {
        WindowFixture f;
        f.window->newGraph();
        QTest::keyClicks(f.window->panel()->titleBox(), QStringLiteral("T"));
        f.messages.answerNext(Messenger::Answer::No);
        f.window->newGraph();
        QCOMPARE(f.messages.lastText(), QStringLiteral("Discard changes to current graph"));
        // This prompt's title differs from the "Aldmere Graph Information Manager" title of the
        // window's other messages.
        QCOMPARE(f.messages.shown().back().title, QStringLiteral("Aldmere Information Manager"));
        QCOMPARE(f.messages.shown().back().buttons, Messenger::Buttons::YesNo);
        QCOMPARE(f.window->definition().title, QStringLiteral("T"));

        f.window->show();
        f.messages.answerNext(Messenger::Answer::No);
        QVERIFY(!f.window->close());
        QVERIFY(f.window->isVisible());
        f.messages.answerNext(Messenger::Answer::Yes);
        QVERIFY(f.window->close());
    }

    // With the real control: the graph fills its panel and follows the window.
    void drawsInTheWindow()
    {
        test::GraphData data;
        data.addInjured({QStringLiteral("fall"), QStringLiteral("trip"), QStringLiteral("Fall")});
        RecordingMessenger messages;
        ScriptedDialogHost dialogs;
        Session session(messages, dialogs);
        session.dataDirectory = data.path();
        // Built from the session alone, with only the data directory set.
        GraphWindow window(session);
        const QString file = QDir(data.path()).filePath(QStringLiteral("g.AGF"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(GraphFile::write(fallsAndTrips()));
        }
        QVERIFY(window.openFile(file));
        window.resize(1366, 740);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // On failure the last message is printed to explain why.
        QVERIFY2(window.showGraph(), qPrintable(messages.lastText()));
        auto *graph = window.findChild<QWidget *>(QStringLiteral("Graph1"));
        QVERIFY(graph && graph->isVisible());
        QVERIFY(graph->width() > 1300);
        window.resize(900, 600);
        // Polled because the layout settles after the resize is applied.
        QTRY_VERIFY(graph->width() < 900);
        window.resize(1366, 740);
        QTRY_VERIFY(graph->width() > 1300);
        // A screenshot is saved only when this variable names a directory.
        const QString out = qEnvironmentVariable("GRAPHS_SCREENSHOT_DIR");
        if (!out.isEmpty())
            window.grab().save(QDir(out).filePath(QStringLiteral("frmgraph-graph.png")));
    }

    void looksRight()
    {
        WindowFixture f;
        f.window->newGraph();
        f.window->resize(1366, 740);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        // The layout's minimum height must fit within the 740 pixels used above, or the window
        // could not be shown at that size.
        QVERIFY(f.window->minimumSizeHint().height() <= 740);
        const QString out = qEnvironmentVariable("GRAPHS_SCREENSHOT_DIR");
        if (!out.isEmpty())
            f.window->grab().save(QDir(out).filePath(QStringLiteral("frmgraph.png")));
    }
};

ALDMERE_TEST_CLASS(GraphWindowTest);

#include "tst_graphwindow.moc"
