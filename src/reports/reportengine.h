#pragma once

#include "reportrequest.h"

#include <QList>
#include <QString>

namespace aldmere {

// Produces a report. run() returns when the report has been shown, printed
// or written; false means it could not be produced and *error says why.
class ReportEngine
{
public:
    virtual ~ReportEngine() = default;
    virtual bool run(const ReportRequest &request, QString *error) = 0;
    // True when the last run stopped because the user cancelled it: nothing
    // was printed or written, and there is no fault to report.
    virtual bool cancelled() const { return false; }
};

// For tests: keeps every request and fails with a set error when asked to.
class RecordingReportEngine : public ReportEngine
{
public:
    bool run(const ReportRequest &request, QString *error) override;
    bool cancelled() const override { return m_cancel; }

    void failWith(const QString &error) { m_failure = error; }
    // Every run from now on ends as if the user had cancelled it.
    void cancelRuns() { m_cancel = true; }
    const QList<ReportRequest> &requests() const { return m_requests; }
    ReportRequest lastRequest() const { return m_requests.isEmpty() ? ReportRequest{} : m_requests.last(); }

private:
    QList<ReportRequest> m_requests;
    QString m_failure;
    bool m_cancel = false;
};

} // namespace aldmere
