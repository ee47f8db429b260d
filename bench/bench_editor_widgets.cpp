// Cost of the editor's live displays at a window scale of 200 %, each on the message thread's
// budget of its frame: one timeline frame (all 1023 columns of a full ring, painted), one meter
// frame (both peaks taken, 28 LEDs painted) and one rack-view tick (every parameter of the 24
// modules compared with its default and 24 value texts made). Targets: under 1.5 ms, 0.3 ms
// and 0.3 ms.

#include "BenchSupport.h"

#include "editor/LayoutTables.h"
#include "editor/look/LookAndFeel.h"
#include "editor/widgets/Meter.h"
#include "editor/widgets/Rack.h"
#include "editor/widgets/Timeline.h"
#include "plugin/TimelineRing.h"
#include "tests/support/ParameterHost.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <string_view>

namespace
{
constexpr float kScale = 2.0f;

juce::Rectangle<int> scaledFrameRect (std::string_view id)
{
    for (const auto& rect : twv::kWidgetRects)
        if (id == rect.id)
            return { 0, 0, juce::roundToInt (static_cast<float> (rect.w) * kScale),
                     juce::roundToInt (static_cast<float> (rect.h) * kScale) };
    return {};
}

// A ring as a running engine leaves it: music-like levels, a window start every 160 entries and
// the window position rising between them.
void fillRing (twv::TimelineRing& ring)
{
    for (int i = 0; i < twv::TimelineRing::kNumEntries; ++i)
    {
        const auto window = i % twv::TimelineRing::kEntriesPerWindow;
        const auto level = 0.5f + 0.45f * std::sin (static_cast<float> (i) * 0.05f);
        ring.entries[static_cast<size_t> (i)].store (twv::TimelineRing::pack (
            level, level * 0.7f, window == 0,
            static_cast<float> (window) / static_cast<float> (twv::TimelineRing::kEntriesPerWindow)));
    }
    ring.writeIndex.store (517);
}

void timelineFrame (benchmark::State& state)
{
    keepJuceRunning();
    twv::TimelineRing ring;
    fillRing (ring);
    twv::Timeline timeline (ring);
    timeline.setBounds (scaledFrameRect ("timeline"));
    timeline.freeze = true;
    juce::Image image (juce::Image::ARGB, timeline.getWidth(), timeline.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        timeline.paint (g);
        benchmark::ClobberMemory();
    }
}

void meterFrame (benchmark::State& state)
{
    keepJuceRunning();
    twv::TimelineRing ring;
    twv::Meter meter (ring);
    const auto* element = twv::findElement ("busMeter");
    meter.getProperties().set ("twvid", "busMeter");
    meter.getProperties().set ("twvscale", kScale);
    meter.setBounds (0, 0, juce::roundToInt (static_cast<float> (element->w) * kScale),
                     juce::roundToInt (static_cast<float> (element->h) * kScale));
    twv::LookAndFeel look;
    meter.setLookAndFeel (&look);
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);

    for (auto _ : state)
    {
        // Full scale on both columns: every LED lit.
        ring.peakInput.store (1.0f);
        ring.peakWet.store (1.0f);
        meter.takePeaks();
        juce::Graphics g (image);
        meter.paint (g);
        benchmark::ClobberMemory();
    }
    meter.setLookAndFeel (nullptr);
}

void rackTick (benchmark::State& state)
{
    keepJuceRunning();
    twv::test::ParameterHost host;
    twv::Rack rack (host.apvts);
    rack.setBounds (scaledFrameRect ("rack"));

    for (auto _ : state)
        benchmark::DoNotOptimize (rack.refresh());
}
} // namespace

BENCHMARK (timelineFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (meterFrame)->Unit (benchmark::kMicrosecond);
BENCHMARK (rackTick)->Unit (benchmark::kMicrosecond);
