#pragma once

#include "update/Job.h"

#include <functional>

namespace ostrel::update
{
// The interval between two progress reports of a download; the last byte is always reported.
inline constexpr juce::uint32 kProgressIntervalMs = 80;

using MillisecondClock = std::function<juce::uint32()>;

// The download's progress callback: answers false once the job was asked to stop, and posts
// the bytes received at most once per kProgressIntervalMs, plus the final count, never the same
// count twice and never a count of nothing. A count held back because it came too soon after the
// last report goes out on the first call after the interval, with or without new bytes
// (Connection::download calls again every kProgressRecheckMs while nothing arrives). The last
// report time belongs to the download job and is read and written only here.
Connection::Progress makeProgressReports (Job& job,
                                         juce::int64 expectedSize,
                                         juce::uint32& lastReportTime,
                                         MillisecondClock clock = &juce::Time::getMillisecondCounter);
} // namespace ostrel::update
