/*
 * Tests the updater's download-file helpers: where the per-user updates folder lives and which
 * folders it refuses, how download folders are made and how earlier ones are cleared, how
 * installer file names are chosen per platform, how files are hashed and matched, and that Linux
 * opens no installer. The fixture points TMPDIR at a fresh scratch folder before each test, so
 * updatesFolder() resolves inside it, and puts the old value back afterwards. Each test then
 * builds links, modes and files there and checks what the helpers leave behind.
 */
#include "update/DownloadFiles.h"
#include "update/InstallerLaunch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace ostrel::update;

namespace
{
// Points the temporary folder at a scratch folder of the test's own.
class DownloadFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; the next line makes it a folder, and a failure
        // stops the test before TMPDIR is changed.
        scratch = juce::File::createTempFile ("update-files");
        ASSERT_TRUE (scratch.createDirectory().wasOk());
        // The old value is kept for TearDown; an empty result counts as "not set" and leads to
        // unsetenv there.
        previous = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
        ::setenv ("TMPDIR", scratch.getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        if (previous.isEmpty())
            ::unsetenv ("TMPDIR");
        else
            ::setenv ("TMPDIR", previous.toRawUTF8(), 1);
        // Runs after TMPDIR is restored; the false argument makes it remove links rather than
        // follow them into their targets.
        scratch.deleteRecursively (false);
    }

    static mode_t modeOf (const juce::File& file)
    {
        // lstat reads the entry itself, so a link reports its own mode, not its target's. The
        // zeroed struct means a failed call yields 0.
        struct stat info {};
        ::lstat (file.getFullPathName().toRawUTF8(), &info);
        // Keeps only the permission bits, e.g. a folder whose st_mode is 040700 gives 0700.
        return info.st_mode & 0777;
    }

    juce::File scratch;
    juce::String previous;
};

TEST_F (DownloadFiles, TheUpdatesFolderIsTheUsersOwnAndPrivate)
{
    const auto folder = updatesFolder();
    // The name carries the effective user id, so users sharing one temp folder get separate
    // folders, e.g. uid 1000 gives "Ostrel Updates-1000".
    EXPECT_EQ (folder, scratch.getChildFile ("Ostrel Updates-" + juce::String (static_cast<int> (::geteuid()))));

    const auto download = makeDownloadFolder ("TidewendPello");
    ASSERT_TRUE (download.isDirectory());
    EXPECT_EQ (download.getParentDirectory(), folder);
    EXPECT_TRUE (download.getFileName().startsWith ("TidewendPello-"));
    // After the product name and dash only lowercase hex digits and parentheses may appear.
    EXPECT_TRUE (download.getFileName().fromFirstOccurrenceOf ("-", false, false).containsOnly ("0123456789abcdef()"));
    // Both the updates folder and each download folder are owner-only.
    EXPECT_EQ (modeOf (folder), 0700u);
    EXPECT_EQ (modeOf (download), 0700u);
    // A second call for the same product makes a new folder instead of reusing the first.
    EXPECT_NE (makeDownloadFolder ("TidewendPello"), download);
}

TEST_F (DownloadFiles, AnUpdatesFolderThatIsALinkOpenOrAnotherUsersIsRefused)
{
    const auto folder = updatesFolder();
    // Every refusal below returns this same text naming the folder.
    const auto refusal = "could not write to " + folder.getFullPathName();
    const auto elsewhere = scratch.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());
    ::chmod (elsewhere.getFullPathName().toRawUTF8(), 0700);

    // A link standing where the folder belongs is refused even though its target is owner-only and
    // the user's own.
    ASSERT_TRUE (elsewhere.createSymbolicLink (folder, true));
    EXPECT_EQ (prepareUpdatesFolder(), refusal);
    EXPECT_EQ (makeDownloadFolder ("P"), juce::File());
    // Nothing may be created through the link in its target.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    // Removes the link itself so the next case can make a real folder at that path.
    folder.deleteFile();

    ASSERT_TRUE (folder.createDirectory().wasOk());
    ::chmod (folder.getFullPathName().toRawUTF8(), 0777);
    // Open to group and others (0777) is refused; back at 0700 the same folder is accepted with an
    // empty string.
    EXPECT_EQ (prepareUpdatesFolder(), refusal);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    EXPECT_EQ (prepareUpdatesFolder(), juce::String());

    // Only root may give a folder to another user, so this case runs only as root; kSomeoneElse
    // just has to differ from the owner.
    if (::geteuid() == 0)
    {
        constexpr uid_t kSomeoneElse = 65534;
        ASSERT_EQ (::chown (folder.getFullPathName().toRawUTF8(), kSomeoneElse, kSomeoneElse), 0);
        EXPECT_EQ (prepareUpdatesFolder(), refusal);
        EXPECT_EQ (makeDownloadFolder ("P"), juce::File());
    }
}

