// The history on the plug-in itself: its whole parameter set, its preset manager and the unit
// selection, which stays outside the history.

#include "editor/undo/UndoHistory.h"

#include "plugin/PluginProcessor.h"
#include "plugin/presets/PresetManager.h"
#include "support/JuceSupport.h"

#include <gtest/gtest.h>

namespace
{
struct ProductUndoTest : twv::test::JuceTest
{
    OSTidewendAudioProcessor processor;
    PresetManager presets { processor };
    // The history and the preset manager work on the same apvts, so a preset load changes exactly
    // the state the history snapshots.
    twv::UndoHistory history { processor.apvts, twv::UndoHistory::kPanelLimit };

    float normalised (const juce::String& id) { return processor.apvts.getParameter (id)->getValue(); }
};

TEST_F (ProductUndoTest, UndoingAFactoryPresetShowsThePreviousPresetAgain)
{
    presets.loadFactoryPreset (3);
    const auto loadedName = presets.getCurrentPresetName();
    const auto mixAfterFirst = normalised ("mix");

    history.checkpoint();
    presets.loadFactoryPreset (40);
    ASSERT_NE (presets.getCurrentPresetName(), loadedName);

    history.undo();
    // Undo restores the apvts state, including its presetIndex; the test then re-syncs the preset
    // manager's display from that index before checking the name and factory index.
    presets.restorePresetDisplayState (static_cast<int> (processor.apvts.state["presetIndex"]));
    EXPECT_EQ (presets.getCurrentPresetName(), loadedName);
    EXPECT_EQ (presets.getCurrentFactoryPresetIndex(), 3);
    EXPECT_FLOAT_EQ (normalised ("mix"), mixAfterFirst);
}

TEST_F (ProductUndoTest, UndoLeavesTheUnitAndLinkAlone)
{
    history.checkpoint();
    processor.apvts.getParameter ("mix")->setValueNotifyingHost (0.9f);
    // Unit and link change after the checkpoint, so the two checks below fail if the undo reverts
    // either of them along with mix.
    processor.setUnit (ostrel::unit::Unit (3));
    processor.setUnitLinked (true);

    history.undo();
    EXPECT_EQ (processor.character.unit, 3);
    EXPECT_TRUE (processor.character.link);
}
} // namespace
