#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace twv
{
// Undo and redo over whole sets of parameter values for the editor's panel. It keeps snapshots
// of every parameter's normalised value taken just before an edit begins (at the start of each
// change gesture, and when the panel asks before an action that replaces many values at once) and
// restores one snapshot as one step.
//
// Each snapshot also carries the state's preset name and index, so undoing a preset load shows
// the previous preset again; they are written back but never compared, so renaming the preset by
// saving it makes no undo step. The unit selection and link, the MIDI mappings and the A/B side
// stay outside the history, and so does the page number the panel shows.
//
// Message thread only; gesture starts reported from any other thread are ignored.
class UndoHistory : private juce::AudioProcessorParameter::Listener
{
public:
    // The panel's history keeps this many undo steps.
    static constexpr int kPanelLimit = 128;

    UndoHistory (juce::AudioProcessorValueTreeState& state, int limit);
    ~UndoHistory() override;

    UndoHistory (const UndoHistory&) = delete;
    UndoHistory& operator= (const UndoHistory&) = delete;

    // Records the present values as an undo step (once, when they equal the newest step).
    void checkpoint();
    // Steps back to the newest recorded state that differs from the present values.
    void undo();
    // Steps forward again, while nothing has moved since the last undo or redo.
    void redo();

    int undoStepCount() const noexcept { return static_cast<int> (past.size()); }
    int redoStepCount() const noexcept { return static_cast<int> (future.size()); }

private:
    struct Snapshot
    {
        std::vector<float> values;  // one normalised value per tracked parameter, in their order
        juce::var presetName;       // void when the state had none
        juce::var presetIndex;

        // Only the parameter values count: the preset name rides along.
        bool sameValuesAs (const Snapshot& other) const noexcept;
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    Snapshot capture() const;
    void apply (const Snapshot& snapshot);
    void dropStaleFuture();

    juce::AudioProcessorValueTreeState& state;
    std::vector<juce::AudioProcessorParameter*> parameters;
    bool applying = false;
    std::vector<Snapshot> past;    // oldest first
    std::vector<Snapshot> future;  // the next to redo is the last
    Snapshot lastKnown;
    int limit;
};
} // namespace twv
