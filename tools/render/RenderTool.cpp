// twv_render: renders a WAV file through the processor offline, with parameters, tempo,
// transport and MIDI as a host would give them.

#include "plugin/PluginProcessor.h"
#include "plugin/presets/FactoryPresetData.h"
#include "plugin/presets/PresetManager.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
constexpr const char* kUsage =
    "usage: twv_render IN.wav OUT.wav [--set ID=VALUE]... [--tempo BPM] [--stopped] [--start-beat BEAT]\n"
    "                  [--no-position] [--block N] [--rate HZ] [--midi FILE.mid] [--preset NAME] [--float]\n"
    "  --preset NAME     a factory preset by name, applied before any --set\n"
    "  --set ID=VALUE    a parameter in panel units (--set lengthMs=500, --set trigger=2)\n"
    "  --tempo BPM       host tempo (default 120)\n"
    "  --stopped         the host transport is stopped (default: playing from --start-beat)\n"
    "  --no-position     the host reports no position at all\n"
    "  --block N         block size (default 512)\n"
    "  --rate HZ         processing sample rate (default: the input file's)\n"
    "  --midi FILE       a standard MIDI file; its events reach the plug-in at their sample positions\n"
    "  --float           write 32-bit floating-point samples, every bit of the output (default: 24-bit)\n";

// JUCE's WAV writer stores 32-bit samples as IEEE floats, 24-bit ones as integers.
constexpr int kFloatBits = 32;
constexpr int kPcmBits = 24;

// parse, readMidi, applySettings and render throw this on every failure; main prints the message
// and exits with 2.
struct RenderError
{
    juce::String message;
};

// These defaults apply when an option is absent; a rate of 0 means the input file's own rate is
// used.
struct Options
{
    juce::File input, output, midiFile;
    juce::String preset;
    std::vector<std::pair<juce::String, float>> settings;
    double tempo = 120.0, startBeat = 0.0, rate = 0.0;
    bool playing = true, hasPosition = true, floatOutput = false;
    int block = 512;
};

// Any character other than digits, sign, point or exponent is rejected before conversion, so "abc"
// or "12ms" fail instead of quietly becoming 0 or 12. A result that is not finite is rejected
// afterwards.
double parseNumber (const juce::String& text, const juce::String& what)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        throw RenderError { what + " is not a number: \"" + text + "\"" };
    const auto value = trimmed.getDoubleValue();
    if (! std::isfinite (value))
        throw RenderError { what + " is not finite: \"" + text + "\"" };
    return value;
}

Options parse (const juce::StringArray& args)
{
    Options options;
    juce::StringArray files;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Consumes the following argument by advancing i, so an option's value is never mistaken
        // for a file name; an option given last has no value and fails.
        const auto next = [&] () -> juce::String {
            if (i + 1 >= args.size())
                throw RenderError { arg + " needs a value" };
            return args[++i];
        };
        if (arg == "--set")
        {
            const auto assignment = next();
            if (! assignment.contains ("="))
                throw RenderError { "--set takes ID=VALUE, not \"" + assignment + "\"" };
            const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
            // Settings keep their command-line order and are applied in that order, so a later
            // --set of the same ID wins.
            options.settings.emplace_back (id, static_cast<float> (parseNumber (
                                                   assignment.fromFirstOccurrenceOf ("=", false, false), id)));
        }
        else if (arg == "--tempo")
            options.tempo = parseNumber (next(), "tempo");
        else if (arg == "--start-beat")
            options.startBeat = parseNumber (next(), "start beat");
        else if (arg == "--stopped")
            options.playing = false;
        else if (arg == "--no-position")
            options.hasPosition = false;
        else if (arg == "--block")
            options.block = static_cast<int> (parseNumber (next(), "block size"));
        else if (arg == "--rate")
            options.rate = parseNumber (next(), "sample rate");
        else if (arg == "--preset")
            options.preset = next();
        else if (arg == "--float")
            options.floatOutput = true;
        else if (arg == "--midi")
            options.midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg.startsWith ("--"))
            throw RenderError { "unknown option " + arg };
        else
            files.add (arg);
    }
    if (files.size() != 2)
        throw RenderError { "give one input and one output file" };
    // Both paths are resolved against the working directory, so relative names work.
    options.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
    options.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[1]);
    // The range checks run only after every argument has been read, so they do not depend on the
    // order of options.
    if (options.block < 1 || options.block > 65536)
        throw RenderError { "block size must be 1 to 65536" };
    if (options.tempo <= 0.0)
        throw RenderError { "tempo must be above 0" };
    // 0 passes this check and stands for the input file's own rate.
    if (options.rate < 0.0 || options.rate > 768000.0)
        throw RenderError { "sample rate must be above 0 and at most 768000" };
    return options;
}

// The host position the render gives: a steady tempo, the transport running from a start beat.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    // Holds a reference to the options, which must outlive the play head; the options passed by
    // render do.
    RenderPlayHead (const Options& o, double sampleRate) : options (o), rate (sampleRate) {}

    void setSamplePosition (juce::int64 sample) { position = sample; }

    // For example, playing at sample 48000 at 48000 Hz, tempo 120 and start beat 4 gives 1 second
    // and ppq 4 + 1 × 120 / 60 = 6. When stopped, time stays at 0 and ppq stays at the start beat.
    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty Optional is how a host reports that it has no position.
        if (! options.hasPosition)
            return {};
        PositionInfo info;
        info.setBpm (options.tempo);
        info.setTimeSignature (TimeSignature {});
        info.setIsPlaying (options.playing);
        const auto seconds = options.playing ? static_cast<double> (position) / rate : 0.0;
        info.setTimeInSamples (options.playing ? position : 0);
        info.setTimeInSeconds (seconds);
        info.setPpqPosition (options.startBeat + seconds * options.tempo / 60.0);
        return info;
    }

