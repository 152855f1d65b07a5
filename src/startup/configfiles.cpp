/*
 * Reads and writes the program's small settings files, each holding quoted, comma-separated items.
 * Reads look in the settings directory and then the site directory, matching names regardless of
 * letter case, while writes always go to the settings directory. readItems decodes a file as
 * UTF-8, falling back to Latin-1, rejects control characters and splits the text with parseItems.
 * writeLines refuses items the format cannot carry and replaces the file through QSaveFile. The
 * remaining methods wrap these for the init, password-flag, titles and auto-select files.
 */
#include "configfiles.h"

#include "datadirectory.h"
#include "messenger.h"
#include "session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace aldmere {

namespace {

// These describe, in error messages, what the init and password-flag files should hold.
const QString initContents = QStringLiteral(
    "the data directory and the \"Allow change to Refs\" setting, each in double quotes with a comma between them");
const QString flagContents = QStringLiteral("the \"Use Passwords\" setting in double quotes");

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
// NUL and the like; bytes 0x80-0x9f of old Windows files are text, not controls.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

} // namespace

namespace {

// The file as spelt in the directory, or an empty text when it is not there.
QString findFile(const QString &directory, const QString &fileName)
{
    const QDir dir(directory);
    // An exact match is tried first, so the directory is listed only when the name differs in case
    // or the file is absent.
    if (QFileInfo(dir.filePath(fileName)).isFile())
        return dir.filePath(fileName);
    // The program spells its own files in more than one letter case.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        // When several spellings exist, the first one in name order wins.
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return QString();
}

} // namespace

ConfigFiles::ConfigFiles(const QString &directory, const QString &siteDirectory)
    : m_dir(directory), m_siteDir(siteDirectory)
{
}

ConfigFiles ConfigFiles::of(const Session &session)
{
    // Unless told otherwise the settings lie beside the pictures, in the program directory.
    return ConfigFiles(session.configDirectory.isEmpty() ? session.programDirectory : session.configDirectory,
                       session.siteConfigDirectory);
}

QString ConfigFiles::filePath(const QString &fileName) const
{
    // A file in the site directory is used only when the settings directory has none. When neither
    // has it, the path names the file in the settings directory, which shownPath then reports.
    QString path = findFile(m_dir, fileName);
    if (path.isEmpty() && !m_siteDir.isEmpty())
        path = findFile(m_siteDir, fileName);
    return path.isEmpty() ? QDir(m_dir).filePath(fileName) : path;
}

QString ConfigFiles::writePath(const QString &fileName) const
{
    // Writes never go to the site directory, so a saved setting leaves the site copy alone and
    // shadows it from then on, because filePath looks here first.
    const QString path = findFile(m_dir, fileName);
    return path.isEmpty() ? QDir(m_dir).filePath(fileName) : path;
}

QString ConfigFiles::shownPath(const QString &fileName) const
{
    return QDir::toNativeSeparators(filePath(fileName));
}

QStringList ConfigFiles::parseItems(const QString &input)
{
    QString text = input;
    // A leading byte-order mark is dropped so that it does not become part of the first item.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool afterComma = false; // a comma promises an item, even an empty one
    auto skipBlanks = [&] {
        while (i < n && isBlank(text.at(i)))
            ++i;
    };
    // Each pass takes one item, a lone comma or a line end. Lines are not kept apart, because
    // every line's items join one flat list; for example, "a", ,b and then c on a new line gives
    // a, an empty item, b and c.
    for (;;) {
        skipBlanks();
        if (i >= n) {
            // A comma at the very end of the text yields a final empty item.
            if (afterComma)
                items << QString();
            break;
        }
        const QChar c = text.at(i);
        if (isLineEnd(c)) {
            if (afterComma)
                items << QString();
            afterComma = false;
            ++i;
            continue;
        }
        if (c == u',') {
            items << QString();
            afterComma = true;
            ++i;
            continue;
        }
        QString item;
        if (c == u'"') {
            const qsizetype close = text.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the text, line breaks included, as the item.
            item = close < 0 ? text.mid(i + 1) : text.mid(i + 1, close - i - 1);
            i = close < 0 ? n : close + 1;
            // Whatever stands between the closing quote and the separator is ignored.
            while (i < n && text.at(i) != u',' && !isLineEnd(text.at(i)))
                ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text.at(i) != u',' && !isLineEnd(text.at(i)))
                ++i;
            // Unquoted items are trimmed, while quoted ones keep their spaces.
            item = text.mid(start, i - start).trimmed();
        }
        items << item;
        afterComma = false;
        if (i < n && text.at(i) == u',') {
            afterComma = true;
            ++i;
        }
    }
    return items;
}

