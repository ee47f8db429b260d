/*
 * Paints the panel's fixed background into one opaque image at twice the frame's unit size.
 * drawBackground first brushes the plate pixel by pixel. It then draws through a Graphics scaled
 * by kBackgroundPixelsPerUnit, so every helper here works in frame units read from kElements,
 * kLeds, kChainCells and kGlassWindows. The layers go in a fixed order, each painting over the
 * ones before: bevel, sunken group fields, screws and logo, glass windows, element bodies, rack
 * cells, knob caps, LED sockets and last the captions the caller passes in. Moving a layer earlier
 * lets a later one cover it.
 */
#include "PlateArt.h"

#include "ArtStyle.h"
#include "KnobCap.h"

namespace twv::art
{
namespace
{
// Knob travel in radians, measured clockwise from twelve o'clock as both addCentredArc and the
// tick maths below take it. 1.2π starts at lower left and 2.8π ends at lower right: a 288° sweep
// that leaves a 72° gap at the bottom.
constexpr float kTravelStart = 1.2f * juce::MathConstants<float>::pi;
constexpr float kTravelEnd = 2.8f * juce::MathConstants<float>::pi;

constexpr float kGroupMargin = 6.0f;
constexpr float kGroupCorner = 7.0f;
constexpr float kButtonInset = 3.0f;
constexpr float kHeaderButtonInset = 2.0f;
constexpr float kCapCorner = 5.0f;
constexpr float kCellInset = 1.5f;
constexpr float kGlassCorner = 4.0f;

// ---------------------------------------------------------------------------------------------
// The plate: a cool grey with a fine horizontal brush and grain, a touch lighter at the top.
void brushPlate (juce::Image& image)
{
    // Every random draw comes from this one Grain with a fixed seed. The row pass below draws
    // first and the pixel pass after, so reordering the two changes the whole pattern.
    Grain grain (0x7A11DEu);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    std::vector<float> rowShade (size_t (pixels.height), 0.0f);
    float streak = 0.0f;
    for (auto& shade : rowShade)
    {
        // A leaky running sum: each row keeps 82% of the previous row's offset and adds new grain.
        // Neighbouring rows therefore shade alike and read as long horizontal brush strokes, not
        // per-row noise.
        streak = streak * 0.82f + grain.next() * 0.9f;
        shade = streak;
    }
    const auto top = colours::plate.brighter (0.05f);
    const auto bottom = colours::plate.darker (0.05f);
    for (int y = 0; y < pixels.height; ++y)
    {
        // Vertical gradient: row 0 gets the lighter colour and the last row the darker one.
        const auto base = top.interpolatedWith (bottom, float (y) / float (pixels.height - 1));
        for (int x = 0; x < pixels.width; ++x)
        {
            // Per-pixel grain is added on top of the row's streak. The same offset goes on red,
            // green and blue, so the brush varies brightness and not hue, and each channel is
            // clamped to 0–255.
            const auto offset = rowShade[size_t (y)] + grain.next() * 1.6f;
            const auto adjust = [offset] (juce::uint8 channel)
            { return juce::uint8 (juce::jlimit (0, 255, juce::roundToInt (float (channel) + offset))); };
            pixels.setPixelColour (x, y, juce::Colour (adjust (base.getRed()), adjust (base.getGreen()),
                                                       adjust (base.getBlue())));
        }
    }
}

juce::Rectangle<float> unionOf (const std::vector<const Element*>& rows)
{
    juce::Rectangle<float> area;
    // The first rectangle is taken as it is, not unioned with the empty starting one, so the area
    // never stretches back to the origin. An empty list returns an empty rectangle.
    for (const auto* e : rows)
        area = area.isEmpty() ? rectOf (*e) : area.getUnion (rectOf (*e));
    return area;
}

// Groups of controls sit on slightly sunken fields: the header, the screen row, the options,
// the window row, each reverse path and the rack.
std::vector<juce::Rectangle<float>> groupFields()
{
    // Fields come out in a fixed order, the five sections and then the three paths, each grown
    // kGroupMargin past its controls.
    std::vector<juce::Rectangle<float>> fields;
    for (const int section : { ElementSection::header, ElementSection::screenRow, ElementSection::options,
                               ElementSection::window, ElementSection::rack })
    {
        std::vector<const Element*> rows;
        for (const auto& e : kElements)
            if (e.section == section)
                rows.push_back (&e);
        fields.push_back (unionOf (rows).expanded (kGroupMargin));
    }
    // The three reverse paths, each with its part of the trigger row.
    const float thirds[] = { 0.0f, float (kFrameWidth) / 3.0f, 2.0f * float (kFrameWidth) / 3.0f, float (kFrameWidth) };
    // Path elements are split by the x of their centre into thirds of the frame width. The test is
    // half-open, so a centre exactly on a boundary goes to the path on its right.
    for (int path = 0; path < 3; ++path)
    {
        std::vector<const Element*> rows;
        for (const auto& e : kElements)
            if (e.section == ElementSection::paths && rectOf (e).getCentreX() >= thirds[path]
                && rectOf (e).getCentreX() < thirds[path + 1])
                rows.push_back (&e);
        fields.push_back (unionOf (rows).expanded (kGroupMargin));
    }
    return fields;
}

void drawField (juce::Graphics& g, juce::Rectangle<float> field)
{
    // A 4.5% black wash sinks the field just below the brushed plate, and the engraved outline
    // then gives it an edge.
    g.setColour (juce::Colours::black.withAlpha (0.045f));
    g.fillRoundedRectangle (field, kGroupCorner);
    juce::Path outline;
    outline.addRoundedRectangle (field, kGroupCorner);
    engravePath (g, outline, 0.8f, 0.8f);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre)
{
    constexpr float radius = 5.0f;
    juce::Path head;
    head.addEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre));
    // The shadow is drawn first so the head paints over it. Its offset falls below and a little to
    // the right, matching light from the top left, as does the metal gradient.
    castShadow (g, head, { 0.4f, 1.0f }, 1.5f, 0.35f);
    juce::ColourGradient metal (juce::Colour (0xFFDADAD8), centre.x - radius, centre.y - radius,
                                juce::Colour (0xFF8E8E8C), centre.x + radius, centre.y + radius, false);
    g.setGradientFill (metal);
    g.fillPath (head);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // A hex socket, turned a little so the four screws do not look pasted.
    juce::Path socket;
    // The hex socket has a radius of 2.25 units (0.45 × 5) and is turned 0.3 rad.
    socket.addPolygon (centre, 6, radius * 0.45f, 0.3f);
    g.fillPath (socket);
}

