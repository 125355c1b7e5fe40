// The export of all riffs into one MIDI file, by dialog or by dragging the file out.
#include "ui/sequencer/ZLSequencerPanel.h"

#include "app/platform/ZLPlatform.h"
#include "engine/ZLMidiFileExport.h"
#include "ui/sequencer/ZLMidiExportChooser.h"

juce::String ZLSequencerPanel::getExportAllFileName (juce::Time time)
{
    return time.formatted ("kestro_all_riffs_%Y-%m-%d_%H-%M.mid");
}

bool ZLSequencerPanel::exportAllToFile (const juce::File& target)
{
    if (manager.exportAllRiffsToMidiFile (target))
        return true;

    // A failed write is said, not swallowed: the old file stays whole.
    manager.addPopupMessage (ZLPopupType::midiExportFailed, ZL::getMidiExportFile (target).getFullPathName(), {});
    return false;
}

void ZLSequencerPanel::exportAllRiffsWithDialog()
{
    juce::Component::SafePointer<ZLSequencerPanel> safeThis (this);
    ZL::exportMidiFile (*this, "Export all riffs as MIDI", getExportAllFileName (juce::Time::getCurrentTime()),
                        [safeThis] (const juce::File& file)
                        { return safeThis != nullptr && safeThis->exportAllToFile (file); },
                        exportChooser);
}

void ZLSequencerPanel::exportAllRiffsByDrag (juce::Component&)
{
    const auto target =
        ZLPlatform::getTemporaryFolder().getChildFile (getExportAllFileName (juce::Time::getCurrentTime()));
    if (exportAllToFile (target))
        juce::DragAndDropContainer::performExternalDragDropOfFiles ({ZL::getMidiExportFile (target).getFullPathName()},
                                                                    true);
}
