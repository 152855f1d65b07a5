// Attached objects: the stored byte form, and the object view of every
// section as the panels' Object buttons open it.

#include "../shell/shellfixture.h"
#include "coshhview.h"
#include "objectformat.h"
#include "objectview.h"
#include "viewlayout.h"

#include <QAction>
#include <QBuffer>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

Q_DECLARE_METATYPE(aldmere::Section)

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Bytes that are no picture: a zero byte, a high byte and line ends, kept as they are.
QByteArray documentBytes() { return QByteArray("%PDF-1.4\r\n\0\xff binary\n", 21).repeated(40); }

// Encodes a 40x30 single-colour image as PNG in memory, so the bytes decode as a picture.
QByteArray pictureBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Any short or failed write aborts the run, so later byte comparisons never meet a half-written
// file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(dir.path()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be read gives a marker text rather than an empty array, so it never
    // matches empty expected bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Gives the name of the button on the section's panel that opens its object view.
QString button(Section s) { return ObjectView::buttonFor(s); }

// Gives the ID of the entry the fixture currently shows for the section; the object row is looked
// up by this ID.
qint64 entryId(ShellFixture &f, Section s) { return f.entries(s).value("ID").toLongLong(); }

// What OLE_Object of the section's row holds now.
QVariant storedObject(ShellFixture &f, Section s)
{
    // Reads straight from the section's database file and ObjectView's table, not through the
    // view, so the check shows what was really stored.
    auto db = f.open(sectionInfo(s).file);
    Recordset rs(*db);
    rs.open(ObjectView::tableFor(s), Criteria::equals("ID", entryId(f, s)));
    return rs.value("OLE_Object");
}

// Writes the raw value past the view, so a test can plant damaged or unusual stored bytes; any
// failure aborts.
void storeObject(ShellFixture &f, Section s, const QVariant &value)
{
    auto db = f.open(sectionInfo(s).file);
    Recordset rs(*db);
    if (!rs.open(ObjectView::tableFor(s), Criteria::equals("ID", entryId(f, s))) || !rs.setValue("OLE_Object", value) ||
        !rs.update())
        qFatal("cannot store an object");
}

// Clicks the section's Object button and runs `step` in the view; the step closes it.
bool inObjectView(ShellFixture &f, Section s, const std::function<void(ObjectView &)> &step)
{
    // This stays false unless a dialog really opened, which is how a refused opening is detected.
    bool opened = false;
    f.dialogs.then([&opened, step](QDialog &d) {
        opened = true;
        auto &view = static_cast<ObjectView &>(d);
        step(view);
        // The step may already have closed the view through Update or Close; it is only closed
        // here if still open.
        if (view.isOpenOnRows())
            view.closeView();
        // This value is handed back as the dialog's result.
        return int(QDialog::Accepted);
    });
    // The section is switched first, so its panel and Object button belong to the entry under
    // test.
    f.window->switchSection(s);
    f.panel(s).button(button(s))->click();
    return opened;
}

// Replaces the file dialog with one that returns the given path, then adds as a user would.
void addThroughChooser(ObjectView &view, const QString &path)
{
    view.setFileChooser([path] { return path; });
    view.button("&Add Object")->click();
}

} // namespace

class TestObjects : public QObject
{
    Q_OBJECT

private slots:
    void formatRoundTrip_data();
    void formatRoundTrip();
    void damagedBytesAreRefused_data();
    void damagedBytesAreRefused();

    void attachmentSurvivesReopening_data();
    void attachmentSurvivesReopening();
    void removeEmptiesTheField();
    void missingRowStopsOpening_data();
    void missingRowStopsOpening();
    void unusableFilesAreRefused_data();
    void unusableFilesAreRefused();
    void damagedStoredObjectShowsEmpty();
    void openAndSaveCopyGiveTheSameBytes();
    void storedNameCannotLeaveTheCopyFolder();
    void safeFileName_data();
    void safeFileName();
    void copyOfAStrangeNameIsReadOnly();
    void openWithoutAProgramSaysSo();
    void longStoredNameIsElided();
    void readOnlyTakesNoDropAddOrRemove();
    void droppedFileAttaches();
    void viewsAreDroppedWithTheSection();
    void coshhDetailsButtonOpensTheSubstance();
    void viewFitsTheScreen_data();
    void viewFitsTheScreen();
};

