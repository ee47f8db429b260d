#include "rack/hall/StereoFir.h"

#include "core/DotProduct.h"

#include <algorithm>

namespace ostdsp
{

void StereoFir::setTaps (const float* newTaps, int count)
{
    numTaps = count;
    paddedTaps = (count + kBlockOf - 1) / kBlockOf * kBlockOf;
    taps.assign (static_cast<std::size_t> (paddedTaps), 0.0f);
    std::copy (newTaps, newTaps + count, taps.begin());

    // Every sample is written twice, numTaps apart, so the window from the newest sample onwards
    // is contiguous; the padding reads a few samples past it, which the zero taps cancel.
    const auto historySize = static_cast<std::size_t> (2 * numTaps + kBlockOf);
    historyLeft.assign (historySize, 0.0f);
    historyRight.assign (historySize, 0.0f);
    position = 0;
}

void StereoFir::reset() noexcept
{
    std::fill (historyLeft.begin(), historyLeft.end(), 0.0f);
    std::fill (historyRight.begin(), historyRight.end(), 0.0f);
    position = 0;
}

void StereoFir::processSample (float& left, float& right) noexcept
{
    position = position == 0 ? numTaps - 1 : position - 1;
    const auto at = static_cast<std::size_t> (position);
    historyLeft[at] = historyLeft[at + static_cast<std::size_t> (numTaps)] = left;
    historyRight[at] = historyRight[at + static_cast<std::size_t> (numTaps)] = right;
    dotStereo (taps.data(), historyLeft.data() + at, historyRight.data() + at, paddedTaps, left, right);
}

} // namespace ostdsp
