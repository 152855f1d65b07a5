#pragma once

#include "detailview.h"
#include "messenger.h"
#include "objectformat.h"
#include "sections.h"

#include <QUrl>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace aldmere {

struct EntryContext;

// OLEForm: the one object attached to an entry, kept in OLE_Object of the
// entry's row (Risk: the entry row itself). Any file can be attached: its
// name, type and bytes are stored unchanged. A picture is shown; any other
// file as its icon and name, with Open handing a copy to the desktop.
class ObjectView : public DetailView
{
    Q_OBJECT

public:
    // Objects of more than this many bytes are refused: the database is shared.
    static constexpr qint64 maxBytes = 100 * 1024 * 1024;

    ObjectView(Session &session, Database &sectionDb, Section section, QWidget *parent = nullptr);

    // The row that holds a section's object, and the message when it is missing.
    static QString tableFor(Section section);
    static QString missingFor(Section section);
    // The panel button that opens the view, and the title it is given.
    static QString buttonFor(Section section);
    static QString titleFor(Section section, const EntryContext &entry);
    static QString notValid() { return QStringLiteral(" - OLE Object/File is not Valid"); }
    static QString noProgram(const QString &name)
    {
        return QStringLiteral(" - No program is set to open %1 - use Save Copy As").arg(Messenger::excerpt(name));
    }
    // A file name made from a stored name of any content and length.
    static QString safeFileName(const QString &name);
    static QString tooLarge() { return QStringLiteral(" - The file is larger than 100 MB, the most an attached object may hold in the shared database"); }

    // Chooses the file for Add Object (empty: cancelled).
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    // Chooses where Save Copy As writes, given the object's name (empty: cancelled).
    void setSaveChooser(std::function<QString(const QString &name)> chooser) { m_chooseSave = std::move(chooser); }
    // Hands a file to the desktop's default application.
    void setOpener(std::function<bool(const QUrl &)> opener) { m_opener = std::move(opener); }

    // The commands.
    void addObject();
    // Attaches a file as Add Object does; false (and a message) when it cannot be used.
    bool attachFile(const QString &path);
    void removeObject();
    bool openObject();
    bool saveCopyAs();

    const std::optional<AttachedObject> &object() const { return m_object; }
    bool showsPicture() const;
    QLabel *container() const { return m_container; }
    QLabel *nameLabel() const { return m_name; }
    QPushButton *button(const QString &caption) const;

protected:
    void loaded() override;
    bool writeRow(const QString &table, Recordset &row) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void display(std::optional<AttachedObject> object);
    void fitPicture();
    void showName();

    Section m_section;
    std::optional<AttachedObject> m_object;
    QPixmap m_picture;
    QString m_fullName; // the object's name as shown, before eliding
    bool m_changed = false;
    QLabel *m_container = nullptr;
    QLabel *m_name = nullptr;
    QList<QPushButton *> m_buttons;
    std::function<QString()> m_chooseFile;
    std::function<QString(const QString &)> m_chooseSave;
    std::function<bool(const QUrl &)> m_opener;
};

} // namespace aldmere
