/*
 * Keeps a light and a value text for each rack module, worked out from the processor's parameters
 * and refreshed on a timer that repaints only on a change. The constructor files every parameter
 * under each module whose prefix its id starts with. An id ending in Follow becomes that module's
 * follow switch, any other id is watched against its default, and the main parameter is then
 * looked up by id. Cell geometry comes from the layout tables, shifted to the rack frame's origin
 * and scaled by the view's width. Clicks set the selected cell and report it through onSelect.
 */
#include "editor/widgets/Rack.h"

#include "editor/LayoutTables.h"
#include "editor/look/Colours.h"
#include "editor/look/Icons.h"
#include "editor/look/LookAndFeel.h"
#include "editor/tips/Tips.h"

#include <cmath>
#include <string_view>

namespace twv
{
// The two static references below bind to the layout tables' arrays, which have the matching type
// only while both counts agree.
static_assert (Rack::kModuleCount == kRackModuleCount);
const std::array<const char*, Rack::kModuleCount>& Rack::kPrefixes = kRackPrefixes;
const std::array<const char*, Rack::kModuleCount>& Rack::kModules = kRackModuleNames;

namespace
{
const juce::String followSuffix { "Follow" };
const juce::String mixSuffix { "Mix" };
const juce::StringArray notMainSuffixes { "Range", "Mix", "Input", "Output" };

// The rack's own activity test: "Inactive" is the third of three Follow choices, above 0.75
// normalised; otherwise a module runs while any of its parameters is this far off its default.
constexpr float kInactiveAbove = 0.75f;
constexpr float kMovedBy = 0.001f;

// Cell geometry in panel units, from each cell's top-left corner.
constexpr float kSelectionInset = 2.0f;
constexpr float kSelectionBottom = 42.0f;
constexpr float kSelectionCorner = 4.0f;
constexpr float kSelectionShadeAlpha = 0.12f;
constexpr float kSelectionOutlineInset = 0.6f;
constexpr float kSelectionOutline = 1.6f;
constexpr float kSelectionOutlineMinPixels = 1.2f;
constexpr float kDimIconAlpha = 0.55f;
constexpr float kTextLeft = 21.0f;
constexpr float kTextTop = 6.0f;
constexpr float kTextRightInset = 14.0f;
constexpr float kTextBottom = 18.0f;
constexpr float kTextFont = 8.5f;
constexpr float kDimTextAlpha = 0.8f;
constexpr float kTextMinSqueeze = 0.8f;
constexpr float kLightFromRight = 9.0f;
constexpr float kLightTop = 9.0f;
constexpr float kLightGlowDiameter = 12.0f;
constexpr float kLightGlowAlpha = 0.45f;
constexpr float kLightCoreDiameter = 4.4f;
constexpr float kLightSpotDiameter = 1.7f;
constexpr float kLightSpotAlpha = 0.55f;

// Scans for the "rack" entry on every call. Without one it asserts in debug builds and falls back
// to the first rectangle.
const FrameRect& viewRect()
{
    for (const auto& rect : kWidgetRects)
        if (std::string_view (rect.id) == "rack")
            return rect;
    jassertfalse;
    return kWidgetRects.front();
}

float scaleFor (float viewWidth)
{
    // View pixels per panel unit: a frame 400 units wide shown 800 pixels wide gives 2.
    return viewWidth / static_cast<float> (viewRect().w);
}

// A panel point as the view shows it: flat for clicks and tooltips, raised for drawing (the
// cells stand slightly above the plate, as button caps do).
juce::Point<float> flat (FramePoint p, float scale)
{
    // Shifts by the frame's top-left, then scales: x 130 in a frame starting at 100 lands at 60
    // with scale 2.
    return { (p.x - static_cast<float> (viewRect().x)) * scale, (p.y - static_cast<float> (viewRect().y)) * scale };
}

juce::Point<float> lifted (float x, float y, float scale)
{
    return flat (raised (x, y), scale);
}

juce::Rectangle<float> flatCell (int module, float scale)
{
    const auto& cell = kChainCells[static_cast<size_t> (module)];
    const auto topLeft = flat ({ static_cast<float> (cell.x), static_cast<float> (cell.y) }, scale);
    return { topLeft.x, topLeft.y, static_cast<float> (cell.w) * scale, static_cast<float> (kChainCellHeight) * scale };
}

float squaredDistance (juce::Point<float> p, juce::Rectangle<float> r)
{
    // On each axis this is zero while the point lies within the span, otherwise the gap to the
    // nearer edge. Against 10..20, x 5 and x 25 both give 5, and x 15 gives 0.
    const auto dx = std::max ({ r.getX() - p.x, 0.0f, p.x - r.getRight() });
    const auto dy = std::max ({ r.getY() - p.y, 0.0f, p.y - r.getBottom() });
    return dx * dx + dy * dy;
}
} // namespace

Rack::Rack (juce::AudioProcessorValueTreeState& stateToShow)
    : valueText ([] (const juce::RangedAudioParameter& parameter) { return parameter.getCurrentValueAsText(); }),
      state (stateToShow)
{
    for (auto* parameter : state.processor.getParameters())
    {
        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        if (withId == nullptr)
            continue;

        // Every prefix is tried, so an id starting with two prefixes is filed under both modules.
        for (size_t j = 0; j < modules.size(); ++j)
        {
            if (! withId->paramID.startsWith (kPrefixes[j]))
                continue;
            if (withId->paramID.endsWith (followSuffix))
                modules[j].follow = parameter;
            else
                modules[j].parameters.push_back ({ parameter, withId->paramID, parameter->getDefaultValue() });
        }
    }

    // This needs the filing above, since firstMainOf reads the watched lists. getParameter gives
    // null for an id the state lacks, and refresh then shows an empty text.
    for (int j = 0; j < kModuleCount; ++j)
        modules[static_cast<size_t> (j)].main = state.getParameter (firstMainOf (j));

    getProperties().set ("ostClickable", true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Nothing refreshes before the first tick, so every light is off and every text empty until
    // then.
    startTimerHz (kRefreshHz);
}

Rack::~Rack() = default;

juce::String Rack::firstMainOf (int module) const
{
    const auto& entry = modules[static_cast<size_t> (module)];
    for (const auto& watched : entry.parameters)
    {
        const auto& id = watched.id;
        // Only endings count: with ids abcRate, abcRateRange and abcMix in that order, abcRate is
        // main.
        const auto isMain = std::none_of (notMainSuffixes.begin(), notMainSuffixes.end(),
                                          [&id] (const juce::String& suffix) { return id.endsWith (suffix); });
        if (isMain)
            return id;
    }
    return juce::String (kPrefixes[static_cast<size_t> (module)]) + mixSuffix;
}

bool Rack::isActive (const Module& module) const
{
    // A high Follow darkens the light whatever the other parameters do; a module without Follow
    // skips this test.
    if (module.follow != nullptr && module.follow->getValue() > kInactiveAbove)
        return false;

    return std::any_of (module.parameters.begin(), module.parameters.end(), [] (const Watched& watched) {
        // Compared in normalised units: against a default of 0.5, a value of 0.5008 stays dark and
        // 0.502 lights. A module with nothing watched never lights.
        return std::abs (watched.parameter->getValue() - watched.defaultValue) > kMovedBy;
    });
}

bool Rack::refresh()
{
    bool changed = false;
    for (size_t j = 0; j < modules.size(); ++j)
    {
        const auto lit = isActive (modules[j]);
        // An empty valueText falls back to the parameter's own text.
        auto text = modules[j].main == nullptr ? juce::String()
                    : valueText ? valueText (*modules[j].main)
                                : modules[j].main->getCurrentValueAsText();
        // Every light and text is stored; changed only records whether any of them differed from
        // the previous tick.
        changed = changed || lit != lights[j] || text != texts[j];
        lights[j] = lit;
        texts[j] = std::move (text);
    }
    return changed;
}

void Rack::timerCallback()
{
    if (refresh())
        repaint();
}

int Rack::nearestCell (juce::Point<float> position, float viewWidth) noexcept
{
    const auto scale = scaleFor (viewWidth);
    int nearest = 0;
    // A point inside a cell scores zero there; a point in a gap goes to the cell with the closest
    // edge.
    auto nearestDistance = squaredDistance (position, flatCell (0, scale));
    for (int j = 1; j < kModuleCount; ++j)
    {
        const auto distance = squaredDistance (position, flatCell (j, scale));
        if (distance < nearestDistance)
        {
            nearest = j;
            nearestDistance = distance;
        }
    }
    return nearest;
}

int Rack::cellContaining (juce::Point<float> position, float viewWidth) noexcept
{
    const auto scale = scaleFor (viewWidth);
    for (int j = 0; j < kModuleCount; ++j)
        if (flatCell (j, scale).contains (position))
            return j;
    // Cells are tested in index order, so an overlap resolves to the lower index.
    return -1;
}

void Rack::mouseDown (const juce::MouseEvent& event)
{
    // Any button selects: the rack view has no menu of its own.
    selected = nearestCell (event.position, static_cast<float> (getWidth()));
    // Selection and repaint come before onSelect, so the callback already sees the new
    // getSelected.
    repaint();
    if (onSelect)
        onSelect (selected);
}

juce::String Rack::tooltipAt (juce::Point<float> position) const
{
    const auto cell = cellContaining (position, static_cast<float> (getWidth()));
    // Gaps give no tooltip, while a click in a gap still snaps to the nearest cell.
    if (cell < 0)
        return {};
    return tips::forModule (kModules[static_cast<size_t> (cell)]);
}

juce::String Rack::getTooltip()
{
    return tooltipAt (getMouseXYRelative().toFloat());
}

void Rack::paint (juce::Graphics& g)
{
    const auto scale = scaleFor (static_cast<float> (getWidth()));
    for (int j = 0; j < kModuleCount; ++j)
        paintCell (g, j, scale);
}

void Rack::paintCell (juce::Graphics& g, int module, float s) const
{
    const auto index = static_cast<size_t> (module);
    const auto& cell = kChainCells[index];
    const auto x = static_cast<float> (cell.x);
    const auto y = static_cast<float> (cell.y);
    const auto w = static_cast<float> (cell.w);
    const auto lit = lights[index];

    if (module == selected)
    {
        // The selection is a translucent shade with an ink outline. The outline's width has a
        // floor of 1.2 pixels, so at scale 0.5 it is 1.2 instead of 0.8.
        const auto area = juce::Rectangle<float> (lifted (x + kSelectionInset, y + kSelectionInset, s),
                                                  lifted (x + w - kSelectionInset, y + kSelectionBottom, s));
        g.setColour (juce::Colours::black.withAlpha (kSelectionShadeAlpha));
        g.fillRoundedRectangle (area, kSelectionCorner * s);
        g.setColour (Colours::ink);
        g.drawRoundedRectangle (area.reduced (kSelectionOutlineInset * s), kSelectionCorner * s,
                                std::max (kSelectionOutline * s, kSelectionOutlineMinPixels));
    }

    const auto& outline = Icons::outline (Icons::forModule (kModules[index]));
    if (! outline.isEmpty())
    {
        const auto size = kCellIconSize * s;
        const auto centre = lifted (x + kCellIconCentreX, y + kCellIconCentreY, s);
        g.setColour (lit ? Colours::ink : Colours::ink.withAlpha (kDimIconAlpha));
        // The outline is defined in a kViewBox square; it is scaled to size and shifted so its
        // centre lands on the lifted icon centre.
        g.fillPath (outline, juce::AffineTransform::scale (size / Icons::kViewBox)
                                 .translated (centre.x - size / 2.0f, centre.y - size / 2.0f));
    }

    g.setColour (lit ? Colours::ink : Colours::inkDim.withAlpha (kDimTextAlpha));
    g.setFont (LookAndFeel::font (kTextFont * s, false));
    // Snapped to whole pixels because drawFittedText takes an integer rectangle. The value keeps
    // to one line and is squeezed to at most 0.8 width before being shortened.
    const auto textBox = juce::Rectangle<float> (lifted (x + kTextLeft, y + kTextTop, s),
                                                 lifted (x + w - kTextRightInset, y + kTextBottom, s))
                             .toNearestIntEdges();
    g.drawFittedText (texts[index], textBox, juce::Justification::centredRight, 1, kTextMinSqueeze);

    if (lit)
    {
        // The light is three layers about one centre: an orange glow fading out at glowRadius, a
        // solid core and a small white highlight, all scaled by s.
        const auto centre = lifted (x + w - kLightFromRight, y + kLightTop, s);
        const auto glowRadius = kLightGlowDiameter / 2.0f * s;
        g.setGradientFill (juce::ColourGradient (Colours::orange.withAlpha (kLightGlowAlpha), centre,
                                                 Colours::orange.withAlpha (0.0f), centre.translated (glowRadius, 0.0f),
                                                 true));
        g.fillEllipse (juce::Rectangle<float> (2.0f * glowRadius, 2.0f * glowRadius).withCentre (centre));
        g.setColour (Colours::orange);
        g.fillEllipse (juce::Rectangle<float> (kLightCoreDiameter * s, kLightCoreDiameter * s).withCentre (centre));
        g.setColour (juce::Colours::white.withAlpha (kLightSpotAlpha));
        g.fillEllipse (juce::Rectangle<float> (kLightSpotDiameter * s, kLightSpotDiameter * s).withCentre (centre));
    }
}
} // namespace twv
