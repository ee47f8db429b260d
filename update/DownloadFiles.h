#pragma once

#include "update/Version.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ostrel::update
{
// The folder under the temporary folder that holds the downloads. On Linux, where the
// temporary folder is shared by all users, it carries the user id and is private to the user.
juce::File updatesFolder();

// Creates the updates folder when missing; on Linux refuses a folder that is a link, belongs
// to another user or is open to others. Empty when it can be used, else "could not write to "
// and the folder.
juce::String prepareUpdatesFolder();

// A new, private folder for one download of the product; an empty file when none can be made.
juce::File makeDownloadFolder (const juce::String& productKey);

// Deletes the folders of earlier downloads of the product (never what a link points at).
void removeEarlierDownloads (const juce::String& productKey);

// The name the download is saved under. macOS and Windows: the product key, "-", the version,
// then ".pkg" for macOS and "-Setup.exe" for Windows. Linux: the name the address ends with (its
// path's last segment), kept because the user opens the file by hand; a name that is empty, hidden,
// could be taken for a command-line option or holds anything but letters, digits and . _ - + ~
// gives way to the product key, "-" and the version. Never a path: always a plain name.
juce::String installerFileName (const juce::String& productKey, const Version& version, const juce::String& platformKey,
                                const juce::String& url);

// The file's SHA-256 as 64 lower-case hexadecimal digits; empty when the file cannot be
// opened or read, or when shouldStop answers true along the way.
juce::String sha256Of (const juce::File& file, const std::function<bool()>& shouldStop = {});

// True when the file exists, has the size and has the digest (compared in lower case).
bool installerMatches (const juce::File& file, juce::int64 size, const juce::String& sha256, const std::function<bool()>& shouldStop = {});
} // namespace ostrel::update
