#pragma once

#include <functional>

namespace kestro::test
{
/** Runs the message loop until the condition holds or the wait runs out.
    Returns the condition's final value. */
bool pumpUntil (const std::function<bool()>& condition, int maxMilliseconds = 2000);

/** Runs the message loop for about the given time, delivering posted calls. */
void pumpFor (int milliseconds);
} // namespace kestro::test