void TestObjects::formatRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("document") << "report.pdf" << "application/pdf" << documentBytes();
    QTest::newRow("picture") << "site.png" << "image/png" << pictureBytes();
    // Even an empty name, type and data must survive the round trip.
    QTest::newRow("empty file, no name") << "" << "" << QByteArray();
    QTest::newRow("accented name") << "Sécurité – plan.odt" << "application/vnd.oasis.opendocument.text"
                                   << QByteArray("x");
}

void TestObjects::formatRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QByteArray, data);
    const QByteArray stored = encodeObject({name, type, data});
    // The stored form starts with a magic text followed by version byte 1.
    QVERIFY(stored.startsWith("ALDOBJ\x01"));
    const std::optional<AttachedObject> back = decodeObject(stored);
    QVERIFY(back);
    QCOMPARE(back->name, name);
    QCOMPARE(back->type, type);
    QCOMPARE(back->data, data);
}

void TestObjects::damagedBytesAreRefused_data()
{
    QTest::addColumn<QByteArray>("stored");
    const QByteArray good = encodeObject({"a.txt", "text/plain", "hello"});
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other bytes") << QByteArray("GIF89a......");
    QTest::newRow("magic only") << QByteArray("ALDOBJ");
    QByteArray version = good;
    // Byte 6 is the version byte that follows the six magic characters; version 2 is not accepted.
    version[6] = 2;
    QTest::newRow("unknown version") << version;
    QTest::newRow("cut in the name") << good.left(10);
    QTest::newRow("cut in the data") << good.chopped(1);
    QTest::newRow("a byte too many") << good + 'x';
    QByteArray huge = good;
    // The data "hello" is the last 5 bytes, and the 8 bytes just before them hold its length.
    // Setting all eight to 0xff claims far more data than exists.
    for (int i = 0; i < 8; ++i)
        huge[good.size() - 5 - 8 + i] = char(0xff); // the data length: 2^64 - 1
    QTest::newRow("impossible data length") << huge;
    QByteArray longName = good;
    // Raising the name length's first two bytes makes the name claim more bytes than the whole
    // array holds.
    longName[7] = char(0xff);
    longName[8] = char(0xff);
    QTest::newRow("name longer than the bytes") << longName;
}

void TestObjects::damagedBytesAreRefused()
{
    QFETCH(QByteArray, stored);
    QString error;
    // Every damaged form must decode to nothing and also give an error text.
    QVERIFY(!decodeObject(stored, &error));
    QVERIFY(!error.isEmpty());
}

void TestObjects::attachmentSurvivesReopening_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<QString>("title");
    QTest::newRow("Risk picture") << Section::Risk << true << "Risk Object :- [ Entry R000000000001 ]";
    QTest::newRow("Risk document") << Section::Risk << false << "Risk Object :- [ Entry R000000000001 ]";
    QTest::newRow("COSHH document") << Section::COSHH << false << "COSHH Object :- [ Entry C000000000001 ]";
    QTest::newRow("Event picture") << Section::Event << true << "Event Object :- [ Entry E000000000001 ]";
    // The Human title names the person; %1 is filled in with the entry's name after the view
    // closes.
    QTest::newRow("Human document") << Section::Human << false << "[ Human Object for :- %1 ]";
}

