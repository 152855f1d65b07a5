// Adds and edits entries in every section and rewrites the configuration
// files, in a loop, until it is killed. Says "ready" once the files are open,
// then "adding" and "added" around each add, so that the test can tell where
// its kill landed.

#include "configfiles.h"
#include "database.h"
#include "datadirectory.h"
#include "recordset.h"
#include "sections.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <memory>

using namespace aldmere;

namespace {
void say(const char *word)
{
    std::fputs(word, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A text box of each section's panel that the loop edits.
QString editedField(Section s)
{
    switch (s) {
    case Section::Human: return QStringLiteral("LastName");
    case Section::Risk: return QStringLiteral("Risk_Description");
    case Section::COSHH: return QStringLiteral("Supplier");
    case Section::Event: return QStringLiteral("Job_Number");
    }
    return {};
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("usage: crashchild DATA_DIR PROGRAM_DIR\n", stderr);
        return 2;
    }
    const QString dataDir = QString::fromLocal8Bit(argv[1]);
    const DataDirectory data(dataDir);
    const ConfigFiles config(QString::fromLocal8Bit(argv[2]));
    const std::array<Section, 4> sections = {Section::Human, Section::Risk, Section::COSHH, Section::Event};
    std::array<std::unique_ptr<Database>, 4> dbs;
    QString error;
    for (size_t k = 0; k < sections.size(); ++k) {
        dbs[k] = data.open(sectionInfo(sections[k]).file, Database::Mode::ReadWrite, &error);
        if (!dbs[k]) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    say("ready");
    for (int i = 0;; ++i) {
        const size_t k = size_t(i) % sections.size();
        const Section s = sections[k];
        Recordset entries(*dbs[k]);
        if (!entries.openForAdding(sectionInfo(s).entryTable))
            return 1;
        say("adding");
        if (addEntry(entries, s, &error).id < 0) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        say("added");
        const QString value = QStringLiteral("Edit %1 ").arg(i).repeated(3);
        if (!entries.setValue(editedField(s), value.left(10)) || !entries.update())
            return 1;
        if (i % 2 == 0) {
            const QString flag = i % 4 == 0 ? QStringLiteral("Yes") : QStringLiteral("No");
            if (!config.writeInit(dataDir, flag, &error) || !config.writePasswordFlag(flag, &error))
                return 1;
            QStringList titles(ConfigFiles::titleCount, QStringLiteral("T%1").arg(i % 100));
            if (!config.writeTitles(titles, &error))
                return 1;
        }
    }
}
