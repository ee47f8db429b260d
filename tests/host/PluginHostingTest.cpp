// Loads the built plug-in binaries through JUCE's own hosting, so a broken export, bus layout or
// parameter list shows up here rather than in somebody's DAW.

#include "support/JuceSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
struct HostedFormat
{
    const char* name;
    juce::String path;
};

// The VST3 binary sits in "<bundle>.vst3/Contents/<architecture>/"; hosts take the bundle.
juce::String vst3Bundle()
{
    return juce::File (TWV_VST3_BINARY_DIR).getParentDirectory().getParentDirectory().getFullPathName();
}

std::unique_ptr<juce::AudioPluginFormat> makeFormat (const juce::String& name)
{
    if (name == "VST3")
        return std::make_unique<juce::VST3PluginFormat>();
    // LV2 hosts load bundles from search paths and name plug-ins by URI.
    auto lv2 = std::make_unique<juce::LV2PluginFormat>();
    const auto bundle = juce::File (TWV_LV2_BUNDLE_DIR);
    lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), true, false);
    return lv2;
}

class Hosting : public twv::test::JuceTest, public ::testing::WithParamInterface<HostedFormat>
{
};
} // namespace

TEST_P (Hosting, LoadsWithItsBusesAndParametersAndProcessesAudio)
{
    const auto& hosted = GetParam();
    auto format = makeFormat (hosted.name);
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, hosted.path);
    ASSERT_EQ (found.size(), 1) << hosted.path;
    const auto& description = *found[0];
    EXPECT_EQ (description.name, "Tidewend Vantel");
    EXPECT_EQ (description.manufacturerName, "Ostrel");
    if (juce::String (hosted.name) == "VST3") // LV2 descriptions carry no version
        EXPECT_EQ (description.version, "1.0.1");
    EXPECT_FALSE (description.isInstrument);

    juce::String error;
    auto instance = format->createInstanceFromDescription (description, 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (instance->acceptsMidi());
    // The host's own additions (a bypass parameter, MIDI controller parameters) come on top.
    EXPECT_GE (instance->getParameters().size(), 295);

    // Connect the sidechain too: JUCE's LV2 wrapper reads every audio port it declares.
    instance->enableAllBuses();
    instance->setRateAndBufferSizeDetails (48000.0, 512);
    instance->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (std::max (instance->getTotalNumInputChannels(),
                                               instance->getTotalNumOutputChannels()),
                                     512);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int block = 0; block < 200; ++block)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * static_cast<float> (block * 512 + i)));
        instance->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch), 512);
            ASSERT_TRUE (std::isfinite (range.getStart()) && std::isfinite (range.getEnd()));
            peak = std::max (peak, buffer.getMagnitude (ch, 0, 512));
        }
    }
    EXPECT_GT (peak, 0.0f);
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Binaries, Hosting,
                          ::testing::Values (HostedFormat { "VST3", vst3Bundle() },
                                             HostedFormat { "LV2", TWV_LV2_URI }),
                          [] (const auto& info) { return std::string (info.param.name); });
