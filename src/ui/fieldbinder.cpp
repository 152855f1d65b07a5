/*
 * Maps field specs to widgets and moves values between those widgets and a Recordset. add() makes
 * a box for each spec according to its kind, records the spec in order, and re-emits the box's
 * edit signal as edited(field). Hidden fields get no widget and keep their value in m_hidden.
 * load() and save() walk the specs in the order they were added, and a date-pair field also
 * carries a companion column. Once setReadOnly() is called, both existing and later boxes are made
 * read-only.
 */
#include "fieldbinder.h"

#include "datebox.h"
#include "fixedlistbox.h"
#include "limitedtextedit.h"
#include "numberbox.h"
#include "pickbox.h"
#include "recordset.h"
#include "referencebox.h"
#include "session.h"

#include <QDir>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace aldmere {

namespace {
// The companion column is the field name plus an underscore: "Born" gives "Born_".
QString companionField(const QString &field) { return field + QLatin1Char('_'); }
} // namespace

FieldBinder::FieldBinder(Session &session, const QString &callerKeyPrefix, QObject *parent)
    : QObject(parent), m_session(session), m_keyPrefix(callerKeyPrefix)
{
}

QWidget *FieldBinder::add(const FieldSpec &spec, QWidget *parent)
{
    // The spec is recorded before the switch, so hidden fields are listed too.
    m_specs.append(spec);
    QWidget *w = nullptr;
    const QString field = spec.field;
    // The field is captured by value, so each box reports its own name.
    auto edited = [this, field] { emit this->edited(field); };
    switch (spec.kind) {
    case FieldKind::Hidden:
        m_hidden.insert(field, QVariant());
        // Hidden returns before registration: widget() gives null for it, and no name or read-only
        // state applies.
        return nullptr;
    case FieldKind::Text: {
        auto *e = new QLineEdit(parent);
        // A width of 0 or less keeps QLineEdit's default maximum length.
        if (spec.width > 0)
            e->setMaxLength(spec.width);
        connect(e, &QLineEdit::textEdited, this, edited);
        w = e;
        break;
    }
    case FieldKind::Multi: {
        auto *e = new LimitedTextEdit(spec.width, parent);
        connect(e, &LimitedTextEdit::textEdited, this, edited);
        w = e;
        break;
    }
    case FieldKind::FixedList: {
        auto *b = new FixedListBox(spec.width, parent);
        b->setItems(spec.items);
        connect(b, &FixedListBox::chosen, this, edited);
        w = b;
        break;
    }
    case FieldKind::Date:
    case FieldKind::DatePair: {
        // The calendar caller key is the prefix followed by the field name, with nothing between
        // them.
        auto *d = new DateBox(m_session, m_keyPrefix + field, spec.kind == FieldKind::DatePair, parent);
        connect(d, &DateBox::dateChanged, this, edited);
        w = d;
        break;
    }
    case FieldKind::Pick:
    case FieldKind::MultiPick:
    case FieldKind::People: {
        const bool people = spec.kind == FieldKind::People;
        // People boxes take a different icon and a fixed list title, ignoring spec.listTitle.
        const QString icon = QDir(m_session.programDirectory).filePath(people ? QStringLiteral("Dir_r.ico")
                                                                                : QStringLiteral("Dir.ico"));
        const QString name = people ? QStringLiteral("Human Data List") : spec.listTitle;
        auto *p = new PickBox(spec.width, name, icon, parent, spec.kind == FieldKind::MultiPick);
        p->box()->setAccessibleName(spec.label);
        connect(p, &PickBox::edited, this, edited);
        // Pick requests are only forwarded with the field name; the binder does nothing else with
        // them.
        connect(p, &PickBox::pickRequested, this, [this, field] { emit pickRequested(field); });
        w = p;
        break;
    }
    case FieldKind::Long:
    case FieldKind::Double: {
        auto *n = new NumberBox(spec.kind == FieldKind::Long, parent);
        connect(n, &QLineEdit::textEdited, this, edited);
        w = n;
        break;
    }
    case FieldKind::Reference: {
        auto *r = new ReferenceBox(spec.width, parent);
        // m_refusal is read when the refusal happens, so setReferenceRefusal() also works after
        // add(); with none set, nothing happens.
        r->setRefusal([this] {
            if (m_refusal)
                m_refusal();
        });
        connect(r, &QLineEdit::textEdited, this, edited);
        w = r;
        break;
    }
    }
    // Each case above sets w; only Hidden returns without a widget.
    w->setAccessibleName(spec.label);
    w->setObjectName(field);
    m_widgets.insert(field, w);
    // Boxes added after setReadOnly() are made read-only here.
    if (m_readOnly)
        makeReadOnly(w);
    return w;
}

QWidget *FieldBinder::widget(const QString &field) const { return m_widgets.value(field); }

