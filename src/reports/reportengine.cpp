/*
 * The test engine records every request first, then reports a cancel, then any set failure,
 * otherwise succeeds.
 */
#include "reportengine.h"

namespace aldmere {

bool RecordingReportEngine::run(const ReportRequest &request, QString *error)
{
    m_requests.append(request);
    if (m_cancel) {
        *error = QStringLiteral("The report was cancelled");
        return false;
    }
    if (m_failure.isEmpty())
        return true;
    *error = m_failure;
    return false;
}

} // namespace aldmere
