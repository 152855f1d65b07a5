#pragma once

#include <QList>
#include <QString>

namespace aldmere {

// Where a caller's list comes from and what a choice does with it.
enum class ListKind {
    Plain,             // a pick list of Data.MDB
    LinkedToType,      // Guideword: offered per Risk type (its Description)
    LinkedToGuideWord, // Deviation: offered per guide word (its Description)
    RiskReferences,    // the reference codes of the Risk entries
    CoshhReferences,   // the reference codes of the COSHH entries
    People,            // the Human entries, shown by the people list
};

// One list caller key: which view and field asked, and what the picker shows it.
struct ListCall {
    QString key;          // "<View>.<Field>"; the main window's "FE.<Section>.<Field>"
    QString table;        // the pick-list table; the entry table for references and people
    int length = 30;      // the longest value the list editor lets be typed
    QString title;        // the picker's title
    bool appends = false; // the choice is added to the field's text instead of replacing it
    ListKind kind = ListKind::Plain;

    bool isReference() const { return kind == ListKind::RiskReferences || kind == ListKind::CoshhReferences; }
    bool isLinked() const { return kind == ListKind::LinkedToType || kind == ListKind::LinkedToGuideWord; }
    // With no title of its own the picker keeps its design-time one.
    QString pickerTitle() const { return title.isEmpty() ? defaultTitle() : title; }
    static QString defaultTitle() { return QStringLiteral("Data List"); }
};

// Every caller of the picker and the people list, as one table.
class ListCalls
{
public:
    static const QList<ListCall> &all();
    // The key's row; an unknown key gets the Status list with limit 25, as the
    // picker has always fallen back to.
    static ListCall find(const QString &key);
    static bool isKnown(const QString &key);

    static QString peopleTitle() { return QStringLiteral("Human Data List"); }
    static QString fallbackTable() { return QStringLiteral("Status"); }
    static constexpr int fallbackLength = 25;
};

} // namespace aldmere
