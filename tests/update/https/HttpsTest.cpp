// The update checker against a local HTTPS server. ctest runs this program through
// ctest-wrapper.sh, which makes a private network with the server and a test CA in it; run
// alone, the tests skip.

#include "update/Connection.h"
#include "update/DownloadFiles.h"
#include "update/JobReaper.h"
#include "update/JobRunner.h"
#include "update/UpdateJobs.h"

#include "update/ReportRecorder.h"
#include "update/SignedLists.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace ostrel::update;
using namespace ostrel::update::test;

namespace
{
// The manifest and file addresses below are built from this host, which the test server answers
// for.
const juce::String kServer = "https://updates.test";
const juce::String kProduct = "TidewendPello";
constexpr juce::int64 kInstallerSize = 300000;
// Same bytes the server sends for /stall-body, so the expected short-download text can be
// computed.
constexpr juce::int64 kStallBodySize = 200000; // as test_server.py sends it
constexpr juce::int64 kStallBodySent = 65536;  // sent before the stall, as test_server.py does
// exact-list.json is written at exactly this size and big-list.json one byte over it.
constexpr int kListLimit = Connection::kListByteLimit;
// Long enough for a reply from the local server; a stalled transfer ends by itself in ~20 s.
constexpr int kReplyMs = 10000;
// runToEnd waits this long, about twice the time a stalled transfer takes to give up by itself.
constexpr int kStallEndsMs = 40000;

juce::File serverRoot()
{
    // Empty when the wrapper has not set the variable, which then compares equal to juce::File()
    // and makes SetUp skip.
    return juce::File (juce::SystemStats::getEnvironmentVariable ("TWV_TEST_SERVER_ROOT", {}));
}

juce::MemoryBlock randomBytes (juce::int64 size, juce::int64 seed)
{
    // A fixed seed gives the same bytes every run; seeds 1, 2 and 3 give the installer, the wrong
    // file and the rewrite different contents.
    juce::Random random (seed);
    juce::MemoryBlock bytes (static_cast<size_t> (size));
    random.fillBitsRandomly (bytes.getData(), bytes.getSize());
    return bytes;
}

class Https : public twv::test::JuceTest
{
protected:
    void SetUp() override
    {
        if (serverRoot() == juce::File())
            GTEST_SKIP() << "needs the test server of ctest-wrapper.sh";

        www = serverRoot();
        installer = randomBytes (kInstallerSize, 1);
        write ("files/installer.bin", installer);
        write ("files/wrong.bin", randomBytes (kInstallerSize, 2));
        // Zero bytes at exactly the limit pass the size check but are not a manifest, which row
        // 323 relies on.
        write ("files/exact-list.json", juce::MemoryBlock (static_cast<size_t> (kListLimit), true));
        write ("files/big-list.json", juce::MemoryBlock (static_cast<size_t> (kListLimit) + 1, true));

        // The signed list offers only linux-x64, with the real installer's address, size and
        // digest.
        const auto platforms = "{\"linux-x64\":" + installerJson (kServer + "/files/installer.bin", kInstallerSize, digestOf (installer)) + "}";
        const auto list = signedList (key, payloadJson ("updates.test", kProduct, "1.0.2", platforms));
        write ("updates/manifest.json", bytesOf (list));

        // This fixture keeps the real TMPDIR, so earlier runs' downloads are cleared to let each
        // test start with none.
        updatesFolder().deleteRecursively (false);
    }

