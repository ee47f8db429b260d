/*
 * Places the engraved caption of each flagged table row and checks the placed captions against
 * everything else printed on the plate. layoutCaptions walks kElements in order, picks a font by
 * element kind, sizes each box to its measured text, positions it by kind, and finally shifts it
 * with raisedRect when the element stands above the plate. findCaptionCollisions takes that list
 * and tests every box against knob rings, LEDs, value labels, icons, rack-cell icons, glass
 * windows and the other captions, returning one readable line per hit. Both functions work in
 * design-frame units, so the boxes match the art at any pixel size.
 */
#include "CaptionLayout.h"

#include "ArtStyle.h"

namespace twv::art
{
namespace
{
// Caption type sizes (units).
constexpr float kControlCaptionHeight = 9.0f;
// Display rows use this size, bold and with twice the usual tracking; rack cells use the smaller
// cell size without bold; every other row uses the control size.
constexpr float kFamilyCaptionHeight = 8.5f;
constexpr float kCellCaptionHeight = 7.5f;
constexpr float kCaptionTracking = 0.04f;

// Distances of the captions from their element's edges (units).
constexpr float kTopMargin = 4.0f;
constexpr float kButtonBottomMargin = 8.0f;
constexpr float kMeterBottomMargin = 4.0f;
constexpr float kLeftMargin = 6.0f;
constexpr float kRockerTopMargin = 5.0f; // clear of the first LED
constexpr float kFamilyInset = 4.0f;
constexpr float kFamilyTopMargin = 3.0f;
// Measured down from the cell's unraised top; the raise is added afterwards in layoutCaptions.
constexpr float kCellCaptionTop = 27.5f;

// How close a caption may come to a ring's travel: the value arc is 2 units wide.
constexpr float kRingClearance = 1.0f;

// The font also fixes the box size, because layoutCaptions measures the label with it, so changing
// a size here moves and resizes every caption of that kind.
juce::Font fontFor (const Element& e)
{
    if (e.kind == ElementKind::display)
        return captionFont (kFamilyCaptionHeight, true).withExtraKerningFactor (2.0f * kCaptionTracking);
    if (e.kind == ElementKind::rackCell)
        return captionFont (kCellCaptionHeight, false).withExtraKerningFactor (kCaptionTracking);
    return captionFont (kControlCaptionHeight, true).withExtraKerningFactor (kCaptionTracking);
}

// The box is horizontally centred on centreX while its top edge is fixed; only the vertical
// position is given directly.
juce::Rectangle<float> centredOn (float centreX, float top, float width, float height)
{
    return { centreX - width / 2.0f, top, width, height };
}

// Clamping the centre into the rectangle gives the rectangle's nearest point. For a box
// (0,0,10,10), centre (13,5) and radius 4, the nearest point is (10,5), distance 3, so it touches;
// the test is strict, so a distance of exactly the radius does not count.
bool rectTouchesCircle (juce::Rectangle<float> r, juce::Point<float> centre, float radius)
{
    const auto nearestX = juce::jlimit (r.getX(), r.getRight(), centre.x);
    const auto nearestY = juce::jlimit (r.getY(), r.getBottom(), centre.y);
    return centre.getDistanceFrom ({ nearestX, nearestY }) < radius;
}

// An LED on a raised element is drawn lifted with it, so the check compares captions, which are
// raised too, against the LED where it is actually drawn. If no element matches elementId the flat
// position is used.
juce::Point<float> ledCentre (const Led& led)
{
    const auto* e = findElement (led.elementId);
    return e != nullptr && isRaised (*e) ? toPoint (raised (led.x, led.y)) : juce::Point<float> (led.x, led.y);
}
} // namespace

// Both layoutCaptions and ledCentre depend on this list; a kind added here has its captions and
// LEDs lifted by raisedRect/raised.
bool isRaised (const Element& e)
{
    switch (e.kind)
    {
        case ElementKind::toggleButton:
        case ElementKind::momentaryButton:
        case ElementKind::bypassButton:
        case ElementKind::headerButton:
        case ElementKind::rocker:
        case ElementKind::selectorRocker:
        case ElementKind::rackCell:
            return true;
        default:
            return false;
    }
}

// Only rows that pass the flag and label test produce a caption, so the result can be shorter than
// kElements; the element pointer in each caption points into the table itself.
std::vector<Caption> layoutCaptions()
{
    std::vector<Caption> captions;
    for (const auto& e : kElements)
    {
        if (e.flag != 1 || e.label == nullptr)
            continue;
        const auto font = fontFor (e);
        const juce::String text (e.label);
        // The box is exactly the measured text width and the font height, so the collision check
        // tests the text's own extent rather than the element's area.
        const auto width = font.getStringWidthFloat (text);
        const auto height = font.getHeight();
        const auto box = rectOf (e);
        Caption caption { &e, text, font, {}, juce::Justification::centred };

        switch (e.kind)
        {
            case ElementKind::fader:
                // Centred over the fader track rather than the element box, since the track is
                // offset within it.
                caption.box = centredOn (faderTrackFor (e).x + kFaderTrackWidth / 2.0f, box.getY() + kTopMargin, width, height);
                break;
            case ElementKind::smallKnob:
            case ElementKind::largeKnob:
                // In the box's top-left corner, clear of the ring, which fills the box's height.
                caption.box = { box.getX() + kLeftMargin, box.getY() + kTopMargin, width, height };
                caption.justification = juce::Justification::centredLeft;
                break;
            case ElementKind::toggleButton:
            case ElementKind::momentaryButton:
            case ElementKind::bypassButton:
                // With a caption height h, the top is placed at bottom − 8 − h, leaving the
                // caption's lower edge 8 units above the element's bottom edge.
                caption.box = centredOn (box.getCentreX(), box.getBottom() - kButtonBottomMargin - height, width, height);
                break;
            case ElementKind::meter:
                caption.box = centredOn (box.getCentreX(), box.getBottom() - kMeterBottomMargin - height, width, height);
                break;
            case ElementKind::rocker:
            case ElementKind::selectorRocker:
                caption.box = { box.getX() + kLeftMargin, box.getY() + kRockerTopMargin, width, height };
                caption.justification = juce::Justification::centredLeft;
                break;
            case ElementKind::rackCell:
                caption.box = centredOn (box.getCentreX(), box.getY() + kCellCaptionTop, width, height);
                break;
            case ElementKind::display:
                caption.box = { box.getX() + kFamilyInset, box.getY() + kFamilyTopMargin, width, height };
                caption.justification = juce::Justification::centredLeft;
                break;
            default:
                caption.box = { box.getX() + kFamilyInset, box.getY() + kTopMargin, width, height };
                break;
        }
        // Raising comes after every placement so that the stored box is the drawn position, as the
        // Caption header says; collision checks rely on that.
        if (isRaised (e))
            caption.box = raisedRect (caption.box);
        captions.push_back (caption);
    }
    return captions;
}

// Works entirely on already-placed boxes; it changes nothing and returns an empty array when no
// overlap is found.
juce::StringArray findCaptionCollisions (const std::vector<Caption>& captions)
{
    juce::StringArray problems;
    const auto report = [&problems] (const Caption& c, const juce::String& what)
    { problems.add ("caption \"" + c.text + "\" of " + c.element->id + " overlaps " + what); };

    for (const auto& c : captions)
    {
        for (const auto& ring : kRings)
            if (rectTouchesCircle (c.box, { ring.cx, ring.cy }, ring.r + kRingClearance))
                report (c, juce::String ("the knob ring of ") + ring.id);

        for (const auto& led : kLeds)
            if (rectTouchesCircle (c.box, ledCentre (led), kLedSocketRadius))
                report (c, juce::String ("LED ") + juce::String (led.index) + " of " + led.elementId);

        for (const auto& e : kElements)
        {
            // Value-label strips are compared unraised, as toRect returns them.
            if (hasValueLabel (e) && c.box.intersects (toRect (valueLabelStripFor (e))))
                report (c, juce::String ("the value label of ") + e.id);

            const auto spot = iconSpotFor (e);
            // A zero size marks an element with no icon; those are skipped so an empty box at the
            // origin cannot produce false hits.
            if (spot.size > 0.0f)
            {
                const auto iconBox = juce::Rectangle<float> (spot.size, spot.size)
                                         .withCentre (toPoint (raised (spot.centreX, spot.centreY)));
                if (c.box.intersects (iconBox))
                    report (c, juce::String ("the icon of ") + e.id);
            }
        }

        // Chain-cell icons are raised like the cells they sit on, and are reported by their index
        // in kChainCells because cells have no id.
        for (size_t i = 0; i < kChainCells.size(); ++i)
        {
            const auto& cell = kChainCells[i];
            const auto iconBox = raisedRect (juce::Rectangle<float> (kCellIconSize, kCellIconSize)
                                                 .withCentre ({ float (cell.x) + kCellIconCentreX,
                                                                float (cell.y) + kCellIconCentreY }));
            if (c.box.intersects (iconBox))
                report (c, juce::String ("the icon of rack cell ") + juce::String (int (i)));
        }

        for (const auto& glass : kGlassWindows)
            if (c.box.intersects (juce::Rectangle<float> (float (glass.x), float (glass.y), float (glass.w), float (glass.h))))
                report (c, juce::String ("the glass window ") + glass.id);

        // Every ordered pair is tested, so two overlapping captions produce two lines, one from
        // each side; the address check stops a caption matching itself.
        for (const auto& other : captions)
            if (&other != &c && c.box.intersects (other.box))
                report (c, "the caption of " + juce::String (other.element->id));
    }
    return problems;
}

} // namespace twv::art
