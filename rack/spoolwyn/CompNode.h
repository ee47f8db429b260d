#pragma once

#include "Node.h"

namespace spoolwyn::net
{

// Stereo-linked feed-forward compressor working in dB; with a very low slope
// and no attack it is model A's limiter.
class CompNode : public Node
{
public:
    // Keeps the envelope away from exactly zero dB of change.
    static constexpr double kEnvelopeBias = 1e-25;
    static constexpr double kFloorDb = -100.0;
    static constexpr double kMinTimeMs = 0.01;

    void prepare(double rate) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;

    double sampleRate = 44100.0;
    double releaseMs = 10.0;
    double attackMs = 100.0;
    double releaseCoef = 0.0;
    double attackCoef = 0.0;
    double thresholdDb = 0.0;
    double slope = 1.0;
    double kneeDb = 0.0;
    double envelopeDb = kEnvelopeBias;

private:
    // The largest peak whose level certainly lies under the knee, or -1 when the floor does not.
    double quietPeak() const;
};

} // namespace spoolwyn::net
