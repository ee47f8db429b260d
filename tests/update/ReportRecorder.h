#pragma once

#include "update/UpdateReports.h"

#include "support/JuceSupport.h"

#include <functional>

namespace ostrel::update::test
{
// Records every report it receives, one line each, in the order they ran.
class ReportRecorder : public UpdateReports
{
public:
    void fetchFailed (const juce::String& error) override { lines.add ("fetchFailed: " + error); }
    void listRefused (const juce::String& message) override { lines.add ("listRefused: " + message); }
    // The version argument is ignored; the line records only the platform key.
    void listChecked (const Verdict& checked, const juce::StringArray& allowedHosts, const juce::String& platformKey,
                      const std::optional<Version>&) override
    {
        verdict = checked;
        hosts = allowedHosts;
        lines.add ("listChecked: " + platformKey);
    }
    void downloadRefused() override { lines.add ("downloadRefused"); }
    void downloadProgress (juce::int64 bytes) override { progress.add (bytes); }
    void downloadFailed (const juce::String& error) override { lines.add ("downloadFailed: " + error); }
    void downloadVerifying() override { lines.add ("downloadVerifying"); }
    void downloadReady (const juce::String& path) override
    {
        readyPath = path;
        lines.add ("downloadReady");
    }
    void hashRefused() override { lines.add ("hashRefused"); }
    void installerChecked (bool passed, const juce::File&) override { lines.add (passed ? "installerChecked: passed" : "installerChecked: refused"); }

    juce::StringArray lines;
    juce::Array<juce::int64> progress;
    Verdict verdict;
    juce::StringArray hosts;
    juce::String readyPath;
};

// Runs the message loop until the condition holds or the time is up; true when it held.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked before each 5 ms pump, so a condition that is already true returns
    // at once. The deadline is looked at only after a false answer.
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        twv::test::pumpMessages (5);
    }
    return true;
}
} // namespace ostrel::update::test