QByteArray ConfigFiles::formatLine(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items)
        quoted << QLatin1Char('"') + item + QLatin1Char('"');
    // Every item is quoted, commas join them, and the line ends in a line feed, all encoded as
    // UTF-8; for example, C:/Data and Yes become "C:/Data","Yes".
    return quoted.join(QLatin1Char(',')).toUtf8() + '\n';
}

ConfigFiles::ReadState ConfigFiles::readItems(const QString &fileName, QStringList *items, QString *error) const
{
    const QString path = filePath(fileName);
    // Each error text names the file by its shown path, whichever directory it came from.
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("The file %1 was not found.").arg(shownPath(fileName));
        return ReadState::Missing;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The file %1 could not be read: %2").arg(shownPath(fileName), file.errorString());
        return ReadState::Unreadable;
    }
    QString problem;
    if (!parseFile(file.readAll(), items, &problem)) {
        *error = QStringLiteral("The file %1 %2.").arg(shownPath(fileName), problem);
        return ReadState::Unreadable;
    }
    return ReadState::Read;
}

bool ConfigFiles::parseFile(const QByteArray &bytes, QStringList *items, QString *problem)
{
    // Files written by older copies of the program are in the Windows code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence makes the whole file be read as Latin-1 instead.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // No item may hold a control character; one in the file means it is damaged.
    for (QChar c : std::as_const(text)) {
        // Tab, CR and LF are allowed here, and the problem text is worded to follow "The file X"
        // in readItems.
        if (isControl(c) && !isLineEnd(c) && c != u'\t') {
            *problem = QStringLiteral("holds a control character (code %1) and may be damaged").arg(c.unicode());
            items->clear();
            return false;
        }
    }
    *items = parseItems(text);
    return true;
}

bool ConfigFiles::writeLines(const QString &fileName, const QList<QStringList> &lines, QString *error) const
{
    const QString path = writePath(fileName);
    const QString shown = QDir::toNativeSeparators(path);
    // Every item of every line is checked before the file is opened, so a bad item leaves the
    // existing file untouched.
    for (const QStringList &line : lines) {
        for (const QString &item : line) {
            // The file format has no way to carry these.
            const bool control = std::any_of(item.begin(), item.end(), isControl);
            if (item.contains(u'"') || control) {
                *error = QStringLiteral("%1 cannot be written to the file %2 because it holds a double quote, a "
                                        "line break or another control character.")
                             .arg(Messenger::excerpt(item), shown);
                return false;
            }
        }
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // midway keeps the old contents.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("The file %1 could not be written: %2").arg(shown, file.errorString());
        return false;
    }
    for (const QStringList &line : lines)
        file.write(formatLine(line));
    if (!file.commit()) {
        *error = QStringLiteral("The file %1 could not be written: %2").arg(shown, file.errorString());
        return false;
    }
    return true;
}

QString ConfigFiles::resolveDataDirectory(const QString &item) const
{
    // The base is the folder the init file is actually read from, which may be the site directory.
    const QDir base = QFileInfo(filePath(initFileName())).absoluteDir();
    // The item must equal applicationPath() exactly, untrimmed, to stand for that folder; for
    // example, with the init file in C:/Aldmere, Data/../Files resolves to C:/Aldmere/Files.
    if (item == applicationPath())
        return base.absolutePath();
    if (DataDirectory(item).isServer())
        return item.trimmed();
    // A relative path is not taken from wherever the program was started.
    return QDir::cleanPath(base.absoluteFilePath(item));
}

