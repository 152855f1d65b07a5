#include "graphfile.h"

#include "displaysettings.h"

#include <QStringDecoder>
#include <QStringList>

namespace aldmere::GraphFile {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F; its five unused
// bytes there keep their Latin-1 meaning, as Windows itself maps them.
QString fromWindows1252(const QByteArray &bytes)
{
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        text[i] = b >= 0x80 && b < 0xA0 ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

// Files written before UTF-8 hold the Windows code page.
QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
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
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool afterComma = false;
    while (i < n) {
        // A comma at the end of a line is followed by an empty item.
        if (afterComma && isLineEnd(text.at(i))) {
            items->append(QString());
            afterComma = false;
        }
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
        afterComma = i < n && text.at(i) == QLatin1Char(',');
        if (afterComma)
            ++i;
    }
    if (afterComma)
        items->append(QString());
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

// Why a value is longer than its box takes, naming the file line it stands on.
QString overLength(const QString &value, int limit, const QString &what, int fileLine)
{
    if (value.size() <= limit)
        return {};
    return QStringLiteral("On line %1 the %2 has %3 characters, more than the %4 its box takes.")
        .arg(fileLine)
        .arg(what)
        .arg(value.size())
        .arg(limit);
}

// The first value longer than its box, so that nothing is cut (and counted or
// saved as something else than the file says) and no text needs more memory
// to lay out than the picture.
QString firstOverLength(const GraphDefinition &d)
{
    using G = GraphDefinition;
    QStringList found = {overLength(d.title, G::titleLength, QStringLiteral("title"), 1),
                         overLength(d.horizontalTitle, G::legendTitleLength, QStringLiteral("horizontal legend title"), 2),
                         overLength(d.verticalTitle, G::legendTitleLength, QStringLiteral("vertical legend title"), 2)};
    for (int i = 0; i < G::lineCount; ++i) {
        const DataLine &l = d.lines[i];
        const int at = i + 3;
        const QString n = QString::number(i + 1);
        found << overLength(l.field, G::nameLength, QStringLiteral("field of data line ") + n, at)
              << overLength(l.op, G::nameLength, QStringLiteral("operator of data line ") + n, at)
              << overLength(l.matchText, G::matchTextLength, QStringLiteral("match text of data line ") + n, at)
              << overLength(l.legend, G::legendLength, QStringLiteral("data legend of data line ") + n, at)
              << overLength(l.sql, G::sqlLength, QStringLiteral("SQL statement of data line ") + n, at);
    }
    for (const QString &f : std::as_const(found)) {
        if (!f.isEmpty())
            return f;
    }
    return {};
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
    // Quoted in a message, a value of any length is shown by its start.
    const auto shown = [](const QString &v) { return v.size() > 20 ? v.left(20) + QChar(0x2026) : v; };
    if (!DisplaySettings::fromCode(d.settingsCode))
        return {std::nullopt,
                QStringLiteral("Its display settings \"%1\" are not a settings code.").arg(shown(d.settingsCode))};
    const auto section = sectionNamed(sectionName);
    if (!section)
        return {std::nullopt,
                QStringLiteral("Its section \"%1\" is not Human, Risk, COSHH or Event.").arg(shown(sectionName))};
    d.section = *section;
    if (const QString tooLong = firstOverLength(d); !tooLong.isEmpty())
        return {std::nullopt, tooLong};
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