void drawLogo (juce::Graphics& g)
{
    // The logo takes the preset menu's top and height, so it sits on that control's row.
    const auto* first = findElement ("presetMenu");
    const float top = float (first->y);
    const float height = float (first->h);
    const float left = 40.0f;

    g.setColour (colours::orange);
    // The 9-unit dot is centred at x 44.5, so its left edge is at 40, the same left the words are
    // measured from.
    g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre ({ left + 4.5f, top + height / 2.0f }));
    const auto heavy = captionFont (17.0f, true).withExtraKerningFactor (0.02f);
    const auto light = captionFont (17.0f, false).withExtraKerningFactor (0.02f);
    const juce::String name ("tidewend");
    const auto nameLeft = left + 16.0f;
    engraveText (g, name, { nameLeft, top, 200.0f, height }, heavy, juce::Justification::centredLeft, colours::ink);
    // The second word starts 5 units after the first word's width as measured in the heavy font,
    // so it follows the first at any length.
    engraveText (g, "vantel", { nameLeft + heavy.getStringWidthFloat (name) + 5.0f, top, 120.0f, height }, light,
                 juce::Justification::centredLeft, colours::ink);
}

// ---------------------------------------------------------------------------------------------
void drawDial (juce::Graphics& g, const Element& e, const Ring& ring)
{
    juce::Path groove;
    groove.addCentredArc (ring.cx, ring.cy, ring.r, ring.r, 0.0f, kTravelStart, kTravelEnd, true);
    engravePath (g, groove, 1.1f, 0.9f);

    // A scale between the cap and the ring: ten steps on the large knobs, the two ends on the small.
    const bool large = e.kind == ElementKind::largeKnob;
    // A large knob has 10 steps, giving 11 ticks 28.8° apart. A small knob has 1 step, giving only
    // the two end ticks.
    const int steps = large ? 10 : 1;
    const float inner = ring.r - (large ? 7.0f : 4.5f);
    const float outer = ring.r - 2.5f;
    juce::Path ticks;
    for (int step = 0; step <= steps; ++step)
    {
        const auto angle = kTravelStart + (kTravelEnd - kTravelStart) * float (step) / float (steps);
        // The direction is clockwise from straight up with y growing downward, the same convention
        // the groove arc uses.
        const juce::Point<float> direction (std::sin (angle), -std::cos (angle));
        // On a large knob, steps 0, 5 and 10 start 2 units further in, marking both ends and the
        // middle. A small knob never gets the longer tick.
        const auto start = step % 5 == 0 && large ? inner - 2.0f : inner;
        ticks.startNewSubPath (ring.cx + direction.x * start, ring.cy + direction.y * start);
        ticks.lineTo (ring.cx + direction.x * outer, ring.cy + direction.y * outer);
    }
    engravePath (g, ticks, 0.9f, 0.9f);
}

