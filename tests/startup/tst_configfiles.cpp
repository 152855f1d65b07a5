// The one-line files of the program directory: what is read from them, what
// counts as missing or short, and that what is written reads back the same.

#include "configfiles.h"
#include "startupfixture.h"
#include "testclasses.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace aldmere;
using aldmere::test::readFile;
using aldmere::test::writeFile;

class ConfigFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void readInit_data();
    void readInit();
    void readPasswordFlag_data();
    void readPasswordFlag();
    void parseItems_data();
    void parseItems();
    void titles_data();
    void titles();
    void autoSelect_data();
    void autoSelect();
    void writesWhatItReads();
    void writesTheProgramsLayout();
    void refusesItemsTheFormatCannotCarry();
    void findsFilesWithoutRegardToCase();
    void readsTheSitesFileUntilTheUserWritesOne();
};

// Each row writes aldmere.dat with the given bytes, or writes nothing when exists is false. The
// expected directory is relative to the temporary folder and readInit resolves it, so "Application
// Path" expects ".", the folder itself, while an absolute path stays as written.
void ConfigFilesTest::readInit_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("dataDirectory"); // relative to the program directory
    QTest::addColumn<QString>("allowChange");
    QTest::addColumn<QString>("errorHas"); // empty: no error

    QTest::newRow("normal") << true << QByteArray("\"/srv/hs data\",\"No\"\r\n") << "/srv/hs data"
                            << "No"
                            << "";
    QTest::newRow("Application Path") << true << QByteArray("\"Application Path\",\"Yes\"\n") << "."
                                      << "Yes"
                                      << "";
    QTest::newRow("relative path") << true << QByteArray("\"data\",\"Yes\"\n") << "data"
                                   << "Yes"
                                   << "";
    // Blanks outside the quotes and a missing final line end are both accepted.
    QTest::newRow("blanks, no line end") << true << QByteArray("  \"/srv/d\" ,  \"Yes\"") << "/srv/d"
                                         << "Yes"
                                         << "";
    // The two items may sit on separate lines; items are gathered across line ends.
    QTest::newRow("two lines") << true << QByteArray("\"/srv/d\"\r\n\"No\"\r\n") << "/srv/d"
                               << "No"
                               << "";
    // A comma inside quotes belongs to the item; it does not separate two items.
    QTest::newRow("comma inside quotes") << true << QByteArray("\"/srv/a,b\",\"No\"\n") << "/srv/a,b"
                                         << "No"
                                         << "";
    // The error rows tell apart four cases: a missing file, a file with no items (no bytes or only
    // a line end), a file with a single item, and one whose directory item is empty.
    QTest::newRow("missing") << false << QByteArray() << ""
                             << ""
                             << "aldmere.dat was not found";
    QTest::newRow("empty") << true << QByteArray() << ""
                           << ""
                           << "aldmere.dat is empty";
    QTest::newRow("only a line end") << true << QByteArray("\r\n") << ""
                                     << ""
                                     << "aldmere.dat is empty";
    QTest::newRow("one item") << true << QByteArray("\"/srv/d\"\r\n") << ""
                              << ""
                              << "aldmere.dat is incomplete";
    QTest::newRow("no directory") << true << QByteArray("\"\",\"No\"\n") << ""
                                  << ""
                                  << "aldmere.dat names no data";
    // A control character means a damaged file, not a path to go looking for.
    QTest::newRow("NUL in an item") << true << QByteArray("\"/srv/d\0ata\",\"No\"\n", 18) << ""
                                    << ""
                                    << "aldmere.dat holds a control character (code 0)";
    // The byte is ESC, code 27; the hex escape stops at the following quote, because a quote is
    // not a hex digit.
    QTest::newRow("escape between items") << true << QByteArray("\"/srv/d\",\x1b\"No\"\n") << ""
                                          << ""
                                          << "aldmere.dat holds a control character (code 27)";
}

void ConfigFilesTest::readInit()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, dataDirectory);
    QFETCH(QString, allowChange);
    QFETCH(QString, errorHas);

    QTemporaryDir dir;
    if (exists)
        writeFile(dir.filePath("aldmere.dat"), bytes);
    const ConfigFiles::InitSettings init = ConfigFiles(dir.path()).readInit();
    // An expected error is matched by containment, so the message may say more, such as the file's
    // path.
    QVERIFY2(errorHas.isEmpty() ? init.error.isEmpty() : init.error.contains(errorHas), qPrintable(init.error));
    // ok() must agree with the error text being empty.
    QCOMPARE(init.ok(), errorHas.isEmpty());
    if (!init.ok())
        return;
    // QDir::absoluteFilePath leaves an absolute item unchanged and joins a relative one to the
    // folder; cleanPath then turns "folder/." into the folder.
    QCOMPARE(init.dataDirectory, QDir::cleanPath(QDir(dir.path()).absoluteFilePath(dataDirectory)));
    QCOMPARE(init.allowChangeRefs, allowChange);
}

