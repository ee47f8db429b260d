/*
 * Holds the side that is not live as a tree of PARAM children in real units plus the preset name
 * and index; capture reads the live parameters into that form and apply writes one back through
 * the host. swap captures the live side, exchanges it with the stored one under the lock and
 * applies the old stored side. copyAToB applies the stored A when B is live, and otherwise
 * replaces the stored B with a capture of A. toSession and fromSession carry the stored side and
 * the live flag through a saved session, with fromSession migrating and repairing an older side
 * and filling in newer parameters. The page parameter is never part of a side.
 */
#include "ABCompare.h"

#include "ParameterValueRepair.h"
#include "StateMigration.h"

#include <cmath>

namespace twv
{
namespace
{
const juce::Identifier kParamType { "PARAM" };
const juce::Identifier kIdProperty { "id" };
const juce::Identifier kValueProperty { "value" };
const juce::Identifier kLiveProperty { "live" };
const juce::Identifier kPresetNameProperty { "presetName" };
const juce::Identifier kPresetIndexProperty { "presetIndex" };
constexpr const char* kPageParameterId = "pageNum";
constexpr const char* kLiveA = "a";
constexpr const char* kLiveB = "b";
constexpr const char* kDefaultPresetName = "Default";
constexpr int kNoPresetIndex = -1;
// Smaller differences are float noise from the round trip through real units.
constexpr float kApplyTolerance = 1.0e-7f;

// Parameters that are not ranged have no real-unit conversion and are skipped.
template <typename Visit>
void forEachParameter (const juce::AudioProcessor& processor, Visit&& visit)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            visit (*ranged);
}

juce::ValueTree parameterChild (const juce::String& id, double value)
{
    juce::ValueTree child (kParamType);
    child.setProperty (kIdProperty, id, nullptr);
    child.setProperty (kValueProperty, value, nullptr);
    return child;
}

// Sides hold real units, the same form as the tree's PARAM values, so migrateState and
// repairParameterValues can work on a saved side.
double realValue (const juce::RangedAudioParameter& parameter, float normalised)
{
    return static_cast<double> (parameter.convertFrom0to1 (normalised));
}
} // namespace

// The stored side starts as a capture of the live parameters, so A and B start equal.
ABCompare::ABCompare (juce::AudioProcessorValueTreeState& parameters)
    : apvts (parameters), stored (capture())
{
}

juce::ValueTree ABCompare::capture() const
{
    juce::ValueTree side (apvts.state.getType());
    forEachParameter (apvts.processor, [&] (juce::RangedAudioParameter& parameter) {
        if (parameter.paramID != kPageParameterId)
            side.appendChild (parameterChild (parameter.paramID, realValue (parameter, parameter.getValue())), nullptr);
    });
    side.setProperty (kPresetNameProperty, apvts.state.getProperty (kPresetNameProperty, kDefaultPresetName), nullptr);
    side.setProperty (kPresetIndexProperty, apvts.state.getProperty (kPresetIndexProperty, kNoPresetIndex), nullptr);
    return side;
}

// A parameter missing from the side, or whose value is not finite after narrowing to float, keeps
// its value. Only changes above the tolerance reach the host, so a round-trip difference of 3e-8
// sends no notification.
void ABCompare::apply (const juce::ValueTree& side)
{
    forEachParameter (apvts.processor, [&] (juce::RangedAudioParameter& parameter) {
        if (parameter.paramID == kPageParameterId)
            return;
        const auto child = side.getChildWithProperty (kIdProperty, parameter.paramID);
        if (! child.isValid())
            return;
        const auto value = static_cast<float> (static_cast<double> (child[kValueProperty]));
        if (! std::isfinite (value))
            return;
        const auto normalised = parameter.convertTo0to1 (value);
        if (std::abs (normalised - parameter.getValue()) > kApplyTolerance)
            parameter.setValueNotifyingHost (normalised);
    });
    apvts.state.setProperty (kPresetNameProperty, side.getProperty (kPresetNameProperty, kDefaultPresetName), nullptr);
    apvts.state.setProperty (kPresetIndexProperty, side.getProperty (kPresetIndexProperty, kNoPresetIndex), nullptr);
}

// Capture happens before the lock and apply after it, so host notifications never run under the
// lock; the flag flips inside it, so a session save sees a stored side that matches the flag.
void ABCompare::swap()
{
    auto current = capture();
    juce::ValueTree previous;
    {
        const juce::ScopedLock lock (sideLock);
        previous = stored;
        stored = current;
        liveIsB.store (! liveIsB.load());
    }
    apply (previous);
}

// When B is live the stored side is A, and applying it makes the live B equal to A; when A is
// live, the capture replaces the stored B.
void ABCompare::copyAToB()
{
    if (liveIsB.load())
    {
        juce::ValueTree sideA;
        {
            const juce::ScopedLock lock (sideLock);
            sideA = stored;
        }
        apply (sideA);
        return;
    }
    auto current = capture();
    const juce::ScopedLock lock (sideLock);
    stored = current;
}

// The stored side is copied so the session element shares nothing with it.
juce::ValueTree ABCompare::toSession() const
{
    const juce::ScopedLock lock (sideLock);
    juce::ValueTree session (kSessionTag);
    session.setProperty (kLiveProperty, liveIsB.load() ? kLiveB : kLiveA, nullptr);
    session.appendChild (stored.createCopy(), nullptr);
    return session;
}

// Both sides are first set equal with A live, so a null element or one without a side leaves that
// result. The side is migrated and repaired on a copy, so the caller's element is not changed.
void ABCompare::fromSession (const juce::XmlElement* element)
{
    auto current = capture();
    const juce::ScopedLock lock (sideLock);
    liveIsB.store (false);
    stored = current;
    if (element == nullptr)
        return;

    // The side is found by the live tree's type as its tag.
    if (const auto* sideElement = element->getChildByName (apvts.state.getType().toString()))
    {
        juce::XmlElement copy (*sideElement);
        migrateState (copy);
        repairParameterValues (copy, apvts);
        auto side = juce::ValueTree::fromXml (copy);
        if (side.isValid())
        {
            // A side saved before a parameter existed gets that parameter at its default. The page
            // is no part of a side, so it is not added: a saved session then reads back unchanged.
            forEachParameter (apvts.processor, [&] (juce::RangedAudioParameter& parameter) {
                if (parameter.paramID != kPageParameterId
                    && ! side.getChildWithProperty (kIdProperty, parameter.paramID).isValid())
                    side.appendChild (parameterChild (parameter.paramID, realValue (parameter, parameter.getDefaultValue())),
                                      nullptr);
            });
            stored = side;
        }
    }
    // Read even when no usable side was found; any value other than "b" means A is live.
    liveIsB.store (element->getStringAttribute (kLiveProperty.toString()) == kLiveB);
}
} // namespace twv
