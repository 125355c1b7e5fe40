#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace ZL
{
/** The one save dialog of the MIDI exports. Opens asynchronously with the proposed name filled in
    ("*.mid;*.midi", overwrite warning) and calls the writer with the chosen file; a cancelled dialog
    calls nothing, and an empty writer opens no dialog. The chooser lives in the caller's slot, which a
    new call replaces (the old chooser is deleted first). The calling component does not parent the
    dialog. Message thread. */
void exportMidiFile (juce::Component& caller, const juce::String& title, const juce::String& defaultFileName,
                     std::function<bool (const juce::File&)> writer, std::unique_ptr<juce::FileChooser>& chooserSlot);
} // namespace ZL
