// Where a report may be written, from the command and from the preview's
// saves, and the plain words of its failures.

#include "layoutreportengine.h"
#include "reportcommand.h"
#include "reportoutput.h"
#include "reportsfixture.h"
#include "testclasses.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>

using namespace aldmere;
using namespace aldmere::test;

namespace {

// Reads a whole file into memory. A file that is missing or cannot be opened gives an empty array,
// so comparing with an earlier empty snapshot also covers a file that never existed.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gets a PDF's text by running pdftotext with "-" so the text goes to standard output.
// simplified() folds line breaks and runs of spaces, so a title split across lines still matches
// contains(). A run past 60 seconds or a non-zero exit returns a marker that no expected phrase
// contains, so the check fails instead of hanging.
QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// A command run of a saved selection of the starter set into `output`.
int runCommand(ReportsFixture &f, const QString &section, int selection, const QString &output, QString *error,
               bool csv = false)
{
    // Only one of csvFile and pdfFile receives the output path, chosen by csv. The config
    // directory is the fixture's "program" folder, which the overwrite test fills with aldmere.dat
    // so that file is a real target.
    ReportCommand::Options options;
    options.section = section;
    options.selection = QString::number(selection);
    (csv ? options.csvFile : options.pdfFile) = output;
    options.dataDirectory = f.session.dataDirectory;
    options.configDirectory = f.dir.filePath(QStringLiteral("program"));
    return ReportCommand::run(options, error);
}

// Builds fixture files. qFatal stops the whole run on a failed or short write, because every later
// check would rest on a file that was not written as intended.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

// Checks the places a report may be written to, both through the command and through the preview's
// save actions. It covers refusals that name the file and the plain-language text of each failure,
// the suggested file names, and that refused targets keep their bytes.
class ReportOutputTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row's target is a path relative to the fixture directory, or "link" for a symbolic link
    // to the register. named is the file name the refusal must quote. The rows mix letter cases
    // and both PDF and CSV output.
    void commandNeverWritesOverTheProgramsFiles_data()
    {
        QTest::addColumn<QString>("target"); // "data/NAME", "program/NAME" or "link"
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QString>("named");
        QTest::newRow("the register") << "data/Risk.MDB" << false << "Risk.MDB";
        // A lower-case spelling that may match no existing file on a case-sensitive file system.
        // In that case the test checks that the refusal created nothing.
        QTest::newRow("another spelling") << "data/risk.mdb" << false << "risk.mdb";
        QTest::newRow("users") << "data/User.mdb" << true << "User.mdb";
        QTest::newRow("saved selections") << "data/Prt_Head.mdb" << false << "Prt_Head.mdb";
        QTest::newRow("a layout") << "data/Human001.rpt" << true << "Human001.rpt";
        QTest::newRow("a site's own report to be") << "data/HumansNew.rpt" << false << "HumansNew.rpt";
        // A journal name that need not exist beforehand, so it must be refused by its name alone.
        QTest::newRow("a journal") << "data/Human.MDB-journal" << false << "Human.MDB-journal";
        QTest::newRow("configuration") << "program/aldmere.dat" << false << "aldmere.dat";
        // The output is written through out.pdf, a harmless-looking name that resolves to
        // Risk.MDB. The refusal must quote the register's name, not the link's.
        QTest::newRow("a link to the register") << "link" << false << "Risk.MDB";
    }

    void commandNeverWritesOverTheProgramsFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, csv);
        QFETCH(QString, named);
        ReportsFixture f;
        // The program folder and its aldmere.dat are made here so the configuration row points at
        // a file that really exists.
        QVERIFY(QDir().mkpath(f.dir.filePath(QStringLiteral("program"))));
        writeFile(f.dir.filePath(QStringLiteral("program/aldmere.dat")), "settings");
        QString path = f.dir.filePath(target);
        if (target == QLatin1String("link")) {
            path = f.dir.filePath(QStringLiteral("out.pdf"));
            // The "link" placeholder becomes out.pdf, and the link is created before the command
            // runs.
            QVERIFY(QFile::link(f.dataPath(QStringLiteral("Risk.MDB")), path));
        }
        // canonicalFilePath follows the link to the register, so the before/after comparison reads
        // the file that would be damaged. The value is empty for targets that do not exist yet.
        const QString real = QFileInfo(path).exists() ? QFileInfo(path).canonicalFilePath() : QString();
        const QByteArray before = real.isEmpty() ? QByteArray() : contents(real);
        QString error;
        // The command must return 1. Its error must begin with the fixed refusal phrase and name
        // the target.
        QCOMPARE(runCommand(f, QStringLiteral("Human"), 1, path, &error, csv), 1);
        QVERIFY2(error.contains(named) && error.startsWith(QLatin1String("The report cannot be written to")),
                 qPrintable(error));
        // A target that existed must keep its bytes. A target that did not exist must still be
        // absent, so a refusal that created the file anyway also fails.
        if (real.isEmpty())
            QVERIFY(!QFileInfo::exists(path));
        else
            QCOMPARE(contents(real), before);
    }

    void commandWritesBesideTheData()
    {
        // A new file of its own in the data directory is no file of the data set.
        ReportsFixture f;
        QString error;
        // Exit code 0 means the report was written. The error is passed as the message of the text
        // check, so a failed run prints the command's own reason.
        QCOMPARE(runCommand(f, QStringLiteral("Human"), 1, f.dataPath(QStringLiteral("listing.pdf")), &error), 0);
        QVERIFY2(pdfText(f.dataPath(QStringLiteral("listing.pdf"))).contains(QLatin1String("Human General Listing Report")),
                 qPrintable(error));
    }

    // A slash in a catalogue title must not be taken as a directory part. Selection 2 of the Risk
    // section is retitled and must still print, with the slash kept in the printed title.
    void commandRunsACatalogueTitleWithASlash()
    {
        ReportsFixture f;
        auto prtHead = f.open(DbFile::PrtHead);
        QVERIFY(prtHead->exec(QStringLiteral("UPDATE Report_Selections SET Report_Type = ? WHERE ID = 2"),
                              {QStringLiteral("Risk Task Analysis/Area Inspection")}));
        const QString pdf = f.dir.filePath(QStringLiteral("task.pdf"));
        QString error;
        QCOMPARE(runCommand(f, QStringLiteral("Risk"), 2, pdf, &error), 0);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The printed title is the catalogue title with " Report" added.
        QVERIFY(pdfText(pdf).contains(QLatin1String("Risk Task Analysis/Area Inspection Report")));
    }

    // Each %1 is replaced by the fixture directory when checked. The first two rows fault the
    // output path; the other three fault the data, the saved search text or the layout.
    void failuresInPlainWords_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("said");
        QTest::newRow("missing folder") << "folder"
                                        << "The report cannot be written to %1/nowhere/r.pdf: the folder %1/nowhere "
                                           "does not exist";
        QTest::newRow("output is a folder") << "is folder"
                                            << "The report cannot be written to %1/data: that is a folder, not a file";
        QTest::newRow("damaged register") << "damaged"
                                          << "The file %1/data/Human.MDB is damaged";
        QTest::newRow("search text too long") << "search"
                                              << "Search text 1 has 60000 characters; a search text holds at most 35";
        QTest::newRow("too many columns") << "columns"
                                          << "the layout prints 2500 fields; a report prints at most 255";
    }

    void failuresInPlainWords()
    {
        QFETCH(QString, fault);
        QFETCH(QString, said);
        ReportsFixture f;
        // By default the output goes to a harmless file in the fixture directory. Each fault below
        // either replaces the output path or spoils an input, and only one applies per row.
        QString output = f.dir.filePath(QStringLiteral("r.pdf"));
        auto prtHead = f.open(DbFile::PrtHead);
        if (fault == QLatin1String("folder"))
            output = f.dir.filePath(QStringLiteral("nowhere/r.pdf"));
        if (fault == QLatin1String("is folder"))
            output = f.session.dataDirectory;
        if (fault == QLatin1String("damaged"))
            writeFile(f.dataPath(QStringLiteral("Human.MDB")), QByteArray("This is no database at all. ").repeated(200));
        if (fault == QLatin1String("search"))
            QVERIFY(prtHead->exec(QStringLiteral("UPDATE Report_Selections SET Find01 = ? WHERE ID = 1"),
                                  {QString(60000, QLatin1Char('a'))}));
        if (fault == QLatin1String("columns")) {
            QByteArray columns;
            // 2500 identical column entries joined by commas. Only the first (i is 0) has no
            // leading comma, so the array is valid JSON.
            for (int i = 0; i < 2500; ++i)
                columns += QByteArray(i ? "," : "") + "{\"field\": \"Details.LastName\"}";
            // The layout is written as a JSON .rpt file in the data directory. Pointing selection
            // 1 at it below makes the command load it.
            writeFile(f.dataPath(QStringLiteral("HumansWide.rpt")),
                      "{\"aldmereReport\": 1, \"database\": \"Human.MDB\", \"entry\": \"Details\", "
                      "\"join\": [\"Post\", \"Assess\"], \"many\": [\"Training\"], \"columns\": ["
                          + columns + "]}");
            QVERIFY(prtHead->exec(QStringLiteral("UPDATE Report_Selections SET Report_Type = 'HumansWide.rpt' WHERE ID = 1")));
        }
        // Releases the test's Prt_Head handle before the command runs, so the command opens the
        // files with no handle of the test still open on them.
        prtHead.reset();
        QString error;
        QCOMPARE(runCommand(f, QStringLiteral("Human"), 1, output, &error), 1);
        // endsWith lets the message carry a prefix before the cause. replace changes said in
        // place, so the expected text holds the real fixture path.
        QVERIFY2(error.endsWith(said.replace(QLatin1String("%1"), f.dir.path())), qPrintable(error));
        // isFile rather than exists: in the "is folder" row the output is the data directory,
        // which does exist, so only a regular file at the path counts as a failure.
        QVERIFY(!QFileInfo(output).isFile());
    }

    void suggestedNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Human General Listing Report" << "Human General Listing Report 2026-03-16.pdf";
        QTest::newRow("slash") << "Risk Task Analysis/Area Inspection Report"
                               << "Risk Task Analysis-Area Inspection Report 2026-03-16.pdf";
        QTest::newRow("marks no name may hold") << "a:b*c?\"d<e>f|g\\h" << "a-b-c--d-e-f-g-h 2026-03-16.pdf";
        // An empty title falls back to "Report".
        QTest::newRow("empty") << "" << "Report 2026-03-16.pdf";
    }

    void suggestedNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        // A fixed date keeps the expected names the same on whatever day the test runs.
        QCOMPARE(suggestedReportFileName(title, QDate(2026, 3, 16), QStringLiteral(".pdf")), name);
    }

    // Drives the preview dialog through scripted steps. It saves a PDF, a CSV, then a PDF onto the
    // register, and checks the suggested names, the messages shown and the files that result.
    void previewSuggestsANameAndSaysWhereItWrote()
    {
        ReportsFixture f;
        LayoutReportEngine engine(f.dialogs);
        const QString pdf = f.dir.filePath(QStringLiteral("kept.pdf"));
        const QString csv = f.dir.filePath(QStringLiteral("kept.csv"));
        // The engine suggests names with today's date, so the expected names are built from the
        // current date rather than a fixed one.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // Snapshot of the register, used at the end to show that the refused third save left it
        // alone.
        const QByteArray register_ = contents(f.dataPath(QStringLiteral("Risk.MDB")));
        // Triggers every action in the dialog whose text equals the caption.
        auto save = [](QDialog &dialog, const QString &caption) {
            const QList<QAction *> all = dialog.findChildren<QAction *>();
            for (QAction *a : all) {
                if (a->text() == caption)
                    a->trigger();
            }
        };
        QStringList suggested, told;
        // Builds one dialog step. A file dialog has its suggested file name recorded, then path is
        // selected and the dialog accepted. Any other dialog is rejected, which breaks the
        // expected sequence.
        auto choose = [&](const QString &path) {
            // path is captured by value because choose's parameter is gone when the step runs
            // later. The lists are captured by reference.
            return [&, path](QDialog &dialog) {
                auto *files = qobject_cast<QFileDialog *>(&dialog);
                if (!files)
                    return int(QDialog::Rejected);
                suggested << QFileInfo(files->selectedFiles().value(0)).fileName();
                files->selectFile(path);
                return int(QDialog::Accepted);
            };
        };
        // Records each message box as its icon number and its text. A dialog that is not a message
        // box is recorded as "no box", so an unexpected dialog shows up in the final comparison.
        auto note = [&](QDialog &dialog) {
            auto *box = qobject_cast<QMessageBox *>(&dialog);
            told << (box ? QString::number(box->icon()) + QLatin1Char(' ') + box->text() : QStringLiteral("no box"));
            return int(QMessageBox::Ok);
        };
        // The first step handles the preview itself. It triggers three saves in the order PDF,
        // CSV, PDF. Each save opens a file dialog and then a message box, and these are answered
        // by the six steps queued after it, in the same order.
        f.dialogs.then([&](QDialog &dialog) {
            save(dialog, LayoutReportEngine::savePdfCaption());
            save(dialog, LayoutReportEngine::saveCsvCaption());
            save(dialog, LayoutReportEngine::savePdfCaption());
            return 0;
        });
        f.dialogs.then(choose(pdf));
        f.dialogs.then(note);
        f.dialogs.then(choose(csv));
        f.dialogs.then(note);
        // The third save aims at the register in the data directory. It must be refused with a
        // warning and not a written file.
        f.dialogs.then(choose(f.dataPath(QStringLiteral("Risk.MDB"))));
        f.dialogs.then(note);
        ReportRequest r;
        r.reportFile = f.dataPath(QStringLiteral("Risk002.rpt"));
        r.titleText = QStringLiteral("Risk General Listing Report");
        QString error;
        QVERIFY2(engine.run(r, &error), qPrintable(error));
        // Every queued step was used, so each save really opened both of its dialogs.
        QVERIFY(f.dialogs.allStepsUsed());
        QCOMPARE(suggested, (QStringList{"Risk General Listing Report " + today + ".pdf",
                                         "Risk General Listing Report " + today + ".csv",
                                         "Risk General Listing Report " + today + ".pdf"}));
        // Icon prefixes built the same way note builds them, as number then space.
        const QString information = QString::number(QMessageBox::Information) + QLatin1Char(' ');
        const QString warning = QString::number(QMessageBox::Warning) + QLatin1Char(' ');
        QCOMPARE(told, (QStringList{information + "The report was written to " + QDir::toNativeSeparators(pdf),
                                    information + "The report was written to " + QDir::toNativeSeparators(csv),
                                    warning + "The report cannot be written to "
                                        + QDir::toNativeSeparators(f.dataPath(QStringLiteral("Risk.MDB")))
                                        + ": it is a file of the data directory "
                                        + QDir::toNativeSeparators(f.session.dataDirectory)}));
        QVERIFY(pdfText(pdf).contains(r.titleText));
        QVERIFY(contents(csv).contains("R000000000001"));
        // The register is byte-for-byte what it was before the refused save.
        QCOMPARE(contents(f.dataPath(QStringLiteral("Risk.MDB"))), register_);
    }
};

ALDMERE_TEST_CLASS(ReportOutputTest);

#include "tst_reportoutput.moc"
