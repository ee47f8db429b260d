#pragma once

#include "Node.h"

#include <cstdint>

namespace spoolwyn::net
{

// The common part of the network's two filter kinds: requested settings, their
// clamps, and glides of frequency, q and gain counted in process calls.
class FilterShell : public Node
{
public:
    static constexpr double kMinFrequency = 20.0;
    static constexpr double kMaxFrequency = 20000.0;
    static constexpr double kMinQ = 0.3;
    static constexpr double kMaxQ = 9.999;
    static constexpr double kMaxLinearGain = 18.0;
    static constexpr double kSilenceDb = -100.0;
    // A glide lasts this many seconds, counted in blocks of this many samples.
    static constexpr float kConfiguredSmoothingSeconds = 0.01f;
    static constexpr double kSmoothingBlock = 64.0;

    struct Smoother
    {
        double current = 0.0;
        double target = 0.0;
        double step = 0.0;
        std::int32_t remaining = 0;
        std::int32_t steps = 0;
    };

    FilterShell();

    void prepare(double rate) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;
    // The part of process() before the samples: takes this block's glide steps and coefficients.
    // False when the filter is off and leaves the audio alone.
    bool beginBlock();

    // Frequency in Hz, gain in dB, type as the concrete filter reads it.
    void configure(double frequencyHz, double qValue, double gainDb, int type);
    // A linear gain; glides when the filter has already run.
    void setGainTarget(double linearGain);

    virtual void updateCoefficients(double rate, double frequencyHz, double qValue, double linearGain) = 0;
    virtual void resetState() = 0;
    virtual void setTypeInternal(int type) = 0;
    virtual void processSamples(float* left, float* right, int numSamples) = 0;

    double smoothingSeconds = 0.03;
    double sampleRate = 44100.0;
    Smoother frequencySmoother, qSmoother, gainSmoother;
    double appliedFrequency = 1000.0;
    double appliedQ = 1.0;
    double appliedGain = 1.0;
    double frequency = 1000.0;
    double q = 1.0;
    double gain = 1.0;
    bool dirty = false;
    bool running = false;
    bool filterOn = true;
    std::int32_t requestedType = -1;

private:
    void retarget(Smoother& smoother, double value) const;
    void update();
    void setSmoothingSteps();
};

} // namespace spoolwyn::net
