#pragma once

#include "engine/ZLListenerList.h"
#include "engine/ZLPopupMessage.h"

#include <deque>

/** The queue of messages waiting to be shown to the user, oldest first.
    Messages may come from any thread; the queue itself lives on the message thread. */
class ZLPopupController
{
public:
    /** Told on the message thread after each message joins the queue. */
    class Listener
    {
    public:
        virtual void popupMessageAdded() {}

    protected:
        ~Listener() = default;
    };

    ZLPopupController() = default;
    ~ZLPopupController();

    ZLPopupController (const ZLPopupController&) = delete;
    ZLPopupController& operator= (const ZLPopupController&) = delete;

    /** Queues a message: at once on the message thread, otherwise through a posted call.
        Safe from any thread; never waits. */
    void addPopupMessage (ZLPopupType type, const juce::String& text,
                          const std::function<void (int)>& onButton);

    /** Takes the oldest message; false (arguments untouched) when the queue is empty.
        Message thread only. */
    bool popNext (ZLPopupType& type, juce::String& text, std::function<void (int)>& onButton);

    /** Number of queued messages. Message thread only. */
    size_t size() const noexcept { return queue.size(); }

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

private:
    void enqueue (ZLPopupMessage message);

    std::deque<ZLPopupMessage> queue;
    ZLListenerList<Listener> listeners;
    // Posted calls hold this token weakly, so a call still queued when the controller goes reaches nothing.
    std::shared_ptr<ZLPopupController*> token = std::make_shared<ZLPopupController*> (this);
};
