#pragma once

#include <QString>

#include <functional>

namespace aldmere {

// The main window's gauge as a view sees it while opening: a caption and a
// value up to 100; a negative value hides the gauge.
using OpeningProgress = std::function<void(const QString &caption, int value)>;

} // namespace aldmere