void ConfigFilesTest::readPasswordFlag_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("errorHas");

    // The flag is returned as written, with its case unchanged; an empty item is read without
    // error, unlike an empty file.
    QTest::newRow("yes") << true << QByteArray("\"Yes\"\r\n") << "Yes"
                         << "";
    QTest::newRow("no") << true << QByteArray("\"No\"\n") << "No"
                        << "";
    QTest::newRow("lower case kept as written") << true << QByteArray("\"yes\"\n") << "yes"
                                                << "";
    QTest::newRow("empty item") << true << QByteArray("\"\"\n") << ""
                                << "";
    QTest::newRow("missing") << false << QByteArray() << ""
                             << "Version.dat was not found";
    QTest::newRow("empty file") << true << QByteArray() << ""
                                << "Version.dat is empty";
}

void ConfigFilesTest::readPasswordFlag()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, flag);
    QFETCH(QString, errorHas);

    QTemporaryDir dir;
    if (exists)
        writeFile(dir.filePath("Version.dat"), bytes);
    const ConfigFiles::PasswordFlag read = ConfigFiles(dir.path()).readPasswordFlag();
    QVERIFY2(errorHas.isEmpty() ? read.error.isEmpty() : read.error.contains(errorHas), qPrintable(read.error));
    // Compared on the error rows too, where the flag is expected to be empty.
    QCOMPARE(read.usePasswords, flag);
}

void ConfigFilesTest::parseItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    // Traced from the rows: a trailing or leading comma yields an empty item on that side; blank
    // lines give no item, while an empty quoted item gives one; a lone CR ends a line; an unclosed
    // quote runs to the end of the text; and a leading U+FEFF is dropped.
    QTest::newRow("nothing") << "" << QStringList();
    QTest::newRow("one quoted") << "\"Mr\"" << QStringList{"Mr"};
    QTest::newRow("empty quoted") << "\"\"\r\n" << QStringList{""};
    QTest::newRow("bare items trimmed") << " Yes , No \n" << QStringList{"Yes", "No"};
    QTest::newRow("trailing comma") << "\"a\"," << QStringList{"a", ""};
    QTest::newRow("leading comma") << ",\"b\"" << QStringList{"", "b"};
    QTest::newRow("blank lines skipped") << "\"a\"\n\n\"b\"\n" << QStringList{"a", "b"};
    QTest::newRow("old Mac line ends") << "\"a\"\r\"b\"\r" << QStringList{"a", "b"};
    QTest::newRow("blanks inside quotes kept") << "\" a b \"" << QStringList{" a b "};
    QTest::newRow("unclosed quote") << "\"abc" << QStringList{"abc"};
    QTest::newRow("byte order mark") << QString(QChar(0xFEFF)) + "\"x\"" << QStringList{"x"};
}

void ConfigFilesTest::parseItems()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);

    QCOMPARE(ConfigFiles::parseItems(text), items);
}

void ConfigFilesTest::titles_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("titles");

    // Titles.dat holds fixed slots, twelve as the write tests show, and titles() drops empty
    // items. The thirteenth-title row puts Mr in slot twelve and Dr in slot thirteen, so only Mr
    // is offered.
    QTest::newRow("empty item skipped") << true << QByteArray("\"Mr\"\r\n\"Mrs\"\r\n\"\"\r\n\"Dr\"\r\n")
                                        << QStringList{"Mr", "Mrs", "Dr"};
    QTest::newRow("twelve") << true
                            << QByteArray("\"Mr\"\n\"Mrs\"\n\"Ms\"\n\"Miss\"\n\"Dr\"\n\"Prof\"\n\"Rev\"\n\"Sir\"\n"
                                          "\"Lady\"\n\"Lord\"\n\"Capt\"\n\"Mx\"\n")
                            << QStringList{"Mr",  "Mrs", "Ms",   "Miss", "Dr",   "Prof",
                                           "Rev", "Sir", "Lady", "Lord", "Capt", "Mx"};
    QTest::newRow("a thirteenth is not offered")
        << true << QByteArray("\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"\"\n\"Mr\"\n\"Dr\"\n")
        << QStringList{"Mr"};
    QTest::newRow("missing file") << false << QByteArray() << QStringList();
    QTest::newRow("empty file") << true << QByteArray() << QStringList();
}

