/*
 * Shows and edits the single file attached to an entry, stored encoded in the OLE_Object column of
 * the section's table. loaded decodes the stored bytes, and display fills the view with either a
 * picture scaled into the container or the type's icon, plus the elided name. writeRow encodes the
 * object back only after addObject, attachFile, a drop or removeObject has set m_changed. Open
 * writes a read-only copy into a temporary folder that lasts for the program's life and hands it
 * to m_opener; Save Copy As writes through QSaveFile. The file chooser, save chooser and opener
 * are held as functions that the header's setters can replace.
 */
#include "objectview.h"

#include "busycursor.h"
#include "formpage.h"
#include "messenger.h"
#include "recordset.h"
#include "sectionviews.h"
#include "session.h"

#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTemporaryDir>

namespace aldmere {

namespace {

const QString objectField = QStringLiteral("OLE_Object");

// Per-section table name, missing-row message and panel button caption.
struct Store {
    QString table;
    QString missing;
    QString button;
};

// The rows are indexed by the Section's integer value, so their order must follow the enumerators'
// values.
const Store &store(Section section)
{
    static const Store stores[] = {
        {QStringLiteral("Post"), QStringLiteral(" - Human Database Relation Missing"), QStringLiteral("&Object")},
        {QStringLiteral("Detail"), QStringLiteral(" - Risk Database Relation Missing"), QStringLiteral("&Object")},
        {QStringLiteral("Info_Hand"), QStringLiteral(" - COSHH Database Relation Missing"), QStringLiteral("&Object")},
        {QStringLiteral("Invest"), QStringLiteral(" - Event 'OLE' Database Relation Missing"), QStringLiteral("Object")},
    };
    return stores[static_cast<int>(section)];
}

// Copies handed to the desktop stay until the program ends: the application
// that shows one reads it after we have handed it over.
QTemporaryDir &openedCopies()
{
    // A function-local static, created on the first Open; QTemporaryDir removes the folder and
    // every copy in it when it is destroyed at program exit.
    static QTemporaryDir dir;
    return dir;
}

// Characters no file name may hold here or on the desktops the files go to.
bool unsafeInName(QChar c)
{
    // Slashes are not in the set because safeFileName has already cut the name down to its last
    // path part before calling this.
    return c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u":*?\"<>|").contains(c);
}

} // namespace

QString ObjectView::safeFileName(const QString &name)
{
    // A stored name is outside input: only its last part, and never a dot
    // name, becomes a file name. A NUL would end the name early, so control
    // characters become underscores like the characters file systems refuse.
    QString file = name;
    // Backslashes count as separators too, so "a\b/c.txt" keeps only "c.txt"; a name ending in a
    // separator yields an empty last part, which becomes "object" at the end.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    file = file.section(QLatin1Char('/'), -1);
    for (QChar &c : file) {
        if (unsafeInName(c))
            c = QLatin1Char('_');
    }
    file = file.trimmed();
    // For example "..secret.pdf" becomes "secret.pdf", and "..." becomes empty and then "object".
    while (file.startsWith(QLatin1Char('.')))
        file.remove(0, 1);
    // A name holds at most 255 bytes; a long one is cut before its type.
    constexpr int maxBytes = 200;
    // With a 300-byte name ending in ".pdf", the type is ".pdf" and the stem is chopped until stem
    // plus ".pdf" is at most 200 bytes.
    if (file.toUtf8().size() > maxBytes) {
        const int dot = int(file.lastIndexOf(QLatin1Char('.')));
        // A suffix more than 16 characters long is not kept as a type; it counts as part of the
        // stem and is cut with it.
        const QString type = dot > 0 && file.size() - dot <= 16 ? file.mid(dot) : QString();
        QString stem = file.left(file.size() - type.size());
        while (!stem.isEmpty() && (stem + type).toUtf8().size() > maxBytes) {
            stem.chop(1);
            // Dropping a trailing high surrogate keeps a character outside the BMP from being
            // split into an unpaired half.
            if (!stem.isEmpty() && stem.back().isHighSurrogate())
                stem.chop(1);
        }
        file = stem.trimmed() + type;
    }
    return file.isEmpty() || file == QLatin1String(".") ? QStringLiteral("object") : file;
}

