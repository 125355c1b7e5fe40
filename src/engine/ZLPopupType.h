#pragma once

#include <cstdint>

/** The kind of a queued popup message; it selects title, text and buttons.
    The popup component gives every value its meaning; the queue only carries it. */
enum class ZLPopupType : uint8_t
{
    stateFromNewerVersion = 9,
    midiImportFailed = 13,
    midiImportChoice = 15,
    midiImportTruncated = 16
};
