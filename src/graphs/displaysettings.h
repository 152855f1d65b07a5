#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace aldmere {

class GraphControl;

// The eight look settings of a graph, in the order of their settings code.
enum class Setting { Type, Format, TitleStyle, TitleSize, LegendStyle, LegendSize, Grid, Colour };
constexpr int settingCount = 8;

// One menu group: a code character, a menu item and a graph control value per choice.
struct SettingGroup {
    Setting setting;
    QString codes;
    QStringList items;
    QList<int> controlValues;
};
const SettingGroup &settingGroup(Setting setting);

// Choices of Setting::Type.
enum GraphType { Bar2D, Bar3D, Pie2D, Pie3D, Line };

// The look of a graph, read from and written back to its 8-character code.
class DisplaySettings
{
public:
    // The look of a new definition.
    DisplaySettings();
    // Nothing when the code is not eight known characters.
    static std::optional<DisplaySettings> fromCode(const QString &code);
    QString code() const;

    int choice(Setting setting) const { return m_choice[static_cast<int>(setting)]; }
    int controlValue(Setting setting) const;
    int type() const { return choice(Setting::Type); }
    bool isBar() const { return type() == Bar2D || type() == Bar3D; }
    bool isPie() const { return type() == Pie2D || type() == Pie3D; }
    // Bar formats 2 and 4 lie on their side.
    bool isHorizontalBar() const { return isBar() && choice(Setting::Format) % 2 == 1; }
    // Formats 3 and 4 are not offered for bar graphs.
    bool formatAllowed(int format) const { return !isBar() || format < 2; }

    // A bar type sends a format 3 or 4 back to format 1.
    void set(Setting setting, int choice);

    // Passes every setting to the control (text group 0 is the title, 1 and 3
    // the legends); bar and line graphs also switch its value labels on.
    void applyTo(GraphControl &control) const;

    bool operator==(const DisplaySettings &) const = default;

private:
    std::array<int, settingCount> m_choice{};
};

} // namespace aldmere