namespace {

// The name as a line of text: control characters shown as blanks.
QString shownName(const QString &name)
{
    QString shown = name;
    for (QChar &c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    return shown;
}

} // namespace

// Registers the section's table with its missing-row message, then builds the page: the picture
// container, the name label, and two rows of buttons. Every button is also collected in m_buttons
// so that button() can find it by caption.
ObjectView::ObjectView(Session &session, Database &sectionDb, Section section, QWidget *parent)
    : DetailView(session, {QStringLiteral("OLEForm"), QStringLiteral("Object"), QStringLiteral("OLEForm.")}, parent),
      m_section(section)
{
    setDatabase(&sectionDb);
    addTable(tableFor(section), missingFor(section), QStringLiteral("This entry's attached object"));
    // Nothing can be attached to data that cannot be written.
    setAcceptDrops(writable());

    FormPage *page = addPage(QStringLiteral("Object / Picture"));
    m_container = new QLabel;
    m_container->setObjectName(QStringLiteral("container"));
    m_container->setAccessibleName(QStringLiteral("Attached object"));
    m_container->setAlignment(Qt::AlignCenter);
    m_container->setFrameShape(QFrame::StyledPanel);
    m_container->setMinimumSize(240, 180);
    // The picture follows the container's size, never the other way round.
    m_container->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Both labels are filtered so that their resizes re-fit the picture and re-elide the name; see
    // eventFilter.
    m_container->installEventFilter(this);
    page->addRow(QString(), m_container, true, true);
    m_name = new QLabel;
    m_name->setObjectName(QStringLiteral("objectName"));
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A stored name may be of any length: it is elided to the view's width, never widens it.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setTextFormat(Qt::PlainText);
    m_name->installEventFilter(this);
    page->addRow(QString(), m_name, true);

    auto addButtons = [this, page](const QList<QPair<QString, std::function<void()>>> &buttons) {
        auto *line = new QWidget;
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        for (const auto &[caption, command] : buttons) {
            auto *b = new QPushButton(caption, line);
            b->setAutoDefault(false);
            // Using this as the context object means Qt drops these connections when the view is
            // destroyed.
            connect(b, &QPushButton::clicked, this, command);
            layout->addWidget(b);
            m_buttons.append(b);
        }
        layout->addStretch(1);
        page->addRow(QString(), line, true);
    };
    addButtons({{QStringLiteral("&Open"), [this] { openObject(); }},
                {QStringLiteral("&Save Copy As..."), [this] { saveCopyAs(); }}});
    addButtons({{QStringLiteral("&Add Object"), [this] { addObject(); }},
                {QStringLiteral("&Remove Object"), [this] { removeObject(); }},
                {QStringLiteral("&Update"), [this] { closeView(); }},
                {QStringLiteral("&Close"), [this] { closeView(); }}});
    // Only the three editing buttons are passed to writes; Open, Save Copy As and Close are not.
    for (const QString &caption : {QStringLiteral("&Add Object"), QStringLiteral("&Remove Object"), QStringLiteral("&Update")})
        writes(session, button(caption));

    // The defaults use real dialogs and the desktop.
    m_chooseFile = [this] { return QFileDialog::getOpenFileName(this, QStringLiteral("Add Object")); };
    m_chooseSave = [this](const QString &name) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save Copy As"), name);
    };
    m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    // Starts with no object, so Open and Save Copy As begin disabled.
    display(std::nullopt);
    resize(720, 560);
}

QString ObjectView::tableFor(Section section) { return store(section).table; }

QString ObjectView::missingFor(Section section) { return store(section).missing; }

QString ObjectView::buttonFor(Section section) { return store(section).button; }

