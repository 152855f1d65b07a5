#include "corvanestart.h"

#include "session.h"

namespace aldmere {

StartupSequence::Outcome startCorvane(Session &session, int splashWaitMs, const QString &newDataSet)
{
    StartupSequence startup(session);
    startup.setSplashWait(splashWaitMs);
    startup.setProgram(QStringLiteral("Corvane"), QStringLiteral("corvane.svg"), false);
    if (!newDataSet.isEmpty())
        startup.offerDataSet(newDataSet);
    const StartupSequence::Outcome outcome = startup.run();
    // Nothing in the graphs program depends on who logged in.
    session.userName.clear();
    session.userLevel.clear();
    return outcome;
}

} // namespace aldmere
