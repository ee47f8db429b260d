// The screens: the window readout, the glass readouts, the preset glass and the compare lights,
// all rewritten from the parameters and the processor, and repainted only when a text changed.

#include "editor/panel/Face.h"

#include "core/ParameterIds.h"
#include "editor/panel/ScreenTexts.h"
#include "plugin/PluginProcessor.h"
#include "plugin/presets/PresetManager.h"

namespace twv
{
namespace
{
constexpr int kParameterTextLength = 16;

// A parameter that doesn't exist reads as 0, so isOn reports it as off.
float rawValue (const juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    if (const auto* value = state.getRawParameterValue (id))
        return value->load();
    return 0.0f;
}

bool isOn (const juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    return rawValue (state, id) > kOnThreshold;
}

void show (GlassText& glass, const juce::String& value, const juce::String& subtext)
{
    // The glass repaints only when its value or its subtext changed.
    if (glass.value == value && glass.subtext == subtext)
        return;
    glass.value = value;
    glass.subtext = subtext;
    glass.repaint();
}

screen::Inputs readInputs (const juce::AudioProcessorValueTreeState& state, const OSTidewendAudioProcessor* processor,
                           double tempo, double sampleRate)
{
    screen::Inputs in;
    in.lengthSync = isOn (state, lengthSyncID);
    in.lengthMs = rawValue (state, lengthMsID);
    in.lengthDiv = rawValue (state, lengthDivID);
    in.refreshSync = isOn (state, refreshSyncID);
    in.refreshMs = rawValue (state, refreshMsID);
    in.refreshDiv = rawValue (state, refreshDivID);
    in.locked = isOn (state, alignID);
    in.hostSync = isOn (state, hostSyncID);
    in.rvbDecay = rawValue (state, rvbDecayID);
    in.tempo = tempo;
    in.sampleRate = sampleRate;
    // With no processor, stopped is false. The relaxed load is enough because it only reads a flag
    // for display.
    in.stopped = processor != nullptr && processor->reverseEngine.stopped.load (std::memory_order_relaxed);
    // Without the product processor, the latency comes from the AudioProcessor that owns the
    // state.
    in.latencySamples = processor != nullptr ? processor->getReportedLatency() : state.processor.getLatencySamples();

    // The readout text comes from whichever parameter the length knob drives: the division when
    // synced, the milliseconds otherwise.
    const auto* length = state.getParameter (in.lengthSync ? lengthDivID : lengthMsID);
    in.hasLengthParameter = length != nullptr;
    if (length != nullptr)
    {
        in.lengthParameterText = length->getText (length->getValue(), kParameterTextLength);
        in.lengthParameterUnit = length->getLabel();
    }
    return in;
}
} // namespace

double Face::bpmNow() const
{
    if (const auto* processor = productProcessor())
        return static_cast<double> (processor->getCurrentBpm());
    // Without the product processor, the fallback tempo is used.
    return screen::kFallbackTempo;
}

double Face::sampleRateNow() const
{
    const auto* processor = productProcessor();
    const auto rate = processor != nullptr ? processor->getPreparedSampleRate() : apvts.processor.getSampleRate();
    // effectiveSampleRate replaces a rate of zero or below with the fallback rate.
    return screen::effectiveSampleRate (rate);
}

int Face::windowSamplesNow() const
{
    // Passing nullptr only changes the stopped and latency fields, which the window size doesn't
    // read.
    return screen::windowSamples (readInputs (apvts, nullptr, bpmNow(), sampleRateNow()));
}

double Face::windowMs() const
{
    // For example, 24000 samples at 48000 Hz gives 500 ms.
    return windowSamplesNow() * 1000.0 / sampleRateNow();
}

int Face::refreshWindows() const
{
    const auto in = readInputs (apvts, nullptr, bpmNow(), sampleRateNow());
    return screen::refreshWindows (screen::windowSamples (in), screen::refreshSamples (in));
}

void Face::updateScreens()
{
    updateCompareKeys();

    const auto* processor = productProcessor();
    // The raw prepared rate is passed on, not effectiveSampleRate, so compose can skip the latency
    // milliseconds when no real rate is known.
    const auto processorRate = processor != nullptr ? processor->getPreparedSampleRate()
                                                    : apvts.processor.getSampleRate();
    const auto texts = screen::compose (readInputs (apvts, processor, bpmNow(), processorRate));

    // The readout repaints only when any of its three texts changed.
    if (readout.value != texts.readoutValue || readout.unit != texts.readoutUnit || readout.mode != texts.readoutMode)
    {
        readout.value = texts.readoutValue;
        readout.unit = texts.readoutUnit;
        readout.mode = texts.readoutMode;
        readout.repaint();
    }

    // Without a preset manager, the glass shows "init". The "factory" tag appears only when a
    // factory preset is current.
    const auto name = presets != nullptr ? presets->getCurrentPresetName().toLowerCase() : juce::String ("init");
    const auto tag = presets != nullptr && presets->getCurrentFactoryPresetIndex() >= 0 ? juce::String ("factory")
                                                                                       : juce::String();
    if (presetGlass.name != name || presetGlass.tag != tag)
    {
        presetGlass.name = name;
        presetGlass.tag = tag;
        presetGlass.repaint();
    }

    show (lengthGlass, texts.lengthValue, texts.lengthSubtext);
    show (refreshGlass, texts.refreshValue, texts.refreshSubtext);
    show (reverbGlass, texts.reverbValue, texts.reverbSubtext);
    show (latencyGlass, texts.latencyValue, texts.latencySubtext);
}

juce::String Face::textForParameter (const juce::String& id) const
{
    if (const auto* parameter = apvts.getParameter (id))
    {
        // For example, the text "250.00" with the label "ms" becomes "250 ms".
        const auto text = screen::tidyDecimals (parameter->getText (parameter->getValue(), kParameterTextLength).trim());
        const auto label = parameter->getLabel().trim();
        return (label.isEmpty() ? text : text + " " + label).toLowerCase();
    }
    // An id with no parameter shows "waits" for a retired element and is empty otherwise.
    return waitingNote (id).isNotEmpty() ? juce::String ("waits") : juce::String();
}

juce::String Face::textFor (const Element& element) const
{
    return textForParameter (element.id);
}

juce::String Face::compactValue (const juce::RangedAudioParameter& parameter)
{
    // The normalised value is converted to its real value before it is shortened.
    return screen::compactValue (parameter.convertFrom0to1 (parameter.getValue()), parameter.getLabel());
}

juce::String Face::rackLegend (const juce::AudioProcessorParameter& parameter, const juce::String& prefix)
{
    constexpr int kNameLength = 32;
    return screen::rackLegend (parameter.getName (kNameLength), prefix);
}
} // namespace twv
