#pragma once

// Puts a port behind the Effect interface. Every call that can draw a random number runs inside
// a scope on the instance's own generator, so the port's draws never reach another instance or
// the thread's fallback generator. Included by each port's file, which gets its own copy.

#include "airwindows/AudioEffectX.h"
#include "airwindows/Effect.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace ostrel::airwindows
{

namespace
{

// A port's factory in the shape of its plug-in base (each port's createEffectInstance).
using PortFactory = AudioEffect* (*)(audioMasterCallback);

template <class Port>
class Hosted final : public Effect
{
public:
    Hosted(std::uint64_t seedValue, PortFactory factory)
        : instanceSeed(seedValue), random(seedValue), makePort(factory)
    {
        build();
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
        build();
        port->setSampleRate(rate);
        for (int i = 0; i < count; ++i)
        {
            const detail::RandomScope scope(random);
            port->setParameter(i, values[static_cast<std::size_t>(i)]);
        }
    }

private:
    // The port's constructor draws its start values, so it runs inside the instance's scope.
    void build()
    {
        const detail::RandomScope scope(random);
        // The factory registered with Port is Port's own, so the object it makes is a Port.
        port.reset(static_cast<Port*>(makePort(nullptr)));
    }

    std::uint64_t instanceSeed;
    detail::Random random;
    PortFactory makePort;
    std::unique_ptr<Port> port;
};

// Registers Port under its name: every instance is made through the port's own factory, inside
// the instance's random scope.
template <class Port>
bool registerPort(PortFactory factory)
{
    return detail::registerEffect(Port::kEffectName, [factory](std::uint64_t seedValue) -> std::unique_ptr<Effect> {
        return std::make_unique<Hosted<Port>>(seedValue, factory);
    });
}

} // namespace

} // namespace ostrel::airwindows
