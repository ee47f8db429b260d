/*
 * Builds the bodies of three worker jobs: checking the update list, downloading an installer, and
 * checking that installer again before it is opened. Each body is a lambda that owns its own copy
 * of its request and sends every result through job.post, which hands it to UpdateReports. After
 * each blocking step (fetch, download, digest check) the body asks isStopping and returns without
 * a report if the job was stopped. Once the download folder exists, every path that does not end
 * with a ready installer deletes it, so no partial or wrong file is left behind.
 */
#include "update/UpdateJobs.h"

#include "update/AddressRules.h"
#include "update/DownloadFiles.h"
#include "update/ManifestReader.h"
#include "update/ProgressReports.h"
#include "update/Utf8Text.h"
#include "update/Verdict.h"

namespace ostrel::update
{
namespace
{
    // Makes the first progress report of a download go out at once.
    constexpr juce::uint32 kFirstReportHeadStartMs = 1000;
} // namespace

Job::Body makeCheckJob (CheckRequest request)
{
    return [request = std::move (request)] (Job& job)
    {
        // A build without its key or host has nothing it could trust or ask.
        if (request.listAddress.isEmpty() || request.publicKey.isEmpty())
        {
            job.post ([] (UpdateReports& reports) { reports.listRefused ("this build is not set up to check for updates"); });
            return;
        }
        if (! urlAllowedForManifest (request.listAddress))
        {
            job.post ([] (UpdateReports& reports) { reports.fetchFailed ("the update address is not https"); });
            return;
        }

        const auto got = job.connection.get (request.listAddress, Connection::kListByteLimit);
        // A stopped job returns without posting, so a cancelled check reports nothing.
        if (job.isStopping())
            return;
        // A transfer counts as failed when the status is not OK or when an error text came back,
        // even alongside an OK status.
        if (got.status != Connection::kStatusOk || got.error.isNotEmpty())
        {
            job.post ([error = got.error] (UpdateReports& reports) { reports.fetchFailed (error); });
            return;
        }

        // A reply that is not UTF-8 text is no update list.
        const auto opened = openManifest (textFromUtf8 (got.body).value_or (juce::String()), request.publicKey);
        if (opened.refusal != Refusal::none)
        {
            job.post ([message = opened.message] (UpdateReports& reports) { reports.listRefused (message); });
            return;
        }

        const auto verdict = evaluate (opened.manifest, request.productKey, request.current, request.platformKey, request.thisOs);
        // The hosts, platform key and OS version are copied into the posted call because `request`
        // and `opened` end when the body returns, and the posted call may run after that.
        job.post ([verdict, hosts = opened.manifest.allowedHosts, platformKey = request.platformKey, thisOs = request.thisOs] (UpdateReports& reports)
                  { reports.listChecked (verdict, hosts, platformKey, thisOs); });
    };
}

Job::Body makeDownloadJob (DownloadRequest request)
{
    return [request = std::move (request)] (Job& job)
    {
        // This returns before earlier downloads are removed, so a refused address leaves them in
        // place.
        if (! request.addressAllowed)
        {
            job.post ([] (UpdateReports& reports) { reports.downloadRefused(); });
            return;
        }

        // Earlier downloads of the product are cleared before a fresh folder is made. An empty
        // File means the folder could not be made.
        removeEarlierDownloads (request.productKey);
        const auto folder = makeDownloadFolder (request.productKey);
        if (folder == juce::File())
        {
            job.post ([error = "could not write to " + updatesFolder().getFullPathName()] (UpdateReports& reports)
                      { reports.downloadFailed (error); });
            return;
        }
        const auto file = folder.getChildFile (
            installerFileName (request.productKey, request.version, request.platformKey, request.installer.url));

        // Setting the last report time kFirstReportHeadStartMs in the past makes the first
        // progress report due at once.
        auto lastReportTime = juce::Time::getMillisecondCounter() - kFirstReportHeadStartMs;
        const auto got = job.connection.download (request.installer.url, file, request.installer.size,
                                                  makeProgressReports (job, request.installer.size, lastReportTime));

        if (job.isStopping())
        {
            folder.deleteRecursively (false);
            return;
        }
        if (got.status != Connection::kStatusOk || got.error.isNotEmpty())
        {
            // A failed download's partial file goes with its folder.
            folder.deleteRecursively (false);
            job.post ([error = got.error] (UpdateReports& reports) { reports.downloadFailed (error); });
            return;
        }

        // Verifying is reported before the digest is computed, so the reports know the download
        // finished while installerMatches still reads the file.
        job.post ([] (UpdateReports& reports) { reports.downloadVerifying(); });

        // The stop check lets a long digest end early. Its result then means nothing, which is why
        // isStopping is asked again before `matches` is used.
        const bool matches = installerMatches (file, request.installer.size, request.installer.sha256,
                                               [&job] { return job.isStopping(); });
        if (job.isStopping())
        {
            folder.deleteRecursively (false);
            return;
        }
        if (matches)
        {
            job.post ([path = file.getFullPathName()] (UpdateReports& reports) { reports.downloadReady (path); });
            return;
        }
        // A size or digest mismatch deletes the file, so a wrong installer is never reported
        // ready.
        folder.deleteRecursively (false);
        job.post ([] (UpdateReports& reports) { reports.hashRefused(); });
    };
}

Job::Body makeOpenJob (juce::File installerFile, Installer installer)
{
    // Both outcomes go to installerChecked. This body deletes nothing, whatever the result.
    return [installerFile, installer] (Job& job)
    {
        const bool passed = installerMatches (installerFile, installer.size, installer.sha256, [&job] { return job.isStopping(); });
        if (job.isStopping())
            return;
        job.post ([passed, installerFile] (UpdateReports& reports) { reports.installerChecked (passed, installerFile); });
    };
}
} // namespace ostrel::update
