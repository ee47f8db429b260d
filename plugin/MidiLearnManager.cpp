/*
 * Maps a MIDI controller on a channel to a parameter, learns a new mapping from the next
 * controller message, and stores the mappings in the parameter state. On the audio thread,
 * processMidi looks parameters up in a table of atomic pointers and queues their values in a FIFO.
 * On the message thread, the timer applies the queued values and turns a captured controller into
 * the learned one. The mapping list is guarded by a lock and is the source of that table.
 * rebuildAtomicTable follows every change to it, and completeLearn, removeMapping and
 * clearAllMappings also save it into the state tree.
 */
#include "MidiLearnManager.h"

namespace
{
const juce::Identifier kMapTag { "MAP" };
const juce::Identifier kCcAttribute { "cc" };
const juce::Identifier kChannelAttribute { "ch" };
const juce::Identifier kParamAttribute { "param" };
// A controller value of 127 maps to 1.0, and 64 maps to about 0.504.
constexpr float kControllerMax = 127.0f;
} // namespace

MidiLearnManager::MidiLearnManager (juce::AudioProcessorValueTreeState& parameters) : apvts (parameters)
{
    // Every entry starts null, so no controller drives a parameter until a mapping is restored or
    // learned.
    for (auto& channel : ccTable)
        for (auto& entry : channel)
            entry.store (nullptr);
    // The timer drains the value queue and picks up captures; queued values reach the parameters
    // only through it.
    startTimerHz (kTimerHz);
}

MidiLearnManager::~MidiLearnManager()
{
    stopTimer();
}

void MidiLearnManager::notify()
{
    if (onStateChange)
        onStateChange();
}

void MidiLearnManager::processMidi (const juce::MidiBuffer& midi)
{
    // The state is read once per buffer from the audio-side copy, so a change on the message
    // thread takes effect from the next buffer.
    const auto s = audioState.load();
    if (midi.isEmpty())
        return;

    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();
        if (! message.isController())
            continue;
        // While listening, controllers only feed the capture and move no parameter.
        if (s == listening)
        {
            // Only the first controller since the flag was last cleared is kept; the release store
            // publishes the number and channel written before it.
            if (! captureReady.load (std::memory_order_acquire))
            {
                capturedCC.store (message.getControllerNumber(), std::memory_order_relaxed);
                capturedChannel.store (message.getChannel(), std::memory_order_relaxed);
                captureReady.store (true, std::memory_order_release);
            }
            continue;
        }
        const int channel = message.getChannel();
        const int number = message.getControllerNumber();
        // Messages outside the table's range are ignored; channels run from 1 to kNumChannels.
        if (channel < 1 || channel > kNumChannels || number < 0 || number >= kNumControllers)
            continue;
        // Table entries are atomic, so this lookup takes no lock while the message thread rebuilds
        // the table.
        auto* parameter = ccTable[static_cast<size_t> (channel - 1)][static_cast<size_t> (number)].load();
        if (parameter == nullptr)
            continue;
        // One slot is asked for; the write scope hands it to the reader when it goes out of scope.
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
            continue; // full: the value is dropped
        // The single slot lies in whichever of the two blocks the FIFO returned.
        const int slot = scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2;
        pendingValues[static_cast<size_t> (slot)] = { parameter,
                                                      static_cast<float> (message.getControllerValue()) / kControllerMax };
    }
}

void MidiLearnManager::applyPendingValues()
{
    // Everything ready is read at once, and the read scope releases the slots when this function
    // returns.
    const auto scope = fifo.read (fifo.getNumReady());
    const auto apply = [this] (int start, int size) {
        for (int i = start; i < start + size; ++i)
            if (auto* parameter = pendingValues[static_cast<size_t> (i)].parameter)
                parameter->setValueNotifyingHost (pendingValues[static_cast<size_t> (i)].value);
    };
    apply (scope.startIndex1, scope.blockSize1);
    apply (scope.startIndex2, scope.blockSize2);
}

void MidiLearnManager::timerCallback()
{
    applyPendingValues();
    // A capture is taken only while still listening, so one that arrives after cancel is never
    // learned.
    if (state == listening && captureReady.load (std::memory_order_acquire))
    {
        learnedCC = capturedCC.load (std::memory_order_relaxed);
        learnedChannel = capturedChannel.load (std::memory_order_relaxed);
        captureReady.store (false);
        state = captured;
        // Setting the audio-side state to captured ends capturing, so controllers drive mapped
        // parameters again.
        audioState.store (captured);
        notify();
    }
}

void MidiLearnManager::setState (State newState)
{
    // state is the message thread's copy and audioState the one processMidi reads; both are always
    // set together here.
    state = newState;
    audioState.store (newState);
    notify();
}

void MidiLearnManager::startLearn()
{
    // Any leftover capture is cleared first, so learning starts from the next controller.
    captureReady.store (false);
    learnedCC = learnedChannel = -1;
    setState (listening);
}

void MidiLearnManager::cancel()
{
    captureReady.store (false);
    setState (idle);
}

