#include "ui/riffeditor/ZLSequencerSlider.h"

#include "engine/ZLManager.h"

ZLSequencerSlider::ZLSequencerSlider (ZLManager& manager, ZLRiffView&, uint8_t stepIndex, uint8_t riffIndex)
    : riff (manager.getRiff (riffIndex)), step (stepIndex)
{
    setInterceptsMouseClicks (false, false);
}

bool ZLSequencerSlider::showsValues() const
{
    const auto mode = riff.getMode();
    return mode == ZLMode::volume || mode == ZLMode::density;
}

void ZLSequencerSlider::refresh()
{
    if (showsValues())
        repaint();
}