TEST_F (DownloadFiles, EarlierDownloadsOfTheProductGoAndNothingBeyondALinkIsTouched)
{
    ASSERT_EQ (prepareUpdatesFolder(), juce::String());
    const auto folder = updatesFolder();
    const auto first = makeDownloadFolder ("P");
    const auto second = makeDownloadFolder ("P");
    const auto other = makeDownloadFolder ("Q");
    // A file inside the first download shows that folders are removed together with their
    // contents.
    ASSERT_TRUE (first.getChildFile ("P-1.pkg").replaceWithText ("x"));
    // A name starting with a dot after the prefix still counts as an earlier download and goes.
    const auto hidden = folder.getChildFile ("P-.hidden");
    ASSERT_TRUE (hidden.createDirectory().wasOk());
    // A plain file with the product prefix is not a download folder and stays, as checked below.
    const auto looseFile = folder.getChildFile ("P-notes.txt");
    ASSERT_TRUE (looseFile.replaceWithText ("x"));

    const auto target = scratch.getChildFile ("precious");
    ASSERT_TRUE (target.createDirectory().wasOk());
    const auto treasure = target.getChildFile ("keep.txt");
    ASSERT_TRUE (treasure.replaceWithText ("keep"));
    const auto planted = folder.getChildFile ("P-planted");
    // A link named like a download points at a folder outside; cleanup must delete the link, not
    // what it leads to.
    ASSERT_TRUE (target.createSymbolicLink (planted, true));

    // Only entries starting with "P-" are considered, so the "Q" folder is never matched.
    removeEarlierDownloads ("P");

    EXPECT_FALSE (first.exists());
    EXPECT_FALSE (second.exists());
    EXPECT_FALSE (hidden.exists());
    // The link is gone as an entry of any kind, while the target's file is still intact below.
    EXPECT_FALSE (planted.existsAsFile() || planted.isDirectory() || planted.isSymbolicLink());
    EXPECT_TRUE (other.isDirectory());
    EXPECT_TRUE (looseFile.existsAsFile());
    EXPECT_EQ (treasure.loadFileAsString(), "keep");
}

TEST_F (DownloadFiles, InstallerNamesFollowThePlatform)
{
    const auto version = *Version::parse ("1.0.2");
    const juce::String url = "https://dl.example.com/files/tw-1.0.2.tar.gz";
    EXPECT_EQ (installerFileName ("TidewendPello", version, "mac-universal", url), "TidewendPello-1.0.2.pkg");
    EXPECT_EQ (installerFileName ("TidewendPello", version, "win-x64", url), "TidewendPello-1.0.2-Setup.exe");
    // The platform match is case-sensitive: "Mac-universal" gets the Windows-style name. The
    // version "v02.0" is written back as "2.0".
    EXPECT_EQ (installerFileName ("TidewendPello", *Version::parse ("v02.0"), "Mac-universal", url), "TidewendPello-2.0-Setup.exe");
    // On Linux the name is the last path segment of the address, not product and version.
    EXPECT_EQ (installerFileName ("TidewendPello", version, "linux-x64", url), "tw-1.0.2.tar.gz");
}

