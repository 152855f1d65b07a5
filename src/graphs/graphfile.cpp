#include "graphfile.h"

#include "displaysettings.h"

#include <QStringDecoder>
#include <QStringList>

namespace aldmere::GraphFile {

namespace {

// Files written before UTF-8 hold the Windows code page; Latin-1 keeps every byte.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Items as the program wrote them: quoted (a doubled quote stands for one) or
// bare, separated by commas and line ends alike; blank lines separate nothing.
bool readItems(const QString &text, QStringList *items, QString *error)
{
    const QChar quote = QLatin1Char('"');
    int i = 0;
    const int n = text.size();
    while (i < n) {
        while (i < n && isLineEnd(text.at(i)))
            ++i;
        if (i >= n)
            break;
        QString item;
        if (text.at(i) == quote) {
            ++i;
            for (;;) {
                if (i >= n) {
                    *error = QStringLiteral("a quoted value is not closed");
                    return false;
                }
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
            if (i < n && text.at(i) != QLatin1Char(',') && !isLineEnd(text.at(i))) {
                *error = QStringLiteral("a value goes on after its closing quote");
                return false;
            }
        } else {
            while (i < n && text.at(i) != QLatin1Char(',') && !isLineEnd(text.at(i)))
                item += text.at(i++);
            item = item.trimmed();
        }
        items->append(item);
        if (i < n && text.at(i) == QLatin1Char(','))
            ++i;
    }
    return true;
}

std::optional<Section> sectionNamed(const QString &name)
{
    for (const SectionInfo &s : allSections()) {
        if (s.name == name)
            return s.section;
    }
    return std::nullopt;
}

QByteArray quoted(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return '"' + v.toUtf8() + '"';
}

QByteArray line(const QStringList &values)
{
    QByteArrayList items;
    for (const QString &v : values)
        items << quoted(v);
    return items.join(',') + "\r\n";
}

} // namespace

ParseResult parse(const QByteArray &bytes)
{
    if (bytes.size() > maxFileSize)
        return {std::nullopt, QStringLiteral("It is too large to be a graph file.")};
    QStringList items;
    QString error;
    if (!readItems(decode(bytes), &items, &error))
        return {std::nullopt, QStringLiteral("It is not a graph file: %1.").arg(error)};
    if (items.size() < itemCount) {
        return {std::nullopt,
                QStringLiteral("It is not a complete graph file: it holds %1 of the %2 values a graph file has.")
                    .arg(items.size())
                    .arg(itemCount)};
    }
    GraphDefinition d;
    int at = 0;
    d.title = items.at(at++);
    d.horizontalTitle = items.at(at++);
    d.verticalTitle = items.at(at++);
    for (DataLine &l : d.lines) {
        l.field = items.at(at++);
        l.op = items.at(at++);
        l.matchText = items.at(at++);
        l.legend = items.at(at++);
        l.sql = items.at(at++);
    }
    d.settingsCode = items.at(at++);
    const QString sectionName = items.at(at++);
    if (!DisplaySettings::fromCode(d.settingsCode))
        return {std::nullopt,
                QStringLiteral("Its display settings \"%1\" are not a settings code.").arg(d.settingsCode)};
    const auto section = sectionNamed(sectionName);
    if (!section)
        return {std::nullopt,
                QStringLiteral("Its section \"%1\" is not Human, Risk, COSHH or Event.").arg(sectionName)};
    d.section = *section;
    return {d, QString()};
}

QByteArray write(const GraphDefinition &d)
{
    QByteArray out = line({d.title}) + line({d.horizontalTitle, d.verticalTitle});
    for (const DataLine &l : d.lines)
        out += line({l.field, l.op, l.matchText, l.legend, l.sql});
    out += line({d.settingsCode, sectionInfo(d.section).name});
    return out;
}

} // namespace aldmere::GraphFile
