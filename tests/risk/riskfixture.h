#pragma once

#include "entryfixture.h"
#include "riskviews.h"
#include "studyclipboard.h"

#include <QTest>

#include <memory>

namespace aldmere::test {

// A fresh starter data set with its one Risk entry, the Risk views over it,
// recorded messages and scripted dialogs. The goto finds the COSHH entries
// named in `coshhReferences` and remembers what it was asked.
struct RiskFixture : EntryFixture {
    std::unique_ptr<Database> &riskDb = sectionDb;
    StudyClipboard clipboard;
    QStringList coshhReferences;
    QStringList gotoAsked;
    std::unique_ptr<RiskViews> views;

    RiskFixture() : EntryFixture(Section::Risk) { makeViews(); }

    // Views are built from the grid definition as it stands when first opened.
    void makeViews()
    {
        views = std::make_unique<RiskViews>(session, *riskDb, clipboard, [this](const QString &ref) {
            gotoAsked << ref;
            return coshhReferences.contains(ref);
        });
    }

    // A second Risk entry with its detail rows.
    AddedEntry addRiskEntry()
    {
        Recordset entries(*riskDb);
        openEntries(entries, Section::Risk);
        QString error;
        AddedEntry added = addEntry(entries, Section::Risk, &error);
        if (added.id < 0)
            qFatal("%s", qPrintable(error));
        return added;
    }

    // Writes fields of an entry's row through a handle of its own, as another user would.
    void write(const QString &table, const Values &values, qint64 id = -1) { writeRow(table, values, ofEntry(id)); }
    QString stored(const QString &table, const QString &field, qint64 id = -1)
    {
        return storedValue(table, field, ofEntry(id)).toString();
    }
    void defineGrid(const Values &values) { EntryFixture::defineGrid(Section::Risk, values); }
};

} // namespace aldmere::test
