#pragma once

#include "update/JobRunner.h"
#include "update/UpdateJobs.h"

namespace ostrel::update
{
// How the update checker's three worker jobs are run. The plug-in runs them on the job runner;
// the card's tests record what was asked and play the reports back themselves.
class CheckerJobs
{
public:
    virtual ~CheckerJobs() = default;

    // Each start stops the job before it, so at most one runs.
    virtual void startCheck (CheckRequest request) = 0;
    virtual void startDownload (DownloadRequest request) = 0;
    virtual void startOpen (const juce::File& installerFile, const Installer& installer) = 0;

    // Cancels the running job and returns at once, whatever the network does; a job that has
    // not ended by then ends in the background. Its reports, queued or not, never arrive.
    virtual void stop() = 0;
};

// The jobs on their own worker thread, reporting to the checker through the job runner.
class RunnerJobs : public CheckerJobs
{
public:
    explicit RunnerJobs (UpdateReports& reports);

    void startCheck (CheckRequest request) override;
    void startDownload (DownloadRequest request) override;
    void startOpen (const juce::File& installerFile, const Installer& installer) override;
    void stop() override;

private:
    JobRunner runner;
};
} // namespace ostrel::update
