#pragma once

#include "criteria.h"
#include "sections.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QThread;
class QToolButton;
class QVBoxLayout;

namespace aldmere {

class Database;
struct DueItem;
class EntryController;
class HelpWindow;
class SectionViews;
class SearchView;
class StudyClipboard;
class ProgressGauge;
class Recordset;
class SectionPanel;
class Session;

// The main window: a ring binder with a cover and four tabbed sections. It
// owns the four entry sets and the user row from start-up to exit.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Session &session, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens User.mdb and the four section files and shows each section's last entry.
    bool openDatabases(QString *error);

    // Commands, callable directly (tests, menus, keys).
    void openBinder();
    void switchSection(Section section);
    void previousEntry();
    void nextEntry();
    void addEntry();
    void deleteEntry();
    void letterIndex(const QString &item);
    void searchOptions();
    void find();
    void cancelSearch();
    void searchForward();
    void searchBackwards();
    void gotoEntry();
    bool gotoReference(const QString &text);
    void userSetup();
    // Sections > What Is Due, and going to a line of it: the entry as Goto
    // finds it, then the action or training record opened.
    void showDue();
    bool goToDue(const DueItem &item);
    // File > History of the current entry.
    void showHistory();
    // The status bar's notice of what is due, shown after start-up; null before.
    QToolButton *dueNotice() const { return m_dueNotice; }
    // Counts what is due in the background and shows it in the notice when known.
    void showDueNotice();
    void buildSearchIndexes();
    // File > Print: the report view over the section's saved selections.
    void printReports(Section section);
    // After the data directory changed the databases are closed until a restart.
    bool waitsForRestart() const { return m_closed && m_restartNeeded; }
    SearchView &searchView() const { return *m_searchView; }
    // Saves every section's current entry in one transaction; false keeps the window open.
    bool closeDown();

    bool isBinderOpen() const { return m_binderOpen; }
    // The binder is open and its files too.
    bool usable() const { return m_binderOpen && !m_closed; }
    Section currentSection() const;
    SectionPanel &panel(Section section) const;
    EntryController &controller(Section section) const;
    QAction *action(const QString &name) const; // by object name, e.g. "actionAddEntry"
    QLineEdit *coverInitials() const { return m_initials; }
    QWidget *tab(Section section) const;
    bool tabOnLeft(Section section) const;
    // The status bar: where the entry shown stands in its section, and the data directory.
    QString entryPlace() const;
    QString dataPlace() const;
    ProgressGauge &gauge() const { return *m_gauge; }
    // F1 in `view`: the help on it (on the view that opened it, else the contents).
    bool showHelpFor(QWidget *view);
    HelpWindow *help() const;
    QString userCaption() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCover();
    void buildBinder();
    void buildMenus();
    void layoutTabs();
    void searchStep(bool forward);
    void setSearchArrows(bool shown);
    void pickForField(Section section, const QString &field);
    void openSectionView(Section section, const QString &button);
    void makeSectionViews();
    void addObjectView(Section section);
    void closeForNewDataDirectory(const QString &directory, bool allowChangeRefs);
    void updateMenuStates();
    void updateEntryPlace();
    void showHelpContents();
    void showHelpHowTo();
    void showAbout();
    // The help window, owned by `front` (a view) or this window.
    HelpWindow &helpWindow(QWidget *front = nullptr);
    QString picturePath(const QString &fileName) const;

    Session &m_session;
    std::unique_ptr<Database> m_userDb;
    std::unique_ptr<Recordset> m_userRow;
    std::array<std::unique_ptr<Database>, 4> m_dbs;
    std::array<SectionPanel *, 4> m_panels{};
    std::array<EntryController *, 4> m_controllers{};
    std::array<QPushButton *, 4> m_tabs{};
    bool m_binderOpen = false;
    bool m_databasesOpen = false;
    bool m_closed = false;
    bool m_restartNeeded = false;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_cover = nullptr;
    QLabel *m_coverPicture = nullptr;
    QLineEdit *m_initials = nullptr;
    QWidget *m_binder = nullptr;
    QStackedWidget *m_panelStack = nullptr;
    QVBoxLayout *m_leftTabs = nullptr;
    QVBoxLayout *m_rightTabs = nullptr;
    QLabel *m_spine = nullptr;
    QPushButton *m_addLabel = nullptr;
    QToolButton *m_searchPicture = nullptr;
    QToolButton *m_previousArrow = nullptr;
    QToolButton *m_nextArrow = nullptr;
    QToolButton *m_searchBackArrow = nullptr;
    QToolButton *m_searchForwardArrow = nullptr;
    QToolButton *m_dueNotice = nullptr;
    QThread *m_dueCounter = nullptr;
    bool m_dueCountAgain = false;
    ProgressGauge *m_gauge = nullptr;
    QLabel *m_entryPlace = nullptr;
    QLabel *m_dataPlace = nullptr;
    QWidget *m_letterIndex = nullptr;
    QHash<QString, QAction *> m_actions;
    QList<QMenu *> m_binderMenus;
    QPointer<HelpWindow> m_help;
    SearchView *m_searchView = nullptr;
    std::unique_ptr<StudyClipboard> m_studyClipboard; // outlives the hazard view
    std::array<std::unique_ptr<SectionViews>, 4> m_views; // the panels' detail views
    Criteria m_searchCriteria; // of the last successful Find
    bool m_searchActive = false;
};

} // namespace aldmere
