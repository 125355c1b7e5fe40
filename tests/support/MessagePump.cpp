/*
 * Runs the JUCE message loop from within a test, in short slices when waiting for a condition.
 */
#include "support/MessagePump.h"

#include <juce_events/juce_events.h>

namespace kestro::test
{
bool pumpUntil (const std::function<bool()>& condition, int maxMilliseconds)
{
    auto* mm = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) maxMilliseconds;

    while (! condition())
    {
        // One last check catches a condition that came true since the loop tested it.
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();

        mm->runDispatchLoopUntil (5);
    }
    return true;
}

void pumpFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace kestro::test
