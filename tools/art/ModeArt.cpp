/*
 * Paints the small picture for a named mode or engine onto a fresh image. Each scene is a function
 * drawing into a rectangle in design units; most build traces, functions mapping t from 0 to 1
 * across the picture to a value roughly from −1 to 1, and pass them to plot, plotResponse or
 * plotEnvelopeFill, which turn them into paths through plotPoint. drawModeArt builds the
 * name-to-scene map once, chooses engine or module dimensions, scales the graphics by
 * pixelsPerUnit, lays the glass ground with its grid, then runs the scene inside a slightly inset
 * area. Noise comes from a fixed table, so a picture comes out identical on every run and at every
 * scale.
 */
#include "ModeArt.h"

#include "ArtStyle.h"

#include <cmath>
#include <array>
#include <functional>
#include <map>

namespace twv::art
{
namespace
{
using Trace = std::function<float (float)>; // t 0..1 across the picture -> -1..1
using Scene = std::function<void (juce::Graphics&, juce::Rectangle<float>)>;

constexpr float kTwoPi = juce::MathConstants<float>::twoPi;
constexpr float kTraceThickness = 1.2f;
constexpr float kSideMargin = 6.0f;
// Value 1 lands 0.38 of the picture's height above the centre line, leaving headroom for clamped
// overshoot up to 1.2.
constexpr float kAmplitudeShare = 0.38f; // of the picture's height, either side of the centre line
// The sample count is fixed in t rather than in pixels, so the path's shape does not depend on
// pixelsPerUnit.
constexpr int kTraceSamples = 400;

const juce::Colour traceColour = colours::screenText;
const juce::Colour accentColour = colours::orange;

// Only the sides are inset; traces use the full height.
juce::Rectangle<float> plotArea (juce::Rectangle<float> area) { return area.reduced (kSideMargin, 0.0f); }

// For a 40-unit-high area, value 0.5 sits 0.5 × 0.38 × 40 = 7.6 units above the centre; t 0 and 1
// land on the inset left and right edges.
juce::Point<float> plotPoint (juce::Rectangle<float> area, float t, float value)
{
    const auto plot = plotArea (area);
    return { plot.getX() + t * plot.getWidth(), plot.getCentreY() - value * kAmplitudeShare * area.getHeight() };
}

// Produces samples + 1 points so both t = 0 and t = 1 are included.
juce::Path tracePath (juce::Rectangle<float> area, const Trace& trace, int samples = kTraceSamples)
{
    juce::Path path;
    for (int i = 0; i <= samples; ++i)
    {
        const auto t = float (i) / float (samples);
        // Clamping to ±1.2 keeps steep responses near the frame: 1.2 × 0.38 = 0.456 of the height
        // from centre, just inside the half-height edge.
        const auto p = plotPoint (area, t, juce::jlimit (-1.2f, 1.2f, trace (t)));
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

void stroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness = kTraceThickness)
{
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void plot (juce::Graphics& g, juce::Rectangle<float> area, const Trace& trace, juce::Colour colour,
           float thickness = kTraceThickness)
{
    stroke (g, tracePath (area, trace), colour, thickness);
}

// A curve with a soft fill down to the bottom edge: frequency responses.
void plotResponse (juce::Graphics& g, juce::Rectangle<float> area, const Trace& trace)
{
    // The stroked curve and the filled area share the same points; the fill is a copy that is then
    // closed along the bottom edge.
    auto curve = tracePath (area, trace);
    auto fill = curve;
    const auto plot = plotArea (area);
    fill.lineTo (plot.getRight(), area.getBottom());
    fill.lineTo (plot.getX(), area.getBottom());
    fill.closeSubPath();
    // A vertical gradient, so the x coordinates are irrelevant; it fades from stronger orange at
    // the top to almost nothing at the bottom.
    juce::ColourGradient glow (accentColour.withAlpha (0.28f), 0.0f, area.getY(), accentColour.withAlpha (0.02f), 0.0f,
                               area.getBottom(), false);
    g.setGradientFill (glow);
    g.fillPath (fill);
    stroke (g, curve, traceColour);
}

// The level uses the same scaling as traces, so a line at 0.7 matches a trace clipped at 0.7; it
// spans the inset plot width.
void dashedLevel (juce::Graphics& g, juce::Rectangle<float> area, float value, juce::Colour colour)
{
    const auto plot = plotArea (area);
    const auto y = plotPoint (area, 0.0f, value).y;
    const float dashes[] = { 2.5f, 2.0f };
    g.setColour (colour);
    g.drawDashedLine ({ plot.getX(), y, plot.getRight(), y }, dashes, 2, 0.7f);
}

// A halo twice the radius at 30% alpha goes down first, then the solid dot on top of it.
void dot (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    g.setColour (colour.withAlpha (0.3f));
    g.fillEllipse (juce::Rectangle<float> (4.0f * radius, 4.0f * radius).withCentre (centre));
    g.setColour (colour);
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
}

// A bell peaking at 1 at centre; at one width away it has fallen to about 0.37.
float gauss (float x, float centre, float width) { return std::exp (-((x - centre) / width) * ((x - centre) / width)); }

// Noise that is the same on every run and at both sizes: a fixed table, looked up by position.
float noiseAt (float t)
{
    // Built on the first call only (a function-local static) and reused afterwards, so every call
    // sees the same values.
    static const auto table = []
    {
        std::array<float, 512> values {};
        Grain grain (0xC0FFEEu);
        for (auto& v : values)
            v = grain.next();
        return values;
    }();
    // The index comes from t, not from a sample number, so a given t always reads the same entry;
    // t below 0 or above 1 clamps to the end entries.
    const auto index = juce::jlimit (0, int (table.size()) - 1, int (t * float (table.size() - 1)));
    return table[size_t (index)];
}

// A short decaying tone burst at `start`, for echoes.
float burst (float t, float start, float length, float amplitude)
{
    // Zero outside the window, so several bursts can be summed without interfering.
    if (t < start || t > start + length)
        return 0.0f;
    const auto local = (t - start) / length;
    // Three sine cycles under an exponential decay; at the end of the window the envelope is e^−4,
    // about 0.018 of the amplitude.
    return amplitude * std::exp (-4.0f * local) * std::sin (kTwoPi * 3.0f * local);
}

// A filled band between +envelope and -envelope with a trace over it.
void plotEnvelopeFill (juce::Graphics& g, juce::Rectangle<float> area, const Trace& envelope)
{
    // The outline runs left to right along +envelope and back right to left along −envelope,
    // giving one closed band. Unlike tracePath, these values are not clamped.
    juce::Path band;
    for (int i = 0; i <= kTraceSamples; ++i)
    {
        const auto t = float (i) / float (kTraceSamples);
        const auto p = plotPoint (area, t, envelope (t));
        if (i == 0)
            band.startNewSubPath (p);
        else
            band.lineTo (p);
    }
    for (int i = kTraceSamples; i >= 0; --i)
    {
        const auto t = float (i) / float (kTraceSamples);
        band.lineTo (plotPoint (area, t, -envelope (t)));
    }
    band.closeSubPath();
    g.setColour (accentColour.withAlpha (0.22f));
    g.fillPath (band);
}

// ---------------------------------------------------------------------------------------------
// The scenes.
void drawReels (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Reel centres sit slightly above the middle, leaving room for the tape path and the head
    // block near the bottom.
    const auto y = area.getCentreY() - 3.0f;
    const auto radius = area.getHeight() * 0.3f;
    const juce::Point<float> left (area.getX() + area.getWidth() * 0.24f, y);
    const juce::Point<float> right (area.getX() + area.getWidth() * 0.76f, y);
    const auto headY = area.getBottom() - 6.0f;
    juce::Path tape;
    // The tape leaves the bottom of each reel and runs down to a flat 12-unit stretch at headY,
    // where the orange head block sits.
    tape.startNewSubPath (left.translated (0.0f, radius));
    tape.lineTo (area.getCentreX() - 6.0f, headY);
    tape.lineTo (area.getCentreX() + 6.0f, headY);
    tape.lineTo (right.translated (0.0f, radius));
    stroke (g, tape, colours::screenDim, 1.0f);
    g.setColour (accentColour);
    g.fillRoundedRectangle (juce::Rectangle<float> (9.0f, 4.0f).withCentre ({ area.getCentreX(), headY + 2.5f }), 1.0f);
    for (const auto& centre : { left, right })
    {
        g.setColour (traceColour);
        g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), kTraceThickness);
        g.drawEllipse (juce::Rectangle<float> (0.7f * radius, 0.7f * radius).withCentre (centre), 0.9f);
        for (int spoke = 0; spoke < 3; ++spoke)
        {
            // The 0.4 radian offset turns the three spokes away from vertical.
            const auto angle = kTwoPi * float (spoke) / 3.0f + 0.4f;
            const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
            g.drawLine ({ centre + direction * (0.35f * radius), centre + direction * (0.85f * radius) }, 0.9f);
        }
    }
}

void drawRecord (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto radius = area.getHeight() * 0.4f;
    // The record is placed at the left, with its left edge one side margin in from the picture
    // edge.
    const juce::Point<float> centre (area.getX() + kSideMargin + radius, area.getCentreY());
    g.setColour (juce::Colour (0xFF1B1B1D));
    g.fillEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
    for (int groove = 0; groove < 6; ++groove)
    {
        const auto r = radius * (0.45f + 0.09f * float (groove));
        g.setColour (traceColour.withAlpha (groove % 2 == 0 ? 0.45f : 0.25f));
        g.drawEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre), 0.6f);
    }
    g.setColour (traceColour);
    g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), kTraceThickness);
    dot (g, centre, radius * 0.22f, accentColour);

    // The crackle: a quiet tone with clicks, to the right of the record.
    const auto traceArea = area.withTrimmedLeft (2.0f * radius + kSideMargin);
    plot (g, traceArea,
          [] (float t)
          {
              float clicks = 0.0f;
              for (const auto& [at, height] : { std::pair<float, float> { 0.17f, 0.8f }, { 0.46f, -0.7f }, { 0.63f, 0.55f }, { 0.88f, -0.85f } })
                  clicks += height * gauss (t, at, 0.006f);
              return 0.35f * std::sin (kTwoPi * 4.0f * t) + clicks;
          },
          traceColour);
}