void TestObjects::attachmentSurvivesReopening()
{
    QFETCH(Section, section);
    QFETCH(bool, picture);
    QFETCH(QString, title);
    ShellFixture f;
    QTemporaryDir files;
    // Both names contain a space, so the shown and stored name must keep it.
    const QString name = picture ? "site photo.png" : "data sheet.pdf";
    const QByteArray bytes = picture ? pictureBytes() : documentBytes();
    const QString path = writeFile(files, name, bytes);

    QString shownTitle;
    QVERIFY(inObjectView(f, section, [&](ObjectView &v) {
        shownTitle = v.windowTitle();
        QVERIFY(!v.object());
        addThroughChooser(v, path);
        QVERIFY(v.object());
        QCOMPARE(v.showsPicture(), picture);
        QCOMPARE(v.nameLabel()->text(), name);
        // The container shows a pixmap in both cases: the image for a picture, an icon for a
        // document.
        QVERIFY(!v.container()->pixmap().isNull()); // the picture, or the file's icon
        v.button("&Update")->click();
        // Update stores the object and closes the view.
        QVERIFY(!v.isOpenOnRows());
    }));
    if (section == Section::Human)
        title = title.arg(f.entries(Section::Human).text("Title_Init_Surname_Number"));
    QCOMPARE(shownTitle, title);
    // The stored field must decode to the same name, type and bytes; the type follows the file's
    // extension.
    const std::optional<AttachedObject> stored = decodeObject(storedObject(f, section).toByteArray());
    QVERIFY(stored);
    QCOMPARE(stored->data, bytes);
    QCOMPARE(stored->name, name);
    QCOMPARE(stored->type, picture ? "image/png" : "application/pdf");

    QVERIFY(inObjectView(f, section, [&](ObjectView &v) {
        QVERIFY(v.object());
        QCOMPARE(v.object()->data, bytes);
        QCOMPARE(v.showsPicture(), picture);
        QCOMPARE(v.nameLabel()->text(), name);
    }));
    // And after the program was closed and started again.
    QVERIFY(f.window->closeDown());
    f.window.reset();
    f.window = std::make_unique<MainWindow>(f.session);
    QString error;
    QVERIFY2(f.window->openDatabases(&error), qPrintable(error));
    f.window->openBinder();
    QVERIFY(inObjectView(f, section, [&](ObjectView &v) {
        QVERIFY(v.object());
        QCOMPARE(v.object()->data, bytes);
        QCOMPARE(v.showsPicture(), picture);
    }));
    // No message may appear at any step of a normal attach and reopen.
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestObjects::removeEmptiesTheField()
{
    ShellFixture f;
    QTemporaryDir files;
    const QString path = writeFile(files, "sheet.pdf", documentBytes());
    // Closing the view after adding still stores the object, so the field is no longer null.
    QVERIFY(inObjectView(f, Section::COSHH, [&](ObjectView &v) { addThroughChooser(v, path); }));
    QVERIFY(!storedObject(f, Section::COSHH).isNull());
    QVERIFY(inObjectView(f, Section::COSHH, [&](ObjectView &v) {
        QVERIFY(v.object());
        // Removing clears the name and disables Open and Save Copy As, which need an object.
        v.button("&Remove Object")->click();
        QVERIFY(!v.object());
        QCOMPARE(v.nameLabel()->text(), "");
        QVERIFY(!v.button("&Open")->isEnabled());
        QVERIFY(!v.button("&Save Copy As...")->isEnabled());
        v.closeAction()->trigger(); // File > Close
    }));
    // Closing through the File menu after a removal leaves the stored field null.
    QVERIFY(storedObject(f, Section::COSHH).isNull());
    QVERIFY(inObjectView(f, Section::COSHH, [&](ObjectView &v) {
        QVERIFY(!v.object());
        QVERIFY(v.container()->pixmap().isNull());
    }));
    // The substance record's own fields were never touched by it.
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestObjects::missingRowStopsOpening_data()
{
    QTest::addColumn<Section>("section");
    QTest::addColumn<QString>("message");
    QTest::newRow("Human") << Section::Human << " Ann - Human Database Relation Missing";
    QTest::newRow("COSHH") << Section::COSHH << " Ann - COSHH Database Relation Missing";
    QTest::newRow("Event") << Section::Event << " Ann - Event 'OLE' Database Relation Missing";
}

void TestObjects::missingRowStopsOpening()
{
    QFETCH(Section, section);
    QFETCH(QString, message);
    ShellFixture f;
    {
        // The object row is deleted inside this scope, so the recordset and database are released
        // before the view tries to open the row.
        auto db = f.open(sectionInfo(section).file);
        Recordset rs(*db);
        QVERIFY(rs.open(ObjectView::tableFor(section), Criteria::equals("ID", entryId(f, section))));
        QVERIFY(rs.deleteCurrent());
    }
    // With the row gone the view never opens. One message is given instead, starting with the user
    // name.
    QVERIFY(!inObjectView(f, section, [](ObjectView &) {}));
    QCOMPARE(f.dialogs.opened(), 0);
    QCOMPARE(f.messages.texts(), QStringList{message});
}

void TestObjects::unusableFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("over 100 MB") << "large" << ObjectView::tooLarge();
    QTest::newRow("no such file") << "missing" << ObjectView::notValid();
    QTest::newRow("a folder") << "folder" << ObjectView::notValid();
}

void TestObjects::unusableFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    ShellFixture f;
    QTemporaryDir files;
    const QByteArray kept = documentBytes();
    const QString keptPath = writeFile(files, "kept.pdf", kept);
    QString path = QDir(files.path()).filePath(kind);
    if (kind == "large") {
        QFile large(path);
        QVERIFY(large.open(QIODevice::WriteOnly));
        // A file one byte over maxBytes is created by resizing, not by writing.
        QVERIFY(large.resize(ObjectView::maxBytes + 1)); // sparse: costs no disk
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    }
    QVERIFY(inObjectView(f, Section::Risk, [&](ObjectView &v) {
        // A good file is attached first, so the refused one must leave it in place.
        addThroughChooser(v, keptPath);
        addThroughChooser(v, path);
        // The object attached before stays.
        QVERIFY(v.object());
        QCOMPARE(v.object()->data, kept);
    }));
    // Exactly one message is expected: the user name, then the refusal text.
    QCOMPARE(f.messages.texts(), QStringList{" Ann" + message});
    QCOMPARE(decodeObject(storedObject(f, Section::Risk).toByteArray())->data, kept);
}

