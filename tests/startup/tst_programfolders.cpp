// Where the programs look for their shipped files and keep the settings files:
// as built, given --program-dir, installed; and the first start's copies.

#include "testclasses.h"
#include "configfiles.h"
#include "programfolders.h"
#include "startupfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace aldmere;
using test::readFile;
using test::writeFile;

// Each slot builds its own layout under a fresh temporary root.
class ProgramFoldersTest : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void firstStartCopiesTheDefaultsTheUserLacks();
    void aFolderThatCannotBeMadeIsReported();
};

void ProgramFoldersTest::choose_data()
{
    // Layouts under a temporary root: "bin" is the program's folder. Expected
    // folders are relative to the root; "-" for none.
    QTest::addColumn<QStringList>("files"); // made under the root
    // Whether the program's folder counts as writable. It is passed in rather than probed, so the
    // root user's case can be tested without root.
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("chosen");     // --program-dir
    QTest::addColumn<QString>("configHome"); // XDG_CONFIG_HOME, relative to the root unless it is "relative"
    QTest::addColumn<QString>("dataHome");
    // The columns from here on are what choose must give.
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("shipped");
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("newDataSet");

    // A built copy has aldmere.dat beside the program. A packaged one has the program in usr/bin
    // and its files in usr/share/aldmere.
    const QStringList built{"bin/aldmere.dat", "bin/Version.dat"};
    const QStringList packaged{"usr/bin/aldmere", "usr/share/aldmere/Version.dat"};
    // With aldmere.dat in the program's folder, that folder holds both the shipped files and the
    // settings, with no site folder and no new data set.
    QTest::newRow("build folder") << built << true << ""
                                  << ""
                                  << "" << false << "bin"
                                  << "bin"
                                  << "-"
                                  << "-";
    // A letter case of its own still counts as the program's file.
    QTest::newRow("build folder, other case") << QStringList{"bin/ALDMERE.DAT"} << true << ""
                                              << ""
                                              << "" << false << "bin"
                                              << "bin"
                                              << "-"
                                              << "-";
    // --program-dir overrides a packaged layout. The folder is used as given, though no file is
    // made there.
    QTest::newRow("--program-dir") << packaged << false << "elsewhere"
                                   << ""
                                   << "" << false << "elsewhere"
                                   << "elsewhere"
                                   << "-"
                                   << "-";
    // Writable by root all the same: without its own aldmere.dat it is installed.
    QTest::newRow("installed, root") << packaged << true << ""
                                     << ""
                                     << "" << true << "usr/share/aldmere"
                                     << "home/.config/aldmere"
                                     << "/etc/aldmere"
                                     << "home/.local/share/aldmere/data";
    // The XDG folders are absolute under the root, so the settings go to xdg/config/aldmere and
    // the new data set to xdg/data/aldmere/data.
    QTest::newRow("installed, XDG folders") << packaged << false << ""
                                            << "xdg/config"
                                            << "xdg/data" << true << "usr/share/aldmere"
                                            << "xdg/config/aldmere"
                                            << "/etc/aldmere"
                                            << "xdg/data/aldmere/data";
    // XDG paths that are not absolute are passed over, as the XDG base directory rules say,
    // falling back to home/.config and home/.local/share.
    QTest::newRow("installed, relative XDG folders ignored") << packaged << false << ""
                                                             << "relative"
                                                             << "relative" << true << "usr/share/aldmere"
                                                             << "home/.config/aldmere"
                                                             << "/etc/aldmere"
                                                             << "home/.local/share/aldmere/data";
    // A copy on a read-only share: its aldmere.dat is every user's default.
    QTest::newRow("read-only copy") << built << false << ""
                                    << ""
                                    << "" << true << "bin"
                                    << "home/.config/aldmere"
                                    << "bin"
                                    << "home/.local/share/aldmere/data";
    // The program file alone, with no aldmere.dat, is not taken as installed, so every folder
    // stays the program's own.
    QTest::newRow("nothing anywhere") << QStringList{"bin/aldmere"} << false << ""
                                      << ""
                                      << "" << false << "bin"
                                      << "bin"
                                      << "-"
                                      << "-";
}

