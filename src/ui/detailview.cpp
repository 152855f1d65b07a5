/*
 * Builds the dialog frame that detail views share and runs the life of their rows. Each declared
 * table gets a FieldBinder, and load() opens one Recordset per table, in declaration order, before
 * any box is filled. Writing goes through writeRows(), which wraps each row's edit and update in a
 * SaveResolver that settles failed or conflicting writes with the user. closeView() is the one way
 * out: reject() and closeEvent() both lead to it. finish() sets m_closing so that a closeEvent
 * arriving during its accept() is let through instead of being sent back to reject().
 */
#include "detailview.h"

#include "busycursor.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "formpage.h"
#include "recordset.h"
#include "saveresolver.h"
#include "sections.h"
#include "session.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace aldmere {

// Exactly one of m_tabs and m_body is set here, chosen by Frame::tabs. addPage() relies on this to
// decide where a page goes.
DetailView::DetailView(Session &session, const Frame &frame, QWidget *parent)
    : QDialog(parent), m_session(session), m_frame(frame)
{
    setObjectName(frame.formName);
    setWindowTitle(frame.title);
    // No control box: the File menu's Close is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    m_menus = new QMenuBar(this);
    m_file = m_menus->addMenu(QStringLiteral("&File"));
    layout->setMenuBar(m_menus);
    // Close is wired to closeView(), so it writes the rows just as Escape and the window's own
    // close do.
    if (frame.closeItem) {
        m_close = addFileItem(QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_E));
        m_close->setObjectName(QStringLiteral("actionClose"));
        connect(m_close, &QAction::triggered, this, [this] { closeView(); });
    }
    if (!frame.banner.isEmpty()) {
        auto *banner = new QLabel(this);
        banner->setAccessibleName(QStringLiteral("Banner"));
        const QPixmap picture(programFile(frame.banner));
        // A banner file that fails to load still leaves an empty label in the layout.
        if (!picture.isNull())
            banner->setPixmap(picture);
        layout->addWidget(banner);
    }
    if (frame.tabs) {
        m_tabs = new QTabWidget(this);
        // A stretch of 1 lets the tabs, or the body, take the spare height below the banner.
        layout->addWidget(m_tabs, 1);
    } else {
        m_body = new QVBoxLayout;
        layout->addLayout(m_body, 1);
    }
}

DetailView::~DetailView() = default;

