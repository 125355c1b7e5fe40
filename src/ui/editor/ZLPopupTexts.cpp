/*
 * Looks up the title and the message for a popup type, without keeping any state. The title
 * follows from where the type stands in the enum relative to the MIDI import choice, while the
 * message comes from a switch with one case for each known type.
 */
#include "ui/editor/ZLPopupTexts.h"

namespace ZL
{
juce::String popupTitle (ZLPopupType type)
{
    const auto value = static_cast<int> (type);
    // The comparison uses the enum's numeric order, so a new value gets its title from where it is
    // inserted. The popup box places its title by the same order.
    if (value < static_cast<int> (ZLPopupType::midiImportChoice))
        return "Error";
    if (value == static_cast<int> (ZLPopupType::midiImportChoice))
        return "MIDI Import";
    return "Warning";
}

// Types with a fixed message ignore t. Most others append or insert it untested, so an empty t
// leaves a message with a gap where the name belongs.
juce::String popupMessage (ZLPopupType type, const juce::String& t)
{
    switch (type)
    {
        case ZLPopupType::presetSystemFailed:
            return "Failed to create preset system on your drive.\r\n\r\nPlease contact support if the "
                   "problem "
                   "persists.";
        case ZLPopupType::imageLoadFailed:
            return "Failed to load image file.";
        // An empty t is replaced by a general sentence, so the remark about damage still has
        // something to follow.
        case ZLPopupType::packImportFailed:
            // A text tells which presets were refused.
            return (t.isEmpty() ? juce::String ("Failed to import pack.") : t) +
                   "\r\n\r\nThe file may be damaged.";
        case ZLPopupType::packExportFailed:
            return "Failed to export pack.";
        case ZLPopupType::packExists:
            return "Pack with the following name already exists:\r\n\r\n" + t;
        case ZLPopupType::presetLoadFailed:
            return "Failed to load preset with name:\r\n\r\n" + t;
        case ZLPopupType::presetSaveFailed:
            return "Failed to save preset with name:\r\n\r\n" + t;
        case ZLPopupType::presetExists:
            return "Preset with the following name already exists:\r\n\r\n" + t;
        case ZLPopupType::stateFromNewerVersion:
            return "The preset or plugin state was saved with newer version of Kestro";
        case ZLPopupType::pluginsMissing:
            return "The following plug-ins could not be loaded:\r\n\r\n" + t;
        case ZLPopupType::midiImportFailed:
            return "Failed to import MIDI file:\r\n\r\n" + t;
        case ZLPopupType::midiExportFailed:
            return "Failed to export MIDI file:\r\n\r\n" + t;
        case ZLPopupType::midiImportChoice:
            return "How would you like to import the MIDI file?";
        case ZLPopupType::midiImportTruncated:
            return "MIDI file was truncated to 32 steps.\r\n\r\n" + t;
        case ZLPopupType::presetOverwrite:
            return "Preset with the following name already exists: " + t +
                   " \r\n\r\n Are you sure you want to overwrite it?";
        case ZLPopupType::packDelete:
            return "Are you sure you want to delete " + t +
                   " pack.\r\n\r\nRemove presets along with the pack?";
        case ZLPopupType::presetDelete:
            return "Are you sure you want to delete this preset:\r\n\r\n" + t;
    }
    // Reached by values without a case; the box then shows its title and no message.
    return {};
}
} // namespace ZL
