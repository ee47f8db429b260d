/*
 * Feeds synthetic mouse and key events through a component's window peer. The static
 * currentModifiers stand for the held buttons and keys that the peer reads. Each pointer call
 * first sets or clears the mouse-button flags, then sends a single event at the point converted
 * into the peer's own coordinates. A click therefore needs a press followed by a release at the
 * same point.
 */
#include "PeerInput.h"

namespace twv::harness
{
namespace
{
bool send (juce::Component& target, juce::Point<int> local)
{
    auto* peer = target.getPeer();
    // Fails when the target is not on the desktop, since it then has no peer.
    if (peer == nullptr)
        return false;
    const auto position = peer->getComponent().getLocalPoint (&target, local).toFloat();
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                            juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
    return true;
}
} // namespace

bool PeerInput::moveTo (juce::Component& target, juce::Point<int> local)
{
    // Warps first, so the display's pointer agrees with the event's position.
    warpTo (target, local);
    // Clearing the buttons keeps a move from being seen as a drag.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    return send (target, local);
}

void PeerInput::warpTo (juce::Component& target, juce::Point<int> local)
{
    juce::Desktop::setMousePosition (target.localPointToGlobal (local));
}

bool PeerInput::press (juce::Component& target, juce::Point<int> local, bool popupButton)
{
    // The button stays held until release or moveTo clears it.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (
        popupButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
    return send (target, local);
}

bool PeerInput::release (juce::Component& target, juce::Point<int> local)
{
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    return send (target, local);
}

bool PeerInput::key (const juce::KeyPress& key, juce::Component& fallback)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* peer = focused != nullptr && focused->getPeer() != nullptr ? focused->getPeer() : fallback.getPeer();
    if (peer == nullptr)
        return false;
    const auto held = juce::ModifierKeys::currentModifiers;
    // For this one event the key's own modifiers replace the keyboard flags while mouse buttons
    // are kept. Restoring them afterwards keeps ctrl off later mouse events.
    juce::ModifierKeys::currentModifiers = held.withoutFlags (juce::ModifierKeys::allKeyboardModifiers)
                                               .withFlags (key.getModifiers().getRawFlags());
    const auto used = peer->handleKeyPress (key);
    juce::ModifierKeys::currentModifiers = held;
    return used;
}

juce::KeyPress PeerInput::parseKey (const juce::String& description)
{
    return juce::KeyPress::createFromDescription (description);
}
} // namespace twv::harness