void drawFaderSlot (juce::Graphics& g, const Element& e)
{
    const auto track = toRect (faderTrackFor (e));
    juce::Path ticks;
    constexpr int steps = 10;
    for (int step = 0; step <= steps; ++step)
    {
        // Step 0 is the track's bottom and step 10 its top. Ticks 0, 5 and 10 reach 11 units out
        // and the rest 8, each starting 4 units clear of the track on both sides.
        const auto y = track.getBottom() - track.getHeight() * float (step) / float (steps);
        const auto reach = step % 5 == 0 ? 11.0f : 8.0f;
        ticks.startNewSubPath (track.getX() - reach, y);
        ticks.lineTo (track.getX() - 4.0f, y);
        ticks.startNewSubPath (track.getRight() + 4.0f, y);
        ticks.lineTo (track.getRight() + reach, y);
    }
    engravePath (g, ticks, 0.8f, 0.85f);
    // The track is sunk after its ticks, with a corner radius of half its width so both ends come
    // out round.
    recess (g, track, track.getWidth() / 2.0f, juce::Colour (0xFF161617));
}

void drawButton (juce::Graphics& g, const Element& e)
{
    // Header buttons sit 2 units inside their element rectangle, all other buttons 3.
    const auto inset = e.kind == ElementKind::headerButton ? kHeaderButtonInset : kButtonInset;
    raisedCap (g, rectOf (e).reduced (inset), kCapCorner, colours::plateLight);
    // Buttons that have engine art also get a recess in the glass colour at the tile engineTileFor
    // gives.
    if (engineArtFor (e.id) != nullptr)
        recess (g, raisedRect (toRect (engineTileFor (e))), kCapCorner, colours::glass);
}

