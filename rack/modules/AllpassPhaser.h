#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace twv
{
// The phaser slot's phaser: the framework's phaser, sample for sample (the same sweep, six
// first-order allpass stages, feedback and dry/wet blend, every operation in the same order),
// with its stages run in place here. All six stages and both channels always take the same
// cutoff, so each cutoff's allpass coefficient (a tangent) is worked out once per sweep update
// instead of once per stage and channel.
class AllpassPhaser
{
public:
    AllpassPhaser();

    void prepare (const juce::dsp::ProcessSpec& setup);
    void reset();

    void setRate (float newRateHz);
    void setDepth (float newDepth);
    void setCentreFrequency (float newCentreHz);
    void setFeedback (float newFeedback);
    void setMix (float newMix);

    // Runs the two channels of the context in place.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

private:
    static constexpr int kStages = 6;
    static constexpr int kChannels = 2;
    // The sweep is worked out for one sample in this many.
    static constexpr int kSamplesPerUpdate = 4;
    // The sweep's range in hertz: from 20 Hz up to 20 kHz, or 0.49 of the rate where that is lower.
    static constexpr float kSweepBottomHz = 20.0f;
    static constexpr double kSweepTopHz = 20000.0;
    static constexpr double kSweepTopShare = 0.49;
    // Feedback and sweep depth glide to a new setting over 50 ms.
    static constexpr double kGlideSeconds = 0.05;
    // The sweep's depth setting spans half the range either side of the centre.
    static constexpr float kHalfDepth = 0.5f;

    void update();
    // The allpass coefficient of a stage at this cutoff.
    float coefficientFor (float cutoffHz) const noexcept;
    // The highest cutoff of the sweep's range.
    float sweepTopHz() const noexcept;
    // The logarithms of the sweep's range, which change with the rate alone.
    void findSweepLogs() noexcept;
    // The cutoff at a position 0..1 of the sweep's range, spaced logarithmically.
    float sweepCutoff (float position) const noexcept;

    juce::dsp::Oscillator<float> osc;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> oscVolume;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, kChannels> feedbackVolume;
    juce::dsp::DryWetMixer<float> dryWet;
    std::array<float, kChannels> lastOutput {};
    std::array<std::array<float, kChannels>, kStages> stageStates {};
    juce::AudioBuffer<float> bufferFrequency;
    // Coefficient of each sweep update of the block.
    juce::HeapBlock<float> updateCoefficients;
    int maxUpdates = 0;

    // The cutoff the stages hold, and its coefficient.
    float cutoff = 1000.0f;
    float coefficient = 0.0f;
    float normCentreFrequency = 0.5f;
    float sweepLogBottom = 0.0f, sweepLogTop = 0.0f;
    double sampleRate = 44100.0;
    int updateCounter = 0;

    float rate = 1.0f, depth = 0.5f, feedback = 0.0f, mix = 0.5f;
    float centreFrequency = 1300.0f;
};
} // namespace twv
