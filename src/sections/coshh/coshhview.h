#pragma once

#include "detailview.h"
#include "griddefinition.h"

class QToolButton;

namespace aldmere {

class RatingGrid;

// COSHH: the substance record of one COSHH entry, its Acc_Med, Comp_Stab and
// Info_Hand rows over six tabs, with the ten hazard symbols and the COSHH
// rating grid. The tab last shown stays in front from one opening to the next.
class CoshhView : public DetailView
{
    Q_OBJECT

public:
    CoshhView(Session &session, Database &coshhDb, QWidget *parent = nullptr);

    static QString initialTitle() { return QStringLiteral("COSHH Details"); }
    static QString titleFor(const QString &reference)
    {
        return QStringLiteral("[ COSHH Details for Entry :- ") + reference + QStringLiteral(" ]");
    }
    static QString missing() { return QStringLiteral(" - COSHH Database Relation Missing"); }
    // The symbol fields, left to right.
    static QStringList symbolFields();

    // A click on a symbol's picture: "Yes" becomes "No", anything else "Yes".
    void toggleSymbol(const QString &field);
    QToolButton *symbolButton(const QString &field) const;
    // The icon file the symbol shows now.
    QString symbolPicture(const QString &field) const;
    RatingGrid &grid() const { return *m_grid; }

protected:
    void loaded() override;
    bool writeRow(const QString &table, Recordset &row) override;
    void closed() override;

private:
    struct Symbol {
        QString field;
        QString stem; // of the icon files: stem + "c.ico" when set, stem + "b.ico" when not
        QToolButton *button = nullptr;
    };
    void buildInformationTab();
    void buildCompositionTab();
    void buildAccidentTab();
    void showSymbol(const Symbol &symbol);

    GridDefinition m_definition;
    RatingGrid *m_grid = nullptr;
    QList<Symbol> m_symbols;
    int m_lastTab = 0;
};

} // namespace aldmere
