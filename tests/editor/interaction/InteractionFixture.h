#pragma once

#include "editor/panel/PanelFixture.h"
#include "plugin/MidiLearnManager.h"

#include <cstdlib>

namespace twv::test
{
// HOME on a fresh folder for the whole test, so the preset folder and every file written stay
// in the scratch folder; set before the panel and the preset manager are made.
struct ScratchHome
{
    ScratchHome()
    {
        if (const auto* home = std::getenv ("HOME"))
            previousHome = home;
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome()
    {
        setenv ("HOME", previousHome.c_str(), 1);
        folder.deleteRecursively();
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("twv-interaction-home", "");
    std::string previousHome;
};

// The panel in a scratch home, its file dialogs answered by the test: the last request and its
// completion are kept until the test completes it.
struct InteractionFixture : ScratchHome, PanelFixture
{
    InteractionFixture()
    {
        face->setSize (1000, 962);
        face->chooseFile = [this] (const Face::ChooserRequest& request, Face::ChooserDone done)
        {
            lastRequest = request;
            pendingChoice = std::move (done);
        };
    }

    void choose (const juce::File& file)
    {
        ASSERT_TRUE (pendingChoice != nullptr);
        auto done = std::move (pendingChoice);
        done (file);
    }

    Face::ChooserRequest lastRequest;
    Face::ChooserDone pendingChoice;
};

// A controller through the processor, as a host delivers it with a block of audio.
inline void feedController (OSTidewendAudioProcessor& processor, int cc, int channel, int value)
{
    juce::AudioBuffer<float> audio (2, 64);
    audio.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, cc, value), 0);
    processor.processBlock (audio, midi);
}

// Runs the message loop until the learn service reaches a state, or a second passes.
inline bool waitForLearnState (const MidiLearnManager& learn, MidiLearnManager::State wanted)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 1000;
    while (learn.state != wanted && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return learn.state == wanted;
}

// The items of a menu, walked without showing it.
inline std::vector<const juce::PopupMenu::Item*> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<const juce::PopupMenu::Item*> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (&it.getItem());
    return items;
}

inline const juce::PopupMenu::Item* itemWithText (const juce::PopupMenu& menu, const juce::String& text)
{
    for (const auto* item : itemsOf (menu))
        if (item->text == text)
            return item;
    return nullptr;
}
} // namespace twv::test