void MidiLearnManager::completeLearn (const juce::String& paramID)
{
    // Nothing changes without a captured controller and a parameter ID.
    if (state != captured || learnedCC < 0 || paramID.isEmpty())
        return;
    {
        const juce::ScopedLock lock (mappingLock);
        // Any mapping on the same controller and channel, or for the same parameter, is dropped
        // first. Learning CC 7 on channel 1 for a parameter that had CC 10 removes that old
        // mapping, along with any other parameter's mapping on CC 7 channel 1.
        mappings.erase (std::remove_if (mappings.begin(), mappings.end(),
                                        [&] (const Mapping& m) {
                                            return (m.cc == learnedCC && m.channel == learnedChannel)
                                                   || m.paramID == paramID;
                                        }),
                        mappings.end());
        mappings.push_back ({ learnedCC, learnedChannel, paramID });
    }
    learnedParamID = paramID;
    // The table and the state are updated after the lock is released; rebuildAtomicTable takes the
    // lock itself.
    rebuildAtomicTable();
    saveToState();
    setState (learned);
}

// Reports the first mapping for the parameter; cc and channel are left untouched when there is
// none.
bool MidiLearnManager::getMappingFor (const juce::String& paramID, int& cc, int& channel) const
{
    const juce::ScopedLock lock (mappingLock);
    for (const auto& m : mappings)
        if (m.paramID == paramID)
        {
            cc = m.cc;
            channel = m.channel;
            return true;
        }
    return false;
}

void MidiLearnManager::removeMapping (const juce::String& paramID)
{
    bool removed = false;
    {
        const juce::ScopedLock lock (mappingLock);
        const auto before = mappings.size();
        mappings.erase (std::remove_if (mappings.begin(), mappings.end(),
                                        [&] (const Mapping& m) { return m.paramID == paramID; }),
                        mappings.end());
        // The table and state are rebuilt and saved only when something was actually removed.
        removed = mappings.size() != before;
    }
    if (removed)
    {
        rebuildAtomicTable();
        saveToState();
    }
}

void MidiLearnManager::clearAllMappings()
{
    {
        const juce::ScopedLock lock (mappingLock);
        mappings.clear();
    }
    rebuildAtomicTable();
    saveToState();
}

void MidiLearnManager::rebuildAtomicTable()
{
    // All entries are cleared before the list is read, so during a rebuild processMidi can find no
    // mapping for a controller.
    for (auto& channel : ccTable)
        for (auto& entry : channel)
            entry.store (nullptr);
    const juce::ScopedLock lock (mappingLock);
    for (const auto& m : mappings)
    {
        // Out-of-range mappings, such as the -1 a missing attribute gives on restore, stay in the
        // list but drive nothing.
        if (m.channel < 1 || m.channel > kNumChannels || m.cc < 0 || m.cc >= kNumControllers)
            continue;
        // A parameter ID the state does not know is skipped the same way.
        if (auto* parameter = apvts.getParameter (m.paramID))
            ccTable[static_cast<size_t> (m.channel - 1)][static_cast<size_t> (m.cc)].store (parameter);
    }
}

void MidiLearnManager::saveTo (juce::ValueTree& root) const
{
    // The previous list is replaced, so saving twice leaves a single mappings child.
    const auto existing = root.getChildWithName (kMappingsTag);
    if (existing.isValid())
        root.removeChild (existing, nullptr);
    juce::ValueTree list (kMappingsTag);
    {
        const juce::ScopedLock lock (mappingLock);
        for (const auto& m : mappings)
        {
            juce::ValueTree map (kMapTag);
            map.setProperty (kCcAttribute, m.cc, nullptr);
            map.setProperty (kChannelAttribute, m.channel, nullptr);
            map.setProperty (kParamAttribute, m.paramID, nullptr);
            list.appendChild (map, nullptr);
        }
    }
    root.appendChild (list, nullptr);
}

void MidiLearnManager::saveToState()
{
    saveTo (apvts.state);
}

void MidiLearnManager::restoreFrom (const juce::ValueTree& root)
{
    {
        const juce::ScopedLock lock (mappingLock);
        mappings.clear();
        const auto list = root.getChildWithName (kMappingsTag);
        // A missing list gives an invalid tree with no children, which leaves the mappings empty.
        for (const auto& child : list)
            mappings.push_back ({ child.hasProperty (kCcAttribute) ? static_cast<int> (child[kCcAttribute]) : -1,
                                  child.hasProperty (kChannelAttribute) ? static_cast<int> (child[kChannelAttribute]) : -1,
                                  child[kParamAttribute].toString() });
    }
    // Restoring rebuilds the table but writes nothing back into the state.
    rebuildAtomicTable();
}

void MidiLearnManager::restoreFromState()
{
    restoreFrom (apvts.state);
}

std::vector<MidiLearnManager::Mapping> MidiLearnManager::getMappings() const
{
    const juce::ScopedLock lock (mappingLock);
    // Returns a copy made under the lock, so the caller reads it without holding the lock.
    return mappings;
}
