/*
 * Runs six allpass stages that share one coefficient, fed by a sine oscillator that runs at a
 * quarter of the sample rate and so yields one sweep value every four samples. Each sweep value is
 * offset by the centre position, held to 0..1 and mapped logarithmically onto 20 Hz up to the
 * sweep's top; its coefficient then holds for the next four samples. The update counter carries
 * across blocks, so updates stay on a steady four-sample grid. prepare must run before process
 * because it sizes the per-update buffers.
 */
#include "AllpassPhaser.h"

#include <cmath>

namespace twv
{
AllpassPhaser::AllpassPhaser()
{
    osc.initialise ([] (float x) { return std::sin (x); });
    dryWet.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    // The constructor uses the default 44100 Hz rate, so the coefficient and the range logarithms
    // are valid even before prepare.
    coefficient = coefficientFor (cutoff);
    findSweepLogs();
}

void AllpassPhaser::findSweepLogs() noexcept
{
    sweepLogBottom = std::log10 (kSweepBottomHz);
    // The top depends on the rate: at 44100 Hz it is min (20000, 21609) = 20000, at 32000 Hz it is
    // 15680.
    sweepLogTop = std::log10 (sweepTopHz());
}

float AllpassPhaser::sweepCutoff (float position) const noexcept
{
    // As juce::mapToLog10 works it out, with the range's logarithms kept.
    return std::pow (10.0f, position * (sweepLogTop - sweepLogBottom) + sweepLogBottom);
}

float AllpassPhaser::coefficientFor (float cutoffHz) const noexcept
{
    const auto g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate));
    // The g / (1 + g) form is what the stage loop's v = g * (output - state) expects. At a cutoff
    // of a quarter of the rate, tan (pi / 4) = 1, which gives 0.5.
    return g / (1 + g);
}

float AllpassPhaser::sweepTopHz() const noexcept
{
    return static_cast<float> (juce::jmin (kSweepTopHz, kSweepTopShare * sampleRate));
}

void AllpassPhaser::setRate (float newRateHz)
{
    rate = newRateHz;
    update();
}

void AllpassPhaser::setDepth (float newDepth)
{
    depth = newDepth;
    update();
}

void AllpassPhaser::setCentreFrequency (float newCentreHz)
{
    centreFrequency = newCentreHz;
    normCentreFrequency = juce::mapFromLog10 (centreFrequency, kSweepBottomHz, sweepTopHz());
}

void AllpassPhaser::setFeedback (float newFeedback)
{
    feedback = newFeedback;
    update();
}

void AllpassPhaser::setMix (float newMix)
{
    mix = newMix;
    update();
}

void AllpassPhaser::prepare (const juce::dsp::ProcessSpec& setup)
{
    sampleRate = setup.sampleRate;
    coefficient = coefficientFor (cutoff);
    findSweepLogs();
    dryWet.prepare (setup);

    auto updateSetup = setup;
    updateSetup.sampleRate /= static_cast<double> (kSamplesPerUpdate);
    // Integer division drops a partial group, hence the +1: a 514-sample block can hold 129
    // updates, while 514 / 4 is 128.
    updateSetup.maximumBlockSize = updateSetup.maximumBlockSize / static_cast<juce::uint32> (kSamplesPerUpdate) + 1;
    osc.prepare (updateSetup);
    maxUpdates = static_cast<int> (updateSetup.maximumBlockSize);
    bufferFrequency.setSize (1, maxUpdates, false, false, true);
    updateCoefficients.allocate (static_cast<size_t> (maxUpdates), true);

    update();
    // Resetting after update makes the glides start at the new targets instead of ramping to them.
    reset();
}

void AllpassPhaser::reset()
{
    lastOutput.fill (0.0f);
    for (auto& stage : stageStates)
        stage.fill (0.0f);
    osc.reset();
    dryWet.reset();
    // oscVolume steps once per sweep update, so its glide is timed at the reduced rate; the
    // feedback glides step every sample.
    oscVolume.reset (sampleRate / static_cast<double> (kSamplesPerUpdate), kGlideSeconds);
    for (auto& volume : feedbackVolume)
        volume.reset (sampleRate, kGlideSeconds);
    updateCounter = 0;
}

