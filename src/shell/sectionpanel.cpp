/*
 * Turns a PanelDef into a live panel: a large title, a grid with one labelled row of boxes per
 * PanelRow, and a row of disabled buttons. A FieldBinder named "FE." plus the section name and a
 * dot creates and binds every box, hidden fields included. load and save hand the recordset to
 * that binder. In Human panels, name edits raise nameEdited, and save recomputes three derived
 * name fields just before writing.
 */
#include "sectionpanel.h"

#include "conventions.h"
#include "fieldbinder.h"
#include "fixedlistbox.h"
#include "recordset.h"
#include "session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace aldmere {

SectionPanel::SectionPanel(Session &session, const PanelDef &def, QWidget *parent)
    : QWidget(parent), m_session(session), m_def(def),
      m_binder(new FieldBinder(session, QStringLiteral("FE.%1.").arg(sectionInfo(def.section).name), this)),
      m_fields(new QWidget(this))
{
    setAccessibleName(sectionInfo(def.section).name);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(sectionInfo(def.section).name, this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    outer->addWidget(title);

    auto *grid = new QGridLayout(m_fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    int row = 0;
    for (const PanelRow &r : def.rows) {
        auto *label = new QLabel(r.label, m_fields);
        // A row whose first box is multi-line has its label set at the top rather than centred;
        // each PanelRow needs at least one field, since first() is read.
        const bool tall = r.fields.first().kind == FieldKind::Multi || r.fields.first().kind == FieldKind::MultiPick;
        grid->addWidget(label, row, 0, Qt::AlignRight | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        auto *boxes = new QHBoxLayout;
        boxes->setSpacing(4);
        for (const FieldSpec &spec : r.fields) {
            QWidget *w = m_binder->add(spec, m_fields);
            // Wide fields take the room; short ones keep to their size.
            const bool multi = spec.kind == FieldKind::Multi || spec.kind == FieldKind::MultiPick;
            // Multi-line boxes and widths of 25 or more take stretch 3 and others take 1, so
            // widths 30 and 10 in one row share spare room 3 to 1.
            boxes->addWidget(w, spec.width >= 25 || multi ? 3 : 1);
            if (multi)
                w->setFixedHeight(46);
            // Every field of the row maps to the same label, so setRowCaption can reach the row
            // through any of its fields.
            m_rowLabels.insert(spec.field, label);
        }
        label->setBuddy(m_binder->widget(r.fields.first().field));
        grid->addLayout(boxes, row, 1);
        ++row;
    }
    // Hidden fields are bound like the rest but placed in no layout, so load and save still carry
    // them.
    for (const FieldSpec &spec : def.hidden)
        m_binder->add(spec, m_fields);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1); // spare room below the boxes, not between them
    outer->addWidget(m_fields, 1);

    auto *buttons = new QHBoxLayout;
    for (const QString &caption : def.buttons) {
        auto *b = new QPushButton(caption, this);
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        // The detail views come later; the buttons stand ready.
        b->setEnabled(false);
        m_buttons << b;
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    // Only Human panels connect this, and only edits to LastName, FirstName or Title emit
    // nameEdited.
    if (def.section == Section::Human) {
        connect(m_binder, &FieldBinder::edited, this, [this](const QString &field) {
            if (field == QLatin1String("LastName") || field == QLatin1String("FirstName")
                || field == QLatin1String("Title"))
                emit nameEdited();
        });
    }
}

void SectionPanel::load(const Recordset &entries) { m_binder->load(entries); }

bool SectionPanel::save(Recordset &entries)
{
    if (m_def.section == Section::Human) {
        // The derived names follow the boxes as they stand, every save.
        const HumanNames n = deriveHumanNames(m_binder->text(QStringLiteral("Title")),
                                              m_binder->text(QStringLiteral("FirstName")),
                                              m_binder->text(QStringLiteral("LastName")),
                                              m_binder->text(QStringLiteral("Employee_Number")));
        // The derived values are set into their boxes before m_binder->save, so the written row
        // carries them along with everything else.
        m_binder->setText(QStringLiteral("Surname_Firstname_Title"), n.surnameFirstnameTitle);
        m_binder->setText(QStringLiteral("Title_Init_Surname"), n.titleInitSurname);
        m_binder->setText(QStringLiteral("Title_Init_Surname_Number"), n.titleInitSurnameNumber);
    }
    return m_binder->save(entries);
}

QWidget *SectionPanel::box(const QString &field) const { return m_binder->widget(field); }

void SectionPanel::focusFirstBox()
{
    // Does nothing when firstBox names no bound field.
    if (QWidget *w = box(m_def.firstBox))
        w->setFocus(Qt::OtherFocusReason);
}

QPushButton *SectionPanel::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons) {
        // Compares the full caption, '&' included, so callers must pass it as written in the
        // PanelDef.
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

void SectionPanel::setRowCaption(const QString &field, const QString &caption)
{
    // A missing label or box is skipped; the box also takes the caption as its accessible name.
    if (QLabel *label = m_rowLabels.value(field))
        label->setText(caption);
    if (QWidget *w = box(field))
        w->setAccessibleName(caption);
}

void SectionPanel::setTitles(const QStringList &titles)
{
    // Applies only when the Title box is a FixedListBox; otherwise the call changes nothing.
    if (auto *title = qobject_cast<FixedListBox *>(box(QStringLiteral("Title"))))
        title->setItems(titles);
}

} // namespace aldmere
