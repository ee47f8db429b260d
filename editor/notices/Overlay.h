#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ostnotices
{
// The licence notices of the open-source parts and fonts in the plug-in, on a card over a dimmed
// window. The text view exists only while the card is open, so the text is not kept in memory
// while nobody reads it.
class Overlay : public juce::Component
{
public:
    static constexpr int kCardMinWidth = 240, kCardMaxWidth = 760;
    static constexpr int kCardMinHeight = 200, kCardMaxHeight = 600;
    static constexpr int kCardInset = 40;

    Overlay();
    ~Overlay() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    void open();
    void dismiss();

    // The card for the overlay's bounds: the window held to its limits, less the inset, centred.
    static juce::Rectangle<int> cardFor (juce::Rectangle<int> bounds);

    juce::TextEditor* getTextView() const noexcept { return textView.get(); }
    juce::TextButton* getCloseButton() const noexcept { return closeButton.get(); }

private:
    static juce::String noticesText();

    std::unique_ptr<juce::TextEditor> textView;
    std::unique_ptr<juce::TextButton> closeButton;
    juce::Colour cardColour { 0xFF1C1E22 };
    juce::Colour textColour { 0xFFE8E8E8 };
    juce::Colour accentColour { 0xFF3A78F2 };
    juce::Colour fieldColour { 0xFF121417 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Overlay)
};
} // namespace ostnotices