void drawRocker (juce::Graphics& g, const Element& e)
{
    raisedCap (g, rectOf (e).reduced (kButtonInset), kCapCorner, colours::plateLight.darker (0.04f));
    // A slim slot beside the column of LEDs, with a notch level with each position.
    std::vector<float> positions;
    float ledX = 0.0f;
    // Positions are gathered in kLeds order, and the column's x is taken from the last matching
    // LED. The slot runs from the first gathered position to the last one, 6 units past each.
    for (const auto& led : kLeds)
        if (sameId (led.elementId, e.id))
        {
            positions.push_back (led.y);
            ledX = led.x;
        }
    // A rocker with no LEDs gets only its cap.
    if (positions.empty())
        return;
    constexpr float slotWidth = 6.0f;
    constexpr float slotOverhang = 6.0f; // beyond the first and last position
    const auto right = float (e.x + e.w) - kButtonInset;
    // The slot sits midway between the LED column and the cap's inner right edge.
    const auto slotCentreX = (ledX + right) / 2.0f;
    const auto slot = raisedRect ({ slotCentreX - slotWidth / 2.0f, positions.front() - slotOverhang, slotWidth,
                                    positions.back() - positions.front() + 2.0f * slotOverhang });
    recess (g, slot, slotWidth / 2.0f, juce::Colour (0xFF1E1E1F));
    juce::Path notches;
    for (const auto y : positions)
        for (const float side : { -1.0f, 1.0f })
        {
            // Each position gets a notch on both sides of the slot, running from 3 to 8 units
            // beyond its edge.
            const auto near = slotCentreX + side * (slotWidth / 2.0f + 3.0f);
            const auto far = slotCentreX + side * (slotWidth / 2.0f + 8.0f);
            notches.startNewSubPath (toPoint (raised (near, y)));
            notches.lineTo (toPoint (raised (far, y)));
        }
    engravePath (g, notches, 0.8f, 0.8f);
}

void drawMeterBody (juce::Graphics& g, const Element& e)
{
    // The extremes start inverted, left at the frame width and right at 0, so the first matching
    // LED sets all four.
    float left = float (kFrameWidth), right = 0.0f, top = float (kFrameHeight), bottom = 0.0f;
    for (const auto& led : kLeds)
        if (sameId (led.elementId, e.id))
        {
            left = juce::jmin (left, led.x);
            right = juce::jmax (right, led.x);
            top = juce::jmin (top, led.y);
            bottom = juce::jmax (bottom, led.y);
        }
    // Padding is 12 units on each side, 9 above the top LED and 8 below the bottom one. For
    // example, LEDs from y 100 to 160 give a window from 91 to 168.
    const juce::Rectangle<float> window (left - 12.0f, top - 9.0f, right - left + 24.0f, bottom - top + 17.0f);
    glassWindow (g, window, kGlassCorner);
}

void drawRackCell (juce::Graphics& g, const ChainCell& cell)
{
    raisedCap (g, juce::Rectangle<float> (float (cell.x), float (cell.y), float (cell.w), float (cell.h)).reduced (kCellInset),
               4.0f, colours::plateLight);
}

void drawFamilyFrame (juce::Graphics& g, const Element& e)
{
    juce::Path outline;
    outline.addRoundedRectangle (rectOf (e).reduced (1.0f), 5.0f);
    engravePath (g, outline, 0.7f, 0.7f);
}

// Family displays are the displays with flag 1: they get an engraved frame here and dim ink for
// their captions.
bool isFamily (const Element& e) { return e.kind == ElementKind::display && e.flag == 1; }

} // namespace

