#pragma once

#include <cstdint>

/** The kind of a queued popup message; it selects title, text and buttons.
    The popup component gives every value its meaning; the queue only carries it.
    5, 11, 12 and 20 are not used. */
enum class ZLPopupType : uint8_t
{
    presetSystemFailed = 0,
    imageLoadFailed = 1,
    packImportFailed = 2,
    packExportFailed = 3,
    packExists = 4,
    presetLoadFailed = 6,
    presetSaveFailed = 7,
    presetExists = 8,
    stateFromNewerVersion = 9,
    pluginsMissing = 10,
    midiImportFailed = 13,
    midiExportFailed = 14,
    midiImportChoice = 15,
    midiImportTruncated = 16,
    presetOverwrite = 17,
    packDelete = 18,
    presetDelete = 19
};
