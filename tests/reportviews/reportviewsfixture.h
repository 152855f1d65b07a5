#pragma once

#include "activewindow.h"
#include "fieldbinder.h"
#include "pickbox.h"
#include "printingview.h"
#include "recordset.h"
#include "reportcatalogue.h"
#include "reportengine.h"
#include "starterfixture.h"
#include "viewchecks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(aldmere::Section)
Q_DECLARE_METATYPE(aldmere::Messenger::Icon)

namespace aldmere::test {

// A starter data set with its one saved selection per section, a recording
// report engine and a handle of the test's own on Prt_Head.mdb.
struct ReportViewsFixture : StarterFixture {
    RecordingReportEngine engine;
    std::unique_ptr<Database> prtHead;

    explicit ReportViewsFixture(const QString &level = Session::levelAdministrator())
        : StarterFixture(level), prtHead(open(DbFile::PrtHead))
    {
    }

    // The report view of a section, opened on its first saved selection.
    std::unique_ptr<PrintingView> view(Section section, ReportEngine *reportEngine = nullptr)
    {
        auto v = std::make_unique<PrintingView>(session, section, reportEngine ? reportEngine : &engine);
        if (!v->openSelections())
            qFatal("report view: %s", qPrintable(messages.lastText()));
        return v;
    }

    // Adds a saved selection of a section, as a new one starts, titled `title`.
    qint64 addSelection(Section section, const QString &title)
    {
        Recordset rs(*prtHead);
        rs.openForAdding(QStringLiteral("Report_Selections"));
        rs.addNew();
        const QString key = reports::keyField(section);
        const QList<QPair<QString, QString>> values{{"Report_Section", sectionInfo(section).name},
                                                    {"Report_Type", reports::defaultReport(section)},
                                                    {"Report_Title", title},
                                                    {"Field01", key},
                                                    {"Option01", "Like"},
                                                    {"Field02", key},
                                                    {"Option02", "Like"},
                                                    {"FieldOrder", key},
                                                    {"Ass_Des", reports::ascending()},
                                                    {"Output", "Screen"}};
        for (const auto &[field, value] : values)
            rs.setValue(field, value);
        if (!rs.update() || !rs.moveToLastAdded())
            qFatal("%s", qPrintable(rs.lastError()));
        return rs.currentKey();
    }

    void write(qint64 id, const QString &field, const QString &value)
    {
        if (!prtHead->exec(QStringLiteral("UPDATE Report_Selections SET %1 = ? WHERE ID = ?").arg(field), {value, id}))
            qFatal("%s", qPrintable(prtHead->lastError()));
    }

    QVariant stored(qint64 id, const QString &field)
    {
        Recordset rs(*prtHead);
        rs.open(QStringLiteral("Report_Selections"), Criteria::equals(QStringLiteral("ID"), id));
        return rs.value(field);
    }

    // The IDs of a section's saved selections in stored order.
    QList<qint64> ids(Section section)
    {
        Recordset rs(*prtHead);
        rs.open(QStringLiteral("Report_Selections"),
                Criteria::equals(QStringLiteral("Report_Section"), sectionInfo(section).name));
        QList<qint64> out;
        for (rs.moveFirst(); !rs.isEof(); rs.moveNext())
            out << rs.currentKey();
        return out;
    }

    // A field of the print header row.
    QString header(const QString &field)
    {
        Recordset rs(*prtHead);
        rs.open(QStringLiteral("Printing"));
        rs.moveFirst();
        return rs.text(field);
    }
};

// The box a user types a field into (the text box of a box with a list button).
inline QWidget *box(PrintingView &view, const QString &field)
{
    QWidget *w = view.binder().widget(field);
    if (auto *pick = qobject_cast<PickBox *>(w))
        return pick->box();
    return w;
}

// Types into a box as a user does: the box takes the focus in its active window first.
inline void typeInto(QWidget *box, const QString &text)
{
    if (!focusInActiveWindow(box))
        qFatal("cannot focus %s", qPrintable(box->accessibleName()));
    QTest::keyClicks(box, text);
}

// Chooses an item of a drop-down as a user does: opens its list, moves to the item and presses Enter.
inline bool chooseItem(QComboBox *box, const QString &item)
{
    const int index = box->findText(item, Qt::MatchExactly);
    if (index < 0)
        return false;
    box->showPopup();
    QAbstractItemView *list = box->view();
    list->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    return box->currentText() == item;
}

} // namespace aldmere::test
