/*
 * Drives the keyboard by running xdotool as a child process, one per request. Focusing alternates
 * between such a request and pumping the message loop, because the framework learns of the new
 * focus only from events it dispatches.
 */
#include "support/XKeyboard.h"

#include "support/MessagePump.h"

namespace kestro::test
{
bool XKeyboard::run (const juce::StringArray& arguments)
{
    juce::StringArray command{"xdotool"};
    command.addArray (arguments);
    juce::ChildProcess child;
    // With no stream flags the output is not captured, as only the exit code matters.
    if (!child.start (command, 0))
        return false;
    if (!child.waitForProcessToFinish (10000))
    {
        child.kill(); // a --sync that never sees its event
        return false;
    }
    return child.getExitCode() == 0;
}

bool XKeyboard::isAvailable()
{
    return run ({"version"});
}

bool XKeyboard::focus (juce::Component& component)
{
    auto* top = component.getTopLevelComponent();
    // A window only takes the focus once the server shows it.
    if (top == nullptr || !pumpUntil ([top] { return top->getPeer() != nullptr && top->isShowing(); }, 5000))
        return false;

    auto* peer = top->getPeer();
    // The handle is a pointer type that carries the X window number, which xdotool expects in
    // decimal.
    const auto window = (juce::int64) (juce::pointer_sized_uint) peer->getNativeHandle();
    for (int attempt = 0; attempt < 50 && !peer->isFocused(); ++attempt)
    {
        run ({"windowfocus", "--sync", juce::String (window)});
        pumpFor (20);
    }
    return peer->isFocused();
}

bool XKeyboard::press (const juce::String& combination)
{
    // Modifiers already held are released for the press, so they cannot alter the combination.
    return run ({"key", "--clearmodifiers", combination});
}
} // namespace kestro::test