void TestObjects::damagedStoredObjectShowsEmpty()
{
    ShellFixture f;
    // Dropping the last 3 bytes cuts into the data, so the stored form no longer decodes.
    const QByteArray damaged = encodeObject({"a.pdf", "application/pdf", documentBytes()}).chopped(3);
    storeObject(f, Section::Event, damaged);
    QVERIFY(inObjectView(f, Section::Event, [](ObjectView &v) {
        QVERIFY(!v.object());
        QVERIFY(v.container()->pixmap().isNull());
    }));
    // A form that cannot be decoded shows an empty view with a message, not an error dialog.
    QCOMPARE(f.messages.texts(), QStringList{" Ann - OLE Object/File is not Valid"});
    // Closing without a change leaves the stored bytes for whoever can mend them.
    QCOMPARE(storedObject(f, Section::Event).toByteArray(), damaged);
}

void TestObjects::openAndSaveCopyGiveTheSameBytes()
{
    ShellFixture f;
    QTemporaryDir files;
    const QByteArray bytes = documentBytes();
    const QString path = writeFile(files, "sheet.pdf", bytes);
    // This is the target path returned by the save chooser below.
    const QString savedPath = QDir(files.path()).filePath("copy of sheet.pdf");
    QVERIFY(inObjectView(f, Section::COSHH, [&](ObjectView &v) { addThroughChooser(v, path); }));
    QList<QUrl> opened;
    QString suggested;
    QVERIFY(inObjectView(f, Section::COSHH, [&](ObjectView &v) {
        // The opener replaces the desktop's file opening and records the URL it is given.
        v.setOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        // The save chooser receives the suggested name and answers with the target path.
        v.setSaveChooser([&](const QString &name) {
            suggested = name;
            return savedPath;
        });
        v.button("&Open")->click();
        v.button("&Save Copy As...")->click();
    }));
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened.front().isLocalFile());
    const QString copy = opened.front().toLocalFile();
    // The copy keeps the stored file name and bytes, and is not marked executable.
    QCOMPARE(QFileInfo(copy).fileName(), "sheet.pdf");
    QCOMPARE(readFile(copy), bytes);
    QVERIFY(!QFileInfo(copy).isExecutable());
    QCOMPARE(suggested, "sheet.pdf");
    QCOMPARE(readFile(savedPath), bytes);
}

void TestObjects::storedNameCannotLeaveTheCopyFolder()
{
    ShellFixture f;
    // The stored name holds parent-folder parts and a leading dot.
    storeObject(f, Section::Risk, encodeObject({"../../home/ann/.bashrc", "text/plain", "echo hi\n"}));
    QString copy;
    QVERIFY(inObjectView(f, Section::Risk, [&](ObjectView &v) {
        v.setOpener([&copy](const QUrl &url) {
            copy = url.toLocalFile();
            return true;
        });
        QVERIFY(v.openObject());
    }));
    // Only the last name part remains and its leading dot is dropped: ".bashrc" becomes "bashrc".
    QCOMPARE(QFileInfo(copy).fileName(), "bashrc");
    QVERIFY(!copy.contains(".."));
    QCOMPARE(readFile(copy), QByteArray("echo hi\n"));
}

