// Loads the built plug-in binaries through JUCE's own hosting, so a broken export, bus layout or
// parameter list shows up here rather than in somebody's DAW.

#include "support/JuceSupport.h"

#include "lv2wrapper/PortLayout.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace
{
struct HostedFormat
{
    const char* name;
    juce::String path;
    bool sidechainOn; // as the host has it when it starts processing
};

constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;
constexpr int kBlocks = 200;

// The VST3 binary sits in "<bundle>.vst3/Contents/<architecture>/"; hosts take the bundle.
juce::String vst3Bundle()
{
    return juce::File (TWV_VST3_BINARY_DIR).getParentDirectory().getParentDirectory().getFullPathName();
}

bool isLv2 (const HostedFormat& hosted)
{
    return juce::String (hosted.name).startsWith ("LV2");
}

std::unique_ptr<juce::AudioPluginFormat> makeFormat (const HostedFormat& hosted)
{
    if (! isLv2 (hosted))
        return std::make_unique<juce::VST3PluginFormat>();
    // LV2 hosts load bundles from search paths and name plug-ins by URI.
    auto lv2 = std::make_unique<juce::LV2PluginFormat>();
    const auto bundle = juce::File (TWV_LV2_BUNDLE_DIR);
    lv2->searchPathsForPlugins (juce::FileSearchPath (bundle.getParentDirectory().getFullPathName()), true, false);
    return lv2;
}

juce::String generatedTurtle()
{
    return juce::File (TWV_LV2_BUNDLE_DIR).getChildFile ("dsp.ttl").loadFileAsString();
}

// The statements of dsp.ttl, each ended by " ." and an empty line, keyed by their subject.
std::map<std::string, std::string> turtleStatements (const juce::String& turtle)
{
    std::map<std::string, std::string> statements;
    for (const auto& statement : juce::StringArray::fromTokens (turtle.replace ("\n\n", "\x01"), "\x01", ""))
        statements[statement.upToFirstOccurrenceOf ("\n", false, false).trim().toStdString()] = statement.toStdString();
    return statements;
}

// The port index that dsp.ttl gives the port with this symbol, or -1.
int portIndex (const juce::String& turtle, const juce::String& symbol)
{
    const std::regex pattern ("lv2:index ([0-9]+) ;\\s*lv2:symbol \"" + symbol.toStdString() + "\"");
    std::smatch match;
    const auto text = turtle.toStdString();
    return std::regex_search (text, match, pattern) ? std::stoi (match[1]) : -1;
}

void setSidechain (juce::AudioPluginInstance& instance, bool on)
{
    auto* sidechain = instance.getBus (true, 1);
    ASSERT_NE (sidechain, nullptr);
    ASSERT_TRUE (sidechain->enable (on));
}

// Runs blocks of a sine through the instance, whatever buses it has on; true when every sample
// came out finite. Adds the loudest output sample to `peak`.
bool processSine (juce::AudioPluginInstance& instance, int blocks, int blockSize, int& sampleClock, float& peak)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (
        std::max (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
    for (int block = 0; block < blocks; ++block)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * static_cast<float> (sampleClock + i)));
        sampleClock += blockSize;
        instance.processBlock (buffer, midi);
        for (int ch = 0; ch < instance.getMainBusNumOutputChannels(); ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch), blockSize);
            if (! std::isfinite (range.getStart()) || ! std::isfinite (range.getEnd()))
                return false;
            peak = std::max (peak, buffer.getMagnitude (ch, 0, blockSize));
        }
    }
    return true;
}

class Hosting : public twv::test::JuceTest, public ::testing::WithParamInterface<HostedFormat>
{
};

class GeneratedTurtle : public twv::test::JuceTest
{
};
} // namespace

