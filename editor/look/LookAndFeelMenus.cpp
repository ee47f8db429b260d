// Pop-up menu metrics of the panel's look. Every size is given for a menu at its 1.0 size and
// multiplied by menuScale, which the panel raises with a large window.
#include "editor/look/LookAndFeel.h"

namespace twv
{
namespace
{
constexpr float kMenuFontHeight = 13.0f;
constexpr float kMenuBorder = 3.0f;
constexpr int kSeparatorWidth = 50;
constexpr float kSeparatorHeight = 9.0f;
constexpr float kItemHeightPerFontHeight = 1.6f;

constexpr float kHeaderFontHeight = 12.0f;
constexpr float kHeaderRuleAlpha = 0.3f;
constexpr float kHeaderRuleTop = 4.0f;       // below the header area's top, scaled
constexpr int kHeaderRuleMargin = 5;         // pixels kept clear at each side of the menu window
constexpr float kHeaderTextLineRatio = 1.5f; // the text box is the area's height over this
constexpr float kHeaderInsetRatio = 1.3f;
constexpr int kHeaderInsetExtra = 6;
constexpr int kHeaderRightMargin = 8;
} // namespace

juce::Font LookAndFeel::getPopupMenuFont()
{
    return font (kMenuFontHeight * menuScale, false);
}

int LookAndFeel::getPopupMenuBorderSize()
{
    return juce::roundToInt (kMenuBorder * menuScale);
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight,
                                             int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = kSeparatorWidth;
        idealHeight = juce::roundToInt (kSeparatorHeight * menuScale);
        return;
    }

    const auto menuFont = getPopupMenuFont();
    idealHeight = standardHeight > 0 ? standardHeight
                                     : juce::roundToInt (kItemHeightPerFontHeight * menuFont.getHeight());
    idealWidth = juce::roundToInt (menuFont.getStringWidthFloat (text)) + 2 * idealHeight;
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                              const juce::String& name)
{
    const auto border = getPopupMenuBorderSize();

    // The rule spans the whole menu window, border included, less a margin at each side.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (kHeaderRuleAlpha));
    g.fillRect (area.getX() - border + kHeaderRuleMargin, area.getY() + juce::roundToInt (kHeaderRuleTop * menuScale),
                area.getWidth() + 2 * border - 2 * kHeaderRuleMargin, 1);

    g.setFont (font (kHeaderFontHeight * menuScale, true));
    const auto textHeight = juce::roundToInt (static_cast<float> (area.getHeight()) / kHeaderTextLineRatio);
    const auto inset = juce::roundToInt (static_cast<float> (textHeight - 2) / kHeaderInsetRatio) - border + kHeaderInsetExtra;

    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (name,
                      juce::Rectangle<int> (area.getX() + inset, area.getBottom() - textHeight,
                                            juce::jmax (0, area.getWidth() - inset - kHeaderRightMargin),
                                            juce::jmax (0, textHeight)),
                      juce::Justification::centredLeft, 1);
}
} // namespace twv
