#pragma once

#include "coshhviews.h"
#include "entryfixture.h"

#include <functional>
#include <memory>

namespace aldmere::test {

// A fresh starter data set with its one COSHH entry, the COSHH views over it,
// recorded messages and scripted dialogs.
struct CoshhFixture : EntryFixture {
    std::unique_ptr<Database> &coshhDb = sectionDb;
    std::unique_ptr<CoshhViews> views;

    CoshhFixture() : EntryFixture(Section::COSHH) { makeViews(); }

    // Views read the grid definition when they are made.
    void makeViews() { views = std::make_unique<CoshhViews>(session, *coshhDb); }

    // Opens the substance view for the entry and runs `step` in it before closing it.
    bool inView(const std::function<void(CoshhView &)> &step)
    {
        dialogs.then([step](QDialog &d) {
            auto &view = static_cast<CoshhView &>(d);
            step(view);
            if (view.isOpenOnRows())
                view.closeView();
            return int(QDialog::Accepted);
        });
        return views->openDetails(entryId, reference);
    }

    void write(const QString &table, const Values &values) { writeRow(table, values, ofEntry()); }
    QVariant stored(const QString &table, const QString &field) { return storedValue(table, field, ofEntry()); }
    void defineGrid(const Values &values) { EntryFixture::defineGrid(Section::COSHH, values); }
};

} // namespace aldmere::test
