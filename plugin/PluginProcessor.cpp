/*
 * Runs the plug-in's audio processing. It declares a main stereo bus with an optional sidechain,
 * and each block it turns the host transport and the parameters into settings for a reverse
 * engine. The engine's output can pass through a rack chain, and a dry line delays the input by
 * the reported latency before the two are mixed. Work happens in chunks no longer than the
 * prepared block size, so processBlock only clears the buffer until prepareToPlay has run. Latency
 * depends on the align switch, the window length and the rack; a 20 ms message-thread timer polls
 * a pending flag and re-reports it. Saving and restoring go through a copy of the parameter tree
 * that also carries the MIDI mappings, an A/B session and the unit selection.
 */
#include "PluginProcessor.h"

#include "plugin/state/ParameterValueRepair.h"
#include "plugin/state/StateMigration.h"
#include "plugin/state/UnitSession.h"
#include "plugin/state/UnwritableParts.h"
#include "plugin/state/Utf8Check.h"

namespace
{
// The longest window: 8 seconds, at most 768000 samples.
constexpr double kLongestWindowSeconds = 8.0;
// Caps the window in samples. At 96 kHz, 8 s is exactly 768000 samples, so any higher rate keeps
// this cap and gets windows shorter than 8 s.
constexpr int kLongestWindowSamples = 768000;
// Headroom of the dry delay beyond twice the longest window and the rack's latency.
constexpr int kDryDelayHeadroom = 8;
// Ramp time for the smoothed input, output and mix values: at 48 kHz this is floor(0.02 * 48000) =
// 960 samples.
constexpr double kMainGainRampSeconds = 0.02;
// Ramp time for the per-channel unit gains: at 48 kHz this is 2400 samples.
constexpr double kUnitGainRampSeconds = 0.05;
// How often the message thread looks for a latency change raised on another thread.
constexpr int kLatencyPollIntervalMs = 20;
// Inputs and outputs at or below this level are silence.
constexpr float kSilenceDb = -100.0f;

// Converts decibels to linear gain with -100 dB as the floor. For example, -6 dB gives about
// 0.501, and -100 dB or anything lower gives exactly 0.
float dbToGain (float db)
{
    return db > kSilenceDb ? juce::Decibels::decibelsToGain (db, kSilenceDb) : 0.0f;
}

// Only the first of a repeated session element counts. The others would stay in the live tree
// and, saved again ahead of the fresh one, shadow it at the next restore.
void keepFirstOnly (juce::XmlElement& xml, const char* tag)
{
    // Starts from the first match and removes every later element with the same tag. Elements with
    // other tags are left in place, and XML with no match is left unchanged.
    auto* first = xml.getChildByName (tag);
    if (first == nullptr)
        return;
    while (auto* extra = first->getNextElementWithTagName (tag))
        xml.removeChildElement (extra, true);
}

// The XML text of a chunk as the framework's reader will take it: after the 4-byte magic and the
// 4-byte length, min(length, size - 8) bytes.
constexpr int kChunkHeaderBytes = 8;

// Checks only the bytes the reader will parse, so trailing bytes past the declared length cannot
// fail the check. For example, a 100-byte chunk that claims 200 bytes has only its 92 available
// bytes checked.
bool hasWellFormedText (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= kChunkHeaderBytes)
        return true; // the reader refuses it anyway
    const auto* bytes = static_cast<const char*> (data);
    // The length is read as an unsigned little-endian 32-bit value and widened to 64 bits, so even
    // a huge claimed length stays non-negative before the min.
    const auto length = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (bytes + 4));
    const auto available = static_cast<juce::int64> (sizeInBytes - kChunkHeaderBytes);
    return twv::isWellFormedUtf8 (bytes + kChunkHeaderBytes, static_cast<std::size_t> (juce::jmin (length, available)));
}

// The host never gets a sample that is not finite, and the dry line never holds one.
void zeroNonFinite (float* samples, int numSamples) noexcept
{
    // Replaces NaN and both infinities with 0 in place. A count of 0 or less touches nothing.
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

// Accepts exactly the mono and stereo sets. A disabled set fails, which is how the layout check
// rejects a missing main output.
bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}
} // namespace