void drawTransfer (juce::Graphics& g, juce::Rectangle<float> box, float threshold, float ratio)
{
    // Input rightwards, output upwards; the unity line dashed, the knee marked.
    g.setColour (colours::screenGrid.brighter (0.4f));
    g.drawRect (box, 0.6f);
    const float dashes[] = { 2.0f, 2.0f };
    g.setColour (colours::screenDim);
    g.drawDashedLine ({ box.getBottomLeft(), box.getTopRight() }, dashes, 2, 0.6f);
    juce::Path curve;
    constexpr int steps = 60;
    for (int i = 0; i <= steps; ++i)
    {
        const auto in = float (i) / float (steps);
        const auto out = in <= threshold ? in : threshold + (in - threshold) / ratio;
        // Output is subtracted from the bottom, so higher output is drawn higher up.
        const juce::Point<float> p (box.getX() + in * box.getWidth(), box.getBottom() - out * box.getHeight());
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    stroke (g, curve, traceColour);
    dot (g, { box.getX() + threshold * box.getWidth(), box.getBottom() - threshold * box.getHeight() }, 1.6f, accentColour);
}

void drawCompressor (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The transfer box is a square as tall as the area minus 6 units above and below.
    const auto side = area.getHeight() - 12.0f;
    drawTransfer (g, { area.getX() + kSideMargin, area.getY() + 6.0f, side, side }, 0.55f, 4.0f);
    // The trace area starts after the square and a margin on each side of it.
    const auto traceArea = area.withTrimmedLeft (side + 2.0f * kSideMargin);
    // The envelope dips to 0.4 around t 0.45, the gain reduction, and recovers at both ends.
    const Trace envelope = [] (float t) { return 0.85f - 0.45f * gauss (t, 0.45f, 0.25f); };
    plotEnvelopeFill (g, traceArea, envelope);
    plot (g, traceArea, [envelope] (float t) { return envelope (t) * std::sin (kTwoPi * 9.0f * t); }, traceColour);
}

// Keys are the names drawModeArt looks up; a name not present here produces a null image.
std::map<juce::String, Scene> scenes()
{
    std::map<juce::String, Scene> s;
    s["gate"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        // Two open windows; outside them the signal is held at 7% of its open level, under the
        // dashed thresholds at ±0.3.
        const auto open = [] (float t) { return (t > 0.06f && t < 0.36f) || (t > 0.54f && t < 0.84f); };
        dashedLevel (g, a, 0.3f, accentColour.withAlpha (0.7f));
        dashedLevel (g, a, -0.3f, accentColour.withAlpha (0.7f));
        plot (g, a, [open] (float t) { return std::sin (kTwoPi * 10.0f * t) * (open (t) ? 0.85f : 0.07f); }, traceColour);
    };
    s["pump"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        const Trace duck = [] (float t)
        {
            // The fractional part of 3t gives three sawtooth cycles; each starts ducked to 0.15
            // and recovers towards 0.95.
            const auto phase = t * 3.0f - std::floor (t * 3.0f);
            return 0.95f - 0.8f * std::exp (-phase * 6.0f);
        };
        plotEnvelopeFill (g, a, duck);
        plot (g, a, [duck] (float t) { return duck (t) * std::sin (kTwoPi * 16.0f * t); }, traceColour);
        plot (g, a, duck, accentColour, 0.9f);
    };
    s["fade"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        const Trace fall = [] (float t) { return 0.9f * std::pow (1.0f - t, 1.6f); };
        plotEnvelopeFill (g, a, fall);
        plot (g, a, [fall] (float t) { return fall (t) * std::sin (kTwoPi * 12.0f * t); }, traceColour);
        plot (g, a, fall, accentColour, 0.9f);
    };
    const Trace lowPass = [] (float t)
    { return 0.35f + 0.28f * gauss (t, 0.56f, 0.05f) - 3.4f * juce::jmax (0.0f, t - 0.58f); };
    s["lopass"] = [lowPass] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plotResponse (g, a, lowPass);
        dot (g, plotPoint (a, 0.56f, lowPass (0.56f)), 1.6f, accentColour);
    };
    s["hipass"] = [lowPass] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plotResponse (g, a, [lowPass] (float t) { return lowPass (1.0f - t); });
        // The high-pass is the low-pass mirrored in t, so its peak lies at 1 − 0.56 = 0.44 with
        // the same height, lowPass(0.56).
        dot (g, plotPoint (a, 0.44f, lowPass (0.56f)), 1.6f, accentColour);
    };
    s["telephone"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plotResponse (g, a,
                      [] (float t)
                      {
                          // A passband between 0.36 and 0.66 with two small bumps, falling steeply
                          // on both sides.
                          return 0.45f + 0.15f * gauss (t, 0.42f, 0.04f) + 0.12f * gauss (t, 0.6f, 0.04f)
                               - 3.8f * juce::jmax (0.0f, 0.36f - t) - 3.8f * juce::jmax (0.0f, t - 0.66f);
                      });
    };
    s["saturation"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        const Trace clean = [] (float t) { return 0.85f * std::sin (kTwoPi * 2.5f * t); };
        plot (g, a, clean, colours::screenDim, 0.8f);
        // Dividing by tanh(2.4) makes a full-scale sine map back to exactly 0.85, so the saturated
        // trace touches the same dashed line as the clean one.
        plot (g, a, [] (float t) { return 0.85f * std::tanh (2.4f * std::sin (kTwoPi * 2.5f * t)) / std::tanh (2.4f); },
              traceColour);
        dashedLevel (g, a, 0.85f, accentColour.withAlpha (0.7f));
    };
    s["distortion"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plot (g, a,
              [] (float t)
              {
                  // The sine is driven far past the clip so its peaks lie flat at ±0.7, matching
                  // the dashed lines.
                  return juce::jlimit (-0.7f, 0.7f, 2.8f * std::sin (kTwoPi * 2.5f * t) + 0.25f * std::sin (kTwoPi * 27.0f * t));
              },
              traceColour);
        dashedLevel (g, a, 0.7f, accentColour);
        dashedLevel (g, a, -0.7f, accentColour);
    };
    s["exciter"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plot (g, a, [] (float t) { return 0.55f * std::sin (kTwoPi * 3.0f * t) + 0.2f * std::sin (kTwoPi * 24.0f * t); },
              traceColour);
        // The stars sit above the trace to mark the added brightness.
        for (const auto& [t, v] : { std::pair<float, float> { 0.12f, 0.8f }, { 0.45f, 0.9f }, { 0.79f, 0.75f } })
        {
            const auto centre = plotPoint (a, t, v);
            juce::Path star;
            star.addStar (centre, 4, 0.8f, 3.2f, 0.0f);
            g.setColour (accentColour);
            g.fillPath (star);
        }
    };
    s["bitcrusher"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        const Trace smooth = [] (float t) { return 0.85f * std::sin (kTwoPi * 1.5f * t); };
        plot (g, a, smooth, colours::screenDim, 0.8f);
        plot (g, a,
              [smooth] (float t)
              {
                  // Twenty-two hold steps across the picture and rounding to thirds: 0.85 × 3 =
                  // 2.55 rounds to 3, so the peaks land at 0.9 and the other steps at 0.6, 0.3 and
                  // 0.
                  constexpr float holds = 22.0f, levels = 3.0f;
                  const auto held = std::floor (t * holds) / holds;
                  return std::round (smooth (held) * levels) / levels * 0.9f;
              },
              traceColour);
    };
    s["lofi"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plot (g, a,
              [] (float t)
              {
                  // Holding t in 60 steps makes the wobbling sine and its noise both
                  // stair-stepped.
                  const auto held = std::floor (t * 60.0f) / 60.0f;
                  return 0.6f * std::sin (kTwoPi * (2.0f * held + 0.05f * std::sin (kTwoPi * held))) + 0.14f * noiseAt (held);
              },
              traceColour);
        // A slow line near the bottom, drawn in orange.
        plot (g, a, [] (float t) { return -0.85f + 0.06f * std::sin (kTwoPi * 1.5f * t); }, accentColour, 0.9f);
    };
    s["vinyl"] = drawRecord;
    s["vibrato"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        // The phase is bent by a slow sine, so the carrier's cycles bunch up and spread out; the
        // orange line below shows the slow modulation.
        plot (g, a, [] (float t) { return 0.8f * std::sin (kTwoPi * (9.0f * t + 0.5f * std::sin (kTwoPi * 1.5f * t))); },
              traceColour);
        plot (g, a, [] (float t) { return -0.92f + 0.08f * std::cos (kTwoPi * 1.5f * t); }, accentColour, 0.9f);
    };
    s["tremolo"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        // A swell between 0.12 and 0.88, three cycles across the picture.
        const Trace swell = [] (float t) { return 0.5f + 0.38f * std::sin (kTwoPi * 3.0f * t); };
        plotEnvelopeFill (g, a, swell);
        plot (g, a, [swell] (float t) { return swell (t) * std::sin (kTwoPi * 18.0f * t); }, traceColour);
        plot (g, a, swell, accentColour, 0.9f);
    };
    s["tapesim"] = drawReels;
    s["chorus"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        // Two detuned copies either side of the main trace at 3 cycles.
        plot (g, a, [] (float t) { return 0.7f * std::sin (kTwoPi * (2.8f * t + 0.1f)); }, colours::screenDim, 0.9f);
        plot (g, a, [] (float t) { return 0.7f * std::sin (kTwoPi * (3.2f * t - 0.08f)); }, accentColour, 0.9f);
        plot (g, a, [] (float t) { return 0.7f * std::sin (kTwoPi * 3.0f * t); }, traceColour);
    };
    s["flanger"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        // The cosine's frequency grows with t², so the notches crowd together to the right; the
        // 0.6 power rounds the lobes.
        plotResponse (g, a, [] (float t) { return 0.75f * std::pow (std::abs (std::cos (juce::MathConstants<float>::pi * 6.0f * t * t)), 0.6f) - 0.3f; });
    };
    s["phaser"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plotResponse (g, a,
                      [] (float t)
                      {
                          // Three bell-shaped notches of increasing width cut into a flat
                          // response.
                          return 0.4f - 1.1f * (gauss (t, 0.22f, 0.04f) + gauss (t, 0.5f, 0.05f) + gauss (t, 0.78f, 0.06f));
                      });
    };
    s["deesser"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        constexpr int bars = 24;
        // The bars use the inset plot width and leave 5 units above and below.
        const auto plotRect = plotArea (a).reduced (0.0f, 5.0f);
        const auto barWidth = plotRect.getWidth() / float (bars);
        for (int bar = 0; bar < bars; ++bar)
        {
            const auto t = (float (bar) + 0.5f) / float (bars);
            // The full level falls from left to right with a bump around 0.74 and a little fixed
            // noise; the cut is a bell at the same place.
            const auto full = 0.75f - 0.35f * t + 0.35f * gauss (t, 0.74f, 0.08f) + 0.08f * noiseAt (t);
            const auto cut = 0.55f * gauss (t, 0.74f, 0.08f);
            // A floor of 0.05 keeps every bar visible even where the cut would take it all away.
            const auto shown = juce::jmax (0.05f, full - cut);
            const juce::Rectangle<float> column (plotRect.getX() + float (bar) * barWidth + 0.6f,
                                                 plotRect.getBottom() - shown * plotRect.getHeight(), barWidth - 1.2f,
                                                 shown * plotRect.getHeight());
            g.setColour (traceColour.withAlpha (0.85f));
            g.fillRect (column);
            // Where the cut is large enough, an orange outline shows the removed part, stacked
            // above the shown bar up to the full level.
            if (cut > 0.05f)
            {
                g.setColour (accentColour);
                g.drawRect (column.withY (plotRect.getBottom() - full * plotRect.getHeight())
                                .withHeight (cut * plotRect.getHeight()),
                            0.6f);
            }
        }
    };
    s["delay"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plot (g, a,
              [] (float t)
              {
                  float v = 0.0f;
                  // Echoes start at 0.04, 0.24, 0.44, 0.64 and 0.84, each 0.62 times the previous;
                  // the fifth has 0.95 × 0.62⁴ ≈ 0.14 and ends at 0.98, still inside the picture.
                  for (int echo = 0; echo < 5; ++echo)
                      v += burst (t, 0.04f + 0.2f * float (echo), 0.14f, 0.95f * std::pow (0.62f, float (echo)));
                  return v;
              },
              traceColour);
        for (int echo = 0; echo < 5; ++echo)
            dot (g, plotPoint (a, 0.04f + 0.2f * float (echo), -0.9f), 1.1f, accentColour);
    };
    s["reverb"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        // A linear rise to 0.9 over the first 0.05, then an exponential decay.
        const Trace tail = [] (float t) { return t < 0.05f ? t / 0.05f * 0.9f : 0.9f * std::exp (-3.2f * (t - 0.05f)); };
        plotEnvelopeFill (g, a, tail);
        plot (g, a, [tail] (float t) { return tail (t) * noiseAt (t); }, traceColour, 0.8f);
        plot (g, a, tail, accentColour, 0.9f);
    };
    s["spread"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        for (int ray = -3; ray <= 3; ++ray)
            plot (g, a, [ray] (float t) { return float (ray) * 0.28f * t; }, colours::screenDim.withAlpha (0.7f), 0.6f);
        plot (g, a, [] (float t) { return 0.85f * t * std::sin (kTwoPi * 4.0f * t) + 0.06f; }, traceColour);
        plot (g, a, [] (float t) { return -0.85f * t * std::sin (kTwoPi * 4.0f * t + 0.6f) - 0.06f; }, accentColour);
    };
    s["compressor"] = drawCompressor;
    s["limiter"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        constexpr float ceiling = 0.55f;
        plot (g, a, [] (float t) { return (0.5f + 0.6f * gauss (t, 0.5f, 0.22f)) * std::sin (kTwoPi * 6.0f * t); },
              colours::screenDim, 0.8f);
        plot (g, a,
              [] (float t)
              {
                  // The same input as the dim trace above; the tanh is scaled so an input equal to
                  // the ceiling comes out at the ceiling, and louder input bends towards it.
                  const auto v = (0.5f + 0.6f * gauss (t, 0.5f, 0.22f)) * std::sin (kTwoPi * 6.0f * t);
                  return ceiling * std::tanh (v / ceiling * 1.6f) / std::tanh (1.6f);
              },
              traceColour);
        dashedLevel (g, a, ceiling, accentColour);
        dashedLevel (g, a, -ceiling, accentColour);
    };

    // The reverse engines: the sound swells towards the moment it was played.
    s["buffer"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        // Rises from 0 at the left to 0.85 at the right; the orange arrow at the lower left points
        // backwards in time.
        const Trace swell = [] (float t) { return 0.85f * std::pow (t, 1.5f); };
        plotEnvelopeFill (g, a, swell);
        plot (g, a, [swell] (float t) { return swell (t) * std::sin (kTwoPi * 5.0f * t); }, traceColour);
        juce::Path arrow;
        const auto tip = plotPoint (a, 0.0f, -0.85f);
        arrow.addTriangle (tip, tip.translated (5.0f, -3.0f), tip.translated (5.0f, 3.0f));
        g.setColour (accentColour);
        g.fillPath (arrow);
    };
    s["delayengine"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        plot (g, a,
              [] (float t)
              {
                  float v = 0.0f;
                  for (int echo = 0; echo < 3; ++echo)
                      v += burst (1.0f - t, 0.04f + 0.32f * float (echo), 0.24f, 0.95f * std::pow (0.6f, float (echo)));
                  return v;
              },
              traceColour);
        for (int echo = 0; echo < 3; ++echo)
            dot (g, plotPoint (a, 1.0f - 0.04f - 0.32f * float (echo), -0.9f), 1.1f, accentColour);
    };
    s["reverbengine"] = [] (juce::Graphics& g, juce::Rectangle<float> a)
    {
        // Grows exponentially to 0.9 at t 0.92, then falls linearly to 0 at the right edge.
        const Trace swell = [] (float t) { return t > 0.92f ? (1.0f - t) / 0.08f * 0.9f : 0.9f * std::exp (-3.0f * (0.92f - t)); };
        plotEnvelopeFill (g, a, swell);
        plot (g, a, [swell] (float t) { return swell (t) * noiseAt (t); }, traceColour, 0.8f);
    };
    return s;
}

