#pragma once

#include "startupsequence.h"

namespace aldmere {

class Session;

// The graphs program's start: the main program's configuration files, data
// directory check, splash and login, with its own splash picture and wait.
// It never makes a starter data set, and keeps no user name or level.
// Installed (newDataSet given), it says plainly when no data set has been chosen yet.
StartupSequence::Outcome startCorvane(Session &session, int splashWaitMs = 3000, const QString &newDataSet = QString());

} // namespace aldmere