// The main input and output default to stereo and are enabled; the sidechain is declared stereo
// but starts disabled. C++ initialises members in declaration order, so apvts must be declared
// ahead of rackChain, midiLearn and abCompare, which all receive it.
OSTidewendAudioProcessor::OSTidewendAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      rackChain (apvts, character),
      midiLearn (apvts),
      abCompare (apvts)
{
    // Binds each cached parameter reference by its ID once apvts exists. The audio code reads
    // parameters only through these references.
    alignParam = { apvts, alignID };
    lengthSyncParam = { apvts, lengthSyncID };
    lengthMsParam = { apvts, lengthMsID };
    lengthDivParam = { apvts, lengthDivID };
    rackBypassParam = { apvts, rackBypassID };
    inputParam = { apvts, inputID };
    outputParam = { apvts, outputID };
    mixParam = { apvts, mixID };
    refreshSyncParam = { apvts, refreshSyncID };
    refreshMsParam = { apvts, refreshMsID };
    refreshDivParam = { apvts, refreshDivID };
    hostSyncParam = { apvts, hostSyncID };
    xfadeParam = { apvts, xfadeID };
    freezeParam = { apvts, freezeID };
    triggerParam = { apvts, triggerID };
    bufOnParam = { apvts, bufOnID };
    bufLevelParam = { apvts, bufLevelID };
    rdlyOnParam = { apvts, rdlyOnID };
    rdlyLevelParam = { apvts, rdlyLevelID };
    tailParam = { apvts, tailID };
    rvbOnParam = { apvts, rvbOnID };
    rvbLevelParam = { apvts, rvbLevelID };
    rdlySyncParam = { apvts, rdlySyncID };
    rdlyDivParam = { apvts, rdlyDivID };
    rdlyTimeParam = { apvts, rdlyTimeID };
    rdlyFeedbackParam = { apvts, rdlyFeedbackID };
    rdlyDampParam = { apvts, rdlyDampID };
    rvbDecayParam = { apvts, rvbDecayID };
    captureSidechainParam = { apvts, captureSidechainID };
    trigSensParam = { apvts, trigSensID };

    // Starts on unit 1 and gives the reverse engine a pointer to the same character object. A
    // later setUnit or setLinked is therefore seen by the engine without re-wiring.
    character.setUnit (ostrel::unit::unit1);
    reverseEngine.unit = &character;

    // Listens to the align switch, the window length controls, rack bypass, and every parameter
    // whose ID starts with limiter, reverb or saturation. Each change arrives in parameterChanged,
    // which only requests a latency update.
    for (const auto& id : { alignID, lengthSyncID, lengthMsID, lengthDivID, rackBypassID })
        apvts.addParameterListener (id, this);
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            if (withId->paramID.startsWith ("limiter") || withId->paramID.startsWith ("reverb")
                || withId->paramID.startsWith ("saturation"))
                apvts.addParameterListener (withId->paramID, this);

    // Polling begins at construction. Until a sample rate is set, computeLockedLatency yields 0.
    startTimer (kLatencyPollIntervalMs);
}