void TestObjects::safeFileName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "sheet.pdf"
                           << "sheet.pdf";
    QTest::newRow("NUL inside") << QString("a") + QChar(0) + "b.txt"
                                << "a_b.txt";
    QTest::newRow("control characters") << "line\nbreak\t.txt"
                                        << "line_break_.txt";
    QTest::newRow("characters file systems refuse") << "a:b*c?d\"e<f>g|h.txt"
                                                    << "a_b_c_d_e_f_g_h.txt";
    // Backslash folders are dropped too, leaving only the last part.
    QTest::newRow("folders") << "C:\\docs\\..\\plan.doc"
                             << "plan.doc";
    // A name of only dots, like an empty name, becomes "object"; a lone NUL instead becomes "_".
    QTest::newRow("dot name") << "..."
                              << "object";
    QTest::newRow("only a NUL") << QString(QChar(0)) << "_";
    QTest::newRow("empty") << ""
                           << "object";
    // Long names are cut to 200 UTF-8 bytes while keeping the extension: 196 a's plus ".pdf" is
    // 200.
    QTest::newRow("long: cut before its type") << QString(65531, 'a') + ".pdf" << QString(196, 'a') + ".pdf";
    // Each é takes 2 UTF-8 bytes: 98 of them plus ".odt" is 196 + 4 = 200, and no character is
    // split.
    QTest::newRow("long, accented: whole characters")
        << QString(300, QChar(0xe9)) + ".odt" << QString(98, QChar(0xe9)) + ".odt";
    // Each character here takes 4 UTF-8 bytes and two UTF-16 units: 50 of them is 200 bytes, with
    // no pair split.
    QTest::newRow("long, outside the BMP: whole pairs")
        << QString::fromUtf8("\xf0\x9f\x93\x84").repeated(100) << QString::fromUtf8("\xf0\x9f\x93\x84").repeated(50);
}

void TestObjects::safeFileName()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    const QString file = ObjectView::safeFileName(stored);
    QCOMPARE(file, expected);
    // Whatever the input, the result must fit a 255-byte file name.
    QVERIFY(file.toUtf8().size() <= 255);
}

void TestObjects::copyOfAStrangeNameIsReadOnly()
{
    ShellFixture f;
    storeObject(f, Section::Risk, encodeObject({QString("a") + QChar(0) + "b.txt", "text/plain", "text\n"}));
    QString copy;
    QVERIFY(inObjectView(f, Section::Risk, [&](ObjectView &v) {
        v.setOpener([&copy](const QUrl &url) {
            copy = url.toLocalFile();
            return true;
        });
        QVERIFY(v.openObject());
    }));
    QCOMPARE(QFileInfo(copy).fileName(), "a_b.txt");
    QCOMPARE(readFile(copy), QByteArray("text\n"));
    // The copy of an odd name is opened with no write permission for anyone, and no message is
    // given.
    QVERIFY(!(QFileInfo(copy).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)));
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestObjects::openWithoutAProgramSaysSo()
{
    ShellFixture f;
    storeObject(f, Section::COSHH, encodeObject({"sheet.xyz", "application/octet-stream", documentBytes()}));
    QVERIFY(inObjectView(f, Section::COSHH, [&](ObjectView &v) {
        // An opener answering false stands for a desktop that knows no program for the file type.
        v.setOpener([](const QUrl &) { return false; }); // the desktop knows no program for it
        v.button("&Open")->click();
    }));
    // The message names the file and points to Save Copy As.
    QCOMPARE(f.messages.texts(), QStringList{f.said(" - No program is set to open sheet.xyz - use Save Copy As")});
}

void TestObjects::longStoredNameIsElided()
{
    ShellFixture f;
    const QString name = QString(65531, 'a') + ".pdf"; // the longest name the form holds
    storeObject(f, Section::Event, encodeObject({name, "application/pdf", documentBytes()}));
    QVERIFY(inObjectView(f, Section::Event, [&](ObjectView &v) {
        // Neither the size hint nor the layout may exceed the small screen, even with this name.
        QVERIFY(v.sizeHint().width() <= smallScreen().width());
        QVERIFY(fitsSmallScreen(v));
        v.resize(smallScreen());
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QCOMPARE(v.width(), smallScreen().width());
        const QString shown = v.nameLabel()->text();
        // The label elides the name in the middle with an ellipsis: it keeps the start and ".pdf"
        // and fits the label's width.
        QVERIFY(shown.size() < 400);
        QVERIFY(shown.startsWith("aaa"));
        QVERIFY(shown.endsWith(".pdf"));
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(v.nameLabel()->fontMetrics().horizontalAdvance(shown) <= v.nameLabel()->width());
        // A screenshot is saved only when ALDMERE_SHOTS names a folder.
        if (!qEnvironmentVariableIsEmpty("ALDMERE_SHOTS"))
            v.grab().save(QDir(qEnvironmentVariable("ALDMERE_SHOTS")).filePath("OLEForm-long-name.png"));
        v.hide();
    }));
}

