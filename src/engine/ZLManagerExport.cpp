// Riffs as Standard MIDI Files: collected under the callback lock, written after it is released so
// that the audio thread never waits for the disk.
#include "engine/ZLManager.h"
#include "engine/ZLMidiFileExport.h"
#include "engine/ZLPlayhead.h"
#include "sequencer/ZLSequencer.h"

namespace
{
struct CollectedRiffs
{
    std::vector<juce::MidiMessageSequence> tracks;
    double bpm = 120.0;
    bool allSelected = true;
};

// Collects the chosen riffs under the callback lock; the file is written after it is released.
template <typename Choose>
CollectedRiffs collect (ZLManager& manager, Choose&& choose)
{
    CollectedRiffs result;
    const juce::ScopedLock sl (manager.getCallbackLock());

    result.bpm = manager.getPlayhead().getBpm();
    result.allSelected = manager.isAllMode() || manager.getSelectionMask() == 0;
    bool anySolo = false;
    manager.forEachRiff ([&anySolo] (ZLSequencer& riff) { anySolo = anySolo || riff.isRiffSoloed(); });
    manager.forEachRiff (
        [&] (ZLSequencer& riff)
        {
            const bool sounds = !riff.isRiffMuted() && (riff.isRiffSoloed() || !anySolo);
            if (choose (riff, sounds))
            {
                result.tracks.emplace_back();
                riff.collectMidiExportNotes (result.tracks.back());
            }
        });
    return result;
}
} // namespace

bool ZLManager::exportRiffToMidiFile (const juce::File& target, uint8_t riff)
{
    if (riff >= numRiffs)
        return false;

    const auto collected = collect (*this, [riff] (ZLSequencer& r, bool) { return r.riffIndex == riff; });
    if (collected.tracks.empty())
        return false;

    const auto file = ZL::buildMidiExportFile (collected.bpm, collected.tracks);
    return ZL::exportMidiFile (file, collected.allSelected ? 1 : 0, target);
}

bool ZLManager::exportAllRiffsToMidiFile (const juce::File& target)
{
    const auto collected = collect (*this, [] (ZLSequencer&, bool sounds) { return sounds; });

    // More than one track is only valid in a format 1 file.
    const bool format1 = collected.allSelected || collected.tracks.size() > 1;
    const auto file = ZL::buildMidiExportFile (collected.bpm, collected.tracks);
    return ZL::exportMidiFile (file, format1 ? 1 : 0, target);
}
