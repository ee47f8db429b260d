#pragma once

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace twv::test
{
// JUCE's message manager for the whole test program, so timers and asynchronous updates can run.
// It is shut down when the tests are over, before the program's static objects are destroyed:
// JUCE's timer thread and shutdown list must not outlive the objects they use.
class JuceEnvironment : public ::testing::Environment
{
public:
    static void ensure()
    {
        auto& juce = instance();
        if (juce == nullptr)
        {
            juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
            ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
        }
    }

    void TearDown() override { instance().reset(); }

private:
    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI>& instance()
    {
        static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
        return juce;
    }
};

inline void ensureJuce()
{
    JuceEnvironment::ensure();
}

// Runs the message loop for a while, so timer-driven and asynchronous work gets done.
inline void pumpMessages (int milliseconds)
{
    ensureJuce();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Runs the message loop until the condition holds or the time is up; a loaded machine may take
// far longer than a timer's period to run it. Gives the condition's last answer.
template <typename Condition>
bool pumpMessagesUntil (Condition&& condition, int timeoutMilliseconds = 5000)
{
    ensureJuce();
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMilliseconds);
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

// Base of fixtures whose members need JUCE's message manager while they are built.
struct JuceTest : ::testing::Test
{
    JuceTest() { ensureJuce(); }
};
} // namespace twv::test
