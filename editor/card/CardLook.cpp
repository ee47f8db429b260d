/*
 * Styles the card's dialogs. The constructor lays the card's palette over the framework's default
 * colours. Text in the default sans-serif face is swapped for the panel's own font, and every
 * button gets a pointing-hand cursor. Text buttons draw as rounded fields whose fill changes on
 * hover and press. A button whose component ID equals CardLook::kPrimaryId is drawn orange with
 * white text; any other button uses the field colour with ink text.
 */
#include "editor/card/CardLook.h"

#include "editor/look/Colours.h"
#include "editor/look/LookAndFeel.h"

namespace twv
{
namespace
{
    const juce::Colour kPanel { 0xFFD3D3D1 };
    const juce::Colour kField { 0xFFF1F0ED };
    const juce::Colour kEdge { 0xFF8A8A88 };
    const juce::Colour kThumb { 0xFF9C9C9A };
    // Alpha of the orange used for selected text, so the ink stays readable under it.
    constexpr float kHighlightAlpha = 0.3f;

    // The card's colours, set in this order over the framework's defaults.
    const std::pair<int, juce::Colour> kCardColours[] = {
        { juce::ResizableWindow::backgroundColourId, kPanel },
        { juce::Label::textColourId, Colours::ink },
        { juce::TextEditor::backgroundColourId, kField },
        { juce::TextEditor::textColourId, Colours::ink },
        { juce::TextEditor::outlineColourId, kEdge },
        { juce::TextEditor::focusedOutlineColourId, kEdge },
        { juce::TextEditor::highlightColourId, Colours::orange.withAlpha (kHighlightAlpha) },
        { juce::ScrollBar::thumbColourId, kThumb },
        { juce::TextButton::buttonColourId, kField },
        { juce::TextButton::buttonOnColourId, Colours::orange },
        { juce::TextButton::textColourOffId, Colours::ink },
        { juce::TextButton::textColourOnId, juce::Colours::white },
        { juce::ComboBox::outlineColourId, kEdge },
        { juce::ProgressBar::backgroundColourId, kField },
        { juce::ProgressBar::foregroundColourId, Colours::orange },
    };

    constexpr float kButtonCorner = 5.0f;
    constexpr float kPressedDarker = 0.12f;
    constexpr float kPrimaryHoverBrighter = 0.08f;
    constexpr float kPlainHoverBrighter = 0.04f;
    constexpr float kPrimaryEdgeDarker = 0.25f;
    constexpr float kButtonFontShare = 0.45f;
    constexpr float kButtonFontMax = 15.0f;
    constexpr int kTextInsetX = 6;
    constexpr int kTextInsetY = 2;

    bool isPrimary (const juce::Component& button)
    {
        return button.getComponentID() == CardLook::kPrimaryId;
    }
} // namespace

CardLook::CardLook()
{
    for (const auto& [id, colour] : kCardColours)
        setColour (id, colour);
}

CardLook::~CardLook() = default;

juce::Typeface::Ptr CardLook::getTypefaceForFont (const juce::Font& font)
{
    // Only fonts that name the default sans-serif face are replaced. A font naming its own
    // typeface, or a lookup that yields a null typeface, falls through to the framework's choice.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        if (auto face = twv::LookAndFeel::font (font.getHeight(), font.isBold()).getTypefacePtr())
            return face;
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::MouseCursor CardLook::getMouseCursorFor (juce::Component& component)
{
    // Every Button subclass counts here, toggles included, not just text buttons.
    if (dynamic_cast<juce::Button*> (&component) != nullptr)
        return juce::MouseCursor::PointingHandCursor;
    return juce::LookAndFeel_V4::getMouseCursorFor (component);
}

void CardLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    const auto bounds = button.getLocalBounds().toFloat();
    // Inset by half a unit on each side so the one-unit outline stays inside the bounds. jmax
    // holds the size at zero for buttons under one unit across.
    const juce::Rectangle<float> r (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                    juce::jmax (0.0f, bounds.getWidth() - 1.0f), juce::jmax (0.0f, bounds.getHeight() - 1.0f));

    const bool primary = isPrimary (button);
    const auto base = primary ? Colours::orange : findColour (juce::TextButton::buttonColourId);
    auto fill = base;
    // Pressed wins over hover. The colour argument the framework passes is ignored; the base comes
    // only from the primary check or buttonColourId.
    if (down)
        fill = base.darker (kPressedDarker);
    else if (highlighted)
        fill = base.brighter (primary ? kPrimaryHoverBrighter : kPlainHoverBrighter);

    g.setColour (fill);
    g.fillRoundedRectangle (r, kButtonCorner);
    // The primary button's edge follows its current fill, so it darkens along with it when
    // pressed.
    g.setColour (primary ? fill.darker (kPrimaryEdgeDarker) : kEdge);
    g.drawRoundedRectangle (r, kButtonCorner, 1.0f);
}

juce::Font CardLook::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Height is 45% of the button's height, capped at 15. A 24-high button gets 10.8, and a
    // 40-high button gets 15 rather than 18.
    return twv::LookAndFeel::font (juce::jmin (kButtonFontShare * static_cast<float> (buttonHeight), kButtonFontMax), true);
}

void CardLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (isPrimary (button) ? juce::Colours::white : Colours::ink);
    const auto area = button.getLocalBounds();
    // The text box is inset 6 across and 2 down on each side, clamped at zero, and the text is
    // fitted centred on a single line.
    g.drawFittedText (button.getButtonText(),
                      area.getX() + kTextInsetX, area.getY() + kTextInsetY,
                      juce::jmax (0, area.getWidth() - 2 * kTextInsetX), juce::jmax (0, area.getHeight() - 2 * kTextInsetY),
                      juce::Justification::centred, 1);
}
} // namespace twv
