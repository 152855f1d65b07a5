#pragma once

#include <QDialog>

#include <deque>
#include <functional>

namespace aldmere {

// Runs a view modally. Production calls exec(); tests run a scripted step
// against the open view and take its result instead.
class DialogHost
{
public:
    virtual ~DialogHost() = default;
    virtual int exec(QDialog &dialog) = 0;
};

class ExecDialogHost : public DialogHost
{
public:
    int exec(QDialog &dialog) override { return dialog.exec(); }
};

class ScriptedDialogHost : public DialogHost
{
public:
    using Step = std::function<int(QDialog &)>;
    // Each exec() takes the next step; with none left the view is rejected.
    void then(Step step) { m_steps.push_back(std::move(step)); }
    int exec(QDialog &dialog) override;
    int opened() const { return m_opened; }
    bool allStepsUsed() const { return m_steps.empty(); }

private:
    std::deque<Step> m_steps;
    int m_opened = 0;
};

} // namespace aldmere
