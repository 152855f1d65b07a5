#include "fmeaview.h"

#include "actionlist.h"
#include "criteria.h"
#include "database.h"
#include "fieldbinder.h"
#include "fieldkind.h"
#include "peoplelist.h"
#include "recordset.h"
#include "session.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace aldmere {

namespace {

const QString keyPrefix = QStringLiteral("FMEA.");

struct Placed {
    FieldSpec spec;
    int row;
    int column;
    QString context; // tells the two "Date" boxes apart for a screen reader
};

// Rows below the action list, in tab order.
QList<Placed> layoutTable()
{
    return {
        {fieldSpec(QStringLiteral("Conclusion"), QStringLiteral("Conclusion"), FieldKind::Multi, 600), 0, 0, {}},
        {fieldSpec(QStringLiteral("By"), QStringLiteral("Conclusion_By"), FieldKind::People, 35), 1, 0,
         QStringLiteral("Conclusion")},
        {fieldSpec(QStringLiteral("Date"), QStringLiteral("Conclusion_Date"), FieldKind::DatePair), 1, 2,
         QStringLiteral("Conclusion")},
        {fieldSpec(QStringLiteral("Notes"), QStringLiteral("Notes"), FieldKind::Multi, 250), 2, 0, {}},
        {fieldSpec(QStringLiteral("Notes (Detailed)"), QStringLiteral("Notes_Detailed"), FieldKind::Multi, 2000), 3, 0, {}},
        {fieldSpec(QStringLiteral("Closed by"), QStringLiteral("Closed_By"), FieldKind::People, 35), 4, 0, {}},
        {fieldSpec(QStringLiteral("Date"), QStringLiteral("Closed_Date"), FieldKind::DatePair), 4, 2,
         QStringLiteral("Closed")},
    };
}

class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

FmeaView::FmeaView(Session &session, Database &riskDb, qint64 entryId, const QString &reference, QWidget *parent)
    : QDialog(parent), m_session(session), m_db(riskDb), m_entryId(entryId), m_reference(reference),
      m_binder(new FieldBinder(session, keyPrefix, this)), m_actions(new ActionList(session, this))
{
    setObjectName(QStringLiteral("FMEA"));
    setWindowTitle(QStringLiteral("Action Tracking"));
    setAccessibleName(windowTitle());
    // No control box: the view is left through "&Close".
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    build();
    connect(m_binder, &FieldBinder::pickRequested, this, &FmeaView::pickFor);
}

FmeaView::~FmeaView() = default;

QString FmeaView::titleFor(const QString &reference)
{
    return QStringLiteral("[ Risk Action Tracking for :- ") + reference + QStringLiteral(" ]");
}

void FmeaView::build()
{
    auto *menuBar = new QMenuBar(this);
    QAction *close = menuBar->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(close, &QAction::triggered, this, &FmeaView::closeView);

    auto *banner = new QLabel(this);
    banner->setPixmap(QPixmap(QDir(m_session.programDirectory).filePath(QStringLiteral("Binder32.bmp"))));
    banner->setAccessibleName(QStringLiteral("Action Tracking"));

    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    auto *listLabel = new QLabel(QStringLiteral("Additional Action Required"), page);
    listLabel->setBuddy(m_actions->listView());
    m_actions->setParent(page);
    grid->addWidget(listLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(m_actions, 0, 1, 1, 3);
    const QList<Placed> table = layoutTable();
    for (const Placed &p : table) {
        QWidget *box = m_binder->add(p.spec, page);
        auto *label = new QLabel(p.spec.label, page);
        label->setBuddy(box);
        if (!p.context.isEmpty())
            box->setAccessibleDescription(p.context);
        const bool wide = p.spec.kind == FieldKind::Multi;
        grid->addWidget(label, p.row + 1, p.column, wide ? Qt::AlignTop : Qt::Alignment());
        grid->addWidget(box, p.row + 1, p.column + 1, 1, wide ? 3 : 1);
    }
    auto *tabs = new QTabWidget(this);
    tabs->addTab(page, QStringLiteral("Action Tracking"));

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(banner);
    layout->addWidget(tabs, 1);
}

void FmeaView::setBeforePeopleList(std::function<bool()> hook)
{
    m_beforePeople = hook;
    m_actions->setBeforePeopleList(std::move(hook));
}

bool FmeaView::load(QString *missingMessage)
{
    BusyCursor busy;
    auto notes = std::make_unique<Recordset>(m_db);
    if (!notes->open(QStringLiteral("Notes"), Criteria::equals(QStringLiteral("ID"), m_entryId)) ||
        !notes->hasCurrent()) {
        if (missingMessage)
            *missingMessage = missingNotesMessage();
        return false;
    }
    m_notes = std::move(notes);
    m_binder->load(*m_notes);
    m_actions->setEntry(m_db, m_entryId);
    return true;
}

bool FmeaView::closeView()
{
    bool ok = true;
    if (m_notes && m_notes->isOpen() && m_notes->hasCurrent()) {
        BusyCursor busy;
        // Read the row afresh so that every field shown is written, changed
        // or not, as the one edit of the row always has.
        ok = m_notes->refresh() && m_binder->save(*m_notes) && m_notes->update();
        if (!ok) {
            m_notes->cancelUpdate();
            m_session.messenger().critical(m_notes->lastError());
        }
        m_notes->close();
    }
    accept();
    return ok;
}

void FmeaView::reject()
{
    closeView();
}

void FmeaView::pickFor(const QString &field)
{
    const FieldSpec *s = m_binder->spec(field);
    if (!s || s->kind != FieldKind::People)
        return;
    if (m_beforePeople && !m_beforePeople())
        return;
    if (const std::optional<QString> chosen = pickPerson(m_session, this, keyPrefix + s->field))
        m_binder->setText(s->field, *chosen);
}

} // namespace aldmere
