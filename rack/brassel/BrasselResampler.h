#pragma once

#include <vector>

// Oversampling around the tube stage: polyphase windowed-sinc filters that run
// the shaper at 4, 2 or 1 times the host rate. Both filters are centred, so up
// and down together delay the signal by exactly 32 host samples.
namespace brassel
{
inline constexpr double kPi = 3.141592653589793;

// Inputs each upsampled output reads (32 K + 1 prototype taps spread over K
// outputs, padded to 33 each).
inline constexpr int kUpTapsPerPhase = 33;
// Half the length of each filter in host samples; each delays by this much.
inline constexpr int kHalfFilterHostSamples = 16;
inline constexpr int kResamplerLatency = 2 * kHalfFilterHostSamples;

// Oversampling factor for a host rate: 4 below 50 kHz, 2 below 100 kHz, else 1.
int oversamplingFactor (double sampleRate);

// Designs the two kernels for factor K: `up` gets the K phases of the prototype
// as 33 rows of K weights (row j: each output's weight for the input j samples
// back), `down` 32 K + 1 taps. Allocates; call from prepare only.
void designKernels (int factor, std::vector<float>& up, std::vector<float>& down);

// Per-channel upsampler: one input sample gives K output samples, the
// zero-stuffed input filtered by the prototype.
class Upsampler
{
public:
    void prepare (int factor);   // allocates
    void clear();
    // Writes numSamples x K samples into out.
    void process (const float* in, float* out, int numSamples, const std::vector<float>& kernel);

private:
    int factor = 1;
    std::vector<float> history;   // kUpTapsPerPhase samples and one more, kept twice for wrap-free reading
    int writeIndex = 0;
};

// Per-channel downsampler: K input samples give one output sample.
class Downsampler
{
public:
    void prepare (int factor);   // allocates
    void clear();
    // Reads numSamples x K samples from in, writes numSamples samples into out.
    void process (const float* in, float* out, int numSamples, const std::vector<float>& kernel);

private:
    int factor = 1;
    int length = 1;
    // 32 K + 1 samples and one group more, kept twice: the window of one output still stands
    // after the next output's group has come in, so two outputs can be summed side by side.
    int ringLength = 1;
    std::vector<float> history;
    int writeIndex = 0;
};
} // namespace brassel
