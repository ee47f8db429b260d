#pragma once

#include "FilterShell.h"

#include <cstdint>

namespace spoolwyn::net
{

// Trapezoidal state-variable equaliser band in double precision. Its running
// coefficients glide toward their targets every sample, so a new band fades in
// from silence and later changes never step.
class SvfEqNode : public FilterShell
{
public:
    enum Type : std::int32_t
    {
        lowPass = 0,
        highPass = 1,
        lowShelf = 2,
        highShelf = 3,
        bell = 4
    };

    // Share of the old running coefficient kept each sample.
    static constexpr double kCoefficientGlide = 0.99;

    void updateCoefficients(double rate, double frequencyHz, double qValue, double linearGain) override;
    void resetState() override;
    void setTypeInternal(int newType) override;
    void processSamples(float* left, float* right, int numSamples) override;

    // Whether one more glide step would leave every running coefficient as it is, bit for bit:
    // the glide has ended, and the band runs on fixed coefficients until its target moves.
    bool glideSettled() const;

    // The bands one after another on the block, each past its beginBlock(): the same samples as
    // processSamples() on each band in turn. Settled bands take each sample a few bands at a
    // time, so that each band's chain of dependent steps overlaps the others' instead of running
    // alone over the whole block.
    static void processSeries(SvfEqNode* const* bands, int numBands, float* left, float* right, int numSamples);

    struct Coefficients
    {
        double m0 = 0.0, m1 = 0.0, m2 = 0.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    };

    std::int32_t type = lowPass;
    double a = 1.0;
    double sqrtA = 1.0;
    Coefficients target;
    Coefficients running;
    double ic1eq[2] = { 0.0, 0.0 };
    double ic2eq[2] = { 0.0, 0.0 };
};

} // namespace spoolwyn::net