    void write (const juce::String& path, const juce::MemoryBlock& data)
    {
        const auto file = www.getChildFile (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    }

    CheckRequest checkOf (const juce::String& address) const
    {
        // The check claims 1.0.1 is installed, so the listed 1.0.2 counts as newer and the verdict
        // is available.
        return { address, key.publicKey, "linux-x64", std::nullopt, kProduct, *Version::parse ("1.0.1") };
    }

    DownloadRequest downloadOf (const juce::String& path, juce::int64 size, const juce::String& productKey = kProduct) const
    {
        return downloadFrom (kServer + path, size, productKey);
    }

    DownloadRequest downloadFrom (const juce::String& address, juce::int64 size, const juce::String& productKey = kProduct) const
    {
        // Every request carries the digest of installer, so wrong.bin, of the same size, fails
        // only at the hash step.
        return { Installer { address, size, digestOf (installer), {} }, productKey, *Version::parse ("1.0.2"), "linux-x64", true };
    }

    // Runs one job to its end and lets its reports arrive.
    void runToEnd (Job::Body body)
    {
        runner.startJob (std::move (body));
        // A failing wait stops the test rather than leaving a job behind for the next row.
        ASSERT_TRUE (pumpUntil ([this] { return ! runner.isJobRunning(); }, kStallEndsMs));
        // Reports are delivered through the message loop, so a short pump lets the last queued
        // ones reach the recorder.
        twv::test::pumpMessages (50);
    }

    juce::Array<juce::File> downloadsOf (const juce::String& productKey) const
    {
        // Only direct child folders named with the product and a dash match, so "OtherPello-…" is
        // never counted.
        return updatesFolder().findChildFiles (juce::File::findDirectories, false, productKey + "-*");
    }

    juce::File www;
    juce::MemoryBlock installer;
    SigningKey key;
    ReportRecorder recorder;
    // The runner delivers to recorder; declared after it, it is destroyed first, so no report
    // reaches a destroyed recorder.
    JobRunner runner { recorder };
};

TEST_F (Https, ACheckFetchesVerifiesAndEvaluatesTheList)
{
    runToEnd (makeCheckJob (checkOf (kServer + "/updates/manifest.json")));
    // Exactly one line: a successful check reports listChecked and nothing else.
    ASSERT_EQ (recorder.lines, juce::StringArray ("listChecked: linux-x64"));
    EXPECT_EQ (recorder.verdict.kind, Verdict::Kind::available);
    EXPECT_EQ (recorder.verdict.release.version.toString(), "1.0.2");
    EXPECT_EQ (recorder.verdict.installer.size, kInstallerSize);
    // Only the list's host was contacted.
    EXPECT_EQ (recorder.hosts, juce::StringArray ("updates.test"));
}

TEST_F (Https, ACheckThatCannotGetTheListSaysWhy)
{
    // Each row gives an address and the one line its check must produce. A redirect is reported as
    // its 301 rather than followed. Both test hosts that cannot serve the list give the same
    // no-answer text, and plain http is refused before any request.
    const std::pair<juce::String, juce::String> rows[] = {
        { kServer + "/updates/missing.json", "fetchFailed: the update server answered 404" },
        { kServer + "/redirect", "fetchFailed: the update server answered 301" },
        { kServer + "/files/big-list.json", "fetchFailed: the reply was too large" },
        { kServer + "/files/exact-list.json", "listRefused: not a Ostrel update manifest" },
        { "https://untrusted.test/updates/manifest.json", "fetchFailed: no answer from the update server (are you online?)" },
        { "https://nowhere.test/updates/manifest.json", "fetchFailed: no answer from the update server (are you online?)" },
        { "http://updates.test/updates/manifest.json", "fetchFailed: the update address is not https" },
        { "", "listRefused: this build is not set up to check for updates" },
    };
    for (const auto& [address, expected] : rows)
    {
        // Lines are cleared per row so each comparison sees only that row's reports.
        recorder.lines.clear();
        runToEnd (makeCheckJob (checkOf (address)));
        EXPECT_EQ (recorder.lines, juce::StringArray (expected)) << address;
    }

    recorder.lines.clear();
    auto keyless = checkOf (kServer + "/updates/manifest.json");
    // Without a public key the check is refused with the same text as an empty address.
    keyless.publicKey.reset();
    runToEnd (makeCheckJob (keyless));
    EXPECT_EQ (recorder.lines, juce::StringArray ("listRefused: this build is not set up to check for updates"));
}

TEST_F (Https, AGoodDownloadIsVerifiedAndKept)
{
    runToEnd (makeDownloadJob (downloadOf ("/files/installer.bin", kInstallerSize)));
    // A good download reports verifying, then ready, and no failure.
    ASSERT_EQ (recorder.lines, juce::StringArray ("downloadVerifying", "downloadReady"));
    // The last progress report is the full 300000 bytes.
    EXPECT_EQ (recorder.progress.getLast(), kInstallerSize);

    const juce::File file (recorder.readyPath);
    // On Linux the kept name is the last segment of the address, inside a download folder directly
    // under the updates folder.
    EXPECT_EQ (file.getFileName(), "installer.bin");
    EXPECT_EQ (file.getParentDirectory().getParentDirectory(), updatesFolder());
    juce::MemoryBlock saved;
    ASSERT_TRUE (file.loadFileAsData (saved));
    EXPECT_TRUE (saved == installer);
}

TEST_F (Https, ADownloadThatFailsLeavesNoFolderBehind)
{
    // Listing 1000 bytes fewer makes the transfer stop as soon as it passes the listed size;
    // listing 1000 more ends it short, at 300000 of 301000 bytes.
    const std::tuple<juce::String, juce::int64, juce::StringArray> rows[] = {
        { "/files/wrong.bin", kInstallerSize, { "downloadVerifying", "hashRefused" } },
        { "/files/installer.bin", kInstallerSize - 1000, { "downloadFailed: the download is larger than the update list says" } },
        { "/files/installer.bin", kInstallerSize + 1000,
          { "downloadFailed: the download stopped part way (300000 of 301000 bytes)" } },
        { "/files/missing.bin", kInstallerSize, { "downloadFailed: the update server answered 404" } },
    };
    for (const auto& [path, size, expected] : rows)
    {
        recorder.lines.clear();
        runToEnd (makeDownloadJob (downloadOf (path, size)));
        EXPECT_EQ (recorder.lines, expected) << path;
        // Every failure removes the download folder it had made.
        EXPECT_TRUE (downloadsOf (kProduct).isEmpty()) << path;
    }

    recorder.lines.clear();
    auto refused = downloadOf ("/files/installer.bin", kInstallerSize);
    // A request whose address is not allowed is refused before anything is fetched or created.
    refused.addressAllowed = false;
    runToEnd (makeDownloadJob (refused));
    EXPECT_EQ (recorder.lines, juce::StringArray ("downloadRefused"));
    EXPECT_TRUE (downloadsOf (kProduct).isEmpty());
}

TEST_F (Https, ADownloadNeverWritesMoreThanTheListedSize)
{
    const auto target = juce::File::createTempFile (".bin");
    // Listed sizes below the real 300000, down to a single byte: the size is checked before each
    // write, so the file never grows past the listed size.
    for (const auto listed : { kInstallerSize - 1, juce::int64 (70000), juce::int64 (1) })
    {
        Connection connection;
        const auto got = connection.download (kServer + "/files/installer.bin", target, listed, {});
        EXPECT_EQ (got.error, "the download is larger than the update list says");
        EXPECT_LE (target.getSize(), listed);
    }
    target.deleteFile();
}

TEST_F (Https, AProgressCallbackThatSaysStopCancelsTheDownload)
{
    const auto target = juce::File::createTempFile (".bin");
    Connection connection;
    int calls = 0;
    // The callback returns true on the first call (1 < 2) and false on the second, so the transfer
    // stops after exactly two calls.
    const auto got = connection.download (kServer + "/files/installer.bin", target, kInstallerSize, [&calls] (juce::int64) { return ++calls < 2; });
    EXPECT_EQ (got.error, "cancelled");
    EXPECT_EQ (calls, 2);
    EXPECT_TRUE (connection.isCancelled());
    // Cancellation sticks to the connection: a later request on it fails at once with the same
    // error.
    EXPECT_EQ (connection.get (kServer + "/updates/manifest.json", kListLimit).error, "cancelled");
    target.deleteFile();
}

TEST_F (Https, ASecondDownloadRemovesOnlyTheSameProductsFolders)
{
    // Made before the downloads, this folder of another product must survive both of them.
    const auto otherProduct = makeDownloadFolder ("OtherPello");
    runToEnd (makeDownloadJob (downloadOf ("/files/installer.bin", kInstallerSize)));
    const auto first = juce::File (recorder.readyPath).getParentDirectory();
    runToEnd (makeDownloadJob (downloadOf ("/files/installer.bin", kInstallerSize)));
    const auto second = juce::File (recorder.readyPath).getParentDirectory();

    // Each download gets a new folder, and the second removes the first.
    EXPECT_NE (first, second);
    EXPECT_FALSE (first.exists());
    EXPECT_EQ (downloadsOf (kProduct), juce::Array<juce::File> (second));
    EXPECT_TRUE (otherProduct.isDirectory());
}

TEST_F (Https, APlantedLinkIsRemovedAsALink)
{
    ASSERT_EQ (prepareUpdatesFolder(), juce::String());
    const auto precious = juce::File::createTempFile ("precious");
    ASSERT_TRUE (precious.createDirectory().wasOk());
    ASSERT_TRUE (precious.getChildFile ("keep.txt").replaceWithText ("keep"));
    // The name matches the product prefix, so the cleanup before a download reaches this link.
    const auto planted = updatesFolder().getChildFile (kProduct + "-0");
    ASSERT_TRUE (precious.createSymbolicLink (planted, true));

    runToEnd (makeDownloadJob (downloadOf ("/files/installer.bin", kInstallerSize)));
    EXPECT_EQ (recorder.lines, juce::StringArray ("downloadVerifying", "downloadReady"));
    // The link has been removed as a link; its target keeps its single file, unchanged.
    EXPECT_FALSE (planted.isSymbolicLink());
    EXPECT_EQ (precious.getChildFile ("keep.txt").loadFileAsString(), "keep");
    EXPECT_EQ (precious.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    precious.deleteRecursively (false);
}

TEST_F (Https, StoppingInEveryNetworkStateReturnsAtOnceAndLeavesNothing)
{
    // Each row stops a job while the network is stuck in a different state, from a name lookup to
    // a body that stopped arriving.
    const std::pair<const char*, Job::Body> rows[] = {
        { "an unanswered name lookup", makeDownloadJob (downloadFrom ("https://unanswered.test/files/installer.bin", kInstallerSize)) },
        { "an unanswered connect", makeCheckJob (checkOf ("https://deaf.test/updates/manifest.json")) },
        { "a stalled TLS handshake", makeCheckJob (checkOf ("https://silent.test/updates/manifest.json")) },
        { "a stall after the headers", makeCheckJob (checkOf (kServer + "/stall-headers")) },
        { "a stalled body", makeDownloadJob (downloadOf ("/stall-body", kStallBodySize)) },
    };
    // Every one of these states lasts far longer than this without a stop.
    constexpr int kIntoTheStateMs = 700;
    // Returns, not hangs: the message thread waits a few tens of milliseconds at most.
    constexpr double kReturnsMs = 2000.0;
    // A stopped job ends within one wait for the network; the rest is margin for a busy machine.
    constexpr int kReapedMs = 5000;

    for (const auto& [label, body] : rows)
    {
        recorder.lines.clear();
        recorder.progress.clear();
        runner.startJob (body);
        juce::Thread::sleep (kIntoTheStateMs);
        // Still running after 700 ms shows the job is inside the state, not already failed.
        ASSERT_TRUE (runner.isJobRunning()) << label;

        const auto started = juce::Time::getMillisecondCounterHiRes();
        // stopJob runs on the message thread, so its duration is what the interface would be
        // blocked for.
        runner.stopJob();
        const auto blockedMs = juce::Time::getMillisecondCounterHiRes() - started;
        std::cout << "stopping during " << label << " held the message thread for " << blockedMs << " ms" << std::endl;
        EXPECT_LT (blockedMs, kReturnsMs) << label;

        // The stopped job must actually end and leave the reaper, within one network wait plus
        // margin.
        EXPECT_TRUE (pumpUntil ([] { return JobReaper::waitingCount() == 0; }, kReapedMs)) << label;
        twv::test::pumpMessages (100);
        // A stopped job reports nothing, not even the failure its network call ends with.
        EXPECT_TRUE (recorder.lines.isEmpty()) << label;
        EXPECT_TRUE (recorder.progress.isEmpty()) << label;
        EXPECT_TRUE (downloadsOf (kProduct).isEmpty()) << label;
    }
}

TEST_F (Https, AStallAfterSomeBytesStillReportsEveryByteReceived)
{
    // test_server.py sends the bytes in two pieces, the second within the progress interval of
    // the first, then stalls: the second piece's count must not wait for bytes that never come.
    runner.startJob (makeDownloadJob (downloadOf ("/stall-body", kStallBodySize)));
    // Waits until the last report equals the 65536 bytes sent before the stall, not an earlier
    // count held back.
    EXPECT_TRUE (pumpUntil ([this] { return ! recorder.progress.isEmpty() && recorder.progress.getLast() == kStallBodySent; }, kReplyMs))
        << "last report: " << (recorder.progress.isEmpty() ? juce::int64 (-1) : recorder.progress.getLast());
    // Still inside the stall, long before the transfer gives up on it.
    EXPECT_TRUE (runner.isJobRunning());
    // Progress counts never repeat and never go backwards.
    for (int i = 1; i < recorder.progress.size(); ++i)
        EXPECT_GT (recorder.progress[i], recorder.progress[i - 1]);
    // Stops the job while the stall goes on, so the test does not wait for the transfer to give
    // up.
    runner.stopJob();
}

TEST_F (Https, ABodyThatStallsEndsByItselfAsAShortDownload)
{
    runToEnd (makeDownloadJob (downloadOf ("/stall-body", kStallBodySize)));
    // With the stall ending the transfer, 65536 of 200000 bytes gives "stopped part way (65536 of
    // 200000 bytes)".
    EXPECT_EQ (recorder.lines, juce::StringArray ("downloadFailed: the download stopped part way (" + juce::String (kStallBodySent) + " of "
                                                  + juce::String (kStallBodySize) + " bytes)"));
    EXPECT_TRUE (downloadsOf (kProduct).isEmpty());
}

TEST_F (Https, TheOpenJobRefusesAFileChangedAfterTheDownload)
{
    // Each row changes the verified file in one way; only the unchanged file may pass the open
    // check.
    const std::pair<const char*, std::function<void (const juce::File&)>> rows[] = {
        { "unchanged", [] (const juce::File&) {} },
        { "truncated", [] (const juce::File& file) { juce::MemoryBlock data; file.loadFileAsData (data); file.replaceWithData (data.getData(), data.getSize() - 1); } },
        { "extended", [] (const juce::File& file) { file.appendText ("x"); } },
        { "rewritten", [] (const juce::File& file) { const auto other = randomBytes (kInstallerSize, 3); file.replaceWithData (other.getData(), other.getSize()); } },
        { "deleted", [] (const juce::File& file) { file.deleteFile(); } },
    };

    for (const auto& [label, change] : rows)
    {
        recorder.lines.clear();
        // A fresh download per row, since the previous row's change may have altered or deleted
        // its file.
        runToEnd (makeDownloadJob (downloadOf ("/files/installer.bin", kInstallerSize)));
        ASSERT_EQ (recorder.lines, juce::StringArray ("downloadVerifying", "downloadReady")) << label;
        const juce::File file (recorder.readyPath);
        change (file);

        recorder.lines.clear();
        // The open job checks the file again against the listed size and digest instead of
        // trusting the earlier verification.
        runToEnd (makeOpenJob (file, Installer { kServer + "/files/installer.bin", kInstallerSize, digestOf (installer), {} }));
        const bool unchanged = juce::String (label) == "unchanged";
        EXPECT_EQ (recorder.lines, juce::StringArray (unchanged ? "installerChecked: passed" : "installerChecked: refused")) << label;
    }
}
} // namespace
