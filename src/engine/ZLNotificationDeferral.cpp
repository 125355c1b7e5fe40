#include "engine/ZLNotificationDeferral.h"

#include "app/platform/ZLThreadRole.h"
#include <juce_events/juce_events.h>

#include <vector>

namespace
{
thread_local int holdDepth = 0;

std::vector<std::function<void()>>& heldDeliveries()
{
    thread_local std::vector<std::function<void()>> held;
    return held;
}
} // namespace

ZLNotificationDeferral::ZLNotificationDeferral()
    : holding (open())
{
}

ZLNotificationDeferral::~ZLNotificationDeferral()
{
    if (holding)
        close();
}

bool ZLNotificationDeferral::open() noexcept
{
    if (!ZLThreadRole::isMessageThread())
        return false;
    ++holdDepth;
    return true;
}

void ZLNotificationDeferral::close()
{
    if (--holdDepth > 0)
        return;

    // A listener may raise notifications of its own: those are delivered at once (nothing holds
    // them now), just as they would have been inside the operation.
    auto& held = heldDeliveries();
    while (!held.empty())
    {
        auto deliveries = std::move (held);
        held.clear();
        for (auto& delivery : deliveries)
            delivery();
    }
}

bool ZLNotificationDeferral::isHolding() noexcept
{
    return holdDepth > 0;
}

void ZLNotificationDeferral::hold (std::function<void()> delivery)
{
    heldDeliveries().push_back (std::move (delivery));
}