QAction *DetailView::addFileItem(const QString &text, const QKeySequence &key)
{
    QAction *a = m_file->addAction(text);
    // The default empty key sequence gives an item with no shortcut.
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

QMenu *DetailView::addMenu(const QString &title)
{
    return m_menus->addMenu(title);
}

QString DetailView::programFile(const QString &name) const
{
    return QDir(m_session.programDirectory).filePath(name);
}

void DetailView::setEntry(qint64 entryId, const QString &title)
{
    m_entryId = entryId;
    setWindowTitle(title);
}

void DetailView::step(const QString &caption, int value)
{
    // Progress reporting is optional; with no callback set, step() does nothing.
    if (m_progress)
        m_progress(caption, value);
}

FieldBinder &DetailView::addTable(const QString &table, const QString &missingMessage, const QString &caption)
{
    Table t;
    t.name = table;
    t.missing = missingMessage;
    t.caption = caption;
    // The binder is parented to the view, so Qt deletes it with the view; Table holds only a raw
    // pointer. Read-only is set at declaration, so boxes added to this binder later are made
    // read-only as they are created.
    t.binder = new FieldBinder(m_session, m_frame.keyPrefix, this);
    if (!writable())
        t.binder->setReadOnly();
    // m_tables keeps declaration order, and load(), writeRows() and reopenRows() all follow it.
    m_tables.push_back(std::move(t));
    return *m_tables.back().binder;
}

bool DetailView::writable() const { return !m_session.readOnly; }

void DetailView::writes(const Session &session, QWidget *control)
{
    // This only switches controls off; nothing here ever switches them back on.
    if (session.readOnly)
        control->setEnabled(false);
}

void DetailView::writes(const Session &session, QAction *control)
{
    if (session.readOnly)
        control->setEnabled(false);
}

FieldBinder &DetailView::binder(const QString &table) const
{
    for (const Table &t : m_tables) {
        // Table names are matched case-insensitively.
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return *t.binder;
    }
    // qFatal does not return, so asking for an undeclared table ends the program.
    qFatal("no table %s in view %s", qPrintable(table), qPrintable(objectName()));
}

FieldBinder &DetailView::binder() const
{
    // Requires at least one addTable() call beforehand; m_tables must not be empty.
    return *m_tables.front().binder;
}

Recordset *DetailView::row(const QString &table) const
{
    for (const Table &t : m_tables) {
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return t.row.get();
    }
    // Null both for an unknown table and for a declared table whose row is not open.
    return nullptr;
}

FormPage *DetailView::addPage(const QString &title, int columns)
{
    auto *page = new FormPage(columns);
    page->setObjectName(title);
    if (m_tabs)
        m_tabs->addTab(page, title);
    else
        m_body->addWidget(page, 1);
    return page;
}

QWidget *DetailView::place(FormPage *page, const QString &table, const FieldSpec &spec, QWidget *beside)
{
    return page->add(binder(table), spec, beside);
}

void DetailView::placeAll(FormPage *page, const QList<Box> &boxes)
{
    // placeAll() never passes a beside widget.
    for (const Box &b : boxes)
        place(page, b.table, b.spec);
}

QWidget *DetailView::box(const QString &field) const
{
    // The first table, in declaration order, whose binder has a widget for the field wins. Hidden
    // fields have no widget, so they give null here.
    for (const Table &t : m_tables) {
        if (QWidget *w = t.binder->widget(field))
            return w;
    }
    return nullptr;
}

QString DetailView::text(const QString &field) const
{
    for (const Table &t : m_tables) {
        // Matches by spec rather than widget, so hidden fields are found too; a field in no table
        // gives an empty string.
        if (t.binder->spec(field))
            return t.binder->text(field);
    }
    return {};
}

void DetailView::setText(const QString &field, const QString &value)
{
    for (const Table &t : m_tables) {
        // An unknown field is silently ignored.
        if (t.binder->spec(field)) {
            t.binder->setText(field, value);
            return;
        }
    }
}

bool DetailView::isOpenOnRows() const
{
    // A view with no tables counts as not open, so closeView() writes nothing for it.
    if (m_tables.empty())
        return false;
    for (const Table &t : m_tables) {
        if (!t.row || !t.row->isOpen())
            return false;
    }
    return true;
}

void DetailView::closeRows()
{
    for (Table &t : m_tables)
        t.row.reset();
}

std::unique_ptr<Recordset> DetailView::openRow(const QString &table)
{
    // Without a database every row counts as missing, so load() fails.
    return m_db ? openDetailRow(*m_db, table, m_entryId) : nullptr;
}

bool DetailView::load(QString *missingMessage)
{
    BusyCursor busy;
    // Old rows are closed first, so a failure below leaves nothing open.
    closeRows();
    step(QStringLiteral("Opening"), 40);
    step(QStringLiteral("Searching"), 60);
    // New rows go into this local vector and reach m_tables only once all of them are open; on an
    // early return the rows opened so far are released with the vector.
    std::vector<std::unique_ptr<Recordset>> rows;
    for (const Table &t : m_tables) {
        auto row = openRow(t.name);
        if (!row) {
            // missingMessage may be null when the caller does not want the message.
            if (missingMessage)
                *missingMessage = t.missing;
            return false;
        }
        // Another user's change to a field this view writes is never overwritten unasked.
        row->setCheckConflicts(true);
        rows.push_back(std::move(row));
        step(QStringLiteral("Searching"), 70);
    }
    step(QStringLiteral("Loading"), 80);
    // rows[i] belongs to m_tables[i] because both were filled in the same order.
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        m_tables[i].row = std::move(rows[i]);
        m_tables[i].binder->load(*m_tables[i].row);
    }
    // Each load returns to the first tab.
    if (m_tabs)
        m_tabs->setCurrentIndex(0);
    // loaded() runs only after every binder has been filled.
    loaded();
    step(QStringLiteral("Loading"), 100);
    return true;
}

