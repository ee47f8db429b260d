/*
 * Runs the render tool as a child process on a short stereo test file, then checks what it writes
 * and how it fails. The fixture builds the input, each test adds arguments after the input and
 * output paths, and run returns the exit code and the tool's combined output. Successful renders
 * are opened with JUCE's basic formats to check length, channels, rate and sample format. Each bad
 * argument must give a non-zero exit and a single line naming the problem.
 */
#include "support/JuceSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
struct RenderTool : twv::test::JuceTest
{
    RenderTool()
    {
        // A tenth of a second of quiet sine at 48 kHz: 4800 samples on both channels, peaking at
        // 0.25.
        juce::AudioBuffer<float> tone (2, 4800);
        for (int i = 0; i < tone.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                tone.setSample (ch, i, 0.25f * std::sin (0.03f * static_cast<float> (i)));
        juce::WavAudioFormat wav;
        auto stream = input.getFile().createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000, 2, 24, {}, 0));
        // The writer takes ownership of the stream, so the unique pointer gives it up.
        stream.release();
        writer->writeFromAudioSampleBuffer (tone, 0, tone.getNumSamples());
    }

    struct Result
    {
        int exitCode;
        juce::String output;
    };

    // The input and output paths come first, then the extra arguments. A render is given up to a
    // minute.
    Result run (const juce::StringArray& extra)
    {
        juce::StringArray command { TWV_RENDER_PATH, input.getFile().getFullPathName(),
                                    output.getFile().getFullPathName() };
        command.addArray (extra);
        juce::ChildProcess process;
        EXPECT_TRUE (process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
        const auto text = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return { static_cast<int> (process.getExitCode()), text };
    }

    juce::TemporaryFile input { ".wav" }, output { ".wav" };
};
} // namespace

TEST_F (RenderTool, RendersAFileWithSettings)
{
    const auto result = run ({ "--set", "lengthMs=50", "--set", "lengthSync=0", "--tempo", "100", "--block", "128" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (output.getFile()));
    ASSERT_NE (reader, nullptr);
    // The output keeps the input's 4800 samples, two channels and 48 kHz rate, even with
    // 128-sample blocks and a 100 bpm tempo.
    EXPECT_EQ (reader->lengthInSamples, 4800);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
}

// Renders compared bit for bit need every bit of the output, not the 24 that a PCM file keeps.
TEST_F (RenderTool, WritesFloatSamplesOnRequest)
{
    struct Case { juce::StringArray args; unsigned int bits; bool floatingPoint; };
    // Without --float the output is 24-bit PCM; with it, the output is 32-bit float.
    const Case cases[] = { { {}, 24, false }, { { "--float" }, 32, true } };
    for (const auto& c : cases)
    {
        const auto result = run (c.args);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (output.getFile()));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->bitsPerSample, c.bits) << c.args.joinIntoString (" ");
        EXPECT_EQ (reader->usesFloatingPointData, c.floatingPoint) << c.args.joinIntoString (" ");
    }
}

TEST_F (RenderTool, RendersAFactoryPreset)
{
    const auto result = run ({ "--preset", "Init", "--stopped" });
    EXPECT_EQ (result.exitCode, 0) << result.output;
}

TEST_F (RenderTool, BadArgumentsEndWithOneLineAndAnError)
{
    struct Case { juce::StringArray args; const char* says; };
    const Case cases[] = {
        { { "--set", "noSuchParameter=1" }, "unknown parameter noSuchParameter" },
        { { "--set", "lengthMs=9000" }, "lengthMs must be between 5 and 8000" },
        { { "--set", "lengthMs=fast" }, "is not a number" },
        { { "--block", "0" }, "block size" },
        { { "--tempo" }, "--tempo needs a value" },
        { { "--bogus" }, "unknown option --bogus" },
        { { "--midi", "/no/such/file.mid" }, "cannot read MIDI file" },
        { { "--preset", "No Such Preset" }, "no factory preset named" },
    };
    for (const auto& c : cases)
    {
        const auto result = run (c.args);
        EXPECT_NE (result.exitCode, 0) << c.says;
        EXPECT_TRUE (result.output.contains (c.says)) << result.output;
        // Once trimmed, output with no newline means the tool printed exactly one line.
        EXPECT_EQ (result.output.trim().indexOfChar ('\n'), -1) << result.output;
    }

    // A missing input file is tested on its own, because it replaces the input path rather than
    // following it.
    juce::ChildProcess missing;
    missing.start (juce::StringArray { TWV_RENDER_PATH, "/no/such/input.wav", output.getFile().getFullPathName() });
    EXPECT_TRUE (missing.readAllProcessOutput().contains ("cannot read audio file"));
    ASSERT_TRUE (missing.waitForProcessToFinish (60000));
    EXPECT_NE (missing.getExitCode(), 0u);
}
