/*
 * Decides where update installers are saved and checks them once they are saved. Each download
 * gets its own randomly named folder under one updates folder, and removeEarlierDownloads clears
 * those folders by product prefix. On Linux the folders are created for the owner only, and the
 * updates folder is checked for owner and permissions, because the temporary folder is shared. The
 * file name comes from the build for installers that are opened, and from the address otherwise.
 * installerMatches compares size and SHA-256 against the given values.
 */
#include "update/DownloadFiles.h"

#include "update/DigestDeleter.h"
#include "update/Platform.h"

#include <openssl/evp.h>

#include <memory>

#if JUCE_LINUX
 #include <cerrno>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace ostrel::update
{
namespace
{
    constexpr const char* kUpdatesFolderName = "Ostrel Updates";
    constexpr int kHashReadBytes = 65536;
    // The longest file name the common Linux file systems take.
    constexpr int kMaxFileNameBytes = 255;
    constexpr const char* kFileNameCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-+~";

    // The last segment of the address's path, without its query or fragment; empty when the
    // address has no path.
    juce::String lastPathSegment (const juce::String& url)
    {
        const auto address = url.upToFirstOccurrenceOf ("#", false, false).upToFirstOccurrenceOf ("?", false, false);
        const auto afterScheme = address.fromFirstOccurrenceOf ("://", false, false);
        if (! afterScheme.containsChar ('/'))
            return {};
        return afterScheme.fromLastOccurrenceOf ("/", false, false);
    }

    // A name that can only ever mean a file in the folder it is put in, that the user sees in a
    // file manager (not hidden) and can type after a command without it being taken for an option.
    bool isPlainFileName (const juce::String& name)
    {
        // A leading dot hides the file and a leading dash reads as an option. The limit is in
        // UTF-8 bytes, which equals the length here because only ASCII characters pass.
        return name.isNotEmpty() && name.containsOnly (kFileNameCharacters) && ! name.startsWithChar ('.')
            && ! name.startsWithChar ('-') && static_cast<int> (name.getNumBytesAsUTF8()) <= kMaxFileNameBytes;
    }

#if JUCE_LINUX
    // Owner read, write and search only. kOthersAccess masks the group and other bits, and all of
    // them must be clear.
    constexpr mode_t kPrivateFolderMode = 0700;
    constexpr mode_t kOthersAccess = 0077;

    bool makePrivateFolder (const juce::File& folder)
    {
        return ::mkdir (folder.getFullPathName().toRawUTF8(), kPrivateFolderMode) == 0;
    }

    bool isOwnPrivateFolder (const juce::File& folder)
    {
        struct stat info {};
        // lstat, not stat, so a symbolic link placed at the folder's path is seen as a link and
        // refused rather than followed.
        if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;
        return S_ISDIR (info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & kOthersAccess) == 0;
    }
#endif
} // namespace

juce::File updatesFolder()
{
    const auto temporary = juce::File::getSpecialLocation (juce::File::tempDirectory);
#if JUCE_LINUX
    return temporary.getChildFile (juce::String (kUpdatesFolderName) + "-" + juce::String (static_cast<juce::int64> (::geteuid())));
#else
    return temporary.getChildFile (kUpdatesFolderName);
#endif
}

juce::String prepareUpdatesFolder()
{
    const auto folder = updatesFolder();
#if JUCE_LINUX
    // An existing folder passes this step only to be checked next. A folder this user made earlier
    // is reused, while one owned by anyone else, or open to others, fails.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), kPrivateFolderMode) != 0 && errno != EEXIST)
        return "could not write to " + folder.getFullPathName();
    if (! isOwnPrivateFolder (folder))
        return "could not write to " + folder.getFullPathName();
#else
    if (! folder.createDirectory().wasOk())
        return "could not write to " + folder.getFullPathName();
#endif
    return {};
}

juce::File makeDownloadFolder (const juce::String& productKey)
{
    if (prepareUpdatesFolder().isNotEmpty())
        return {};

    const auto folder = updatesFolder();
    // A name taken meanwhile by someone else is skipped; a few tries are plenty.
    constexpr int kAttempts = 8;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // The product-key prefix is what removeEarlierDownloads matches later. If the folder
        // cannot be created, for example because the name was taken first, the next attempt tries
        // a new random suffix.
        const auto name = productKey + "-" + juce::String::toHexString (juce::Random().nextInt64());
        const auto download = folder.getNonexistentChildFile (name, {}, false);
#if JUCE_LINUX
        if (makePrivateFolder (download))
            return download;
#else
        if (download.createDirectory().wasOk())
            return download;
#endif
    }
    return {};
}

void removeEarlierDownloads (const juce::String& productKey)
{
    const auto folder = updatesFolder();
    if (prepareUpdatesFolder().isNotEmpty())
        return;

    // Links are deleted themselves rather than followed, so a link named like a download cannot
    // lead to deleting files elsewhere. Plain files that match the pattern are left alone.
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, productKey + "-*",
                                                    juce::File::FollowSymlinks::no))
    {
        if (child.isSymbolicLink())
            child.deleteFile();
        else if (child.isDirectory())
            child.deleteRecursively (false);
    }
}

juce::String installerFileName (const juce::String& productKey, const Version& version, const juce::String& platformKey,
                                const juce::String& url)
{
    const auto fromBuild = productKey + "-" + version.toString();
    // For example, productKey "Synth" with a version printing as 1.2 gives "Synth-1.2.pkg" for a
    // mac key, and "Synth-1.2-Setup.exe" for any other key that opens installers.
    if (opensInstallers (platformKey))
        return fromBuild + (platformKey.startsWith ("mac") ? ".pkg" : "-Setup.exe");

    const auto name = lastPathSegment (url);
    return isPlainFileName (name) ? name : fromBuild;
}

juce::String sha256Of (const juce::File& file, const std::function<bool()>& shouldStop)
{
    juce::FileInputStream input (file);
    if (! input.openedOk())
        return {};

    std::unique_ptr<EVP_MD_CTX, DigestDeleter> context (EVP_MD_CTX_new());
    if (context == nullptr || EVP_DigestInit_ex (context.get(), EVP_sha256(), nullptr) != 1)
        return {};

    juce::HeapBlock<char> piece (kHashReadBytes);
    for (;;)
    {
        if (shouldStop && shouldStop())
            return {};
        const auto count = input.read (piece.get(), kHashReadBytes);
        // A read failure gives an empty digest, which installerMatches treats as a mismatch.
        if (input.getStatus().failed() || count < 0)
            return {};
        if (count == 0)
            break;
        EVP_DigestUpdate (context.get(), piece.get(), static_cast<size_t> (count));
    }

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestBytes = 0;
    if (EVP_DigestFinal_ex (context.get(), digest, &digestBytes) != 1)
        return {};
    // Lower case, to match installerMatches, which lowers the expected digest as well.
    return juce::String::toHexString (digest, static_cast<int> (digestBytes), 0).toLowerCase();
}

bool installerMatches (const juce::File& file, juce::int64 size, const juce::String& sha256, const std::function<bool()>& shouldStop)
{
    // The size is checked first, so a file of the wrong size is rejected without hashing it.
    if (! file.existsAsFile() || file.getSize() != size)
        return false;
    const auto digest = sha256Of (file, shouldStop);
    return digest.isNotEmpty() && digest == sha256.toLowerCase();
}
} // namespace ostrel::update