void TestObjects::readOnlyTakesNoDropAddOrRemove()
{
    ShellFixture f;
    QTemporaryDir files;
    const QByteArray stored = encodeObject({"kept.pdf", "application/pdf", documentBytes()});
    storeObject(f, Section::Human, stored);
    const QString path = writeFile(files, "dropped.png", pictureBytes());
    // Every change path below must be refused in a read-only session.
    f.session.readOnly = true;
    bool chooserAsked = false;
    QVERIFY(inObjectView(f, Section::Human, [&](ObjectView &v) {
        QVERIFY(!v.acceptDrops());
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The accepted flag is cleared first, so the check below sees only what the view did with
        // the event.
        enter.ignore();
        QApplication::sendEvent(&v, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&v, &drop);
        QCOMPARE(v.object()->name, "kept.pdf");
        v.setFileChooser([&] {
            chooserAsked = true;
            return path;
        });
        // In read-only mode, adding, attaching and removing all leave the object alone, and the
        // chooser is never asked.
        v.addObject();
        QVERIFY(!v.attachFile(path));
        v.removeObject();
        QVERIFY(v.object());
        QCOMPARE(v.object()->name, "kept.pdf");
    }));
    QVERIFY(!chooserAsked);
    // The stored bytes stay exactly as planted.
    QCOMPARE(storedObject(f, Section::Human).toByteArray(), stored);
}

void TestObjects::droppedFileAttaches()
{
    ShellFixture f;
    QTemporaryDir files;
    const QByteArray bytes = pictureBytes();
    const QString path = writeFile(files, "dropped.png", bytes);
    QVERIFY(inObjectView(f, Section::Human, [&](ObjectView &v) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Outside read-only mode the drag is accepted and the drop attaches the file; the stored
        // bytes are checked after the view closes.
        QApplication::sendEvent(&v, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&v, &drop);
        QVERIFY(v.showsPicture());
    }));
    QCOMPARE(decodeObject(storedObject(f, Section::Human).toByteArray())->data, bytes);
}

void TestObjects::viewsAreDroppedWithTheSection()
{
    ShellFixture f;
    QVERIFY(inObjectView(f, Section::COSHH, [](ObjectView &) {}));
    // The open view is a child of the main window; switching section removes it.
    QCOMPARE(f.window->findChildren<ObjectView *>().size(), 1);
    f.window->switchSection(Section::Event);
    QCOMPARE(f.window->findChildren<ObjectView *>().size(), 0);
}

void TestObjects::coshhDetailsButtonOpensTheSubstance()
{
    ShellFixture f;
    f.window->switchSection(Section::COSHH);
    QString title;
    // The COSHH Details button opens a CoshhView titled with the entry's reference.
    f.dialogs.then([&title](QDialog &d) {
        auto &view = static_cast<CoshhView &>(d);
        title = view.windowTitle();
        view.closeView();
        return int(QDialog::Accepted);
    });
    f.panel(Section::COSHH).button("&Details")->click();
    QCOMPARE(title, "[ COSHH Details for Entry :- C000000000001 ]");
}

void TestObjects::viewFitsTheScreen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // At 3000x2000 the picture is larger than the screen, so it must be scaled down to fit.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(Qt::darkRed);
    QByteArray largePng;
    QBuffer buffer(&largePng);
    buffer.open(QIODevice::WriteOnly);
    large.save(&buffer, "PNG");
    QTest::newRow("small picture") << "site.png" << pictureBytes();
    QTest::newRow("large picture") << "plan.png" << largePng;
    QTest::newRow("document") << "sheet.pdf" << documentBytes();
}

void TestObjects::viewFitsTheScreen()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    ShellFixture f;
    QTemporaryDir files;
    const QString path = writeFile(files, name, bytes);
    QVERIFY(inObjectView(f, Section::Risk, [&](ObjectView &v) {
        addThroughChooser(v, path);
        QVERIFY(fitsSmallScreen(v));
        QCOMPARE(narrowMultiLineBoxes(v), QStringList());
        // The container takes the room the window gives, and a picture never outgrows it.
        QVERIFY(v.container()->width() * 2 > v.width());
        // Device-independent size compares the picture in logical pixels, the same units as the
        // contents rectangle.
        const QSize shown = v.container()->pixmap().deviceIndependentSize().toSize();
        QVERIFY(shown.width() <= v.container()->contentsRect().width());
        QVERIFY(shown.height() <= v.container()->contentsRect().height());
    }));
}

// This program creates its own application object and runs only this test class.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestObjects test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_objects.moc"
