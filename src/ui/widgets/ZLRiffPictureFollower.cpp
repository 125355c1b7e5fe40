/*
 * Keeps a local picture of a riff current by comparing change counts, and schedules another copy
 * through the message loop whenever the one just taken is provisional.
 */
#include "ui/widgets/ZLRiffPictureFollower.h"

#include "sequencer/ZLSequencer.h"

ZLRiffPictureFollower::ZLRiffPictureFollower (ZLSequencer& r, std::function<void()> onChange)
    : riff (r)
    , changed (std::move (onChange))
{
    update();
}

ZLRiffPictureFollower::~ZLRiffPictureFollower()
{
    cancelPendingUpdate();
}

bool ZLRiffPictureFollower::update()
{
    // A provisional picture is taken again even at an unchanged count.
    if (picture.taken && !picture.provisional && riff.getChangeCount() == picture.version)
        return false;

    riff.takePicture (picture);
    if (picture.provisional)
        triggerAsyncUpdate();
    return true;
}

void ZLRiffPictureFollower::handleAsyncUpdate()
{
    if (update() && changed)
        changed();
}
