#pragma once

// Puts a port behind the Effect interface. Every call that can draw a random number runs inside
// a scope on the instance's own generator, so the port's draws never reach another instance or
// the thread's fallback generator. Included by each port's file, which gets its own copy.

#include "airwindows/AudioEffectX.h"
#include "airwindows/Effect.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace ostrel::airwindows
{

namespace
{

template <class Port>
class Hosted final : public Effect
{
public:
    explicit Hosted(std::uint64_t seedValue) : instanceSeed(seedValue), random(seedValue)
    {
        const detail::RandomScope scope(random);
        port.emplace(nullptr);
    }

    const char* name() const override { return Port::kEffectName; }
    std::uint64_t seed() const override { return instanceSeed; }

    void setSampleRate(double rate) override
    {
        // The port keeps its rate as a 32-bit float; a rate that is not a positive finite
        // number there would make every rate-scaled length meaningless.
        const auto narrowed = static_cast<float>(rate);
        if (!(narrowed > 0.0f) || !std::isfinite(narrowed))
            return;
        port->setSampleRate(narrowed);
    }

    int numParameters() const override { return port->getNumParams(); }

    void setParameter(int index, float value) override
    {
        const detail::RandomScope scope(random);
        port->setParameter(index, value);
    }

    float getParameter(int index) override { return port->getParameter(index); }

    std::string parameterName(int index) override
    {
        std::array<char, AudioEffectX::kMaxDisplayLen> text {};
        port->getParameterName(index, text.data());
        return std::string(text.data());
    }

    std::string parameterDisplay(int index) override
    {
        std::array<char, AudioEffectX::kMaxDisplayLen> text {};
        port->getParameterDisplay(index, text.data());
        return std::string(text.data());
    }

    void process(float** inputs, float** outputs, int numSamples) override
    {
        const detail::RandomScope scope(random);
        port->processReplacing(inputs, outputs, numSamples);
    }

    void process(double** inputs, double** outputs, int numSamples) override
    {
        const detail::RandomScope scope(random);
        port->processDoubleReplacing(inputs, outputs, numSamples);
    }

    void reset() override
    {
        const float rate = port->getSampleRate();
        const int count = port->getNumParams();
        std::array<float, AudioEffectX::kMaxParameters> values {};
        for (int i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)] = port->getParameter(i);

        port.reset();
        random.reseed(instanceSeed);
        {
            const detail::RandomScope scope(random);
            port.emplace(nullptr);
        }
        port->setSampleRate(rate);
        for (int i = 0; i < count; ++i)
        {
            const detail::RandomScope scope(random);
            port->setParameter(i, values[static_cast<std::size_t>(i)]);
        }
    }

private:
    std::uint64_t instanceSeed;
    detail::Random random;
    std::optional<Port> port;
};

// Registers Port under its name with a factory that builds it inside its own random scope.
template <class Port>
bool registerPort()
{
    return detail::registerEffect(Port::kEffectName, [](std::uint64_t seedValue) -> std::unique_ptr<Effect> {
        return std::make_unique<Hosted<Port>>(seedValue);
    });
}

} // namespace

} // namespace ostrel::airwindows
