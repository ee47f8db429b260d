#include "UndoHistory.h"

#include <algorithm>

namespace twv
{
namespace
{
// The page the panel shows is a parameter so hosts keep it with the session, but turning pages
// is no edit of the sound.
const juce::String untrackedParameterId { "pageNum" };

const juce::Identifier presetNameProperty { "presetName" };
const juce::Identifier presetIndexProperty { "presetIndex" };

// Equal only when both are the same number: a value that is not a number never matches.
bool sameValue (float a, float b) noexcept
{
    return a == b;
}

void writeProperty (juce::ValueTree& tree, const juce::Identifier& name, const juce::var& value)
{
    if (value.isVoid())
        tree.removeProperty (name, nullptr);
    else
        tree.setProperty (name, value, nullptr);
}
} // namespace

bool UndoHistory::Snapshot::sameValuesAs (const Snapshot& other) const noexcept
{
    return std::equal (values.begin(), values.end(), other.values.begin(), other.values.end(), sameValue);
}

UndoHistory::UndoHistory (juce::AudioProcessorValueTreeState& stateToTrack, int maximumSteps)
    : state (stateToTrack), limit (maximumSteps)
{
    for (auto* parameter : state.processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        if (withId == nullptr || withId->paramID == untrackedParameterId)
            continue;

        parameters.push_back (parameter);
        parameter->addListener (this);
    }
}

UndoHistory::~UndoHistory()
{
    for (auto* parameter : parameters)
        parameter->removeListener (this);
}

UndoHistory::Snapshot UndoHistory::capture() const
{
    Snapshot snapshot;
    snapshot.values.reserve (parameters.size());
    for (const auto* parameter : parameters)
        snapshot.values.push_back (parameter->getValue());
    snapshot.presetName = state.state.getProperty (presetNameProperty);
    snapshot.presetIndex = state.state.getProperty (presetIndexProperty);
    return snapshot;
}

void UndoHistory::dropStaleFuture()
{
    if (future.empty())
        return;

    // Values still where the last checkpoint, undo or redo left them keep the redo steps valid.
    if (capture().sameValuesAs (lastKnown))
        return;

    future.clear();
}

void UndoHistory::checkpoint()
{
    dropStaleFuture();

    auto present = capture();
    if (past.empty() || ! past.back().sameValuesAs (present))
    {
        past.push_back (present);
        if (static_cast<int> (past.size()) > limit)
            past.erase (past.begin());
    }
    lastKnown = std::move (present);
}

void UndoHistory::undo()
{
    dropStaleFuture();

    auto present = capture();

    // Steps equal to the present values come from gestures that changed nothing: skip them.
    auto found = std::find_if (past.rbegin(), past.rend(),
                               [&present] (const Snapshot& step) { return ! step.sameValuesAs (present); });
    if (found == past.rend())
        return;

    auto target = std::move (*found);
    past.erase (std::prev (found.base()), past.end());
    future.push_back (std::move (present));
    apply (target);
    lastKnown = std::move (target);
}

void UndoHistory::redo()
{
    dropStaleFuture();

    if (future.empty())
        return;

    // No trim here: the undo steps that filled the redo stack made room for this entry.
    past.push_back (capture());
    auto target = std::move (future.back());
    future.pop_back();
    apply (target);
    lastKnown = std::move (target);
}

void UndoHistory::apply (const Snapshot& snapshot)
{
    const juce::ScopedValueSetter<bool> applyingNow (applying, true);

    const auto count = std::min (snapshot.values.size(), parameters.size());
    for (size_t i = 0; i < count; ++i)
    {
        auto* parameter = parameters[i];
        const auto value = snapshot.values[i];
        // Only what really changes reaches the host, each value in its own gesture.
        if (sameValue (parameter->getValue(), value))
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
    }

    writeProperty (state.state, presetNameProperty, snapshot.presetName);
    writeProperty (state.state, presetIndexProperty, snapshot.presetIndex);
}

void UndoHistory::parameterValueChanged (int, float) {}

void UndoHistory::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (gestureIsStarting && ! applying && juce::MessageManager::existsAndIsCurrentThread())
        checkpoint();
}
} // namespace twv
