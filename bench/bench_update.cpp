// What a hostile or oversized update list costs. The worker thread reads every list the server
// sends (1 MiB at most) before its signature is checked, and the message thread puts the notes of
// a signed list into the card. Targets: the worst 1 MiB envelope reads in about the time of the
// plainest one (a single long string), and any notes go into the card, laid out and painted once,
// within a frame (16 ms); so does any other text of a signed list, however long.

#include "BenchSupport.h"

#include "tools/update-card/CardStates.h"
#include "tools/update-card/HarnessHost.h"
#include "update/Connection.h"
#include "update/JsonReader.h"
#include "update/card/CardTexts.h"

#include "tests/update/SignedLists.h"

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
    keepJuceRunning();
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

// Download pages as a signed list could carry them: the list's whole body in one page at most.
juce::String pageOfKind (int kind)
{
    const auto escapes = [] (int characters)
    {
        const auto escape = juce::String ("%41");
        return juce::String::repeatedString (escape, characters / escape.length());
    };
    switch (kind)
    {
        case 0: return "https://ostrel.example/tidewend?from=plugin&v=1.2.0#notes";
        case 1: return "https://ostrel.example/" + escapes (100000);
        case 2: return "https://ostrel.example/" + escapes (300000);
        default: return "https://ostrel.example/" + escapes (kListBytes);
    }
}

const char* const kPageNames[] = { "an ordinary page", "100,000 characters of escapes", "300,000 characters of escapes",
                                   "1 MiB of escapes" };

// The failed card's "Open download page", from the click up to the hand-over to the system, which
// a starter that only records the arguments stands in for.
void pageToSystem (benchmark::State& state)
{
    keepJuceRunning();
    const auto kind = static_cast<int> (state.range (0));
    state.SetLabel (kPageNames[kind]);

    harness::HarnessHost host ("1.0.1", harness::sampleSettings(), std::make_unique<harness::IdleJobs>());
    auto verdict = harness::sampleVerdict (Verdict::Kind::noInstaller);
    verdict.release.page = pageOfKind (kind);
    juce::StringArray handedOver;
    host.checker.setProcessStarter ([&handedOver] (const juce::StringArray& arguments)
    {
        handedOver = arguments;
        return true;
    });

    for (auto _ : state)
    {
        state.PauseTiming();
        host.checker.checkNow();
        host.checker.listChecked (verdict, {}, "linux-x64", {});
        state.ResumeTiming();
        host.checker.primaryClicked();
    }
    benchmark::DoNotOptimize (handedOver);
}

// A list's own texts at lengths no real list has, each where it reaches the card: a release's name
// in the title and message of a card that names it, a product or platform key in the fault
// message that refuses the list. Without a space and with one after every few characters.
juce::String longText (int length, bool spaced)
{
    return juce::String::repeatedString (spaced ? "word " : "x", spaced ? length / 5 : length);
}

struct LongTextRow
{
    const char* label;
    const char* state; // the card's state, or "refused" for a list refused with a fault message
    const char* kind;  // "name", "product key" or "platform key"; nothing for the ordinary texts
    int length;
    bool spaced;
};

const LongTextRow kLongTextRows[] = {
    { "ordinary texts, downloading", "downloading", "", 0, false },
    { "name of 300,000 characters without a space, downloading", "downloading", "name", 300000, false },
    { "name of 300,000 characters in words, downloading", "downloading", "name", 300000, true },
    { "name of 700,000 characters in words, up to date", "upToDate", "name", 700000, true },
    { "name of 300,000 characters without a space, downloaded", "readyToInstall", "name", 300000, false },
    { "product key of 700,000 characters without a space, refused", "refused", "product key", 700000, false },
    { "platform key of 700,000 characters without a space, refused", "refused", "platform key", 700000, false },
    { "product key of 700,000 characters in words, refused", "refused", "product key", 700000, true },
};

// The card over the stand-in editor: the report that shows a card with the text, which configures
// it, then two paints of the window (a paint, and the repaint a pointer over a button asks for).
void longTextIntoTheCard (benchmark::State& state)
{
    keepJuceRunning();
    const auto& row = kLongTextRows[state.range (0)];
    state.SetLabel (row.label);

    harness::HarnessHost host ("1.0.1", harness::sampleSettings(), std::make_unique<harness::IdleJobs>());
    juce::Image frame (juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
    const bool refused = juce::String (row.state) == "refused";
    const auto fault = refused ? test::refusalNamingKey (longText (row.length, row.spaced), juce::String (row.kind) == "product key") : juce::String();
    auto verdict = harness::sampleVerdict (Verdict::Kind::available);
    if (juce::String (row.kind) == "name")
        verdict.release.name = longText (row.length, row.spaced);
    const auto target = refused ? "checking" : juce::String (row.state);

    // The report that shows the card in the state, played after the ones that lead up to it.
    const auto showCard = [&]
    {
        if (refused)
            host.checker.listRefused (fault);
        else if (target == "upToDate")
            host.checker.listChecked ({ Verdict::Kind::upToDate, verdict.current, verdict.release, {} }, { harness::kDownloadHost }, "linux-x64", {});
        else if (target == "downloading")
            host.checker.primaryClicked();
        else
            host.checker.downloadReady (harness::sampleDownloadedFile().getFullPathName());
    };
    const auto leadUp = [&]
    {
        host.checker.checkNow();
        if (target == "downloading" || target == "readyToInstall")
            host.checker.listChecked (verdict, { harness::kDownloadHost }, "linux-x64", {});
        if (target == "readyToInstall")
        {
            host.checker.primaryClicked();
            host.checker.downloadVerifying();
        }
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        host.checker.closeCard();
        leadUp();
        state.ResumeTiming();
        showCard();
        for (int paint = 0; paint < 2; ++paint)
        {
            juce::Graphics g (frame);
            host.paintEntireComponent (g, false);
        }
    }
}
} // namespace

BENCHMARK (readEnvelope)->Name ("update/read_envelope")->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (notesIntoTheCard)->Name ("update/notes_into_card")->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
BENCHMARK (longTextIntoTheCard)
    ->Name ("update/long_text_into_card")
    ->DenseRange (0, static_cast<int> (std::size (kLongTextRows)) - 1)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (pageToSystem)->Name ("update/page_to_system")->DenseRange (0, 3)->Unit (benchmark::kMillisecond);
