#pragma once

#include "displaysettings.h"
#include "graphdefinition.h"

#include <QMainWindow>
#include <QMap>

#include <functional>
#include <optional>

class QActionGroup;
class QStackedWidget;
class QToolBar;

namespace aldmere {

class DataLinePanel;
class GraphControl;
class HelpWindow;
class Session;

// The graphs program's main view (form "frmgraph"): the data-line panel, the
// graph panel, and the menus and toolbar of the mode shown.
class GraphWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Without a control the graph is drawn with Qt Charts; a control given
    // here is shown in the graph panel through `controlWidget`, which the
    // window takes over.
    explicit GraphWindow(Session &session, GraphControl *control = nullptr, QWidget *controlWidget = nullptr);

    static QString titleText() { return QStringLiteral("Aldmere Graph "); }
    static QString graphMessageTitle() { return QStringLiteral("Aldmere Graph Information Manager"); }
    static QString discardTitle() { return QStringLiteral("Aldmere Information Manager"); }

    enum class Mode { Start, Data, Graph };
    Mode mode() const { return m_mode; }

    // The definition as shown, with the settings code last stored.
    GraphDefinition definition() const;
    bool isChanged() const { return m_changed; }
    QString filePath() const { return m_path; }
    QString progressText() const { return m_progress; }
    const DisplaySettings &settings() const { return m_settings; }
    QList<qint64> counts() const { return m_counts; }

    // What the open and save dialogs return (empty: nothing chosen). Tests set their own.
    enum class FileDialog { Open, Save };
    using FileChooser = std::function<QString(FileDialog)>;
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Commands, as the menus and the toolbar run them.
    void newGraph();
    bool openGraph();
    bool openFile(const QString &path); // Open after its dialog
    bool save();
    bool saveAs();
    void setSection(Section section);
    void editSql(int row);
    bool showGraph();
    void showData();
    // A choice of a menu group; a type from the toolbar also marks the definition changed.
    void choose(Setting setting, int choice, bool fromToolbar = false);
    void printGraph(int style);
    void copyGraph();
    void showHelpContents();
    void showHowToUseHelp();
    void showAbout();
    // Asks before a changed definition is thrown away; true to go on.
    bool confirmDiscard();

    DataLinePanel *panel() const { return m_panel; }
    QAction *settingAction(Setting setting, int choice) const;
    QAction *sectionAction(Section section) const;
    QAction *action(const QString &name) const { return m_actions.value(name); }
    QToolBar *toolBar() const { return m_toolBar; }
    // The second row of tools, shown with the graph: types, copy and print.
    QToolBar *graphToolBar() const { return m_graphBar; }
    QMenu *menu(const QString &title) const { return m_menus.value(title); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, const QString &text, const QKeySequence &key, std::function<void()> run);
    void buildMenus();
    void buildToolBar();
    void setMode(Mode mode);
    void markChanged() { m_changed = true; }
    void tickSettings();
    void redraw();
    bool validate();
    // Counts the definition as shown, with a Cancel after a second; a failure
    // is told (a cancelled count is not) and gives nothing.
    std::optional<QList<qint64>> countShown();
    // Counts again when the section's database changed since the last count.
    void refreshCounts();
    QString dataStamp() const;
    void updateTitle();
    bool writeFile(const QString &path);
    QString chooseFile(FileDialog kind);
    static bool refusedName(const QString &path);

    Session &m_session;
    GraphControl *m_control;
    QWidget *m_controlWidget;
    DataLinePanel *m_panel;
    QStackedWidget *m_panels;
    QToolBar *m_toolBar;
    QToolBar *m_graphBar;
    HelpWindow *m_help = nullptr;
    QMap<QString, QAction *> m_actions;
    QMap<QString, QMenu *> m_menus;
    QList<QActionGroup *> m_settingGroups;
    QActionGroup *m_sectionGroup = nullptr;
    QList<QAction *> m_dataTools, m_graphTools;

    Mode m_mode = Mode::Start;
    bool m_changed = false;
    QString m_path;
    QString m_settingsCode = GraphDefinition::newSettingsCode();
    DisplaySettings m_settings;
    QList<qint64> m_counts;
    QString m_progress;
    bool m_counting = false;
    QString m_countedStamp; // of the database when the graph shown was counted
    FileChooser m_chooseFile;
};

} // namespace aldmere