void ConfigFilesTest::titles()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, titles);

    QTemporaryDir dir;
    if (exists)
        writeFile(dir.filePath("Titles.dat"), bytes);
    const ConfigFiles files(dir.path());
    QCOMPARE(files.titles(), titles);
    // titleItems() has titleCount entries even when the file is missing or empty.
    QCOMPARE(files.titleItems().size(), ConfigFiles::titleCount);
}

void ConfigFilesTest::autoSelect_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("on");

    // Only the exact text True turns auto selection on; "true" in lower case, a missing file and
    // an empty file all read as off.
    QTest::newRow("True") << true << QByteArray("\"True\"\r\n") << true;
    QTest::newRow("False") << true << QByteArray("\"False\"\r\n") << false;
    QTest::newRow("other case") << true << QByteArray("\"true\"\r\n") << false;
    QTest::newRow("missing") << false << QByteArray() << false;
    QTest::newRow("empty") << true << QByteArray() << false;
}

void ConfigFilesTest::autoSelect()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, on);

    QTemporaryDir dir;
    if (exists)
        writeFile(dir.filePath("auto.dat"), bytes);
    QCOMPARE(ConfigFiles(dir.path()).autoSelect(), on);
}

// Round trips through each writer. The directory item with a comma and a blank comes back whole.
// dataDirectoryItem is the raw item while dataDirectory is resolved, so applicationPath() reads
// back as the folder's absolute path. Three titles are padded to twelve slots, and titles() drops
// the empty ones.
void ConfigFilesTest::writesWhatItReads()
{
    QTemporaryDir dir;
    const ConfigFiles files(dir.path());
    QString error;

    QVERIFY2(files.writeInit("/srv/shared, data", "Yes", &error), qPrintable(error));
    ConfigFiles::InitSettings init = files.readInit();
    QCOMPARE(init.error, QString());
    QCOMPARE(init.dataDirectoryItem, "/srv/shared, data");
    QCOMPARE(init.allowChangeRefs, "Yes");
    QVERIFY(files.writeInit(ConfigFiles::applicationPath(), "No", &error));
    init = files.readInit();
    QCOMPARE(init.dataDirectory, QDir(dir.path()).absolutePath());
    QCOMPARE(init.allowChangeRefs, "No");

    QVERIFY(files.writePasswordFlag("Yes", &error));
    QCOMPARE(files.readPasswordFlag().usePasswords, "Yes");

    const QStringList items{"Mr", "", "Dr"};
    QVERIFY(files.writeTitles(items, &error));
    QCOMPARE(files.titleItems(), QStringList({"Mr", "", "Dr", "", "", "", "", "", "", "", "", ""}));
    QCOMPARE(files.titles(), QStringList({"Mr", "Dr"}));

    QVERIFY(files.writeAutoSelect(true, &error));
    QCOMPARE(files.autoSelect(), true);
    QVERIFY(files.writeAutoSelect(false, &error));
    QCOMPARE(files.autoSelect(), false);
}

// Fixes the bytes on disk: every item is quoted, line ends are LF only, auto selection is written
// as True, and one title is followed by eleven empty slots.
void ConfigFilesTest::writesTheProgramsLayout()
{
    QTemporaryDir dir;
    const ConfigFiles files(dir.path());
    QString error;
    QVERIFY(files.writeInit("/srv/data", "No", &error));
    QCOMPARE(readFile(dir.filePath("aldmere.dat")), QByteArray("\"/srv/data\",\"No\"\n"));
    QVERIFY(files.writePasswordFlag("No", &error));
    QCOMPARE(readFile(dir.filePath("Version.dat")), QByteArray("\"No\"\n"));
    QVERIFY(files.writeAutoSelect(true, &error));
    QCOMPARE(readFile(dir.filePath("auto.dat")), QByteArray("\"True\"\n"));
    QVERIFY(files.writeTitles({"Mr"}, &error));
    QCOMPARE(readFile(dir.filePath("Titles.dat")), QByteArray("\"Mr\"\n") + QByteArray("\"\"\n").repeated(11));
}