QString DetailView::rowName(const QString &table) const
{
    for (const Table &t : m_tables) {
        // A table declared without a caption falls through to the generic name.
        if (t.name.compare(table, Qt::CaseInsensitive) == 0 && !t.caption.isEmpty())
            return t.caption;
    }
    return QStringLiteral("What this view shows");
}

QString DetailView::deletedName(const QString &) const
{
    return QStringLiteral("This entry");
}

bool DetailView::addRowAsNew(const QString &, Recordset &row)
{
    return row.addAsNew();
}

bool DetailView::writeRow(const QString &table, Recordset &row)
{
    return binder(table).save(row);
}

bool DetailView::writeRow(Table &t)
{
    Recordset &rs = *t.row;
    // If edit() fails or a box value is refused, cancelUpdate() drops the edit and nothing reaches
    // update().
    if (!rs.edit() || !writeRow(t.name, rs)) {
        rs.cancelUpdate();
        return false;
    }
    // A refused write keeps the edit, for the user to settle.
    return rs.update();
}

bool DetailView::writeAndCloseRows()
{
    // The rows are closed only when every one was written; otherwise they stay open for another
    // try.
    if (!writeRows())
        return false;
    closeRows();
    return true;
}

bool DetailView::writeRows()
{
    BusyCursor busy;
    for (Table &t : m_tables) {
        // Dereferences every row, so all of them must be open; closeView() checks isOpenOnRows()
        // before getting here.
        Recordset &rs = *t.row;
        SaveResolver resolver(m_session, rowName(t.name));
        resolver.setDeletedName(deletedName(t.name));
        // The lambdas capture t by reference; they remain valid because the resolver lives only
        // for this iteration and m_tables is not resized meanwhile.
        resolver.setAddAsNew([this, &t] { return addRowAsNew(t.name, *t.row); });
        // Maps each field to its label so that the resolver's messages name fields as the user
        // sees them.
        QHash<QString, QString> labels;
        for (const FieldSpec &spec : t.binder->specs())
            labels.insert(spec.field, spec.label);
        resolver.setLabels(labels);
        // The resolver runs the write itself, through the callback.
        switch (resolver.save(rs, [this, &t] { return writeRow(t); })) {
        case SaveResolver::Result::Saved:
        // A row deleted by another user is not reloaded; the loop moves on to the next table.
        case SaveResolver::Result::Gone:
            break;
        case SaveResolver::Result::Reload:
            // Their values or the stored ones: shown should the view stay open.
            t.binder->load(rs);
            break;
        case SaveResolver::Result::Stay:
            // Stops at this table: rows written before it stay written, and later tables are not
            // touched.
            return false;
        }
    }
    return true;
}

bool DetailView::reopenRows()
{
    std::vector<std::unique_ptr<Recordset>> rows;
    for (const Table &t : m_tables) {
        rows.push_back(openRow(t.name));
        // On a failure m_tables keeps its current rows unchanged.
        if (!rows.back())
            return false;
        rows.back()->setCheckConflicts(true);
    }
    for (std::size_t i = 0; i < m_tables.size(); ++i)
        m_tables[i].row = std::move(rows[i]);
    return true;
}

bool DetailView::closeView()
{
    // The view can veto the close before anything is written.
    if (!readyToClose())
        return false;
    // With no rows open, for example after a failed load(), the view closes without writing.
    if (isOpenOnRows()) {
        // Read-only data: nothing could be changed, so nothing is written or asked.
        if (!writable())
            closeRows();
        else if (!writeAndCloseRows())
            return false;
    }
    // closed() runs only once the rows were written or, for read-only data, closed.
    closed();
    finish();
    return true;
}

void DetailView::finish()
{
    // Marks this accept() as the view's own close, so closeEvent() lets it through.
    m_closing = true;
    accept();
    m_closing = false;
}

void DetailView::reject()
{
    // Escape leaves as Close does, writing what Close writes.
    closeView();
}

void DetailView::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    // Closed by the window system: leave as Escape does.
    event->ignore();
    reject();
}

} // namespace aldmere
