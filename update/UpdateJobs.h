#pragma once

#include "update/Job.h"
#include "update/Manifest.h"

#include <optional>

namespace ostrel::update
{
// Everything the check job needs, copied when it starts.
struct CheckRequest
{
    juce::String listAddress;
    juce::MemoryBlock publicKey;
    juce::String platformKey;
    std::optional<Version> thisOs;
    juce::String productKey;
    Version current;
};

// Everything the download job needs, copied when it starts; addressAllowed is the address
// rule's verdict on the installer's address, taken before the job started.
struct DownloadRequest
{
    Installer installer;
    juce::String productKey;
    Version version;
    juce::String platformKey;
    bool addressAllowed = false;
};

// Fetches the signed update list, opens it and evaluates it for this build.
Job::Body makeCheckJob (CheckRequest request);

// Fetches the installer into a fresh download folder and checks its size and digest.
Job::Body makeDownloadJob (DownloadRequest request);

// Checks the downloaded installer once more, right before it is handed to the system.
Job::Body makeOpenJob (juce::File installerFile, Installer installer);
} // namespace ostrel::update
