#pragma once

#include "plugin/PluginProcessor.h"
#include "plugin/presets/PresetManager.h"
#include "support/JuceSupport.h"
#include "support/PluginParameters.h"

namespace twv::test
{
inline juce::File presetFixture (const char* name)
{
    return juce::File (TWV_SOURCE_DIR).getChildFile ("tests/plugin/presets/fixtures").getChildFile (name);
}

// A processor with a preset manager bound to it, as the editor builds them.
struct PresetTest : JuceTest
{
    OSTidewendAudioProcessor processor;
    PresetManager manager { processor };

    float value (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    void set (const juce::String& id, float realValue) { EXPECT_TRUE (setPlain (processor, id, realValue)) << id; }

    juce::var property (const char* name) const { return processor.apvts.state.getProperty (name); }
};
} // namespace twv::test