void AllpassPhaser::update()
{
    osc.setFrequency (rate);
    oscVolume.setTargetValue (depth * kHalfDepth);
    dryWet.setWetMixProportion (mix);
    for (auto& volume : feedbackVolume)
        volume.setTargetValue (feedback);
}

void AllpassPhaser::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& inputBlock = context.getInputBlock();
    auto& outputBlock = context.getOutputBlock();
    const auto numSamples = static_cast<int> (outputBlock.getNumSamples());
    jassert (outputBlock.getNumChannels() == kChannels);

    if (context.isBypassed)
    {
        outputBlock.copyFrom (inputBlock);
        return;
    }

    // The sweep is worked out on the samples where the update counter passes 0.
    int numUpdates = 0;
    // This dry pass only counts updates, leaving the counter untouched, so the oscillator makes
    // exactly as many values as the block needs. For example, a counter of 2 over 8 samples
    // reaches 0 at samples 2 and 6, which gives 2 updates.
    for (int i = 0, counter = updateCounter; i < numSamples; ++i)
    {
        if (counter == 0)
            ++numUpdates;
        if (++counter == kSamplesPerUpdate)
            counter = 0;
    }
    jassert (numUpdates <= maxUpdates);

    auto* freqSamples = bufferFrequency.getWritePointer (0);
    if (numUpdates > 0)
    {
        auto freqBlock = juce::dsp::AudioBlock<float> (bufferFrequency).getSubBlock (0, static_cast<size_t> (numUpdates));
        freqBlock.clear();
        osc.process (juce::dsp::ProcessContextReplacing<float> (freqBlock));
        freqBlock.multiplyBy (oscVolume);
    }
    for (int k = 0; k < numUpdates; ++k)
    {
        // The oscillator output, scaled to plus or minus half the depth, moves the position around
        // the centre; it is then held to the range.
        const auto lfo = juce::jlimit (0.0f, 1.0f, freqSamples[k] + normCentreFrequency);
        freqSamples[k] = sweepCutoff (lfo);
        updateCoefficients[k] = coefficientFor (freqSamples[k]);
    }

    // The dry signal is captured before the stages overwrite the block in place.
    dryWet.pushDrySamples (inputBlock);

    float* samples[kChannels] = { outputBlock.getChannelPointer (0), outputBlock.getChannelPointer (1) };
    float g = coefficient;
    for (int i = 0, k = 0, counter = updateCounter; i < numSamples; ++i)
    {
        // g changes on the same samples the counting pass found, so k never passes numUpdates.
        if (counter == 0)
            g = updateCoefficients[k++];

        for (size_t channel = 0; channel < kChannels; ++channel)
        {
            const float input = samples[channel][i];
            // The previous output of this channel, already scaled by feedback, is taken off the
            // input.
            float output = input - lastOutput[channel];
            for (auto& stage : stageStates)
            {
                // One first-order allpass in its topology-preserving form.
                float& state = stage[channel];
                const float v = g * (output - state);
                const float y = v + state;
                state = y + v;
                // y is the stage's lowpass output, and 2y minus the input is its allpass output.
                output = 2 * y - output;
            }
            samples[channel][i] = output;
            lastOutput[channel] = output * feedbackVolume[channel].getNextValue();
        }

        if (++counter == kSamplesPerUpdate)
            counter = 0;
    }

    if (numUpdates > 0)
    {
        // The last cutoff and coefficient carry into the next block and hold until that block's
        // first update.
        cutoff = freqSamples[numUpdates - 1];
        coefficient = updateCoefficients[numUpdates - 1];
    }

    dryWet.mixWetSamples (outputBlock);
    // For example, a counter of 3 after a 10-sample block becomes 13 % 4 = 1.
    updateCounter = (updateCounter + numSamples) % kSamplesPerUpdate;
}
} // namespace twv
