/*
 * Describes the graph display settings as a table of choice groups and keeps one chosen index per
 * setting. A settings code holds one character per setting, taken from that group's code letters,
 * and fromCode() and code() convert between that string and the choices. controlValue() maps a
 * choice to the number the graph control expects, and applyTo() pushes every value into a
 * GraphControl.
 */
#include "displaysettings.h"

#include "graphcontrol.h"

namespace aldmere {

namespace {

QStringList items(std::initializer_list<const char *> texts)
{
    QStringList out;
    for (const char *t : texts)
        out << QString::fromLatin1(t);
    return out;
}

QList<int> upTo(int n)
{
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out << i;
    return out;
}

// Entries are looked up by casting Setting to int, so their order must follow the enum. Each entry
// pairs one code character and one menu label with one control value per choice.
const QList<SettingGroup> &groups()
{
    static const QList<SettingGroup> all = {
        {Setting::Type,
         QStringLiteral("ABCDE"),
         items({"&2D Bar Graph", "&3D Bar Graph", "2&D Pie Graph", "3D Pi&e Graph", "&Line"}),
         {3, 4, 1, 2, 6}},
        {Setting::Format, QStringLiteral("FGHI"), items({"&1", "&2", "&3", "&4"}), upTo(4)},
        {Setting::TitleStyle, QStringLiteral("JKLMNOPQ"),
         items({"&Default", "&Italic", "&Bold", "B&old Italic", "&Underline", "U&nderline Italic", "Und&erline Bold",
                "Unde&rline Bold Italic"}),
         upTo(8)},
        {Setting::TitleSize, QStringLiteral("RST"), items({"&Small", "&Medium", "&Large"}), {100, 200, 250}},
        {Setting::LegendStyle,
         QStringLiteral("UVWX"),
         items({"&Default", "&Italic", "&Bold", "&Underline"}),
         {0, 1, 2, 4}},
        {Setting::LegendSize, QStringLiteral("123"), items({"&Small", "&Medium", "&Large"}), {50, 70, 90}},
        {Setting::Grid, QStringLiteral("4567"), items({"&None", "&Horizontal", "&Vertical", "&Both"}), upTo(4)},
        {Setting::Colour, QStringLiteral("ABCDEFGHIJKLMNOP"),
         items({"Bla&ck", "&Blue", "&Green", "&Cyan", "&Red", "&Magenta", "Br&own", "Light &Grey", "&Dark Grey",
                "&Light Blue", "&Light G&reen", "Light C&yan", "Light R&ed", "Light M&agenta", "&Yellow", "&White"}),
         upTo(16)},
    };
    return all;
}

} // namespace

const SettingGroup &settingGroup(Setting setting)
{
    return groups().at(static_cast<int>(setting));
}

// "BFJSU37H"
DisplaySettings::DisplaySettings() : m_choice{Bar3D, 0, 0, 1, 0, 2, 3, 7} {}

std::optional<DisplaySettings> DisplaySettings::fromCode(const QString &code)
{
    // A code of the wrong length, or one with a character missing from its position's group, is
    // rejected as a whole.
    if (code.size() != settingCount)
        return std::nullopt;
    DisplaySettings s;
    for (int i = 0; i < settingCount; ++i) {
        const int choice = groups().at(i).codes.indexOf(code.at(i));
        if (choice < 0)
            return std::nullopt;
        s.m_choice[i] = choice;
    }
    return s;
}

QString DisplaySettings::code() const
{
    // The inverse of fromCode(): one code character per setting, in group order.
    QString out;
    for (int i = 0; i < settingCount; ++i)
        out += groups().at(i).codes.at(m_choice[i]);
    return out;
}

// Example with the default code "BFJSU37H": title size 'S' is choice 1, which gives 200; legend
// size '3' is choice 2, which gives 90; grid '7' is choice 3 (Both), which gives 3; colour 'H' is
// choice 7 (Light Grey), which gives 7.
int DisplaySettings::controlValue(Setting setting) const
{
    return settingGroup(setting).controlValues.at(choice(setting));
}

void DisplaySettings::set(Setting setting, int choice)
{
    // Out-of-range choices are ignored. Any change, including a change of type, resets the format
    // to its first choice when formatAllowed() rejects the current one.
    if (choice < 0 || choice >= settingGroup(setting).codes.size())
        return;
    m_choice[static_cast<int>(setting)] = choice;
    if (!formatAllowed(this->choice(Setting::Format)))
        m_choice[static_cast<int>(Setting::Format)] = 0;
}

void DisplaySettings::applyTo(GraphControl &control) const
{
    control.setType(controlValue(Setting::Type));
    control.setFormat(controlValue(Setting::Format));
    control.setTextStyle(GraphControl::titleGroup, controlValue(Setting::TitleStyle));
    control.setTextSize(GraphControl::titleGroup, controlValue(Setting::TitleSize));
    // The same legend style and size go to every legend group.
    for (int group : GraphControl::legendGroups) {
        control.setTextStyle(group, controlValue(Setting::LegendStyle));
        control.setTextSize(group, controlValue(Setting::LegendSize));
    }
    control.setGrid(controlValue(Setting::Grid));
    control.setColour(controlValue(Setting::Colour));
    // For pie types setValueLabels() is not called, so the control keeps its earlier value-label
    // option.
    if (!isPie())
        control.setValueLabels(GraphControl::valueLabelsShown);
}

} // namespace aldmere
