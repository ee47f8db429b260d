/*
 * Binds the checker's job interface to a single job runner. Each start builds the job for its
 * request and hands it to that runner, and stop goes straight to the runner.
 */
#include "update/CheckerJobs.h"

namespace ostrel::update
{
RunnerJobs::RunnerJobs (UpdateReports& reports)
    : runner (reports)
{
}

void RunnerJobs::startCheck (CheckRequest request)
{
    runner.startJob (makeCheckJob (std::move (request)));
}

void RunnerJobs::startDownload (DownloadRequest request)
{
    runner.startJob (makeDownloadJob (std::move (request)));
}

void RunnerJobs::startOpen (const juce::File& installerFile, const Installer& installer)
{
    runner.startJob (makeOpenJob (installerFile, installer));
}

void RunnerJobs::stop()
{
    runner.stopJob();
}
} // namespace ostrel::update
