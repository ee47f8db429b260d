/*
 * These tests check the undo history against a small processor. A step is taken at a gesture's
 * start or at an explicit checkpoint, and a snapshot equal to the last is stored once. The history
 * keeps the newest kPanelLimit steps. Any later change drops the redo, whether it comes from a
 * gesture or a write with no gesture. An undo opens one balanced host gesture for each parameter
 * it changes and records no step. The page parameter is never recorded or reverted, and gestures
 * from other threads are ignored. Preset name and index travel with a step, but a name change
 * alone is no step.
 */
#include "editor/undo/UndoHistory.h"

#include "editor/support/SmallProcessor.h"
#include "support/JuceSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using twv::test::SmallProcessor;

const juce::Identifier presetName { "presetName" };
const juce::Identifier presetIndex { "presetIndex" };

struct UndoHistoryTest : twv::test::JuceTest
{
    SmallProcessor processor;
    twv::test::GestureCounter host { processor };
    twv::UndoHistory history { processor.apvts, twv::UndoHistory::kPanelLimit };

    // A control turned by the user: the gesture's start is where the history takes its step.
    void turn (const juce::String& id, float normalised)
    {
        auto& parameter = processor.parameter (id);
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
    }

    float level() { return processor.normalised (SmallProcessor::levelId); }
};

TEST_F (UndoHistoryTest, GesturesThatChangeNothingAreStoredOnceAndSkipped)
{
    turn (SmallProcessor::levelId, 0.1f);
    for (int i = 0; i < 3; ++i)
        turn (SmallProcessor::levelId, 0.1f);

    // Trace: the first turn records the default 0.5, and the second records 0.1. The last two find
    // 0.1 again and add nothing, giving 2. Undo from 0.1 passes over the stored 0.1 and lands on
    // 0.5.
    EXPECT_EQ (history.undoStepCount(), 2);
    history.undo();
    EXPECT_FLOAT_EQ (level(), 0.5f);
}

TEST_F (UndoHistoryTest, KeepsTheNewestStepsUpToItsLimit)
{
    const auto stepValue = [] (int step) { return static_cast<float> (step) / 256.0f; };
    // This makes kPanelLimit + 1 checkpoints, valued 0/256, 1/256 and so on. To stay at the limit
    // the history must drop step 0, the oldest.
    for (int step = 0; step <= twv::UndoHistory::kPanelLimit; ++step)
    {
        processor.setNormalised (SmallProcessor::levelId, stepValue (step));
        history.checkpoint();
    }
    EXPECT_EQ (history.undoStepCount(), twv::UndoHistory::kPanelLimit);

    processor.setNormalised (SmallProcessor::levelId, 0.9f);
    // Twice the limit of undos runs past the oldest kept step. The extra undos do nothing, so the
    // level rests at step 1's value, 1/256.
    for (int i = 0; i < 2 * twv::UndoHistory::kPanelLimit; ++i)
        history.undo();
    EXPECT_FLOAT_EQ (level(), stepValue (1)) << "the oldest step is gone";
}

TEST_F (UndoHistoryTest, TwoUndosAndTwoRedosReturnAndAThirdRedoDoesNothing)
{
    turn (SmallProcessor::levelId, 0.2f);
    turn (SmallProcessor::cutoffId, 0.7f);

    history.undo();
    history.undo();
    EXPECT_FLOAT_EQ (level(), 0.5f);
    history.redo();
    history.redo();
    // The third redo finds no step left and leaves both values as they are.
    history.redo();
    EXPECT_FLOAT_EQ (level(), 0.2f);
    EXPECT_FLOAT_EQ (processor.normalised (SmallProcessor::cutoffId), 0.7f);
    EXPECT_EQ (history.redoStepCount(), 0);
}

TEST_F (UndoHistoryTest, ATurnAfterAnUndoVoidsTheRedo)
{
    turn (SmallProcessor::levelId, 0.2f);
    history.undo();
    // This gesture records a step and clears the redo list, so the redo below has nothing to
    // reapply.
    turn (SmallProcessor::cutoffId, 0.9f);

    history.redo();
    EXPECT_FLOAT_EQ (level(), 0.5f) << "the redo step was dropped";
    EXPECT_FLOAT_EQ (processor.normalised (SmallProcessor::cutoffId), 0.9f);
}

TEST_F (UndoHistoryTest, AControllerWriteBetweenUndosIsNoStepButVoidsTheRedo)
{
    turn (SmallProcessor::levelId, 0.2f);
    turn (SmallProcessor::levelId, 0.3f);
    history.undo();
    // A MIDI-mapped controller writes without a gesture.
    processor.setNormalised (SmallProcessor::modeId, 1.0f);
    // The mode write is not recorded, yet it clears the redo the first undo left. This second undo
    // then goes back to 0.5, leaving one redo, which returns level to 0.2 while mode keeps the
    // controller's value.
    history.undo();

    EXPECT_FLOAT_EQ (level(), 0.5f);
    EXPECT_EQ (history.redoStepCount(), 1) << "only the step the last undo left";
    history.redo();
    EXPECT_FLOAT_EQ (level(), 0.2f);
    EXPECT_FLOAT_EQ (processor.normalised (SmallProcessor::modeId), 1.0f);
}

