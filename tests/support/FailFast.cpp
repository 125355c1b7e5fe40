/*
 * Runs a watchdog thread that ends the whole process with a message when the guarded scope
 * outlives its time limit.
 */
#include "support/FailFast.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kestro::test
{
FinishWithin::FinishWithin (int milliseconds, const juce::String& what)
    : watchdog (
          [this, milliseconds, what = what.toStdString()]
          {
              std::unique_lock<std::mutex> lock (mutex);
              if (finished.wait_for (lock, std::chrono::milliseconds (milliseconds), [this] { return done; }))
                  return;

              std::fprintf (stderr, "\nFAILED: %s did not finish within %d ms\n", what.c_str(), milliseconds);
              std::fflush (stderr);
              // _Exit runs no destructors, so a stuck thread cannot hold up the end.
              std::_Exit (EXIT_FAILURE);
          })
{
}

FinishWithin::~FinishWithin()
{
    {
        // Set under the lock, so the watchdog cannot miss it between its check and its wait.
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
}
} // namespace kestro::test
