#pragma once

#include "engine/ZLPopupType.h"

#include <juce_core/juce_core.h>

#include <functional>

/** One queued popup message. */
struct ZLPopupMessage
{
    std::function<void (int)> onButton; // may be empty; gets the pressed button's result code
    juce::String text;                  // the variable part, such as a file name
    ZLPopupType type{};
};
