/*
 * Builds the Potential Loss grid: thirteen loss columns under their group headings and six
 * severity rows, with a caption label and a one-character box in each place. The columns, captions
 * and levelHeadings tables drive both the layout and the field names, so a column has the same
 * index in the grid, in captions and in fieldName. Each box is created through the shared
 * FieldBinder, and box() looks boxes up there by field name instead of keeping its own list. The
 * three chemical columns share one heading and have numbered buttons that show the group's
 * description. A legend label shows the money unit, which is set from outside.
 */
#include "lossmatrix.h"

#include "fieldbinder.h"
#include "fieldkind.h"
#include "session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace aldmere {

namespace {

// One loss column. prefix builds its field names, heading goes on the second header row, and group
// goes on the first.
struct Column {
    QString prefix;
    QString heading; // the column's name, or "Chemical M³" for the three groups
    QString group;   // the heading over it
};

const QList<Column> columns{
    {"Illness_", "Illness", "Human"},
    {"Injury_", "Injury", "Human"},
    {"Oil_", "Barrels of Oil ", "Discharge to Environment"},
    {"Gas_", "Gas", "Discharge to Environment"},
    {"Chemical1_", QString::fromUtf8("Chemical M³"), "Discharge to Environment"},
    {"Chemical2_", QString::fromUtf8("Chemical M³"), "Discharge to Environment"},
    {"Chemical3_", QString::fromUtf8("Chemical M³"), "Discharge to Environment"},
    {"Material_Damage_", "Damage", "Material"},
    {"DownTime_", "Down Time ", "Production"},
    {"Repairs_", "Repairs Required", "Production"},
    {"Losses_", " Product Losses", "Production"},
    {"Service_Company_", "Company", " Service Quality / Reputation"},
    {"Service_Client_", "Client", " Service Quality / Reputation"},
};
// firstChemical is the index of Chemical1_, so the three chemical columns are 4, 5 and 6.
constexpr int firstChemical = 4;

// Row headings for levels 1 to 6. They are also used in each box's label text.
const QStringList levelHeadings{"1/A NrMiss", "2/B Slight", "3/C Light", "4/D serious", "5/E Major", "6/F Cates."};

// What each level means for each loss, row by row; the money columns are in
// the money unit.
const QList<QStringList> captions{
    {"No Cons.", "No Cons.", "No Cons.", "No Cons.", "No Cons.", "No Cons.", "No Cons.", "No Cons.", "No Cons.",
     "No Cons.", "No Cons.", "No Impact", "No Impact"},
    {"First Aid", "First Aid", "< .1", QString::fromUtf8("< 10 M³"), ".025", ".2", "1", "< 100", "< .1 hrs", "< 100",
     "< 100", "< 100", "< 100"},
    {"< 1 Day", "< 1 Day", "< .5", QString::fromUtf8("< 100 M³"), ".2", "1", "10", "< 1000", "< .25 hrs", "< 1000",
     "< 1000", "< 1000", "< 1000"},
    {"<90 Days", "<90 Days", "< 1", QString::fromUtf8("<1000 M³"), "1", "10", "100", "< 25,000", "< 6 hrs", "< 25,000",
     "< 25,000", "<25,000", "<25,000"},
    {"Discharge", "Disable", "< 100", QString::fromUtf8("< 10 k M³"), "<10", "100", "1k", "< 1M", "< 3 days", "< 1M",
     "< 1M", "< 1M", "< 1M"},
    {"Fatal", "Fatal", "> 100", QString::fromUtf8("> 10 k M³"), ">10", "100", "1k", "> 1M", "> 3 days", "> 1M", "> 1M",
     "> 1M", "> 1M"},
};

// Both lists are indexed by group minus one. Each title starts with three characters that mid(3)
// removes for the button names.
const QStringList groupTitles{" - Group 1 Chemicals", " - Group 2 Chemicals", " - Group 3 Chemicals"};
const QStringList groupDescriptions{"Water Soluble chemicals with high toxicity / reactivity", "Oil Soluble chemicals",
                                    "Water Soluble chemicals with low toxicity / reactivity"};

QString fieldName(int level, int column)
{
    // The level is zero-padded to two digits, so level 3 of column 1 gives Injury_03.
    return columns.at(column).prefix + QStringLiteral("%1").arg(level, 2, 10, QLatin1Char('0'));
}

QLabel *heading(const QString &text, QWidget *parent, bool framed = true)
{
    // Trimming keeps the stray spaces in some headings, such as "Barrels of Oil ", from showing.
    auto *l = new QLabel(text.trimmed(), parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    if (framed)
        l->setFrameShape(QFrame::Box);
    return l;
}

} // namespace

const QStringList &LossMatrix::columnPrefixes()
{
    // The list is built once, on the first call, and is shared by reference after that.
    static const QStringList prefixes = [] {
        QStringList p;
        for (const Column &c : columns)
            p << c.prefix;
        return p;
    }();
    return prefixes;
}

QStringList LossMatrix::fieldNames()
{
    QStringList names;
    // Level is the outer loop and column the inner one. The first thirteen names are all level 01,
    // from Illness_01 to Service_Client_01, then level 02 follows.
    for (int level = 1; level <= levels; ++level) {
        for (int c = 0; c < int(columns.size()); ++c)
            names << fieldName(level, c);
    }
    return names;
}

bool LossMatrix::isMatrixField(const QString &field)
{
    // The match ignores case, so a field name spelled in any case is still recognised as a matrix
    // field.
    static const QStringList names = fieldNames();
    return names.contains(field, Qt::CaseInsensitive);
}

QString LossMatrix::caption(int level, int column)
{
    // Callers must keep level within 1-6 and column within 0-12, because nothing here checks them.
    return captions.at(level - 1).at(column);
}

QString LossMatrix::groupTitle(int group)
{
    return groupTitles.at(group - 1);
}

QString LossMatrix::groupDescription(int group)
{
    return groupDescriptions.at(group - 1);
}

LossMatrix::LossMatrix(Session &session, FieldBinder &binder, QWidget *parent)
    : QWidget(parent), m_session(session), m_binder(binder)
{
    setObjectName(QStringLiteral("Potential Loss"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);
    outer->addLayout(grid);

    // Headings: groups, then columns, then the chemical groups; the levels down the left.
    grid->addWidget(heading(QStringLiteral("Level of Loss"), this), 0, 0, 3, 1);
    const int n = int(columns.size());
    // Adjacent columns with the same group text share one heading. Illness and Injury give Human
    // across two columns, Oil through Chemical3 give Discharge to Environment across five, and the
    // remaining groups span 1, 3 and 2, for 13 in all.
    for (int c = 0; c < n;) {
        int span = 1;
        while (c + span < n && columns.at(c + span).group == columns.at(c).group)
            ++span;
        grid->addWidget(heading(columns.at(c).group, this), 0, 1 + c, 1, span);
        c += span;
    }
    for (int c = 0; c < n; ++c) {
        // The chemical heading spans the three chemical columns on row 1, and each of those
        // columns gets a numbered button on row 2. c += 2 together with the loop's ++c moves on to
        // Material_Damage_.
        if (c == firstChemical) {
            grid->addWidget(heading(columns.at(c).heading, this), 1, 1 + c, 1, 3);
            for (int g = 1; g <= 3; ++g) {
                auto *b = new QToolButton(this);
                b->setText(QString::number(g));
                // groupTitle(1) is " - Group 1 Chemicals", so the button's name is "Group 1
                // Chemicals".
                b->setAccessibleName(groupTitle(g).mid(3));
                b->setToolTip(b->accessibleName());
                b->setAutoRaise(true);
                connect(b, &QToolButton::clicked, this, [this, g] { showChemicalGroup(g); });
                grid->addWidget(b, 2, 1 + c + g - 1, Qt::AlignCenter);
                m_groups << b;
            }
            c += 2;
            continue;
        }
        // The other columns have no button row, so their headings span rows 1 and 2.
        grid->addWidget(heading(columns.at(c).heading, this), 1, 1 + c, 2, 1);
    }

    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (int level = 1; level <= levels; ++level) {
        // Each level takes two rows below the three heading rows, caption first and box second.
        // Level 1 uses rows 3 and 4, and level 6 uses rows 13 and 14.
        const int top = 3 + 2 * (level - 1);
        grid->addWidget(heading(levelHeadings.at(level - 1), this), top, 0, 2, 1);
        for (int c = 0; c < n; ++c) {
            auto *label = new QLabel(caption(level, c), this);
            label->setFont(small);
            label->setAlignment(Qt::AlignCenter);
            grid->addWidget(label, top, 1 + c);
            // The chemical columns are named by group number because their shared heading cannot
            // tell them apart. For example, column 5 at level 2 is labelled "Chemical 2 2/B
            // Slight".
            const QString name = c >= firstChemical && c < firstChemical + 3
                                     ? QStringLiteral("Chemical %1").arg(c - firstChemical + 1)
                                     : columns.at(c).heading.trimmed();
            const FieldSpec spec = fieldSpec(name + QLatin1Char(' ') + levelHeadings.at(level - 1), fieldName(level, c),
                                             FieldKind::Text, 1);
            // The binder makes the box, so it is loaded and written together with the view's other
            // fields.
            auto *box = static_cast<QLineEdit *>(m_binder.add(spec, this));
            box->setAlignment(Qt::AlignCenter);
            // The box is as wide as two M characters plus padding, enough for its one-character
            // field.
            box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
            // Making the box the caption's buddy ties the caption to the box it describes.
            label->setBuddy(box);
            grid->addWidget(box, top + 1, 1 + c, Qt::AlignHCenter);
        }
    }
    // c runs up to n inclusive, because grid column 0 holds the level headings and columns 1 to 13
    // hold the losses.
    for (int c = 0; c <= n; ++c)
        grid->setColumnStretch(c, 1);

    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("(A) = Actual  (P) = Potential"), this));
    legend->addStretch(1);
    legend->addWidget(new QLabel(QStringLiteral("All Money Values in"), this));
    m_unit = new QLabel(this);
    legend->addWidget(m_unit);
    outer->addLayout(legend);
    outer->addStretch(1);
}

void LossMatrix::setMoneyUnit(const QString &unit)
{
    m_unit->setText(unit);
    // A screen reader reads the name instead of the text: the name carries the unit.
    m_unit->setAccessibleName(QStringLiteral("All Money Values in ") + unit);
}

QString LossMatrix::moneyUnit() const
{
    return m_unit->text();
}

QLineEdit *LossMatrix::box(int level, int column) const
{
    // qobject_cast gives null when the widget bound under that name is not a QLineEdit.
    return qobject_cast<QLineEdit *>(m_binder.widget(fieldName(level, column)));
}

void LossMatrix::showChemicalGroup(int group)
{
    // Two line breaks, as the message has always had them.
    const QString text = m_session.userText(groupTitle(group)) + QStringLiteral("\n\n ") + groupDescription(group);
    // userText is applied to the group title only; the description is shown as it stands.
    m_session.messenger().show(text, Messenger::mainTitle(), Messenger::Icon::Question, Messenger::Buttons::Ok);
}

} // namespace aldmere
