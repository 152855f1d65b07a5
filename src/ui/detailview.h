#pragma once

#include "fieldkind.h"
#include "openingprogress.h"

#include <QDialog>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QVBoxLayout;

namespace aldmere {

class Database;
class FieldBinder;
class FormPage;
class Recordset;
class Session;

// The frame every detail view shares: no control box, a File menu with
// Close (Ctrl+E), the banner, the tabs, one binder per table, whose rows are
// opened, loaded and written in the order the tables were declared, and the
// wait pointer meanwhile. Every way out (Close, Escape, closing the window)
// writes as Close does. A view declares its tables and tabs as data and
// overrides only what is special to it. While the data cannot be written
// (Session::readOnly) the boxes show but take no change, the controls a view
// marks with writes() are off, and every way out writes nothing.
class DetailView : public QDialog
{
    Q_OBJECT

public:
    struct Frame {
        QString formName;  // the view's objectName
        QString title;     // shown until an entry is set
        QString keyPrefix; // names the view to the calendar and the picker
        QString banner = QStringLiteral("Binder32.bmp"); // of the program directory; empty: none
        bool closeItem = true;                           // File > Close (Ctrl+E)
        bool tabs = true;
    };

    // One line of a view's field table: the table whose row holds the field, and the box.
    struct Box {
        QString table;
        FieldSpec spec;
    };

    DetailView(Session &session, const Frame &frame, QWidget *parent = nullptr);
    ~DetailView() override;

    void setDatabase(Database *db) { m_db = db; }
    void setEntry(qint64 entryId, const QString &title);
    qint64 entryId() const { return m_entryId; }
    void setProgress(OpeningProgress progress) { m_progress = std::move(progress); }

    // Opens each table's row and fills the boxes. False with the table's
    // missing message (without the user's name) when a row is missing; then
    // nothing is open.
    bool load(QString *missingMessage);
    // Writes the rows in order, closes them and hides the view. A row that
    // cannot be written, was changed or deleted by another user meanwhile, is
    // settled with the user (retry, keep mine, take theirs, add again...);
    // Cancel keeps the view open with everything typed.
    bool closeView();
    bool isOpenOnRows() const;

    FieldBinder &binder(const QString &table) const;
    // The first table's binder.
    FieldBinder &binder() const;
    // A box whichever table it belongs to.
    QWidget *box(const QString &field) const;
    QString text(const QString &field) const;
    void setText(const QString &field, const QString &value);

    // False while the data directory cannot be written.
    bool writable() const;
    // A control that adds, deletes or writes data: off while the data cannot be written.
    static void writes(const Session &session, QWidget *control);
    static void writes(const Session &session, QAction *control);

    QTabWidget *tabs() const { return m_tabs; }
    QMenu *fileMenu() const { return m_file; }
    QAction *closeAction() const { return m_close; }

protected:
    // Declares a table whose row the view opens and writes. `caption` names
    // the row in messages as the user knows it ("The substance's information
    // and handling page"), never by its table.
    FieldBinder &addTable(const QString &table, const QString &missingMessage = {}, const QString &caption = {});
    // A tab of boxes; a view without tabs gets a page in its body.
    FormPage *addPage(const QString &title, int columns = 1);
    // Makes the box of `spec` in `table`'s binder and places it on `page`.
    QWidget *place(FormPage *page, const QString &table, const FieldSpec &spec, QWidget *beside = nullptr);
    // Places every box of a field table on `page`, in order.
    void placeAll(FormPage *page, const QList<Box> &boxes);
    QAction *addFileItem(const QString &text, const QKeySequence &key = {});
    // A menu of the view's own, right of File.
    QMenu *addMenu(const QString &title);
    QVBoxLayout *body() const { return m_body; }
    Recordset *row(const QString &table) const;
    Database *database() const { return m_db; }
    Session &session() const { return m_session; }
    QString programFile(const QString &name) const;
    void step(const QString &caption, int value);

    // Opens one row: by default the entry's one-to-one row ("ID = " its ID).
    virtual std::unique_ptr<Recordset> openRow(const QString &table);
    // After the rows are loaded: what is special to the view.
    virtual void loaded() {}
    // Fills one row between edit and update: by default its binder's boxes.
    virtual bool writeRow(const QString &table, Recordset &row);
    // Names a table's row in the messages that settle a refused write.
    virtual QString rowName(const QString &table) const;
    // What is gone when the row was deleted by another user: by default the entry.
    virtual QString deletedName(const QString &table) const;
    // Adds the row again after another user deleted it; by default as it was, with what was typed.
    virtual bool addRowAsNew(const QString &table, Recordset &row);
    // Runs before Close writes; false keeps the view open.
    virtual bool readyToClose() { return true; }
    // After the rows were written and closed.
    virtual void closed() {}

    // Writes the rows and closes them. A write that fails or meets another
    // user's change is settled with the user; Cancel leaves the rows open.
    bool writeAndCloseRows();
    // The same write, leaving the rows open: for a view that moves between rows.
    bool writeRows();
    // Opens the rows again without touching the boxes (after they were written).
    bool reopenRows();
    void closeRows();
    // Hides the view without writing.
    void finish();

    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    struct Table {
        QString name;
        QString missing;
        QString caption;
        FieldBinder *binder = nullptr;
        std::unique_ptr<Recordset> row;
    };
    bool writeRow(Table &table);

    Session &m_session;
    Frame m_frame;
    Database *m_db = nullptr;
    qint64 m_entryId = -1;
    OpeningProgress m_progress;
    std::vector<Table> m_tables;
    QMenuBar *m_menus = nullptr;
    QMenu *m_file = nullptr;
    QAction *m_close = nullptr;
    QTabWidget *m_tabs = nullptr;
    QVBoxLayout *m_body = nullptr;
    bool m_closing = false;
};

} // namespace aldmere
