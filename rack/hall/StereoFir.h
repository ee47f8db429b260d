#pragma once

#include <vector>

namespace ostdsp
{

/** A stereo FIR filter, both channels with the same taps: y[n] = Σ taps[k] x[n - k], the form of
    JUCE's FIR filter, computed as one vectorised dot product over a doubled history so the newest
    taps-many samples always lie side by side. */
class StereoFir
{
public:
    /** Not real-time safe. */
    void setTaps (const float* taps, int count);
    void reset() noexcept;

    void processSample (float& left, float& right) noexcept;

    int size() const noexcept { return numTaps; }

private:
    static constexpr int kBlockOf = 8; // dotStereo works in groups of eight

    int numTaps = 0;
    int paddedTaps = 0;
    int position = 0;
    std::vector<float> taps;            // padded with zeros to a multiple of eight
    std::vector<float> historyLeft, historyRight;
};

} // namespace ostdsp
