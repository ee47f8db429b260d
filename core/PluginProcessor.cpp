/*
 * Runs the plugin's audio processor: a mono or stereo main bus with an optional sidechain,
 * parameters held in an AudioProcessorValueTreeState built from twv::createParameterLayout, and a
 * generic editor. Both processBlock and processBlockBypassed pass the main input through a dry
 * delay line set to the reported latency. That latency depends on align, the window length
 * parameters, rack bypass and tempo. Parameter listeners request an update, and a 20 ms
 * message-thread timer recomputes the latency and reports it to the host only when it changed.
 * prepareToPlay must run first; until then every block comes out silent.
 */
#include "PluginProcessor.h"

namespace
{
// The longest window: 8 seconds, at most 768000 samples.
constexpr double kLongestWindowSeconds = 8.0;
// At 48 kHz, 8 seconds is 384000 samples; this cap binds from 96 kHz up, where 8 s reaches 768000
// or more.
constexpr int kLongestWindowSamples = 768000;
// Headroom of the dry delay beyond twice the longest window and the rack's latency.
constexpr int kDryDelayHeadroom = 8;
// At 48 kHz the two ramps give 960 and 2400 samples of smoothing.
constexpr double kMainGainRampSeconds = 0.02;
constexpr double kUnitGainRampSeconds = 0.05;
// How often the message thread looks for a latency change raised on another thread.
constexpr int kLatencyPollIntervalMs = 20;
// Inputs and outputs at or below this level are silence.
constexpr float kSilenceDb = -100.0f;

// Levels at or below -100 dB give exactly 0; -6 dB gives about 0.501.
float dbToGain (float db)
{
    return db > kSilenceDb ? juce::Decibels::decibelsToGain (db, kSilenceDb) : 0.0f;
}

bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

// Parameter handles are bound after apvts exists, since they look parameters up in it. The
// latency-related parameters get this processor as a listener, and so does every limiter, reverb
// and saturation parameter; the timer then polls for the requests they raise.
OSTidewendAudioProcessor::OSTidewendAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    alignParam = { apvts, alignID };
    lengthSyncParam = { apvts, lengthSyncID };
    lengthMsParam = { apvts, lengthMsID };
    lengthDivParam = { apvts, lengthDivID };
    rackBypassParam = { apvts, rackBypassID };
    inputParam = { apvts, inputID };
    outputParam = { apvts, outputID };
    mixParam = { apvts, mixID };

    for (const auto& id : { alignID, lengthSyncID, lengthMsID, lengthDivID, rackBypassID })
        apvts.addParameterListener (id, this);
    // Parameters are matched by id prefix, so every parameter whose id starts with one of these
    // words is included, Range twins among them.
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->paramID.startsWith ("limiter") || withId->paramID.startsWith ("reverb")
                || withId->paramID.startsWith ("saturation"))
                apvts.addParameterListener (withId->paramID, this);

    startTimer (kLatencyPollIntervalMs);
}

OSTidewendAudioProcessor::~OSTidewendAudioProcessor()
{
    // The timer stops first so no callback runs during teardown. Listeners are then removed from
    // every parameter, which covers both groups registered in the constructor.
    stopTimer();
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            apvts.removeParameterListener (withId->paramID, this);
}

const juce::String OSTidewendAudioProcessor::getName() const { return "Tidewend Vantel"; }
// MIDI is accepted but none is produced; there is one unnamed program and no reported tail.
bool OSTidewendAudioProcessor::acceptsMidi() const { return true; }
bool OSTidewendAudioProcessor::producesMidi() const { return false; }
bool OSTidewendAudioProcessor::isMidiEffect() const { return false; }
double OSTidewendAudioProcessor::getTailLengthSeconds() const { return 0.0; }
int OSTidewendAudioProcessor::getNumPrograms() { return 1; }
int OSTidewendAudioProcessor::getCurrentProgram() { return 0; }
void OSTidewendAudioProcessor::setCurrentProgram (int) {}
const juce::String OSTidewendAudioProcessor::getProgramName (int) { return {}; }
void OSTidewendAudioProcessor::changeProgramName (int, const juce::String&) {}
bool OSTidewendAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* OSTidewendAudioProcessor::createEditor()
{
    // A generic editor with one control per parameter, built from the parameter list.
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessorValueTreeState::ParameterLayout OSTidewendAudioProcessor::createParameterLayout()
{
    return twv::createParameterLayout();
}

// The main output must be mono or stereo, and the main input must match it exactly, so a disabled
// or differently sized input is refused. A sidechain that is present and enabled must also be mono
// or stereo; a disabled one is accepted.
bool OSTidewendAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                       : layouts.getMainOutputChannelSet();
    if (! isMonoOrStereo (mainOut))
        return false;
    const auto mainIn = layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled()
                                                     : layouts.getMainInputChannelSet();
    if (mainIn != mainOut)
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto& sidechain = layouts.inputBuses.getReference (1);
        if (sidechain.size() > 0 && ! isMonoOrStereo (sidechain))
            return false;
    }
    return true;
}

// Samples in the 8 s window at the current rate, capped at kLongestWindowSamples and at least 1;
// it also returns 1 before any rate is set.
int OSTidewendAudioProcessor::maxWindowSamples() const
{
    const auto window = std::ceil (kLongestWindowSeconds * getSampleRate());
    return std::max (1, static_cast<int> (std::min (window, static_cast<double> (kLongestWindowSamples))));
}

void OSTidewendAudioProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    // Hosts set the rate before preparing; a direct call (tests, tools) gets the same.
    setRateAndBufferSizeDetails (newSampleRate, maximumBlockSize);
    // A block size of 0 or less still sizes the buffers to one sample.
    const int n = std::max (1, maximumBlockSize);
    // Buffers are reallocated only when their shape changes, so preparing again at the same block
    // size keeps them.
    for (auto* buffer : { &inputBuffer, &wetBuffer, &sourceBuffer })
        if (buffer->getNumChannels() != 2 || buffer->getNumSamples() != n)
            buffer->setSize (2, n);

    const int maxWindow = maxWindowSamples();
    const int rackMaxLatency = 0;
    // Room for twice the longest window plus headroom: at 48 kHz, 2 × 384000 + 0 + 8 = 768008
    // samples. computeLockedLatency never reports more than this, so the delay line can always
    // honour the report.
    dryDelayCapacity = 2 * maxWindow + rackMaxLatency + kDryDelayHeadroom;
    dryDelay.setMaximumDelayInSamples (dryDelayCapacity);
    dryDelay.prepare ({ newSampleRate, static_cast<juce::uint32> (n), 2 });
    dryDelay.reset();

    const auto mainRamp = static_cast<int> (std::floor (kMainGainRampSeconds * newSampleRate));
    inputGain.reset (mainRamp);
    outputGain.reset (mainRamp);
    mixAmount.reset (mainRamp);
    // Current and target values are set together, so playback starts at the parameter levels
    // without a ramp; mix is stored as a 0..1 fraction.
    inputGain.setCurrentAndTargetValue (dbToGain (inputParam.get()));
    outputGain.setCurrentAndTargetValue (dbToGain (outputParam.get()));
    mixAmount.setCurrentAndTargetValue (mixParam.get() / 100.0f);

    const auto unitRamp = static_cast<int> (std::floor (kUnitGainRampSeconds * newSampleRate));
    unitGainLeft.reset (unitRamp);
    unitGainRight.reset (unitRamp);
    // The unit gains start at unity.
    unitGainLeft.setCurrentAndTargetValue (1.0f);
    unitGainRight.setCurrentAndTargetValue (1.0f);

    wasPlaying = false;
    rackLatency = 0;
    prepared = true;

    // Latency is computed only after the rate and capacity are set, since it is scaled by the one
    // and clamped to the other.
    const auto latency = computeLockedLatency();
    reportedLatency.exchange (latency);
    setLatencySamples (latency);
}

void OSTidewendAudioProcessor::releaseResources() {}

void OSTidewendAudioProcessor::reset() {}

int OSTidewendAudioProcessor::computeLockedLatency() const
{
    const auto sampleRate = getSampleRate();
    if (! (sampleRate > 0.0) || ! alignParam.isOn())
        return 0;

    const auto seconds = lengthSyncParam.isOn()
                             ? twv::Divisions::seconds (twv::Divisions::indexFor (lengthDivParam.get()),
                                                        static_cast<double> (currentBpm.load()))
                             : static_cast<double> (lengthMsParam.get()) / 1000.0;
    const auto len = std::lround (seconds * sampleRate);
    const int windowPart = len <= 0 ? 2 : 2 * static_cast<int> (std::min<long> (len, maxWindowSamples()));
    const int rackPart = rackBypassParam.isOn() ? 0 : rackLatency;
    return std::min (windowPart + rackPart, dryDelayCapacity);
}

// Reports to the host only on a real change, which keeps the stored value and the host's view
// equal.
void OSTidewendAudioProcessor::handleAsyncUpdate()
{
    const auto latency = computeLockedLatency();
    if (latency != reportedLatency.load())
    {
        reportedLatency.exchange (latency);
        setLatencySamples (latency);
    }
}

// Any listened parameter triggers a recheck, whatever its id or new value.
void OSTidewendAudioProcessor::parameterChanged (const juce::String&, float)
{
    requestLatencyUpdate();
}

void OSTidewendAudioProcessor::timerCallback()
{
    // The exchange reads and clears the flag in one step, so a request raised after it stays
    // pending for the next tick instead of being lost.
    if (latencyUpdatePending.exchange (false, std::memory_order_acq_rel))
        handleAsyncUpdate();
}

// Delays at most the first two channels by delaySamples, held to 0..dryDelayCapacity, and writes
// the result back in place; each sample is pushed before the delayed sample is read out.
void OSTidewendAudioProcessor::delayDry (juce::AudioBuffer<float>& buffer, int numSamples, int delaySamples)
{
    const auto delay = static_cast<float> (juce::jlimit (0, dryDelayCapacity, delaySamples));
    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
        {
            dryDelay.pushSample (ch, data[i]);
            data[i] = dryDelay.popSample (ch, delay);
        }
    }
}

// Blocks before prepareToPlay come out silent. Output channels with no matching input are cleared,
// then the main signal is delayed by the latency last reported to the host, so the host's
// compensation lines it up.
void OSTidewendAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    if (! prepared)
    {
        buffer.clear();
        return;
    }
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
    delayDry (buffer, numSamples, reportedLatency.load());
}

void OSTidewendAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Bypass keeps the signal where the reported latency puts it, so switching bypass does not
    // shift the audio in time.
    const int numSamples = buffer.getNumSamples();
    // Same guard as processBlock: the output stays silent until the processor is prepared.
    if (! prepared)
    {
        buffer.clear();
        return;
    }
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
    delayDry (buffer, numSamples, reportedLatency.load());
}

void OSTidewendAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Saves the whole parameter tree as binary XML.
    if (auto xml = apvts.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void OSTidewendAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data whose root tag is not the parameter tree's type is ignored, and the current state stays
    // as it was.
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (apvts.state.getType()))
            apvts.replaceState (juce::ValueTree::fromXml (*xml));
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OSTidewendAudioProcessor();
}