void ProgramFoldersTest::choose()
{
    QFETCH(QStringList, files);
    QFETCH(bool, writable);
    QFETCH(QString, chosen);
    QFETCH(QString, configHome);
    QFETCH(QString, dataHome);
    QFETCH(bool, installed);
    QFETCH(QString, shipped);
    QFETCH(QString, config);
    QFETCH(QString, site);
    QFETCH(QString, newDataSet);

    QTemporaryDir root;
    const QDir r(root.path());
    for (const QString &file : std::as_const(files)) {
        QVERIFY(QDir().mkpath(QFileInfo(r.filePath(file)).path()));
        // Every file gets the same one-line content; for choose only their presence matters.
        writeFile(r.filePath(file), "\"No\"\n");
    }
    // The program's folder is the folder of the first file listed, so every layout lists the
    // program's own file first.
    const QString program = QFileInfo(r.filePath(files.constFirst())).path();
    // Empty and "-" become an empty QString, and absolute paths such as /etc/aldmere stay as they
    // are; anything else is joined to the root.
    const auto underRoot = [&](const QString &path) {
        if (path.isEmpty() || path == u"-")
            return QString();
        return path.startsWith(u'/') ? path : r.filePath(path);
    };
    ProgramFolders::Place place;
    place.programDirectory = program;
    place.programDirectoryWritable = writable;
    // An empty column means no --program-dir was given.
    place.chosenDirectory = chosen.isEmpty() ? QString() : r.filePath(chosen);
    // The "relative" rows pass the bare "xdg/config", not joined to the root, so it stays a
    // relative path.
    place.configHome = configHome == u"relative" ? QStringLiteral("xdg/config") : underRoot(configHome);
    place.dataHome = dataHome == u"relative" ? QStringLiteral("xdg/data") : underRoot(dataHome);
    // The home folder is always under the root, so the fallbacks can be compared with it.
    place.home = r.filePath("home");
    place.systemSiteDirectory = QStringLiteral("/etc/aldmere");

    const ProgramFolders folders = ProgramFolders::choose(place);
    QCOMPARE(folders.installed, installed);
    QCOMPARE(folders.shippedDirectory, underRoot(shipped));
    QCOMPARE(folders.configDirectory, underRoot(config));
    QCOMPARE(folders.siteDirectory, underRoot(site));
    QCOMPARE(folders.newDataSet, underRoot(newDataSet));
}

void ProgramFoldersTest::firstStartCopiesTheDefaultsTheUserLacks()
{
    QTemporaryDir root;
    const QDir r(root.path());
    ProgramFolders folders;
    folders.installed = true;
    folders.shippedDirectory = r.filePath("share");
    folders.configDirectory = r.filePath("home/.config/aldmere");
    folders.siteDirectory = r.filePath("etc");
    // The shipped and site folders exist but the settings folder does not, so prepare has to make
    // it.
    QVERIFY(QDir().mkpath(folders.shippedDirectory) && QDir().mkpath(folders.siteDirectory));
    // Each shipped file's content names the file, so a copy can be traced back to its source.
    for (const char *name : {"aldmere.dat", "Version.dat", "Titles.dat", "auto.dat"})
        writeFile(QDir(folders.shippedDirectory).filePath(name), QByteArray("\"shipped ") + name + "\"\n");
    // Holding Version.dat in the site folder keeps prepare from copying it to the user.
    writeFile(QDir(folders.siteDirectory).filePath("Version.dat"), "\"Yes\"\n");

    QString error;
    QVERIFY2(folders.prepare(&error), qPrintable(error));
    const QDir config(folders.configDirectory);
    // The site's Version.dat stays the one read; no aldmere.dat, so the user is asked for a data set.
    QCOMPARE(config.entryList(QDir::Files, QDir::Name), QStringList({"Titles.dat", "auto.dat"}));
    // The copy matches the shipped file byte for byte.
    QCOMPARE(readFile(config.filePath("Titles.dat")), QByteArray("\"shipped Titles.dat\"\n"));
    const ConfigFiles files(folders.configDirectory, folders.siteDirectory);
    // ConfigFiles reads from both folders, and the flag comes from the site's "Yes".
    QCOMPARE(files.readPasswordFlag().usePasswords, "Yes");

    // A later start keeps what the user changed, in whatever letter case.
    QVERIFY(QFile::remove(config.filePath("Titles.dat")));
    writeFile(config.filePath("TITLES.DAT"), "\"Capt\"\n");
    // Titles.dat exists again only in upper case, and auto.dat is gone altogether.
    QVERIFY(QFile::remove(config.filePath("auto.dat")));
    QVERIFY2(folders.prepare(&error), qPrintable(error));
    // TITLES.DAT counts as the user's Titles.dat and is not overwritten, while the missing
    // auto.dat is copied again from the shipped folder.
    QCOMPARE(config.entryList(QDir::Files, QDir::Name), QStringList({"TITLES.DAT", "auto.dat"}));
    // Reading the titles finds the upper-case file and gives the user's value.
    QCOMPARE(files.titles(), QStringList{"Capt"});

    // Not installed: nothing is made.
    ProgramFolders built = folders;
    built.installed = false;
    built.configDirectory = r.filePath("not made");
    QVERIFY(built.prepare(&error));
    QVERIFY(!QFileInfo::exists(built.configDirectory));
}

void ProgramFoldersTest::aFolderThatCannotBeMadeIsReported()
{
    QTemporaryDir root;
    writeFile(root.filePath("file"), "x");
    ProgramFolders folders;
    folders.installed = true;
    // The shipped folder is a real folder; only the settings path is impossible.
    folders.shippedDirectory = root.path();
    folders.configDirectory = root.filePath("file/aldmere"); // under a file, even for root
    QString error;
    // prepare fails and names the folder in native separators.
    QVERIFY(!folders.prepare(&error));
    QCOMPARE(error, QStringLiteral("The folder %1 for your settings could not be made.")
                        .arg(QDir::toNativeSeparators(folders.configDirectory)));
}

ALDMERE_TEST_CLASS(ProgramFoldersTest);

#include "tst_programfolders.moc"