// Stops the timer first so that no poll runs during teardown. It then removes the listener from
// every parameter with an ID, which covers all those added in the constructor.
OSTidewendAudioProcessor::~OSTidewendAudioProcessor()
{
    stopTimer();
    for (auto* parameter : getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            apvts.removeParameterListener (withId->paramID, this);
}

const juce::String OSTidewendAudioProcessor::getName() const { return "Tidewend Vantel"; }
// MIDI is accepted for note-on triggers and for MIDI learn; none is produced.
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

// createEditor is defined with the editor (editor/window/CreateEditor.cpp): the plug-in layer
// never includes the editor's headers.

juce::AudioProcessorValueTreeState::ParameterLayout OSTidewendAudioProcessor::createParameterLayout()
{
    // Builds the layout through the shared twv builder, so the processor holds no parameter
    // definitions of its own.
    return twv::createParameterLayout();
}

// The main output must be mono or stereo, and the main input must match it exactly, so a mono-in,
// stereo-out layout is refused. A missing output bus counts as disabled and fails. A sidechain is
// accepted when disabled (size 0), or as mono or stereo whatever the main layout.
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

int OSTidewendAudioProcessor::maxWindowSamples() const
{
    // Worked: at 44.1 kHz, 8 s is 352800 samples; at 192 kHz it would be 1536000 and is clamped to
    // 768000. Before any rate is set the rate reads 0, so the result is raised to 1.
    const auto window = std::ceil (kLongestWindowSeconds * getSampleRate());
    return std::max (1, static_cast<int> (std::min (window, static_cast<double> (kLongestWindowSamples))));
}

// The rate must be set before maxWindowSamples and the latency code read getSampleRate, and the
// rack must be prepared before its maxLatency sizes the dry line. prepared is set only after every
// buffer is sized.
void OSTidewendAudioProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    // Hosts set the rate before preparing; a direct call (tests, tools) gets the same.
    setRateAndBufferSizeDetails (newSampleRate, maximumBlockSize);
    preparedSampleRate.store (newSampleRate, std::memory_order_relaxed);
    // Buffers are reallocated only when their shape differs, so repeated prepares with the same
    // block size keep their memory. A block size of 0 is treated as 1.
    const int n = std::max (1, maximumBlockSize);
    for (auto* buffer : { &inputBuffer, &wetBuffer, &sourceBuffer })
        if (buffer->getNumChannels() != 2 || buffer->getNumSamples() != n)
            buffer->setSize (2, n);

    reverseEngine.prepare (newSampleRate, n);
    transientTrigger.prepare (newSampleRate, n);
    // The rack is prepared for stereo when either main bus has two or more channels, and for mono
    // otherwise.
    const int busChannels = std::max (getMainBusNumInputChannels(), getMainBusNumOutputChannels()) >= 2 ? 2 : 1;
    rackChain.prepare (newSampleRate, n, busChannels);
    timelineRing.clear();

    const int maxWindow = maxWindowSamples();
    // Worked at 48 kHz with a rack maxLatency of 1000: the window is 384000 samples, so the
    // capacity is 2 * 384000 + 1000 + 8 = 769008. This capacity also bounds the latency
    // computeLockedLatency may report.
    dryDelayCapacity = 2 * maxWindow + rackChain.maxLatency() + kDryDelayHeadroom;
    dryDelay.prepare (dryDelayCapacity);

    const auto mainRamp = static_cast<int> (std::floor (kMainGainRampSeconds * newSampleRate));
    inputGain.reset (mainRamp);
    outputGain.reset (mainRamp);
    mixAmount.reset (mainRamp);
    // Current values jump straight to the parameter values, so playback does not begin with a ramp
    // from a stale value.
    inputGain.setCurrentAndTargetValue (dbToGain (inputParam.get()));
    outputGain.setCurrentAndTargetValue (dbToGain (outputParam.get()));
    mixAmount.setCurrentAndTargetValue (mixParam.get() / 100.0f);

    const auto unitRamp = static_cast<int> (std::floor (kUnitGainRampSeconds * newSampleRate));
    unitGainLeft.reset (unitRamp);
    unitGainRight.reset (unitRamp);
    const int mainChannels = std::max (getMainBusNumInputChannels(), getMainBusNumOutputChannels());
    unitGainLeft.setCurrentAndTargetValue (unitGainTarget (0, mainChannels));
    unitGainRight.setCurrentAndTargetValue (unitGainTarget (1, mainChannels));

    // Clearing wasPlaying makes the first playing block after a prepare count as a transport start
    // in alignToGrid.
    wasPlaying = false;
    rackLatency = rackChain.activeLatency();
    prepared = true;

    // Latency is reported directly here instead of through the poll, so the host has it before the
    // first block.
    const auto latency = computeLockedLatency();
    reportedLatency.exchange (latency);
    setLatencySamples (latency);
}

void OSTidewendAudioProcessor::releaseResources()
{
    // Only the rack is stopped. The buffers and the prepared flag stay, so a block processed after
    // a release runs on the old sizes.
    rackChain.stop();
}

void OSTidewendAudioProcessor::reset()
{
    // Stops the rack and clears the transient detector. The reverse engine, dry line and smoothers
    // keep their contents.
    rackChain.stop();
    transientTrigger.reset();
}

