#pragma once

#include "editor/card/CardLook.h"
#include "editor/look/Colours.h"
#include "update/UpdateChecker.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostrel::update::harness
{
// Call before the first window: the program then counts as a stand-alone application, for which
// the framework installs its forgiving X error handlers. Without a window manager (Xvfb) some
// window properties cannot be set, and Xlib's own handler would end the program over it.
inline void actAsStandaloneApplication()
{
    if (juce::JUCEApplicationBase::createInstance == nullptr)
        juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
}

// A plain 1000 x 962 component standing in for the editor: the card look and an update checker
// on it, as the editor holds them, and a button that checks for updates.
class HarnessHost : public juce::Component
{
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 962;

    HarnessHost (const juce::String& version, UpdateSettings settings, std::unique_ptr<CheckerJobs> jobs = {})
        : checker ("Tidewend", version, *this, &look, std::move (settings), std::move (jobs))
    {
        checkButton.onClick = [this] { checker.checkNow(); };
        addAndMakeVisible (checkButton);
        setSize (kWidth, kHeight);
    }

    void paint (juce::Graphics& g) override
    {
        constexpr float kCaptionHeight = 28.0f;
        g.fillAll (twv::Colours::plate);
        g.setColour (twv::Colours::ink);
        g.setFont (kCaptionHeight);
        g.drawText ("the editor stands here", getLocalBounds(), juce::Justification::centred);
    }

    void resized() override
    {
        constexpr int kMargin = 20;
        constexpr int kButtonWidth = 180;
        constexpr int kButtonHeight = 32;
        checkButton.setBounds (kMargin, kMargin, kButtonWidth, kButtonHeight);
    }

    twv::CardLook look;
    UpdateChecker checker;

private:
    juce::TextButton checkButton { "check for updates" };
};
} // namespace ostrel::update::harness