TEST_P (Hosting, LoadsWithItsBusesAndParametersAndProcessesAudio)
{
    const auto& hosted = GetParam();
    auto format = makeFormat (hosted);
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, hosted.path);
    ASSERT_EQ (found.size(), 1) << hosted.path;
    const auto& description = *found[0];
    EXPECT_EQ (description.name, "Tidewend Vantel");
    EXPECT_EQ (description.manufacturerName, "Ostrel");
    if (! isLv2 (hosted)) // LV2 descriptions carry no version
        EXPECT_EQ (description.version, "1.0.1");
    EXPECT_FALSE (description.isInstrument);

    juce::String error;
    auto instance = format->createInstanceFromDescription (description, kSampleRate, kBlockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_TRUE (instance->acceptsMidi());
    // The host's own additions (a bypass parameter, MIDI controller parameters) come on top.
    EXPECT_GE (instance->getParameters().size(), 295);

    // A host leaves the optional sidechain off until the user routes something to it; then the
    // sidechain's LV2 ports stay unconnected.
    if (hosted.sidechainOn)
        setSidechain (*instance, true);
    instance->setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
    instance->prepareToPlay (kSampleRate, kBlockSize);
    int sampleClock = 0;
    float peak = 0.0f;
    ASSERT_TRUE (processSine (*instance, kBlocks, kBlockSize, sampleClock, peak));
    EXPECT_GT (peak, 0.0f);

    // The state and latency calls of a session save go through the same instance.
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    EXPECT_GT (state.getSize(), 0u);
    instance->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    EXPECT_GE (instance->getLatencySamples(), 0);

    if (isLv2 (hosted))
    {
        // The user routes the sidechain in or out between blocks: its ports are connected or
        // disconnected at the next block.
        setSidechain (*instance, ! hosted.sidechainOn);
        ASSERT_TRUE (processSine (*instance, 8, kBlockSize, sampleClock, peak));
        setSidechain (*instance, hosted.sidechainOn);
        ASSERT_TRUE (processSine (*instance, 8, kBlockSize, sampleClock, peak));
        // A host that breaks its promise of the largest block still gets audio back.
        ASSERT_TRUE (processSine (*instance, 2, 4 * kBlockSize + 3, sampleClock, peak));
    }
    instance->releaseResources();
}

// The LV2 entry point keeps the host's audio pointers by port number.
TEST_F (GeneratedTurtle, PortNumbersMatchTheEntryPoint)
{
    using namespace twv::lv2wrapper;
    const auto turtle = generatedTurtle();
    for (uint32_t input = 0; input < kAudioInputPorts; ++input)
        EXPECT_EQ (portIndex (turtle, "audio_in_" + juce::String (input + 1)), static_cast<int> (input));
    for (uint32_t output = 0; output < kAudioOutputPorts; ++output)
        EXPECT_EQ (portIndex (turtle, "audio_out_" + juce::String (output + 1)),
                   static_cast<int> (kAudioInputPorts + output));
    EXPECT_EQ (portIndex (turtle, "audio_in_" + juce::String (kAudioInputPorts + 1)), -1);
    EXPECT_EQ (portIndex (turtle, "in"), static_cast<int> (kEventInputPort));
    EXPECT_EQ (portIndex (turtle, "out"), static_cast<int> (kEventOutputPort));
}

INSTANTIATE_TEST_SUITE_P (Binaries, Hosting,
                          ::testing::Values (HostedFormat { "VST3", vst3Bundle(), false },
                                             HostedFormat { "LV2", TWV_LV2_URI, false },
                                             HostedFormat { "LV2WithSidechain", TWV_LV2_URI, true }),
                          [] (const auto& info) { return std::string (info.param.name); });

// A host that shows an LV2 parameter's scale points shows each label at its value: the value must
// be the one at which the plug-in applies that choice.
TEST_F (GeneratedTurtle, ScalePointsSitAtTheValuesThePluginApplies)
{
    const auto statements = turtleStatements (generatedTurtle());
    const std::regex point ("rdfs:label \"([^\"]*)\" ;\\s*rdf:value ([-0-9.e]+) ;");
    OSTidewendAudioProcessor processor;
    int choices = 0;
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || ! parameter->isDiscrete() || parameter->getNumSteps() > 1000)
            continue;
        const auto subject = "plug:" + ranged->getParameterID().toStdString();
        ASSERT_EQ (statements.count (subject), 1u) << subject;
        const auto& statement = statements.at (subject);
        int points = 0;
        for (auto it = std::sregex_iterator (statement.begin(), statement.end(), point); it != std::sregex_iterator();
             ++it, ++points)
        {
            const auto label = (*it)[1].str();
            const auto value = std::stof ((*it)[2].str());
            EXPECT_EQ (parameter->getText (ranged->convertTo0to1 (value), 1024).toStdString(), label)
                << subject << " at " << value;
            EXPECT_FLOAT_EQ (value, static_cast<float> (points) + ranged->getNormalisableRange().start) << subject;
        }
        EXPECT_EQ (points, parameter->getNumSteps()) << subject;
        if (points > 2)
            ++choices;
    }
    // Trigger and the 24 "Follow" selectors.
    EXPECT_GE (choices, 25);
}
