/*
 * Opens a download page in the browser. On Linux and BSD, openPage runs xdg-open through a
 * caller-supplied starter; elsewhere it uses the framework's URL launch. startDetachedProcess is
 * the default starter and keeps each child it starts in a static list.
 */
#include "update/PageLaunch.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ostrel::update
{
bool startDetachedProcess (const juce::StringArray& arguments)
{
    // Message thread only, as every caller is.
    static std::vector<std::unique_ptr<juce::ChildProcess>> started;
    // Children that have stopped running are removed before a new one starts, so the list holds
    // only running launches.
    started.erase (std::remove_if (started.begin(), started.end(), [] (const auto& process) { return ! process->isRunning(); }),
                   started.end());

    auto process = std::make_unique<juce::ChildProcess>();
    if (! process->start (arguments, 0))
        return false;
    started.push_back (std::move (process));
    return true;
}

bool openPage (const juce::String& page, const ProcessStarter& startProcess)
{
    if (page.isEmpty())
        return false;
#if JUCE_LINUX || JUCE_BSD
    // A page is passed as its own argument; an empty starter counts as not handed over.
    return startProcess && startProcess ({ "xdg-open", page });
#else
    juce::ignoreUnused (startProcess);
    return juce::URL (page).launchInDefaultBrowser();
#endif
}
} // namespace ostrel::update
