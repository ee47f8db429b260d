// What a hostile or oversized update list costs. The worker thread reads every list the server
// sends (1 MiB at most) before its signature is checked, and the message thread puts the notes of
// a signed list into the card. Targets: the worst 1 MiB envelope reads in about the time of the
// plainest one (a single long string), and any notes go into the card, laid out and painted once,
// within a frame (16 ms).

#include "tools/update-card/CardStates.h"
#include "tools/update-card/HarnessHost.h"
#include "update/Connection.h"
#include "update/JsonReader.h"
#include "update/card/CardTexts.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ostrel::update;

constexpr int kListBytes = ostrel::update::Connection::kListByteLimit;

// A list's envelope grown to the size limit by the given filler, cut to leave room for its end.
juce::String envelopeOf (const juce::String& filler, const juce::String& end)
{
    const auto head = juce::String (R"({"format":"ost-update-manifest/1","signature":"AAAA",)");
    return (head + filler).substring (0, kListBytes - end.length()) + end;
}

// Three-letter keys, all different: "aaa", "aab", ...
juce::String distinctKeys()
{
    juce::String text;
    text.preallocateBytes (static_cast<size_t> (kListBytes));
    for (int i = 0; text.length() < kListBytes; ++i)
    {
        const char key[] = { static_cast<char> ('a' + i / 676 % 26), static_cast<char> ('a' + i / 26 % 26),
                             static_cast<char> ('a' + i % 26), 0 };
        text << "\"" << key << juce::String (i / 17576) << "\":0,";
    }
    return text;
}

// Objects of as many keys as one may hold, as many as the value limit allows, then a long string.
juce::String objectsAtTheLimits()
{
    juce::String text;
    for (int object = 0; object < kMaxJsonValues / (kMaxJsonObjectMembers + 1) - 1; ++object)
    {
        text << "\"o" << object << "\":{";
        for (int member = 0; member < kMaxJsonObjectMembers; ++member)
            text << (member > 0 ? "," : "") << "\"k" << object << "_" << member << "\":0";
        text << "},";
    }
    return text + "\"payload\":\"" + juce::String::repeatedString ("A", kListBytes);
}

juce::String envelopeOfKind (int kind)
{
    switch (kind)
    {
        case 0: return envelopeOf ("\"payload\":\"" + juce::String::repeatedString ("A", kListBytes), "\"}");
        case 1: return envelopeOf (distinctKeys(), "\"k\":0}");
        case 2: return envelopeOf (juce::String::repeatedString ("\"k\":0,", kListBytes / 6), "\"k\":0}");
        case 3: return envelopeOf ("\"payload\":[" + juce::String::repeatedString ("0,", kListBytes / 2), "0]}");
        default: return envelopeOf (objectsAtTheLimits(), "\"}");
    }
}

const char* const kEnvelopeNames[] = { "one long string", "distinct keys", "one key repeated",
                                       "one wide array", "objects at the member and value limits" };

void readEnvelope (benchmark::State& state)
{
    const auto kind = static_cast<int> (state.range (0));
    const auto text = envelopeOfKind (kind);
    state.SetLabel ((juce::String (kEnvelopeNames[kind]) + ", " + juce::String (text.getNumBytesAsUTF8()) + " bytes").toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize (parseJsonObject (text));
}

// Notes as a signed list could carry them.
juce::String notesOfKind (int kind)
{
    switch (kind)
    {
        case 0: return "Fixes a click when the window length changes.\nFaster preset loading.";
        case 1: return juce::String::repeatedString ("x", 4096);
        case 2: return juce::String::repeatedString ("x", 700000);
        case 3: return juce::String::repeatedString ("Fixed a crash on load.\n", 700000 / 23);
        default: return juce::String::repeatedString ("a few words in a line of notes ", 700000 / 31);
    }
}

const char* const kNotesNames[] = { "two short lines", "4 KB without a space", "700 KB without a space",
                                    "700 KB of short lines", "700 KB of words" };

// The card over a stand-in for the editor, with its look: a check that finds a release with these
// notes, which configures the card, then one paint of the window.
void notesIntoTheCard (benchmark::State& state)
{
    static juce::ScopedJuceInitialiser_GUI juce;
    const auto kind = static_cast<int> (state.range (0));
    state.SetLabel (kNotesNames[kind]);

    harness::HarnessHost host ("1.0.1", harness::sampleSettings(), std::make_unique<harness::IdleJobs>());
    auto verdict = harness::sampleVerdict (Verdict::Kind::available);
    verdict.release.notes = notesOfKind (kind);
    juce::Image frame (juce::Image::ARGB, host.getWidth(), host.getHeight(), true);

    for (auto _ : state)
    {
        host.checker.checkNow();
        host.checker.listChecked (verdict, { harness::kDownloadHost }, "linux-x64", {});
        juce::Graphics g (frame);
        host.paintEntireComponent (g, false);
        state.PauseTiming();
        host.checker.closeCard();
        state.ResumeTiming();
    }
}
} // namespace

BENCHMARK (readEnvelope)->Name ("update/read_envelope")->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (notesIntoTheCard)->Name ("update/notes_into_card")->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
