/*
 * Queues popup messages on the message thread: other threads post theirs there, listeners are
 * told, and popNext hands the messages out. The queue has no lock because it is touched on that
 * one thread.
 */
#include "engine/ZLPopupController.h"

#include "app/platform/ZLThreadRole.h"

#include <juce_events/juce_events.h>

ZLPopupController::~ZLPopupController()
{
    *token = nullptr;
}

void ZLPopupController::addPopupMessage (ZLPopupType type, const juce::String& text,
                                         const std::function<void (int)>& onButton)
{
    ZLPopupMessage message{onButton, text, type};

    if (ZLThreadRole::isMessageThread())
    {
        enqueue (std::move (message));
        return;
    }

    std::weak_ptr<ZLPopupController*> weak = token;
    juce::MessageManager::callAsync (
        [weak, message = std::move (message)]() mutable
        {
            // The destructor nulls the pointer inside the token, so both the token and its content
            // are checked.
            if (auto t = weak.lock(); t != nullptr && *t != nullptr)
                (*t)->enqueue (std::move (message));
        });
}

bool ZLPopupController::popNext (ZLPopupType& type, juce::String& text, std::function<void (int)>& onButton)
{
    if (queue.empty())
        return false;

    auto& front = queue.front();
    type = front.type;
    text = front.text;
    onButton = front.onButton;
    queue.pop_front();
    return true;
}

void ZLPopupController::enqueue (ZLPopupMessage message)
{
    queue.push_back (std::move (message));
    // Called after the push, so a listener that calls popNext at once finds a message.
    listeners.call (&Listener::popupMessageAdded);
}
