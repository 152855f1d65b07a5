#pragma once

#include "fieldkind.h"
#include "sections.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace aldmere {

// One line of a section panel: a label over one or more boxes.
struct PanelRow {
    QString label;
    QList<FieldSpec> fields;
};

// A section panel of the main window, written as data.
struct PanelDef {
    Section section;
    QList<PanelRow> rows;
    QList<FieldSpec> hidden;   // kept unseen and written back
    QString firstBox;          // where the focus goes after adding
    QString nextAfterReference; // where the focus moves when the reference is refused
    QStringList buttons;       // captions of the detail-view buttons
};

const PanelDef &panelDef(Section section);

} // namespace aldmere