QString ObjectView::titleFor(Section section, const EntryContext &entry)
{
    switch (section) {
    case Section::Human: {
        // The Human title uses the entry's Title_Init_Surname_Number text when entryText is set,
        // and an empty name otherwise; the other sections use the entry's reference.
        const QString name = entry.entryText ? entry.entryText(QStringLiteral("Title_Init_Surname_Number")) : QString();
        return QStringLiteral("[ Human Object for :- ") + name + QStringLiteral(" ]");
    }
    case Section::Risk: return QStringLiteral("Risk Object :- [ Entry ") + entry.reference + QStringLiteral(" ]");
    case Section::COSHH: return QStringLiteral("COSHH Object :- [ Entry ") + entry.reference + QStringLiteral(" ]");
    case Section::Event: return QStringLiteral("Event Object :- [ Entry ") + entry.reference + QStringLiteral(" ]");
    }
    // Reached only for a Section value that none of the cases matches.
    return {};
}

QPushButton *ObjectView::button(const QString &caption) const
{
    // Exact comparison, & mnemonic included, so a caption must match a constructor caption
    // exactly; nullptr when none does.
    for (QPushButton *b : m_buttons) {
        if (b->text() == caption)
            return b;
    }
    return nullptr;
}

// True only when an object is held and its data decoded as an image.
bool ObjectView::showsPicture() const { return m_object && !m_picture.isNull(); }

void ObjectView::loaded()
{
    // A fresh load counts as unchanged, so writeRow will not write back what was only read.
    m_changed = false;
    const QVariant stored = row(tableFor(m_section))->value(objectField);
    const QByteArray bytes = stored.toByteArray();
    // A null column and an empty byte array both mean no object.
    if (stored.isNull() || bytes.isEmpty()) {
        display(std::nullopt);
        return;
    }
    std::optional<AttachedObject> object = decodeObject(bytes);
    // A damaged object is shown as none, but stays stored until the user replaces or removes it.
    if (!object)
        session().inform(notValid());
    display(std::move(object));
}

bool ObjectView::writeRow(const QString &, Recordset &rs)
{
    // Only what this user changed is written: another user's attachment stays.
    if (!m_changed)
        return true;
    // Removal writes a null QVariant of QByteArray type, so the column becomes null rather than
    // holding an encoded empty object.
    const QVariant value = m_object ? QVariant(encodeObject(*m_object)) : QVariant(QMetaType::fromType<QByteArray>());
    return rs.setValue(objectField, value);
}

void ObjectView::display(std::optional<AttachedObject> object)
{
    // Everything from the previous object is cleared first, so a non-image object never leaves an
    // old picture behind.
    m_object = std::move(object);
    m_picture = QPixmap();
    m_container->clear();
    m_fullName.clear();
    m_name->clear();
    m_name->setToolTip(QString());
    if (m_object) {
        // The data are tried as an image whatever the stored type says. Only when that fails does
        // the type choose an icon: the themed icon, else the generic one, else the style's file
        // icon.
        const QImage image = QImage::fromData(m_object->data);
        if (!image.isNull()) {
            m_picture = QPixmap::fromImage(image);
        } else {
            const QMimeType mime = QMimeDatabase().mimeTypeForName(m_object->type);
            const QIcon icon = QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(),
                                                                                  style()->standardIcon(QStyle::SP_FileIcon)));
            m_container->setPixmap(icon.pixmap(64, 64));
        }
        m_fullName = shownName(m_object->name);
        // The label shows only one elided line, so the tooltip carries the name through
        // Messenger::excerpt.
        m_name->setToolTip(Messenger::excerpt(m_fullName, 300));
    }
    showName();
    fitPicture();
    // Enabled only while an object is held.
    for (const QString &caption : {QStringLiteral("&Open"), QStringLiteral("&Save Copy As...")})
        button(caption)->setEnabled(m_object.has_value());
}

void ObjectView::fitPicture()
{
    if (m_picture.isNull())
        return;
    // In a 400x300 room a 200x100 picture is shown unchanged, while an 800x400 one is scaled to
    // 400x200.
    const QSize room = m_container->contentsRect().size();
    // A small picture keeps its size; a large one is shrunk to fit.
    if (m_picture.width() <= room.width() && m_picture.height() <= room.height())
        m_container->setPixmap(m_picture);
    else
        m_container->setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ObjectView::showName()
{
    // At least 120 pixels, so a label that is not yet laid out still shows part of the name.
    const int room = std::max(m_name->contentsRect().width(), 120);
    m_name->setText(m_name->fontMetrics().elidedText(m_fullName, Qt::ElideMiddle, room));
}

bool ObjectView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        fitPicture();
    if (watched == m_name && event->type() == QEvent::Resize)
        showName();
    // Every event is passed on to DetailView, so this only observes resizes and never consumes
    // them.
    return DetailView::eventFilter(watched, event);
}

