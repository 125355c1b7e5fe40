#pragma once

#include "sequencer/ZLRiffPicture.h"

#include <juce_events/juce_events.h>

#include <functional>

class ZLSequencer;

/** A view's copy of what it draws of one riff. The owner calls `update` from its notifications and timers,
    outside painting: the copy is taken again, holding the riff's lock only for the copy, when the riff's
    change count moved since the last one. Paint, hit tests and tooltips read `get` and never the riff.

    A copy taken by a listener that the riff called inside its own lock is taken again once that change is
    over, after which `changed` runs. Message thread. */
class ZLRiffPictureFollower : private juce::AsyncUpdater
{
public:
    /** Takes the first copy at once. */
    explicit ZLRiffPictureFollower (ZLSequencer& riff, std::function<void()> changed = {});
    ~ZLRiffPictureFollower() override;

    /** Copies the riff again when it changed since the last copy; true when it did. */
    bool update();

    const ZLRiffPicture& get() const noexcept { return picture; }
    ZLSequencer& getRiff() const noexcept { return riff; }

private:
    void handleAsyncUpdate() override;

    ZLSequencer& riff;
    std::function<void()> changed;
    ZLRiffPicture picture;

    JUCE_DECLARE_NON_COPYABLE (ZLRiffPictureFollower)
};