private:
    const Options& options;
    double rate;
    juce::int64 position = 0;
};

// Merges all tracks into one sorted sequence and turns each timestamp into a sample index at the
// processing rate.
juce::MidiMessageSequence readMidi (const juce::File& file, double sampleRate)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        throw RenderError { "cannot read MIDI file " + file.getFullPathName() };
    juce::MidiFile midi;
    if (! midi.readFrom (stream))
        throw RenderError { "not a standard MIDI file: " + file.getFullPathName() };
    // Ticks become seconds through the file's own tempo events, so --tempo does not move any MIDI
    // event.
    midi.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence all;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        all.addSequence (*midi.getTrack (t), 0.0);
    all.sort();
    for (auto* event : all)
        event->message.setTimeStamp (std::round (event->message.getTimeStamp() * sampleRate));
    return all;
}

// Values are given in panel units, checked against each parameter's own range and then mapped to
// 0..1. render calls this after loading any preset, so --set overrides the preset.
void applySettings (OSTidewendAudioProcessor& processor, const Options& options)
{
    for (const auto& [id, value] : options.settings)
    {
        auto* parameter = processor.apvts.getParameter (id);
        if (parameter == nullptr)
            throw RenderError { "unknown parameter " + id };
        const auto& range = parameter->getNormalisableRange();
        if (value < range.start || value > range.end)
            throw RenderError { id + " must be between " + juce::String (range.start) + " and "
                                + juce::String (range.end) };
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

int render (const Options& options)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));
    if (reader == nullptr)
        throw RenderError { "cannot read audio file " + options.input.getFullPathName() };
    const auto numSamples = static_cast<int> (reader->lengthInSamples);
    // A file with more than two channels is rendered from its first two only.
    const int channels = static_cast<int> (std::min<unsigned int> (reader->numChannels, 2));
    juce::AudioBuffer<float> audio (channels, numSamples);
    // The whole file is read into one buffer, which is then overwritten block by block with the
    // processed audio and written out.
    reader->read (&audio, 0, numSamples, 0, true, channels > 1);
    const auto rate = options.rate > 0.0 ? options.rate : reader->sampleRate;

    OSTidewendAudioProcessor processor;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    // The main buses match the file's channel count, and the second input bus is disabled.
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);
    if (options.preset.isNotEmpty())
    {
        const auto index = FactoryPresetData::indexOfName (FactoryPresetData::book(), options.preset);
        if (index < 0)
            throw RenderError { "no factory preset named \"" + options.preset + "\"" };
        PresetManager (processor).loadFactoryPreset (index);
    }
    applySettings (processor, options);

    RenderPlayHead playHead (options, rate);
    // The play head, non-realtime mode and all settings are in place before prepareToPlay, so the
    // processor prepares with them.
    processor.setPlayHead (&playHead);
    processor.setNonRealtime (true);
    processor.prepareToPlay (rate, options.block);

    juce::MidiMessageSequence midi;
    if (options.midiFile != juce::File())
        midi = readMidi (options.midiFile, rate);
    int nextEvent = 0;

    juce::AudioBuffer<float> block (processor.getTotalNumInputChannels(), options.block);
    juce::MidiBuffer midiBlock;
    for (int start = 0; start < numSamples; start += options.block)
    {
        const int n = std::min (options.block, numSamples - start);
        // Resizes without reallocating, so the shorter last block stays within the storage
        // allocated for options.block samples; clearing it keeps channels beyond the file's
        // silent.
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();
        for (int ch = 0; ch < channels; ++ch)
            block.copyFrom (ch, 0, audio, ch, start, n);
        midiBlock.clear();
        // Hands over every event timed before this block's end, at its offset within the block.
        // For example, with blocks of 512, an event at sample 1000 lands in the block starting at
        // 512, at offset 488. Events at or after the file's last sample are never delivered.
        while (nextEvent < midi.getNumEvents()
               && midi.getEventPointer (nextEvent)->message.getTimeStamp() < start + n)
        {
            const auto& message = midi.getEventPointer (nextEvent++)->message;
            midiBlock.addEvent (message, std::max (0, static_cast<int> (message.getTimeStamp()) - start));
        }
        // The position is set before each block, so the play head reports where that block starts.
        playHead.setSamplePosition (start);
        processor.processBlock (block, midiBlock);
        // Only the file's channels are copied back into the output buffer.
        for (int ch = 0; ch < channels; ++ch)
            audio.copyFrom (ch, start, block, ch, 0, n);
    }
    processor.releaseResources();

    // The old file is removed first, so none of its content survives past the new data.
    options.output.deleteFile();
    auto stream = options.output.createOutputStream();
    if (stream == nullptr)
        throw RenderError { "cannot write " + options.output.getFullPathName() };
    juce::WavAudioFormat wav;
    const int bitsPerSample = options.floatOutput ? kFloatBits : kPcmBits;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), rate, static_cast<unsigned int> (channels), bitsPerSample, {}, 0));
    if (writer == nullptr)
        throw RenderError { "cannot write " + options.output.getFullPathName() };
    // The writer now owns the stream and will delete it; had the writer not been created, the
    // unique_ptr would still own the stream.
    stream.release();
    // The writer completes the file when it is destroyed at the end of this function.
    writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    // Running with no arguments prints the usage and exits 2; --help anywhere prints it and exits
    // 0.
    if (args.isEmpty() || args.contains ("--help"))
    {
        std::cout << kUsage;
        return args.isEmpty() ? 2 : 0;
    }
    try
    {
        return render (parse (args));
    }
    catch (const RenderError& error)
    {
        std::cerr << "twv_render: " << error.message << "\n";
        return 2;
    }
}