// Engine pictures get four columns and module pictures eleven.
void drawGlassGround (juce::Graphics& g, juce::Rectangle<float> area, bool engine)
{
    juce::ColourGradient ground (juce::Colour (0xFF1B1B1E), area.getX(), area.getY(), colours::glass, area.getX(),
                                 area.getBottom(), false);
    g.setGradientFill (ground);
    g.fillRect (area);
    g.setColour (colours::screenGrid);
    const auto step = engine ? area.getWidth() / 4.0f : area.getWidth() / 11.0f;
    // Stopping half a unit short of the right edge leaves no line on the border itself; each line
    // is 0.5 units wide, centred on its x.
    for (float x = area.getX() + step; x < area.getRight() - 0.5f; x += step)
        g.fillRect (juce::Rectangle<float> (x - 0.25f, area.getY(), 0.5f, area.getHeight()));
    g.fillRect (juce::Rectangle<float> (area.getX(), area.getCentreY() - 0.25f, area.getWidth(), 0.5f));
}

} // namespace

// pixelsPerUnit only scales the output: the scene draws in units through the transform, so the 1x
// and 2x images show the same picture.
juce::Image drawModeArt (const juce::String& name, int pixelsPerUnit)
{
    // The map is built on the first call and kept for later calls.
    static const auto allScenes = scenes();
    const auto scene = allScenes.find (name);
    if (scene == allScenes.end())
        return {};
    const bool engine = isEngineArt (name.toRawUTF8());
    const auto width = engine ? kEngineArtWidth : kModuleArtWidth;
    const auto height = engine ? kEngineArtHeight : kModuleArtHeight;
    // RGB with no alpha, cleared on creation, then covered fully by the glass ground.
    juce::Image image (juce::Image::RGB, width * pixelsPerUnit, height * pixelsPerUnit, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (float (pixelsPerUnit)));
    const juce::Rectangle<float> area (0.0f, 0.0f, float (width), float (height));
    drawGlassGround (g, area, engine);
    // The scene gets the full width but is inset 4 units top and bottom for engines and 2 for
    // modules.
    scene->second (g, area.reduced (0.0f, engine ? 4.0f : 2.0f));
    return image;
}

} // namespace twv::art