void ObjectView::addObject()
{
    if (!writable())
        return;
    // A missing chooser behaves like a cancel.
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (!path.isEmpty())
        attachFile(path);
}

bool ObjectView::attachFile(const QString &path)
{
    if (!writable())
        return false;
    const QFileInfo info(path);
    // Measured before reading, so a huge file is refused without being loaded; anything that is
    // not a file falls through to the notValid message below.
    if (info.isFile() && info.size() > maxBytes) {
        session().inform(tooLarge());
        return false;
    }
    AttachedObject object;
    {
        // The busy cursor lasts only while the file is opened and read.
        BusyCursor busy;
        QFile file(path);
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
            session().inform(notValid());
            return false;
        }
        // Reads at most one byte over the limit, enough to tell a file that grew past maxBytes. A
        // file that grew past 104857600 bytes reads 104857601 bytes and is refused below.
        object.data = file.read(maxBytes + 1);
        if (file.error() != QFileDevice::NoError) {
            session().inform(notValid());
            return false;
        }
    }
    // The file may have grown since it was measured.
    if (object.data.size() > maxBytes) {
        session().inform(tooLarge());
        return false;
    }
    object.name = info.fileName();
    // The type is judged from both the name and the content, so a file with an unknown suffix can
    // still get a type.
    object.type = QMimeDatabase().mimeTypeForFileNameAndData(object.name, object.data).name();
    display(std::move(object));
    // Set after display, which leaves m_changed alone.
    m_changed = true;
    return true;
}

void ObjectView::removeObject()
{
    if (!writable())
        return;
    display(std::nullopt);
    // Removal marks the row changed, so writeRow writes the column as null.
    m_changed = true;
}

bool ObjectView::openObject()
{
    if (!m_object)
        return false;
    QTemporaryDir &copies = openedCopies();
    // Each Open uses a new numbered subfolder, so two opens never overwrite a copy that an
    // application may still be reading. The counter is shared by every view.
    static int opened = 0;
    const QDir folder(copies.filePath(QString::number(++opened)));
    // safeFileName keeps a stored name from placing the copy outside its folder.
    QFile copy(folder.filePath(safeFileName(m_object->name)));
    if (!copies.isValid() || !QDir().mkpath(folder.path()) || !copy.open(QIODevice::WriteOnly) ||
        copy.write(m_object->data) != m_object->data.size()) {
        session().inform(QStringLiteral(" - Could not make a copy to open: ") + copy.errorString());
        return false;
    }
    copy.close();
    // Read-only and never executable: it is a copy to look at.
    if (!copy.setPermissions(QFile::ReadOwner)) {
        session().inform(QStringLiteral(" - Could not make a copy to open: ") + copy.errorString());
        return false;
    }
    // A missing opener and a failed open both give the no-program message, which points to Save
    // Copy As.
    if (!m_opener || !m_opener(QUrl::fromLocalFile(copy.fileName()))) {
        session().inform(noProgram(m_fullName));
        return false;
    }
    return true;
}

bool ObjectView::saveCopyAs()
{
    if (!m_object)
        return false;
    const QString path = m_chooseSave ? m_chooseSave(safeFileName(m_object->name)) : QString();
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_object->data) != m_object->data.size() || !file.commit()) {
        session().inform(QStringLiteral(" - Could not save the copy: ") + file.errorString());
        return false;
    }
    return true;
}

void ObjectView::dragEnterEvent(QDragEnterEvent *event)
{
    // Returning without accepting refuses the drag.
    if (!writable())
        return;
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a single local file may be dropped.
    if (urls.size() == 1 && urls.front().isLocalFile())
        event->acceptProposedAction();
}

void ObjectView::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // The drop is accepted only under the same conditions as the drag.
    if (!writable() || urls.size() != 1 || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    attachFile(urls.front().toLocalFile());
}

} // namespace aldmere