juce::Image drawBackground (const std::vector<Caption>& captions)
{
    // RGB, not ARGB: the plate is opaque, while the overlays are drawn on transparent ARGB images.
    juce::Image image (juce::Image::RGB, kFrameWidth * kBackgroundPixelsPerUnit,
                       kFrameHeight * kBackgroundPixelsPerUnit, true, juce::SoftwareImageType());
    // The brush writes through BitmapData in pixel coordinates. It runs before the scaled Graphics
    // is created, so everything else paints over it.
    brushPlate (image);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (float (kBackgroundPixelsPerUnit)));

    // A bevel round the whole plate.
    const juce::Rectangle<float> frame (0.0f, 0.0f, float (kFrameWidth), float (kFrameHeight));
    // A light line goes all round, then dark lines are drawn over it on the bottom and right
    // edges, so the plate looks lit from the top left.
    g.setColour (juce::Colours::white.withAlpha (0.45f));
    g.drawRect (frame.reduced (0.5f), 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.drawLine (0.0f, float (kFrameHeight) - 0.5f, float (kFrameWidth), float (kFrameHeight) - 0.5f, 1.0f);
    g.drawLine (float (kFrameWidth) - 0.5f, 0.0f, float (kFrameWidth) - 0.5f, float (kFrameHeight), 1.0f);

    for (const auto& field : groupFields())
        drawField (g, field);
    constexpr float screwInset = 14.0f;
    for (const auto corner : { juce::Point<float> (screwInset, screwInset),
                               juce::Point<float> (float (kFrameWidth) - screwInset, screwInset),
                               juce::Point<float> (screwInset, float (kFrameHeight) - screwInset),
                               juce::Point<float> (float (kFrameWidth) - screwInset, float (kFrameHeight) - screwInset) })
        drawScrew (g, corner);
    drawLogo (g);

    for (const auto& glass : kGlassWindows)
        glassWindow (g, { float (glass.x), float (glass.y), float (glass.w), float (glass.h) }, kGlassCorner);

    for (const auto& e : kElements)
    {
        switch (e.kind)
        {
            case ElementKind::toggleButton:
            case ElementKind::momentaryButton:
            case ElementKind::bypassButton:
            case ElementKind::headerButton:
                drawButton (g, e);
                break;
            case ElementKind::rocker:
            case ElementKind::selectorRocker:
                drawRocker (g, e);
                break;
            case ElementKind::fader:
                drawFaderSlot (g, e);
                break;
            case ElementKind::meter:
                drawMeterBody (g, e);
                break;
            case ElementKind::smallKnob:
            case ElementKind::largeKnob:
                if (const auto* ring = findRing (e.id))
                    drawDial (g, e, *ring);
                break;
            case ElementKind::display:
                if (isFamily (e))
                    drawFamilyFrame (g, e);
                break;
            // Rack knobs get no body here, because drawOverlay draws their caps. Rack cells are
            // drawn from kChainCells just below.
            case ElementKind::rackKnob:
            case ElementKind::rackCell:
            default:
                break;
        }
    }
    for (const auto& cell : kChainCells)
        drawRackCell (g, cell);

    // Caps last among the bodies: their shadows fall over the dials.
    for (const auto& e : kElements)
        if (e.kind == ElementKind::smallKnob || e.kind == ElementKind::largeKnob)
            if (const auto* ring = findRing (e.id))
                drawKnobCap (g, capShapeFor (e, *ring), hasLightCap (e.id));

    // Meter LEDs get a meter socket at their table point. Other LEDs go through raised() when
    // their element is raised, and an LED whose element is not found keeps its table point.
    for (const auto& led : kLeds)
    {
        const auto* e = findElement (led.elementId);
        if (e != nullptr && e->kind == ElementKind::meter)
            meterSocket (g, { led.x, led.y });
        else
            ledSocket (g, e != nullptr && isRaised (*e) ? toPoint (raised (led.x, led.y)) : juce::Point<float> (led.x, led.y));
    }

    for (const auto& caption : captions)
    {
        // A little slack so rounding never drops a letter; the box itself is what the check saw.
        constexpr float slack = 2.0f;
        // Centred captions grow 2 units on each side, so their centre stays put. Other captions
        // grow 4 units to the right with the left edge fixed, so the text start does not move.
        const auto box = caption.justification == juce::Justification::centred
                             ? caption.box.expanded (slack, 0.0f)
                             : caption.box.withWidth (caption.box.getWidth() + 2.0f * slack);
        engraveText (g, caption.text, box, caption.font, caption.justification,
                     isFamily (*caption.element) ? colours::inkDim : colours::ink);
    }
    return image;
}

} // namespace twv::art
