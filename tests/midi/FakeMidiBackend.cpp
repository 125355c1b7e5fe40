/*
 * Hands out fake MIDI output ports that write down what they are sent instead of sending it.
 * openOutput makes one log per port and shares it between the port and the backend's list, so a
 * test can still read it after the port is destroyed, when closed is set.
 */
#include "FakeMidiBackend.h"

namespace kestro::test
{
namespace
{
class FakePort : public ZLMidiOutputPort
{
public:
    FakePort (std::shared_ptr<FakeMidiPortLog> l, const std::function<void()>& stopHook,
              const std::function<void()>& sendHook)
        : log (std::move (l))
        , onStop (stopHook)
        , onSend (sendHook)
    {
    }
    ~FakePort() override { log->closed = true; }

    void sendMessageNow (const juce::MidiMessage& m) override { log->sentNow.push_back (m); }
    void sendBlockOfMessages (const juce::MidiBuffer& b, double startMs, double rate) override
    {
        // The hook runs before the block is recorded, so a hook that waits also delays the log
        // entry.
        if (onSend)
            onSend();
        log->blocks.push_back ({b, startMs, rate});
    }
    void startBackgroundThread() override { log->threadRunning = true; }
    void stopBackgroundThread() override
    {
        // threadRunning is still true while this hook runs.
        if (onStop)
            onStop();
        log->threadRunning = false;
    }
    bool isBackgroundThreadRunning() const override { return log->threadRunning; }

private:
    std::shared_ptr<FakeMidiPortLog> log;
    // Being references, they see hooks assigned after the port was opened, and the backend must
    // outlive its ports.
    const std::function<void()>& onStop; // the backend's hooks as they are when they run
    const std::function<void()>& onSend;
};
} // namespace

std::unique_ptr<ZLMidiOutputPort> FakeMidiBackend::openOutput (const juce::String& identifier)
{
    // Runs before the refusal check, so it is called for refused identifiers too.
    if (onOpen)
        onOpen();
    if (refuseToOpen.contains (identifier))
        return nullptr;
    auto log = std::make_shared<FakeMidiPortLog>();
    log->identifier = identifier;
    opened.push_back (log);
    return std::make_unique<FakePort> (log, onStop, onSend);
}

std::shared_ptr<FakeMidiPortLog> FakeMidiBackend::logFor (const juce::String& identifier) const
{
    // Searches from the newest entry, since an identifier opened twice has two logs.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        if ((*it)->identifier == identifier)
            return *it;
    return nullptr;
}
} // namespace kestro::test
