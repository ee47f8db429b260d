#pragma once

#include "update/Job.h"

#include <functional>

namespace ostrel::update
{
// The interval between two progress reports of a download; the last byte is always reported.
inline constexpr juce::uint32 kProgressIntervalMs = 80;

using MillisecondClock = std::function<juce::uint32()>;

// The download's progress callback: answers false once the job was asked to stop, and posts
// the bytes received at most once per kProgressIntervalMs, plus the final count. The last
// report time belongs to the download job and is read and written only here.
Connection::Progress makeProgressReports (Job& job,
                                         juce::int64 expectedSize,
                                         juce::uint32& lastReportTime,
                                         MillisecondClock clock = &juce::Time::getMillisecondCounter);
} // namespace ostrel::update