ConfigFiles::InitSettings ConfigFiles::readInit() const
{
    InitSettings settings;
    QStringList items;
    const QString name = initFileName();
    if (readItems(name, &items, &settings.error) != ReadState::Read)
        return settings;
    // An empty file, a single item and a blank first item each get their own message, and the
    // settings then carry only the error.
    if (items.isEmpty()) {
        settings.error = QStringLiteral("The file %1 is empty. It should hold %2.").arg(shownPath(name), initContents);
        return settings;
    }
    if (items.size() < 2) {
        settings.error =
            QStringLiteral("The file %1 is incomplete. It should hold %2.").arg(shownPath(name), initContents);
        return settings;
    }
    if (items.at(0).trimmed().isEmpty()) {
        settings.error = QStringLiteral("The file %1 names no data directory. It should hold %2.")
                             .arg(shownPath(name), initContents);
        return settings;
    }
    // Both the item as written and its resolved path are kept, and allowChangeRefs is passed on as
    // raw text rather than as a flag.
    settings.dataDirectoryItem = items.at(0);
    settings.dataDirectory = resolveDataDirectory(items.at(0));
    settings.allowChangeRefs = items.at(1);
    return settings;
}

bool ConfigFiles::writeInit(const QString &dataDirectory, const QString &allowChangeRefs, QString *error) const
{
    return writeLines(initFileName(), {{dataDirectory, allowChangeRefs}}, error);
}

ConfigFiles::PasswordFlag ConfigFiles::readPasswordFlag() const
{
    PasswordFlag flag;
    QStringList items;
    const QString name = passwordFlagFileName();
    if (readItems(name, &items, &flag.error) != ReadState::Read)
        return flag;
    if (items.isEmpty()) {
        flag.error = QStringLiteral("The file %1 is empty. It should hold %2.").arg(shownPath(name), flagContents);
        return flag;
    }
    // Only the first item is used, and anything after it is ignored.
    flag.usePasswords = items.at(0);
    return flag;
}

bool ConfigFiles::writePasswordFlag(const QString &usePasswords, QString *error) const
{
    return writeLines(passwordFlagFileName(), {{usePasswords}}, error);
}

QStringList ConfigFiles::titleItems() const
{
    QStringList items;
    QString error;
    // Titles always come back as exactly titleCount items: a missing or broken file gives all
    // empty slots, extra items are dropped and missing ones are padded; for example, three titles
    // in the file are followed by titleCount minus three empty items.
    if (readItems(titlesFileName(), &items, &error) != ReadState::Read)
        items.clear();
    items = items.mid(0, titleCount);
    while (items.size() < titleCount)
        items << QString();
    return items;
}

QStringList ConfigFiles::titles() const
{
    QStringList offered;
    const QStringList items = titleItems();
    for (const QString &item : items) {
        // Empty slots are dropped, so a position in this list need not match a line of the file.
        if (!item.isEmpty())
            offered << item;
    }
    return offered;
}

bool ConfigFiles::writeTitles(const QStringList &items, QString *error) const
{
    QList<QStringList> lines;
    // This writes titleCount lines of one item each; value() gives an empty item past the end of
    // items, and any extras are not written.
    for (int k = 0; k < titleCount; ++k)
        lines << QStringList{items.value(k)};
    return writeLines(titlesFileName(), lines, error);
}

bool ConfigFiles::autoSelect() const
{
    QStringList items;
    QString error;
    // Only an exact first item True switches this on; a missing file, a read error or any other
    // text, even lowercase true, means off.
    return readItems(autoSelectFileName(), &items, &error) == ReadState::Read && items.value(0) == u"True";
}

bool ConfigFiles::writeAutoSelect(bool on, QString *error) const
{
    return writeLines(autoSelectFileName(), {{on ? QStringLiteral("True") : QStringLiteral("False")}}, error);
}

} // namespace aldmere