// Linux keeps the name the address ends with, but the address is outside input: anything that is
// not a plain, visible file name gives way to the product and version, and no name ever leads out
// of the download folder.
TEST_F (DownloadFiles, LinuxKeepsOnlyAPlainNameFromTheAddress)
{
    const juce::String fallback = "TidewendPello-1.0.2";
    // Query and fragment are cut off before the name is judged. Encoded, spaced, backslashed,
    // colon, control or non-ASCII characters, a leading dot or dash, and an address with no path
    // all fall back. The two "a" rows set the length bound: 255 characters pass, 256 do not.
    const std::pair<juce::String, juce::String> rows[] = {
        { "https://dl.example.com/tw_1.0.2+linux~x64.tar.gz?token=a/b#part/c", "tw_1.0.2+linux~x64.tar.gz" },
        { "https://dl.example.com/a/b/TidewendPello-1.0.2.deb", "TidewendPello-1.0.2.deb" },
        { "https://dl.example.com/tw.zip#", "tw.zip" },
        { "https://dl.example.com/Tw-1.0.2-LINUX.zip", "Tw-1.0.2-LINUX.zip" },
        { "https://dl.example.com", fallback },
        { "https://dl.example.com/", fallback },
        { "https://dl.example.com/files/?name=tw.tar.gz", fallback },
        { "https://dl.example.com/..", fallback },
        { "https://dl.example.com/.", fallback },
        { "https://dl.example.com/files/..?x", fallback },
        { "https://dl.example.com/.hidden.tar.gz", fallback },
        { "https://dl.example.com/-rf", fallback },
        { "https://dl.example.com/..%2f..%2fbin%2fsh", fallback },
        { "https://dl.example.com/tw%20setup.tar.gz", fallback },
        { "https://dl.example.com/tw setup.tar.gz", fallback },
        { "https://dl.example.com/a\\..\\tw.tar.gz", fallback },
        { "https://dl.example.com/tw:1.tar.gz", fallback },
        { "https://dl.example.com/tw\n.tar.gz", fallback },
        { "https://dl.example.com/" + juce::String::fromUTF8 ("tw\xc3\xa9.tar.gz"), fallback },
        { "https://dl.example.com/" + juce::String::repeatedString ("a", 255), juce::String::repeatedString ("a", 255) },
        { "https://dl.example.com/" + juce::String::repeatedString ("a", 256), fallback },
        { "dl.example.com/tw.tar.gz", fallback },
        { "", fallback },
    };
    // The folder need not exist; getChildFile only builds the path.
    const auto folder = scratch.getChildFile ("download");
    for (const auto& [url, expected] : rows)
    {
        const auto name = installerFileName ("TidewendPello", *Version::parse ("1.0.2"), "linux-x64", url);
        EXPECT_EQ (name, expected) << url;
        // A name holding a separator or ".." would give a parent other than the download folder
        // and fail here.
        EXPECT_EQ (folder.getChildFile (name).getParentDirectory(), folder) << url;
    }
}

TEST_F (DownloadFiles, DigestIsEmptyWhenTheFileCannotBeRead)
{
    const auto file = scratch.getChildFile ("abc");
    ASSERT_TRUE (file.replaceWithText ("abc"));
    // sha256Of returns the digest as lowercase hex.
    EXPECT_EQ (sha256Of (file), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    const auto empty = scratch.getChildFile ("empty");
    ASSERT_TRUE (empty.create().wasOk());
    EXPECT_EQ (sha256Of (empty), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    EXPECT_EQ (sha256Of (scratch.getChildFile ("missing")), juce::String());
    // A path that is missing or cannot be read as a file yields an empty string instead of a
    // digest.
    EXPECT_EQ (sha256Of (scratch), juce::String()); // a folder opens but cannot be read
    // With a callback that returns true the result is empty even for a readable file.
    EXPECT_EQ (sha256Of (file, [] { return true; }), juce::String());

    // The uppercase digest still matches, so the comparison ignores case.
    EXPECT_TRUE (installerMatches (file, 3, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
    // A listed size of 4 against the 3-byte file fails even though the digest agrees.
    EXPECT_FALSE (installerMatches (file, 4, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    // A missing file fails even with size 0 and the empty-content digest.
    EXPECT_FALSE (installerMatches (scratch.getChildFile ("missing"), 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST_F (DownloadFiles, LinuxBuildsOpenNoInstaller)
{
    const auto file = scratch.getChildFile ("TidewendPello-1.0.2-Setup.exe");
    ASSERT_TRUE (file.replaceWithText ("x"));
    // The file exists, so the refusal comes from the platform and not from a missing installer.
    EXPECT_EQ (launchInstaller (file), "Linux builds do not open installers");
}
} // namespace
