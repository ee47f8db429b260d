#pragma once

#include "FilterShell.h"

#include <cstdint>

namespace spoolwyn::net
{

// Butterworth low- or high-pass in transposed direct form II (q and gain are
// not used). Any other type leaves the audio untouched.
class BiquadNode : public FilterShell
{
public:
    enum Type : std::int32_t
    {
        lowPass = 0,
        highPass = 1
    };

    // States this small are flushed so that silence decays to true zero.
    static constexpr float kStateFloor = 1e-8f;

    void updateCoefficients(double rate, double frequencyHz, double qValue, double linearGain) override;
    void resetState() override;
    void setTypeInternal(int newType) override;
    void processSamples(float* left, float* right, int numSamples) override;

    std::int32_t type = lowPass;
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1[2] = { 0.0f, 0.0f };
    float z2[2] = { 0.0f, 0.0f };
    bool valid = false;
};

} // namespace spoolwyn::net
