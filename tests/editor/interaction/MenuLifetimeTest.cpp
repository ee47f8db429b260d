// A pop-up menu open on screen when the panel closes (the host closes the window while the user
// has a menu up): the menu must go with the panel, and its callback, which the framework still
// sends when a menu is dismissed, must not reach the closed panel. A callback into the freed
// panel is a use after free that the address sanitizer run reports.

#include "editor/interaction/InteractionFixture.h"

#include <functional>

namespace twv::test
{
namespace
{
constexpr int kWaitMs = 1000;

struct MenuOnScreen : InteractionFixture
{
    MenuOnScreen() { putOnScreen(); }

    ~MenuOnScreen() override
    {
        window.removeAllChildren();
        if (window.isOnDesktop())
            window.removeFromDesktop();
    }

    void putOnScreen()
    {
        window.setBounds (0, 0, 1000, 962);
        face->setBounds (window.getLocalBounds());
        window.addAndMakeVisible (*face);
        if (! window.isOnDesktop())
            window.addToDesktop (0);
        window.setVisible (true);
    }

    void newPanel()
    {
        face = std::make_unique<Face> (processor.apvts, processor.timelineRing, &processor.midiLearn, presets.get());
        putOnScreen();
    }

    static int menuWindowsShowing()
    {
        auto& desktop = juce::Desktop::getInstance();
        int count = 0;
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != nullptr && window->isShowing()
                                                         && juce::String (typeid (*window).name()).contains ("MenuWindow"))
                ++count;
        return count;
    }

    static bool runUntil (const std::function<bool()>& done)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + kWaitMs;
        while (! done() && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return done();
    }

    juce::Component window;
};
} // namespace

TEST_F (MenuOnScreen, PanelClosedUnderAnOpenMenuTakesTheMenuAlong)
{
    struct Case
    {
        const char* menu;
        std::function<void (Face&)> open;
    };
    const Case cases[] = {
        { "preset menu", [] (Face& panel) { panel.showPresetMenu(); } },
        { "preset file menu", [] (Face& panel) { panel.showPresetFileMenu(); } },
        { "settings menu", [] (Face& panel) { panel.showSettingsMenu(); } },
        { "midi menu", [] (Face& panel)
          { panel.showMidiMenu (panel.controlIndexFor (panel.widgetFor ("mix"))); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.menu);
        newPanel();
        c.open (*face);
        ASSERT_TRUE (runUntil ([] { return menuWindowsShowing() == 1; }));

        face.reset();
        EXPECT_TRUE (runUntil ([] { return menuWindowsShowing() == 0; }));
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        // The dismissed menu's callback is delivered on a later turn of the loop.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}
} // namespace twv::test