TEST_F (UndoHistoryTest, ThePageIsNeverAStepAndNeverReverted)
{
    turn (SmallProcessor::levelId, 0.2f);
    turn (SmallProcessor::pageId, 1.0f);
    // Only the level turn counts; the page turn's gesture records nothing.
    EXPECT_EQ (history.undoStepCount(), 1);

    history.undo();
    EXPECT_FLOAT_EQ (level(), 0.5f);
    EXPECT_FLOAT_EQ (processor.normalised (SmallProcessor::pageId), 1.0f);
}

TEST_F (UndoHistoryTest, AnUndoOpensOneGesturePerChangedParameterAndTakesNoStepForThem)
{
    history.checkpoint();
    processor.setNormalised (SmallProcessor::levelId, 0.1f);
    processor.setNormalised (SmallProcessor::cutoffId, 0.8f);
    // Clearing the counts means only the gestures the undo opens are counted below.
    host.reset();

    history.undo();

    EXPECT_EQ (host.begins (SmallProcessor::levelId), 1);
    EXPECT_EQ (host.begins (SmallProcessor::cutoffId), 1);
    EXPECT_EQ (host.totalBegins(), 2) << "unchanged parameters see no gesture";
    EXPECT_TRUE (host.balanced());
    EXPECT_EQ (history.undoStepCount(), 0);
}

TEST_F (UndoHistoryTest, NothingToGoBackToChangesNothing)
{
    history.undo();
    history.redo();
    turn (SmallProcessor::levelId, 0.5f);  // a gesture that changed nothing
    history.undo();

    // The undo and redo before the turn found nothing and changed nothing. The turn recorded the
    // default once, and this undo leaves that step in place without making a redo.
    EXPECT_EQ (history.undoStepCount(), 1);
    EXPECT_EQ (history.redoStepCount(), 0);
}

TEST_F (UndoHistoryTest, GesturesFromAnotherThreadTakeNoStep)
{
    // The gesture runs on a thread other than the one the history was built on.
    std::thread automation ([this] {
        auto& parameter = processor.parameter (SmallProcessor::levelId);
        parameter.beginChangeGesture();
        parameter.endChangeGesture();
    });
    automation.join();

    EXPECT_EQ (history.undoStepCount(), 0);
}

TEST_F (UndoHistoryTest, UndoingAPresetLoadBringsBackThePreviousNameAndIndex)
{
    processor.apvts.state.setProperty (presetName, "Default", nullptr);
    processor.apvts.state.setProperty (presetIndex, -1, nullptr);

    history.checkpoint();  // the panel's step before a preset load
    processor.setNormalised (SmallProcessor::levelId, 0.75f);
    processor.apvts.state.setProperty (presetName, "Glass Choir", nullptr);
    processor.apvts.state.setProperty (presetIndex, 17, nullptr);

    // Undo brings back the checkpoint's name and index, and redo restores the loaded ones.
    history.undo();
    EXPECT_EQ (processor.apvts.state[presetName].toString(), "Default");
    EXPECT_EQ (static_cast<int> (processor.apvts.state[presetIndex]), -1);

    history.redo();
    EXPECT_EQ (processor.apvts.state[presetName].toString(), "Glass Choir");
    EXPECT_EQ (static_cast<int> (processor.apvts.state[presetIndex]), 17);
}

TEST_F (UndoHistoryTest, ARenameAloneIsNoStep)
{
    processor.apvts.state.setProperty (presetName, "Default", nullptr);
    history.checkpoint();
    // Saving under a new name changes only the name.
    processor.apvts.state.setProperty (presetName, "Take Two", nullptr);
    // The second checkpoint sees only the name differ and adds no step, so the undo has nothing to
    // revert the name to.
    history.checkpoint();

    EXPECT_EQ (history.undoStepCount(), 1);
    history.undo();
    EXPECT_EQ (processor.apvts.state[presetName].toString(), "Take Two");
}

TEST_F (UndoHistoryTest, ANameTheStateDidNotHaveIsRemovedAgain)
{
    history.checkpoint();
    processor.setNormalised (SmallProcessor::levelId, 0.75f);
    processor.apvts.state.setProperty (presetName, "Glass Choir", nullptr);

    history.undo();
    // The checkpoint had no presetName at all, so undo removes the property rather than leaving it
    // empty.
    EXPECT_FALSE (processor.apvts.state.hasProperty (presetName));
}
} // namespace
