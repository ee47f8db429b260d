#pragma once

#include "editor/LayoutTables.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Colours, typefaces and the small set of drawing moves the panel art is made of. Everything is
// drawn in design-frame units; the caller's graphics transform picks the pixel size.
namespace twv::art
{
namespace colours
{
inline const juce::Colour plate { 0xFFB9B9B9 };
inline const juce::Colour plateLight { 0xFFC9C9C7 };
inline const juce::Colour plateDark { 0xFFA9A9A8 };
inline const juce::Colour ink { 0xFF2A2A2A };
inline const juce::Colour inkDim { 0xFF55534F };
inline const juce::Colour glass { 0xFF0F0F10 };
inline const juce::Colour screenText { 0xFFE9E8E4 };
inline const juce::Colour screenDim { 0xFF7C7B77 };
inline const juce::Colour screenGrid { 0xFF2A2A2C };
inline const juce::Colour orange { 0xFFFF5A1F };
inline const juce::Colour darkCap { 0xFF2C2C2E };
inline const juce::Colour lightCap { 0xFFE4E2DC };
} // namespace colours

// DM Sans from the product's own embedded typefaces.
juce::Font captionFont (float height, bool bold);

// A small linear congruential generator: the plate's grain must come out the same on every run.
class Grain
{
public:
    explicit Grain (std::uint32_t seed) : state (seed) {}
    float next(); // -1 .. 1

private:
    std::uint32_t state;
};

juce::Point<float> toPoint (FramePoint p);
juce::Rectangle<float> toRect (const FrameArea& a);
juce::Rectangle<float> rectOf (const Element& e);

// A rectangle whose top sits kRaisedHeight above the plate, as the viewer sees it.
juce::Rectangle<float> raisedRect (juce::Rectangle<float> flat);

// Text cut into a surface: ink with a light lip below it.
void engraveText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, const juce::Font& font,
                  juce::Justification justification, juce::Colour colour);

// A line or outline cut into the plate.
void engravePath (juce::Graphics& g, const juce::Path& path, float thickness, float depth = 1.0f);

// A soft shadow under a shape; the blur is computed, not random, so it repeats exactly.
void castShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float radius, float alpha);

// A recess: a darker well with shade on its upper edge and a lit lower lip.
void recess (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);

// A raised cap standing on the flat rectangle: shadow and side on the plate, top face raised.
void raisedCap (juce::Graphics& g, juce::Rectangle<float> flat, float corner, juce::Colour face);

// An LED socket: a dark cup the light sits in. The meter's LEDs sit closer together, behind
// its glass, in smaller flat sockets.
inline constexpr float kLedSocketRadius = 4.0f;
inline constexpr float kMeterSocketRadius = 3.1f;
void ledSocket (juce::Graphics& g, juce::Point<float> centre);
void meterSocket (juce::Graphics& g, juce::Point<float> centre);

// Glass: the display windows the glass widgets write their text on.
void glassWindow (juce::Graphics& g, juce::Rectangle<float> area, float corner);

} // namespace twv::art