const FieldSpec *FieldBinder::spec(const QString &field) const
{
    // Unlike widget(), which looks up the exact name, this matches case-insensitively and returns
    // the first match.
    for (const FieldSpec &s : m_specs) {
        if (s.field.compare(field, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

QString FieldBinder::text(const QString &field) const
{
    const FieldSpec *s = spec(field);
    // An unknown field gives an empty string; number boxes go through QVariant's conversion to
    // text.
    return s ? boxValue(*s).toString() : QString();
}

void FieldBinder::setText(const QString &field, const QString &value)
{
    if (const FieldSpec *s = spec(field))
        setBoxValue(*s, value);
}

QString FieldBinder::companion(const QString &field) const
{
    // A field that is not a date box gives an empty companion.
    const auto *d = qobject_cast<DateBox *>(widget(field));
    return d ? d->companion() : QString();
}

QVariant FieldBinder::boxValue(const FieldSpec &spec) const
{
    // The static_casts below rely on spec.kind matching the widget made for it in add().
    QWidget *w = m_widgets.value(spec.field);
    switch (spec.kind) {
    case FieldKind::Hidden: return m_hidden.value(spec.field);
    case FieldKind::Text:
    case FieldKind::Reference: return static_cast<QLineEdit *>(w)->text();
    case FieldKind::Multi: return static_cast<LimitedTextEdit *>(w)->text();
    case FieldKind::FixedList: return static_cast<FixedListBox *>(w)->text();
    case FieldKind::Date:
    case FieldKind::DatePair: return static_cast<DateBox *>(w)->display();
    case FieldKind::Pick:
    case FieldKind::MultiPick:
    case FieldKind::People: return static_cast<PickBox *>(w)->text();
    case FieldKind::Long:
    case FieldKind::Double: return static_cast<NumberBox *>(w)->number();
    }
    return {};
}

void FieldBinder::setBoxValue(const FieldSpec &spec, const QVariant &value)
{
    QWidget *w = m_widgets.value(spec.field);
    const QString text = value.toString();
    switch (spec.kind) {
    case FieldKind::Hidden: m_hidden.insert(spec.field, value); break;
    case FieldKind::Text:
    case FieldKind::Reference: {
        auto *e = static_cast<QLineEdit *>(w);
        // A stored text longer than the box allows is shown whole, never cut.
        e->setMaxLength(std::max<int>(spec.width > 0 ? spec.width : 32767, int(text.size())));
        e->setText(text);
        break;
    }
    case FieldKind::Multi: static_cast<LimitedTextEdit *>(w)->setText(text); break;
    case FieldKind::FixedList: static_cast<FixedListBox *>(w)->setText(text); break;
    case FieldKind::Date:
    case FieldKind::DatePair: {
        auto *d = static_cast<DateBox *>(w);
        // Keeps the box's current companion; only load() sets both halves from the row.
        d->setPair(text, d->companion());
        break;
    }
    case FieldKind::Pick:
    case FieldKind::MultiPick:
    case FieldKind::People: static_cast<PickBox *>(w)->setText(text); break;
    case FieldKind::Long:
    case FieldKind::Double: static_cast<NumberBox *>(w)->setNumber(value); break;
    }
}

void FieldBinder::load(const Recordset &rs)
{
    for (const FieldSpec &s : std::as_const(m_specs)) {
        if (s.kind == FieldKind::DatePair) {
            static_cast<DateBox *>(m_widgets.value(s.field))->setPair(rs.text(s.field), rs.text(companionField(s.field)));
        } else if (s.kind == FieldKind::Hidden || s.kind == FieldKind::Long || s.kind == FieldKind::Double) {
            setBoxValue(s, rs.value(s.field));
        } else {
            setBoxValue(s, rs.text(s.field));
        }
    }
}

bool FieldBinder::save(Recordset &rs) const
{
    for (const FieldSpec &s : m_specs) {
        const FieldDef *def = rs.table().field(s.field);
        // A field the table does not define (def null) is still written.
        if (def && def->type == FieldType::Counter)
            continue; // shown or kept, but numbered by the engine
        // Stops at the first refused value, leaving earlier fields set on rs; DetailView then
        // cancels the update.
        if (!rs.setValue(s.field, boxValue(s)))
            return false;
        // The companion is written straight after its date.
        if (s.kind == FieldKind::DatePair && !rs.setValue(companionField(s.field), companion(s.field)))
            return false;
    }
    return true;
}

void FieldBinder::setReferenceChangesAllowed(bool allowed)
{
    // Only ReferenceBoxes are affected.
    for (QWidget *w : std::as_const(m_widgets)) {
        if (auto *r = qobject_cast<ReferenceBox *>(w))
            r->setChangesAllowed(allowed);
    }
}

void FieldBinder::setReadOnly()
{
    // No method clears this flag, so read-only is one-way.
    m_readOnly = true;
    for (QWidget *w : std::as_const(m_widgets))
        makeReadOnly(w);
}

void FieldBinder::makeReadOnly(QWidget *box)
{
    // Child widgets are included so the inner parts of composite boxes are covered as well.
    QList<QWidget *> parts = box->findChildren<QWidget *>();
    parts << box;
    // DateBox and ReferenceBox are tested before QLineEdit, so they are disabled rather than only
    // made read-only.
    for (QWidget *part : std::as_const(parts)) {
        // Text stays selectable; whatever would open a picker or take a
        // choice is switched off.
        if (qobject_cast<DateBox *>(part) || qobject_cast<ReferenceBox *>(part)
            || qobject_cast<QAbstractButton *>(part) || qobject_cast<QComboBox *>(part))
            part->setEnabled(false);
        else if (auto *line = qobject_cast<QLineEdit *>(part))
            line->setReadOnly(true);
        else if (auto *text = qobject_cast<QPlainTextEdit *>(part))
            text->setReadOnly(true);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(part))
            spin->setReadOnly(true);
    }
}

// Called through the lambda each ReferenceBox got in add().
void FieldBinder::setReferenceRefusal(std::function<void()> refusal) { m_refusal = std::move(refusal); }

} // namespace aldmere