// A quote or a NUL inside an item is refused with an error naming aldmere.dat. A
// ten-million-character item ending in a quote is refused too, with a message under 400
// characters.
void ConfigFilesTest::refusesItemsTheFormatCannotCarry()
{
    QTemporaryDir dir;
    const ConfigFiles files(dir.path());
    QString error;
    QVERIFY(files.writeInit("/srv/data", "No", &error));
    QCOMPARE(files.writeInit("/srv/\"quoted\"", "No", &error), false);
    QVERIFY2(error.contains("aldmere.dat"), qPrintable(error));
    QCOMPARE(files.writeInit(QString("/srv/a") + QChar(0) + "b", "No", &error), false);
    // A huge item is named by a readable part of it.
    QCOMPARE(files.writeInit(QString(10'000'000, 'x') + "\"", "No", &error), false);
    // left(400) keeps the failure output short if the message turns out long.
    QVERIFY2(error.contains("aldmere.dat") && error.size() < 400, qPrintable(error.left(400)));
    // The file written before is left as it was.
    QCOMPARE(readFile(dir.filePath("aldmere.dat")), QByteArray("\"/srv/data\",\"No\"\n"));
}

// Files are matched whatever their case. Rewriting aldmere.dat writes into the existing
// Aldmere.DAT, and the listing sorted by name holds exactly the two files written.
void ConfigFilesTest::findsFilesWithoutRegardToCase()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("Aldmere.DAT"), "\"/srv/d\",\"Yes\"\n");
    writeFile(dir.filePath("VERSION.dat"), "\"Yes\"\n");
    const ConfigFiles files(dir.path());
    QCOMPARE(files.readInit().allowChangeRefs, "Yes");
    QCOMPARE(files.readPasswordFlag().usePasswords, "Yes");
    // Rewriting keeps the one file rather than making a second.
    QString error;
    QVERIFY(files.writeInit("/srv/e", "No", &error));
    QCOMPARE(QDir(dir.path()).entryList({"*.dat", "*.DAT"}, QDir::Files, QDir::Name),
             QStringList({"Aldmere.DAT", "VERSION.dat"}));
    QCOMPARE(readFile(dir.filePath("Aldmere.DAT")), QByteArray("\"/srv/e\",\"No\"\n"));
}

// Two folders are given, the user's first and then the site's; reads fall back to the site's files
// while the user's folder lacks them.
void ConfigFilesTest::readsTheSitesFileUntilTheUserWritesOne()
{
    QTemporaryDir user;
    QTemporaryDir site;
    writeFile(site.filePath("ALDMERE.dat"), "\"shared\",\"Yes\"\n");
    writeFile(site.filePath("Version.dat"), "\"Yes\"\n");
    const ConfigFiles files(user.path(), site.path());

    // A relative data directory is taken from the folder of the file that names it.
    ConfigFiles::InitSettings init = files.readInit();
    QCOMPARE(init.dataDirectory, QDir(site.path()).filePath("shared"));
    QCOMPARE(init.allowChangeRefs, "Yes");
    // filePath() reports the file actually read, the site's, under its own upper-case name.
    QCOMPARE(files.filePath("aldmere.dat"), site.filePath("ALDMERE.dat"));
    writeFile(site.filePath("ALDMERE.dat"), "\"Application Path\",\"Yes\"\n");
    // Rewritten to Application Path, the item makes the directory the site folder itself.
    QCOMPARE(files.readInit().dataDirectory, QDir(site.path()).absolutePath());

    // Written, the file is the user's, and the site's is left alone.
    QString error;
    QVERIFY2(files.writeInit("mine", "No", &error), qPrintable(error));
    QCOMPARE(files.filePath("aldmere.dat"), user.filePath("aldmere.dat"));
    init = files.readInit();
    QCOMPARE(init.dataDirectory, QDir(user.path()).filePath("mine"));
    QCOMPARE(init.allowChangeRefs, "No");
    QCOMPARE(readFile(site.filePath("ALDMERE.dat")), QByteArray("\"Application Path\",\"Yes\"\n"));
    // Version.dat still comes from the site, since the user wrote only aldmere.dat.
    QCOMPARE(files.readPasswordFlag().usePasswords, "Yes");

    // Without a site, a missing file is named where the user's would be.
    QVERIFY(QFile::remove(user.filePath("aldmere.dat")));
    // Built without a site folder, the reader gives an error that names the user's path in native
    // separators; the message is computed a second time only for the failure output.
    QVERIFY2(ConfigFiles(user.path()).readInit().error.contains(QDir::toNativeSeparators(user.filePath("aldmere.dat"))),
             qPrintable(ConfigFiles(user.path()).readInit().error));
}

ALDMERE_TEST_CLASS(ConfigFilesTest);

#include "tst_configfiles.moc"
