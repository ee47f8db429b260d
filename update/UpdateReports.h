#pragma once

#include "update/Verdict.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace ostrel::update
{
// What the worker jobs tell the update checker. Each call runs on the message thread, and only
// while the job that sent it is the newest one and has not been stopped.
class UpdateReports
{
public:
    virtual ~UpdateReports() = default;

    // The check job.
    virtual void fetchFailed (const juce::String& error) = 0;
    virtual void listRefused (const juce::String& refusalMessage) = 0;
    virtual void listChecked (const Verdict& verdict,
                              const juce::StringArray& allowedHosts,
                              const juce::String& platformKey,
                              const std::optional<Version>& thisOs) = 0;

    // The download job.
    virtual void downloadRefused() = 0;
    virtual void downloadProgress (juce::int64 bytesReceived) = 0;
    virtual void downloadFailed (const juce::String& error) = 0;
    virtual void downloadVerifying() = 0;
    virtual void downloadReady (const juce::String& installerPath) = 0;
    virtual void hashRefused() = 0;

    // The open job.
    virtual void installerChecked (bool passed, const juce::File& installer) = 0;
};
} // namespace ostrel::update
