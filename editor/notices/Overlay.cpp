/*
 * Shows the third-party notices text on a rounded card over a dimmed backdrop, closed by the Close
 * button, Escape or a click outside the card. open builds the text view and the button when they
 * are absent, lays them out and takes focus. dismiss hides the overlay at once and destroys both
 * children on a later message-loop turn. cardFor is the single geometry source for painting,
 * layout and the outside-click test.
 */
#include "editor/notices/Overlay.h"

#include <OstNoticesData.h>

namespace ostnotices
{
namespace
{
const char* const kNoticesFileName = "THIRD-PARTY-NOTICES.txt";
const juce::String kTitle { "Third-party notices" };
constexpr float kBackdropAlpha = 0.55f;
constexpr float kCornerRadius = 8.0f;
constexpr float kOutlineAlpha = 0.2f;
constexpr float kTextHeight = 12.0f;
constexpr float kTitleHeight = 15.0f;
constexpr int kPadding = 16;
constexpr int kTitleStrip = 40;
// The text starts 44 pixels into the card and is 100 pixels shorter than it, so it ends 56 above
// the card's bottom, 10 above the button's top at 46.
constexpr int kTextTop = 44;
constexpr int kTextHeightLess = 100;
constexpr int kButtonWidth = 96, kButtonHeight = 28;
// The button's right edge sits 16 pixels inside the card (112 less the 96 width).
constexpr int kButtonFromRight = 112, kButtonFromBottom = 46;
} // namespace

Overlay::Overlay()
{
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
}

Overlay::~Overlay()
{
    closeButton.reset();
    textView.reset();
}

juce::Rectangle<int> Overlay::cardFor (juce::Rectangle<int> bounds)
{
    // For a 1000 by 500 window the width is held to 760 and the height stays 500; less the 40
    // inset that gives a 720 by 460 card at (140, 20).
    const auto w = juce::jlimit (kCardMinWidth, kCardMaxWidth, bounds.getWidth()) - kCardInset;
    const auto h = juce::jlimit (kCardMinHeight, kCardMaxHeight, bounds.getHeight()) - kCardInset;
    return { (bounds.getWidth() - w) / 2, (bounds.getHeight() - h) / 2, w, h };
}

juce::String Overlay::noticesText()
{
    for (int i = 0; i < OstNoticesData::namedResourceListSize; ++i)
    {
        const auto* name = OstNoticesData::namedResourceList[i];
        const auto* original = OstNoticesData::getNamedResourceOriginalFilename (name);
        // Resources are matched by their original file name; if none matches or its data is
        // absent, the result is empty.
        if (original == nullptr || juce::String (original) != kNoticesFileName)
            continue;
        int size = 0;
        if (const auto* data = OstNoticesData::getNamedResource (name, size))
            return juce::String::fromUTF8 (data, size);
    }
    return {};
}

void Overlay::open()
{
    // Children exist only after the first open or when a reopen comes before the deferred teardown
    // has run; they are kept as they are in that case.
    if (textView == nullptr)
    {
        textView = std::make_unique<juce::TextEditor> (juce::String());
        textView->setMultiLine (true, false);
        textView->setReadOnly (true);
        textView->setCaretVisible (false);
        textView->setScrollbarsShown (true);
        textView->setColour (juce::TextEditor::backgroundColourId, fieldColour);
        textView->setColour (juce::TextEditor::textColourId, textColour);
        textView->setColour (juce::TextEditor::outlineColourId, textColour.withAlpha (kOutlineAlpha));
        textView->setColour (juce::TextEditor::focusedOutlineColourId, textColour.withAlpha (kOutlineAlpha));
        textView->setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), kTextHeight, juce::Font::plain));
        textView->setText (noticesText(), false);
        textView->moveCaretToTop (false);
        addAndMakeVisible (*textView);

        closeButton = std::make_unique<juce::TextButton> ("Close");
        closeButton->setColour (juce::TextButton::buttonColourId, accentColour);
        closeButton->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        closeButton->onClick = [this] { dismiss(); };
        closeButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*closeButton);
    }
    // Layout runs here because the children may have been created since the last resize.
    resized();
    setVisible (true);
    toFront (true);
    grabKeyboardFocus();
}

void Overlay::dismiss()
{
    setVisible (false);
    // Teardown is deferred because dismiss can run inside the Close button's own click handler,
    // which must not destroy the button under itself. The safe pointer covers the overlay being
    // deleted first, and the visibility check skips teardown if open ran in between.
    juce::MessageManager::callAsync (
        [weak = juce::Component::SafePointer<Overlay> (this)]
        {
            if (weak == nullptr || weak->isVisible())
                return;
            weak->textView.reset();
            weak->closeButton.reset();
        });
}

void Overlay::mouseDown (const juce::MouseEvent& event)
{
    // A click on the card outside its children reaches this handler and is ignored; only the
    // backdrop closes the overlay.
    if (! cardFor (getLocalBounds()).contains (event.getPosition()))
        dismiss();
}

bool Overlay::keyPressed (const juce::KeyPress& key)
{
    // Other keys return false so they pass on to the parent components.
    if (key != juce::KeyPress::escapeKey)
        return false;
    dismiss();
    return true;
}

void Overlay::resized()
{
    // Before open, or after the deferred teardown, there is nothing to lay out.
    if (textView == nullptr || closeButton == nullptr)
        return;
    const auto card = cardFor (getLocalBounds());
    closeButton->setBounds (card.getRight() - kButtonFromRight, card.getBottom() - kButtonFromBottom, kButtonWidth,
                            kButtonHeight);
    textView->setBounds (card.getX() + kPadding, card.getY() + kTextTop, card.getWidth() - 2 * kPadding,
                         card.getHeight() - kTextHeightLess);
}

void Overlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (kBackdropAlpha));
    const auto card = cardFor (getLocalBounds());
    g.setColour (cardColour);
    g.fillRoundedRectangle (card.toFloat(), kCornerRadius);
    g.setColour (textColour);
    g.setFont (juce::Font (kTitleHeight, juce::Font::bold));
    // The title strip is limited to the card's height, so a short card does not draw its title
    // below itself.
    g.drawText (kTitle, card.getX() + kPadding, card.getY(), card.getWidth() - 2 * kPadding,
                juce::jmin (kTitleStrip, card.getHeight()), juce::Justification::centredLeft, true);
}
} // namespace ostnotices
