/*
 * Keeps one role for each thread in a thread-local variable, so a query on a marked thread is a
 * plain read of its own memory with nothing to synchronise.
 */
#include "app/platform/ZLThreadRole.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace
{
enum class Role : uint8_t
{
    unknown,
    message,
    audio,
    other
};

thread_local Role role = Role::unknown;
} // namespace

void ZLThreadRole::markMessageThread() noexcept
{
    role = Role::message;
}

void ZLThreadRole::markAudioThread() noexcept
{
    role = Role::audio;
}

bool ZLThreadRole::isMessageThread() noexcept
{
    switch (role)
    {
        case Role::message:
            return true;
        case Role::audio:
        case Role::other:
            return false;
        case Role::unknown:
            break;
    }

    // Asked once per thread; before the message manager exists there is no answer to keep.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return false;

    const bool isMessage = mm->isThisTheMessageThread();
    // Role::other ends further asking just as Role::message does; a later mark call on this thread
    // still overwrites either one.
    role = isMessage ? Role::message : Role::other;
    return isMessage;
}

bool ZLThreadRole::isAudioThread() noexcept
{
    return role == Role::audio;
}
