// Riffs as Standard MIDI Files: copied under the callback lock, built and written after it is
// released so that the audio thread never waits for either.
#include "engine/ZLManager.h"
#include "engine/ZLMidiFileExport.h"
#include "engine/ZLPlayhead.h"
#include "sequencer/ZLMidiExportSource.h"
#include "sequencer/ZLSequencer.h"

#include <array>

namespace
{
struct CollectedRiffs
{
    std::vector<juce::MidiMessageSequence> tracks;
    double bpm = 120.0;
    bool allSelected = true;
};

// Copies the chosen riffs under the callback lock; their events are built once it is released, and
// the file is written after that.
template <typename Choose>
CollectedRiffs collect (ZLManager& manager, Choose&& choose)
{
    CollectedRiffs result;
    std::array<ZLMidiExportSource, ZLManager::numRiffs> sources;
    size_t count = 0;
    {
        const juce::ScopedLock sl (manager.getCallbackLock());

        result.bpm = manager.getPlayhead().getBpm();
        result.allSelected = manager.isAllMode() || manager.getSelectionMask() == 0;
        bool anySolo = false;
        manager.forEachRiff ([&anySolo] (ZLSequencer& riff) { anySolo = anySolo || riff.isRiffSoloed(); });
        manager.forEachRiff (
            [&] (ZLSequencer& riff)
            {
                const bool sounds = !riff.isRiffMuted() && (riff.isRiffSoloed() || !anySolo);
                if (count < sources.size() && choose (riff, sounds))
                    sources[count++].captureFrom (riff);
            });
    }

    result.tracks.resize (count);
    for (size_t i = 0; i < count; ++i)
        sources[i].buildTrack (result.tracks[i]);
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
