#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace ostrel::update
{
// Starts a program from an argument vector (program first) without a shell and without waiting
// for it; false when it could not be started. The checker's tests put a recorder in its place.
using ProcessStarter = std::function<bool (const juce::StringArray& arguments)>;

// The starter the plug-in uses: a child process whose finished predecessors are reaped on the
// next start, so that no ended browser launch lingers as a zombie.
bool startDetachedProcess (const juce::StringArray& arguments);

// Opens a page that passed pageAddressSafe in the default browser. On Linux the page goes to
// xdg-open as one argument through the starter; elsewhere the framework's browser launch,
// which uses no shell there. True when the page was handed to the system (false for no page);
// what the browser then makes of it is not reported.
bool openPage (const juce::String& page, const ProcessStarter& startProcess);
} // namespace ostrel::update