void OSTidewendAudioProcessor::setUnit (ostrel::unit::Unit unit)
{
    // The host display is refreshed only when character.setUnit returns true, and it is flagged as
    // a change of state that is not a parameter.
    if (character.setUnit (unit))
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void OSTidewendAudioProcessor::setUnitLinked (bool linked)
{
    if (character.setLinked (linked))
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

float OSTidewendAudioProcessor::unitGainTarget (int channel, int numChannels) const
{
    return character.outputGain (channel, numChannels);
}

int OSTidewendAudioProcessor::computeLockedLatency() const
{
    const auto sampleRate = getSampleRate();
    // No sample rate, or align switched off, means no latency. Otherwise the latency is twice the
    // window plus the rack latency (unless the rack is bypassed), capped at the dry line's
    // capacity. For example, at 48 kHz a 250 ms window and 512 rack samples give 2 * 12000 + 512 =
    // 24512.
    if (! (sampleRate > 0.0) || ! alignParam.isOn())
        return 0;

    const int windowPart = 2 * noteLengthSamples (lengthSyncParam, lengthDivParam, lengthMsParam,
                                                  static_cast<double> (currentBpm.load()));
    const int rackPart = rackBypassParam.isOn() ? 0 : rackLatency;
    return std::min (windowPart + rackPart, dryDelayCapacity);
}

void OSTidewendAudioProcessor::handleAsyncUpdate()
{
    const auto latency = computeLockedLatency();
    // Re-reports only when the value differs from the last one reported, so repeated requests with
    // no real change leave the host alone.
    if (latency != reportedLatency.load())
    {
        reportedLatency.exchange (latency);
        setLatencySamples (latency);
    }
}

void OSTidewendAudioProcessor::parameterChanged (const juce::String&, float)
{
    requestLatencyUpdate();
}

void OSTidewendAudioProcessor::timerCallback()
{
    // The exchange clears the flag as it reads it. A request that arrives after this point stays
    // pending for the next tick.
    if (latencyUpdatePending.exchange (false, std::memory_order_acq_rel))
        handleAsyncUpdate();
}

void OSTidewendAudioProcessor::delayDry (juce::AudioBuffer<float>& buffer, int numSamples, int delaySamples)
{
    // Called only by the bypass path. At most two channels pass through the dry line; any others
    // are left as they are.
    dryDelay.setDelay (delaySamples);
    const int channels = std::min (buffer.getNumChannels(), 2);
    for (int ch = 0; ch < channels; ++ch)
        dryDelay.process (ch, buffer.getWritePointer (ch), numSamples);
}

OSTidewendAudioProcessor::Transport OSTidewendAudioProcessor::readTransport() const
{
    Transport transport;
    // JUCE's stand-alone player reports a position that never plays; with "Sync to DAW" on by
    // default the engine would stay held, so the stand-alone app counts as a host without one.
    if (wrapperType == wrapperType_Standalone)
        return transport;
    // Each missing piece falls back to Transport's defaults. With no play head or no position,
    // hasPosition stays false and host sync counts as inactive. A tempo or ppq that is absent or
    // not finite keeps its default.
    auto* head = getPlayHead();
    if (head == nullptr)
        return transport;
    const auto position = head->getPosition();
    if (! position.hasValue())
        return transport;
    transport.hasPosition = true;
    transport.isPlaying = position->getIsPlaying();
    if (const auto bpm = position->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
        transport.tempo = *bpm;
    if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
    {
        transport.ppq = *ppq;
        transport.hasPpq = true;
    }
    return transport;
}

int OSTidewendAudioProcessor::noteLengthSamples (const twv::ParamRef& sync, const twv::ParamRef& division,
                                                 const twv::ParamRef& ms, double tempo) const
{
    // With sync on, the length comes from the division at the given tempo; otherwise it comes from
    // milliseconds. The result is rounded and clamped to 1..maxWindowSamples: for example, 500 ms
    // at 48 kHz gives 24000, and a synced length longer than 8 s is cut to the window maximum.
    const auto seconds = sync.isOn() ? twv::Divisions::seconds (twv::Divisions::indexFor (division.get()), tempo)
                                     : static_cast<double> (ms.get()) / 1000.0;
    const auto length = std::lround (seconds * getSampleRate());
    return static_cast<int> (juce::jlimit (1L, static_cast<long> (maxWindowSamples()), length));
}

namespace
{
float pathLevel (float db)
{
    // Path levels at or below -60 dB are silence.
    constexpr float kPathSilenceDb = -60.0f;
    // Unlike dbToGain, the floor here is -60 dB. For example, -6 dB gives about 0.501, and -60 dB
    // or lower gives exactly 0.
    return db > kPathSilenceDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

float squaredShare (float value)
{
    // Clamps to 0..1 and then squares, so the curve starts slowly: 0.5 gives 0.25, and any
    // negative share gives 0.
    const auto share = juce::jlimit (0.0f, 1.0f, value);
    return share * share;
}
} // namespace

twv::ReverseEngine::Settings OSTidewendAudioProcessor::buildSettings (double tempo) const
{
    // The tail control brings the delay in first (full at 60 %) and the reverb from 30 % on.
    constexpr float kDelayFullTail = 0.6f;
    constexpr float kReverbStartTail = 0.3f;
    constexpr float kReverbTailSpan = 0.7f;

    const auto sampleRate = getSampleRate();
    twv::ReverseEngine::Settings settings;
    // Both lengths use the block's tempo, and each is capped at the window maximum.
    settings.windowLength = noteLengthSamples (lengthSyncParam, lengthDivParam, lengthMsParam, tempo);
    settings.refreshLength = noteLengthSamples (refreshSyncParam, refreshDivParam, refreshMsParam, tempo);
    settings.running = true;
    // Converts the crossfade from ms to samples and keeps it between 1 and a quarter of the
    // window. For example, 30 ms at 48 kHz is 1440 samples, but a 4000-sample window cuts it to
    // 1000. Zero or a negative value gives 1.
    const auto crossfade = std::lround (static_cast<double> (xfadeParam.get()) / 1000.0 * sampleRate);
    settings.crossfadeLength = crossfade <= 0 ? 1
                                              : static_cast<int> (std::min<long> (
                                                    crossfade, std::max (1, settings.windowLength / 4)));
    settings.freeze = freezeParam.isOn();
    // The trigger choice becomes an index through twv::nearestIndex, and processBlock compares
    // that index with the engine's transient and MIDI modes.
    settings.triggerMode = twv::nearestIndex (triggerParam.get(), 2);
    settings.bufferGain = bufOnParam.isOn() ? pathLevel (bufLevelParam.get()) : 0.0f;
    const auto tail = tailParam.get() / 100.0f;
    // Worked tail shares: at 30 % the delay share is (0.3 / 0.6)^2 = 0.25 and the reverb share is
    // 0. At 65 % the delay is full and the reverb share is (0.35 / 0.7)^2 = 0.25. Each share is
    // then scaled by its path level.
    settings.delayGain = rdlyOnParam.isOn() ? squaredShare (tail / kDelayFullTail) * pathLevel (rdlyLevelParam.get())
                                            : 0.0f;
    settings.reverbGain = rvbOnParam.isOn()
                              ? squaredShare ((tail - kReverbStartTail) / kReverbTailSpan) * pathLevel (rvbLevelParam.get())
                              : 0.0f;
    // The delay time follows the same sync-or-ms rule as the lengths, but it is not clamped here.
    settings.delaySeconds = rdlySyncParam.isOn()
                                ? twv::Divisions::seconds (twv::Divisions::indexFor (rdlyDivParam.get()), tempo)
                                : static_cast<double> (rdlyTimeParam.get()) / 1000.0;
    // Percent controls become fractions from 0 to 1; damping is passed on as the raw parameter
    // value.
    settings.delayFeedback = rdlyFeedbackParam.get() / 100.0f;
    settings.delayDamping = rdlyDampParam.get();
    settings.reverbDecay = rvbDecayParam.get() / 100.0f;
    return settings;
}

int OSTidewendAudioProcessor::gridDistance (double beats, const Transport& transport) const
{
    // Samples from the block start to the next multiple of `beats`; a whole length when the block
    // starts on a multiple (or a hair before one).
    constexpr double kShortestGridBeats = 0.000001;
    constexpr double kOnBoundaryBeats = 1e-9;
    // Worked: at 120 BPM with a one-beat grid, ppq 3.5 leaves 0.5 beats, which is 0.25 s or 12000
    // samples at 48 kHz. At ppq 4.0 a whole beat, 24000 samples, is returned. A negative ppq
    // counts as 0, a tempo below 1 counts as 1, and the result is at least 1.
    const auto length = std::max (beats, kShortestGridBeats);
    const auto position = std::max (transport.ppq, 0.0);
    const auto remainder = std::fmod (position, length);
    // The boundary test catches a remainder a hair below the length, such as ppq 3.9999999999, and
    // answers with a whole length instead of almost nothing.
    const auto distance = length - remainder < kOnBoundaryBeats ? length : length - remainder;
    return static_cast<int> (std::max (1L, std::lround (distance * 60.0 / std::max (transport.tempo, 1.0)
                                                        * getSampleRate())));
}

void OSTidewendAudioProcessor::alignToGrid (const Transport& transport, const twv::ReverseEngine::Settings& settings,
                                            int numSamples)
{
    // A host jump of more than this many beats re-aligns the window grid.
    constexpr double kJumpBeats = 0.001;
    const bool hostSyncActive = transport.hasPosition && hostSyncParam.isOn();
    const auto lengthBeats = twv::Divisions::beats (twv::Divisions::indexFor (lengthDivParam.get()));

    // With host sync on and the transport playing with a ppq, the phases are re-aligned when the
    // transport starts, or when ppq differs by more than kJumpBeats from the position predicted at
    // the end of the last block. An unsynced length uses its own full length as the distance to
    // the next boundary.
    if (hostSyncActive && transport.isPlaying && transport.hasPpq)
    {
        const bool started = ! wasPlaying;
        const bool jumped = expectedPpq.has_value() && std::abs (transport.ppq - *expectedPpq) > kJumpBeats;
        if (started || jumped)
        {
            const int toWindowEnd = lengthSyncParam.isOn() ? gridDistance (lengthBeats, transport) : settings.windowLength;
            const int toRefresh = refreshSyncParam.isOn()
                                      ? gridDistance (twv::Divisions::beats (twv::Divisions::indexFor (refreshDivParam.get())),
                                                      transport)
                                      : settings.refreshLength;
            reverseEngine.alignPhase (settings.windowLength, toWindowEnd, settings.refreshLength, toRefresh);
        }
    }
    else if (! hostSyncActive && transport.isPlaying && ! wasPlaying && transport.hasPpq && lengthSyncParam.isOn())
    {
        // Without host sync, only a transport start with a ppq and a synced length moves the
        // window, so that it ends on the next grid line. For example, a 24000-sample window with
        // 6000 samples to the line starts at 18000; the max stops a negative start.
        reverseEngine.windowPosition = std::max (0, reverseEngine.windowLength - gridDistance (lengthBeats, transport));
    }

    wasPlaying = transport.isPlaying;
    if (transport.isPlaying && transport.hasPpq)
        expectedPpq = transport.ppq + transport.tempo * (static_cast<double> (numSamples) / getSampleRate()) / 60.0;
    else
        expectedPpq.reset();
}

int OSTidewendAudioProcessor::collectMidiTriggers (const juce::MidiBuffer& midi, int offset, int numSamples)
{
    int count = 0;
    for (const auto metadata : midi)
    {
        // Keeps note-ons with non-zero velocity inside [offset, offset + numSamples) and stores
        // them relative to the chunk start. For example, with offset 512 a note-on at 700 is
        // stored as 188. Events beyond triggerOffsets' capacity are dropped.
        const int position = metadata.samplePosition;
        if (position < offset || position >= offset + numSamples)
            continue;
        const auto message = metadata.getMessage();
        if (message.isNoteOn() && message.getVelocity() > 0 && count < static_cast<int> (triggerOffsets.size()))
            triggerOffsets[static_cast<size_t> (count++)] = position - offset;
    }
    return count;
}

void OSTidewendAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();
    // Until prepareToPlay has run, the scratch buffers and the dry line have no size, so the block
    // is only silenced.
    if (! prepared)
    {
        buffer.clear();
        return;
    }

    // Main channels are the larger of the two main buses, limited by what the buffer holds.
    // Channels after them count as sidechain only when the sidechain bus is enabled and the buffer
    // actually carries extra channels.
    const int numMain = std::min (buffer.getNumChannels(),
                                  std::max (getMainBusNumInputChannels(), getMainBusNumOutputChannels()));
    const auto* sidechainBus = getBusCount (true) > 1 ? getBus (true, 1) : nullptr;
    const bool hasSidechain = sidechainBus != nullptr && sidechainBus->getNumberOfChannels() > 0
                              && buffer.getNumChannels() > numMain;
    const int numSidechain = hasSidechain ? buffer.getNumChannels() - numMain : 0;

    // MIDI learn sees the whole block's MIDI before any audio work, whatever the trigger mode.
    midiLearn.processMidi (midi);
    juce::ScopedNoDenormals noDenormals;

    for (int ch = 0; ch < numMain + numSidechain; ++ch)
        zeroNonFinite (buffer.getWritePointer (ch), numSamples);

    const auto transport = readTransport();
    // Publishes the block's tempo for computeLockedLatency, which runs on the message thread.
    currentBpm.exchange (static_cast<float> (transport.tempo));
    auto settings = buildSettings (transport.tempo);
    const bool hostSyncActive = transport.hasPosition && hostSyncParam.isOn();
    // With host sync and a host position, the engine runs only while the host plays; without a
    // position it runs continuously.
    settings.running = ! hostSyncActive || transport.isPlaying;
    const bool rackBypassed = rackBypassParam.isOn();
    const bool useSidechain = hasSidechain && captureSidechainParam.isOn();

    alignToGrid (transport, settings, numSamples);

    // A change in the rack's latency is noticed here on the audio thread and passed on through
    // requestLatencyUpdate.
    if (const auto latency = rackChain.activeLatency(); latency != rackLatency)
    {
        rackLatency = latency;
        requestLatencyUpdate();
    }

    inputGain.setTargetValue (dbToGain (inputParam.get()));
    outputGain.setTargetValue (dbToGain (outputParam.get()));
    mixAmount.setTargetValue (mixParam.get() / 100.0f);
    unitGainLeft.setTargetValue (unitGainTarget (0, numMain));
    unitGainRight.setTargetValue (unitGainTarget (1, numMain));
    // Skips the unit-gain pass when both gains are settled at unity.
    const bool applyUnitGains = unitGainLeft.isSmoothing() || unitGainRight.isSmoothing()
                                || unitGainLeft.getTargetValue() != 1.0f || unitGainRight.getTargetValue() != 1.0f;
    // The dry input is held back by the latency last reported to the host.
    dryDelay.setDelay (reportedLatency.load());
    const int bucketSize = twv::TimelineRing::bucketSizeFor (settings.windowLength);

    // Work is split into chunks of the prepared block size, so a host block larger than promised
    // cannot overrun the scratch buffers. For example, 1024 samples with a prepared size of 512
    // runs in two passes.
    const int chunkSize = inputBuffer.getNumSamples();
    const int left = 0;
    // On a mono layout right is 0, so both engine channels take the single input channel.
    const int right = std::min (1, numMain - 1);
    for (int offset = 0; offset < numSamples; offset += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - offset);

        inputBuffer.copyFrom (0, 0, buffer, left, offset, n);
        inputBuffer.copyFrom (1, 0, buffer, right, offset, n);
        inputGain.applyGain (inputBuffer, n);
        // A huge sample times the input gain can overflow; the dry line keeps it for seconds.
        for (int ch = 0; ch < 2; ++ch)
            zeroNonFinite (inputBuffer.getWritePointer (ch), n);

        // Sidechain capture replaces only the engine's source; the dry path still carries the main
        // input. A mono sidechain feeds both source channels.
        if (useSidechain)
        {
            sourceBuffer.copyFrom (0, 0, buffer, numMain, offset, n);
            sourceBuffer.copyFrom (1, 0, buffer, numSidechain >= 2 ? numMain + 1 : numMain, offset, n);
        }
        else
        {
            sourceBuffer.copyFrom (0, 0, inputBuffer, 0, 0, n);
            sourceBuffer.copyFrom (1, 0, inputBuffer, 1, 0, n);
        }
        // Wraps the first n samples of sourceBuffer without copying, so the detector and the
        // engine see exactly the chunk length.
        const juce::AudioBuffer<float> sourceView (sourceBuffer.getArrayOfWritePointers(), 2, n);

        // count stays 0 in any mode other than the transient and MIDI modes.
        int count = 0;
        if (settings.triggerMode == twv::ReverseEngine::triggerTransient)
            count = transientTrigger.process (sourceView, n, trigSensParam.get(), triggerOffsets.data(),
                                              static_cast<int> (triggerOffsets.size()));
        else if (settings.triggerMode == twv::ReverseEngine::triggerMidi)
            count = collectMidiTriggers (midi, offset, n);

        reverseEngine.process (sourceView, wetBuffer, n, settings, triggerOffsets.data(), count);
        const auto* phases = reverseEngine.windowPhase.data();
        const int numPhases = static_cast<int> (reverseEngine.windowPhase.size());

        // When the rack is bypassed, wetBuffer goes to the mix as the engine wrote it.
        if (! rackBypassed)
            rackChain.process (wetBuffer, inputBuffer, n, phases, numPhases);

        // Delays inputBuffer in place, so from here on it holds the dry signal shifted by the
        // reported latency; the mix and the timeline both use this delayed copy.
        for (int ch = 0; ch < 2; ++ch)
            dryDelay.process (ch, inputBuffer.getWritePointer (ch), n);

        // Mix and output gain advance once per sample and are shared by all channels. For example,
        // mix 0.25 with wet 0.8 and dry 0.4 gives 0.2 + 0.3 = 0.5 before the output gain. Only
        // main channels are written.
        for (int i = 0; i < n; ++i)
        {
            const auto m = mixAmount.getNextValue();
            const auto g = outputGain.getNextValue();
            for (int ch = 0; ch < numMain; ++ch)
            {
                buffer.setSample (ch, offset + i,
                                  (wetBuffer.getSample (ch, i) * m + inputBuffer.getSample (ch, i) * (1.0f - m)) * g);
            }
        }

        if (applyUnitGains)
        {
            for (int i = 0; i < n; ++i)
                buffer.getWritePointer (0)[offset + i] *= unitGainLeft.getNextValue();
            // On a mono layout the right smoother is still advanced by n, so both ramps stay in
            // step.
            if (numMain > 1)
                for (int i = 0; i < n; ++i)
                    buffer.getWritePointer (1)[offset + i] *= unitGainRight.getNextValue();
            else
                unitGainRight.skip (n);
        }

        // Anything not finite made inside the engines, or by a gain pushing a huge sample past the
        // float range, never reaches the host.
        for (int ch = 0; ch < numMain; ++ch)
            zeroNonFinite (buffer.getWritePointer (ch, offset), n);

        // The timeline gets only channel 0 of the delayed dry and wet signals, with the phase
        // count limited to the chunk length.
        timelineRing.write (inputBuffer.getReadPointer (0), wetBuffer.getReadPointer (0), phases,
                            std::min (numPhases, n), n, bucketSize, reverseEngine.stopped.load());
    }
}

void OSTidewendAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Bypass keeps the signal where the reported latency puts it, so switching bypass does not
    // shift the audio in time.
    const int numSamples = buffer.getNumSamples();
    if (! prepared)
    {
        buffer.clear();
        return;
    }
    // Channels past the inputs are cleared, so nothing the host left in them is played.
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);
    // The same output rule as processing, applied before the dry line so that neither this block
    // nor a later one, bypassed or not, plays a sample that is not finite.
    for (int ch = 0; ch < std::min (buffer.getNumChannels(), getTotalNumInputChannels()); ++ch)
        zeroNonFinite (buffer.getWritePointer (ch), numSamples);
    // Uses the same dry line as normal processing, so its contents carry over across bypass
    // switches.
    delayDry (buffer, numSamples, reportedLatency.load());
}

void OSTidewendAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The chunk is built from a copy: the host may save on its own thread, and the live tree is
    // the editor's to change. The mappings are written into the copy, never into the live tree.
    auto copy = apvts.copyState();
    midiLearn.saveTo (copy);
    copy.appendChild (abCompare.toSession(), nullptr);
    twv::UnitSession::write (copy, character);
    // If createXml returns nothing, destData is left as it was.
    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destData);
}

void OSTidewendAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A chunk comes from outside: one that does not parse or is not ours changes nothing, and
    // every piece of one that is falls back on its own when it is missing or unreadable.
    if (data == nullptr || ! hasWellFormedText (data, sizeInBytes))
        return;
    auto xml = getXmlFromBinary (data, sizeInBytes);
    // The root must carry the parameter tree's type, which is PARAMETERS as set in the
    // constructor; any other chunk changes nothing.
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType().toString()))
        return;

    // Unwritable parts are dropped, older layouts migrated, and parameter values then repaired
    // against apvts; this order means the repair sees the migrated layout.
    twv::dropUnwritableParts (*xml);
    twv::migrateState (*xml);
    twv::repairParameterValues (*xml, apvts);

    // Duplicates are pruned before the A/B session is detached, so only the first session is
    // restored and no copy stays in the tree given to replaceState.
    keepFirstOnly (*xml, twv::ABCompare::kSessionTag);
    keepFirstOnly (*xml, MidiLearnManager::kMappingsTag);

    // The session is copied before removal because removeChildElement with true deletes the
    // element, and it is removed so it does not enter the parameter tree.
    std::unique_ptr<juce::XmlElement> abSession;
    if (auto* ab = xml->getChildByName (twv::ABCompare::kSessionTag))
    {
        abSession = std::make_unique<juce::XmlElement> (*ab);
        xml->removeChildElement (ab, true);
    }

    const auto unit = twv::UnitSession::take (*xml);
    // A missing or unselectable unit selects unit 1.
    character.setUnit (unit.hasUnit ? static_cast<ostrel::unit::Unit> (unit.unit) : ostrel::unit::unit1);
    // A missing link flag falls back to the default of the character's current table, which is
    // read after setUnit has chosen the unit.
    character.setLinked (unit.hasLink ? unit.link : character.table->linkDefault);

    // One tree feeds both replaceState and the mapping restore, so the mappings come from the
    // restored state. abCompare gets null when no session was present. A latency update is
    // requested last, since restored parameters can change the window and the rack.
    const auto tree = juce::ValueTree::fromXml (*xml);
    apvts.replaceState (tree);
    midiLearn.restoreFrom (tree);
    abCompare.fromSession (abSession.get());
    rackChain.restoreState();
    requestLatencyUpdate();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The wrapper calls this to create the processor, and the caller owns the returned object.
    return new OSTidewendAudioProcessor();
}
