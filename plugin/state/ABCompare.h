#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace twv
{
// Two complete settings, A and B, of which one is live (the processor's current parameters) and
// the other is held here. Swapping and copying run on the message thread, the session calls on
// the host's state thread; neither ever runs on the audio thread.
class ABCompare
{
public:
    // The element a saved session holds the A/B state in; it never enters the live parameter tree.
    static constexpr const char* kSessionTag = "TWV_AB";

    explicit ABCompare (juce::AudioProcessorValueTreeState& parameters);

    // The current parameters (all but the page) and the shown preset, as a side.
    juce::ValueTree capture() const;
    // Makes a side live; parameters the side does not list keep their values.
    void apply (const juce::ValueTree& side);

    void swap();
    void copyAToB();

    // The "TWV_AB" element of a saved session: which side is live, and the stored side.
    juce::ValueTree toSession() const;
    // Restores from a session's "TWV_AB" element, or from none, once the live parameters are back.
    void fromSession (const juce::XmlElement* element);

private:
    juce::AudioProcessorValueTreeState& apvts;
    juce::ValueTree stored;

public:
    // Lights the editor's side buttons; it reads the flag without the lock.
    std::atomic<bool> liveIsB { false };

private:
    // Keeps the stored side and the live flag consistent for a session save on another thread.
    juce::CriticalSection sideLock;

    JUCE_DECLARE_NON_COPYABLE (ABCompare)
};
} // namespace twv
