#pragma once

#include "detailview.h"
#include "sections.h"
#include "selectionrow.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QPushButton;
class QToolButton;

namespace aldmere {

class Database;
class FixedListBox;
class ReportEngine;

// Printing: the saved report selections of one report section, one at a
// time, with Add, Previous, Next, Delete and a list to go to one, and Print,
// which runs the shown selection. The shown selection is written back
// whenever the view leaves it.
class PrintingView : public DetailView
{
    Q_OBJECT

public:
    // `engine` runs the reports; without one the program's own engine does.
    PrintingView(Session &session, Section section, ReportEngine *engine = nullptr, QWidget *parent = nullptr);
    ~PrintingView() override;

    // Opens Prt_Head.mdb of the data directory and shows the section's first
    // saved selection; false, having said why, when the file cannot be read.
    bool openSelections();
    // Opens the view for the session's report section and runs it modally.
    // `beforePeople` writes the main window's Human entry before the people list opens.
    static void run(Session &session, QWidget *parent, std::function<bool()> beforePeople,
                    ReportEngine *engine = nullptr);

    Section section() const { return m_section; }
    void setBeforePeopleList(std::function<bool()> hook) { m_beforePeople = std::move(hook); }

    // The commands of the menus and buttons.
    void addEntry();
    void previousEntry();
    void nextEntry();
    void deleteEntry();
    void listReports();
    void pickReportBy();
    void moreReports();
    void print();

    // The shown selection as its boxes hold it.
    SelectionRow shownSelection() const;
    FixedListBox *listBox(const QString &field) const;
    QAbstractButton *addCaption() const { return m_addCaption; }
    QToolButton *previousArrow() const { return m_previous; }
    QToolButton *nextArrow() const { return m_next; }
    QToolButton *listButton() const { return m_list; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *moreButton() const { return m_more; }
    QPushButton *closeButton() const { return m_closeButton; }
    QAction *entriesAction(const QString &objectName) const;

    static QString title() { return QStringLiteral("Aldmere Print Supervisor"); }
    static QString noPrevious() { return QStringLiteral(" - No Previous Print Entries"); }
    static QString noFurther() { return QStringLiteral(" - No Further Print Entries"); }
    static QString noDeleteRight() { return QStringLiteral(" - Your password does not allow deletions"); }
    static QString lastSelection() { return QStringLiteral(" - Last record cannot be deleted - change details"); }
    static QString deleteQuery() { return QStringLiteral(" - Delete Entry"); }
    static QString newId() { return QStringLiteral("New"); }

protected:
    std::unique_ptr<Recordset> openRow(const QString &table) override;
    QString rowName(const QString &table) const override;
    void closed() override;

private:
    void buildGeneral(FormPage *page);
    void buildSearchOrder(FormPage *page);
    void buildAdvanced(FormPage *page);
    void addHeading(FormPage *page);
    Recordset &selections() const;
    void showCurrent();
    void move(bool forward);
    // Writes the shown selection back; false when the user cancelled, or when
    // it was gone (*gone) and another is shown instead.
    bool saveShown(bool *gone = nullptr);
    bool ensureOneSelection(Recordset &set);
    void goTo(qint64 id);

    Section m_section;
    std::unique_ptr<Database> m_prtHead;
    std::unique_ptr<ReportEngine> m_ownEngine;
    ReportEngine *m_engine;
    std::function<bool()> m_beforePeople;

    QAbstractButton *m_addCaption = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_list = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_more = nullptr;
    QPushButton *m_closeButton = nullptr;
};

} // namespace aldmere
