#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

namespace twv
{
// A parameter's raw value in panel units, taken once by identifier and read lock-free on the
// audio thread. A host may send a value that is not finite; it never reaches the engines: the
// parameter's default stands in for it.
class ParamRef
{
public:
    ParamRef() = default;

    ParamRef (juce::AudioProcessorValueTreeState& state, const juce::String& id)
        : raw (state.getRawParameterValue (id))
    {
        jassert (raw != nullptr);
        if (auto* parameter = state.getParameter (id))
            fallback = parameter->convertFrom0to1 (parameter->getDefaultValue());
    }

    float get() const noexcept
    {
        const auto value = raw->load (std::memory_order_relaxed);
        return std::isfinite (value) ? value : fallback;
    }

    bool isOn() const noexcept { return get() > 0.5f; }

    float defaultValue() const noexcept { return fallback; }

    bool isValid() const noexcept { return raw != nullptr; }

private:
    std::atomic<float>* raw = nullptr;
    float fallback = 0.0f;
};
} // namespace twv
