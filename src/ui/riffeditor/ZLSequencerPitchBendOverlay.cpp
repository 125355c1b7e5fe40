#include "ui/riffeditor/ZLSequencerPitchBendOverlay.h"

ZLSequencerPitchBendOverlay::ZLSequencerPitchBendOverlay (ZLRiffView* view, ZLManager&, uint8_t) : riffView (view)
{
    setInterceptsMouseClicks (false, false);
}
