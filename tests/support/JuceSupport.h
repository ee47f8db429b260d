#pragma once

#include <juce_events/juce_events.h>

namespace twv::test
{
// One message manager for the whole test program, so timers and asynchronous updates can run.
// It is never shut down: JUCE's shutdown at exit would race the other static objects' teardown.
inline void ensureJuce()
{
    static auto* initialiser = new juce::ScopedJuceInitialiser_GUI();
    juce::ignoreUnused (initialiser);
}

// Runs the message loop for a while, so timer-driven and asynchronous work gets done.
inline void pumpMessages (int milliseconds)
{
    ensureJuce();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace twv::test

#include <gtest/gtest.h>

namespace twv::test
{
// Base of fixtures whose members need JUCE's message manager while they are built.
struct JuceTest : ::testing::Test
{
    JuceTest() { ensureJuce(); }
};
} // namespace twv::test
