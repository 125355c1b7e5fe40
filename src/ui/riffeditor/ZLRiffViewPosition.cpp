#include "ui/riffeditor/ZLRiffViewPosition.h"

ZLRiffView::Position::Position (ZLManager&, uint8_t, std::function<float()> stepWidth)
    : pixelsPerStep (std::move (stepWidth))
{
    setInterceptsMouseClicks (false, false);
}
