/*
 * Holds the fixed list of MIDI commands and the lookups on it. The table keeps the visible order,
 * while a second array, built from it at compile time, holds the same ids in ascending order with
 * their table rows. A lookup searches the sorted array and uses the stored row to reach the table,
 * so both orders are served without sorting at run time. Riff command ids can also be made from a
 * riff number and an action name, and two switches go from an id to the riff or mode it acts on.
 */
#include "midi/ZLMidiCommand.h"

#include <algorithm>
#include <string>

// The order is visible: the settings panel lists the commands in it and the mapping creates its
// entries in it.
constexpr std::array<ZLMidiCommand, numMidiCommands> midiCommandTable{{
    {ZLMidiCommandId::triggerMode, "trigger-mode", "Trigger Mode", false},
    {ZLMidiCommandId::triggerHold, "trigger-hold", "Trigger Hold", false},
    {ZLMidiCommandId::diceMode, "dice-mode", "Dice Mode", false},
    {ZLMidiCommandId::globalDice, "global-dice", "Global Dice", true},
    {ZLMidiCommandId::infinityMode, "infinity-mode", "Infinity Mode", false},
    {ZLMidiCommandId::infinityCounter, "infinity-counter", "Infinity Counter", false},
    {ZLMidiCommandId::infinityActive, "infinity-active", "Infinity Active", true},
    {ZLMidiCommandId::modePitch, "mode-pitch", "Mode: Pitch", true},
    {ZLMidiCommandId::modePitchRandomize, "mode-pitch-randomize", "Randomize Pitch", true},
    {ZLMidiCommandId::modePitchReset, "mode-pitch-reset", "Reset Pitch", true},
    {ZLMidiCommandId::modePitchEnable, "mode-pitch-enable", "Enable Pitch", true},
    {ZLMidiCommandId::modeDuration, "mode-duration", "Mode: Duration", true},
    {ZLMidiCommandId::modeDurationRandomize, "mode-duration-randomize", "Randomize Duration", true},
    {ZLMidiCommandId::modeDurationReset, "mode-duration-reset", "Reset Duration", true},
    {ZLMidiCommandId::modeDurationEnable, "mode-duration-enable", "Enable Duration", true},
    {ZLMidiCommandId::modeVolume, "mode-volume", "Mode: Volume", true},
    {ZLMidiCommandId::modeVolumeRandomize, "mode-volume-randomize", "Randomize Volume", true},
    {ZLMidiCommandId::modeVolumeReset, "mode-volume-reset", "Reset Volume", true},
    {ZLMidiCommandId::modeVolumeEnable, "mode-volume-enable", "Enable Volume", true},
    {ZLMidiCommandId::modeDensity, "mode-density", "Mode: Density", true},
    {ZLMidiCommandId::modeDensityRandomize, "mode-density-randomize", "Randomize Density", true},
    {ZLMidiCommandId::modeDensityReset, "mode-density-reset", "Reset Density", true},
    {ZLMidiCommandId::modeDensityEnable, "mode-density-enable", "Enable Density", true},
    {ZLMidiCommandId::modeBend, "mode-bend", "Mode: Bend", true},
    {ZLMidiCommandId::modeBendRandomize, "mode-bend-randomize", "Randomize Bend", true},
    {ZLMidiCommandId::modeBendReset, "mode-bend-reset", "Reset Bend", true},
    {ZLMidiCommandId::modeBendEnable, "mode-bend-enable", "Enable Bend", true},
    {ZLMidiCommandId::modePitchComplexity, "mode-pitch-complexity", "Complexity", false},
    {ZLMidiCommandId::modePitchRepeatNotes, "mode-pitch-repeat-notes", "Repeat Notes", false},
    {ZLMidiCommandId::modePitchRangeStart, "mode-pitch-range-start", "Pitch Range Start", false},
    {ZLMidiCommandId::modePitchRangeEnd, "mode-pitch-range-end", "Pitch Range End", false},
    {ZLMidiCommandId::modeDurationAdjust, "mode-duration-adjust", "Adjust Duration", false},
    {ZLMidiCommandId::modeDurationStaccatoNotes, "mode-duration-staccato-notes", "Staccato Notes", false},
    {ZLMidiCommandId::modeDurationLegatoNotes, "mode-duration-legato-notes", "Legato Notes", false},
    {ZLMidiCommandId::modeDurationStaccatoAll, "mode-duration-staccato-all", "Staccato All Notes", true},
    {ZLMidiCommandId::modeDurationLegatoAll, "mode-duration-legato-all", "Legato All Notes", true},
    {ZLMidiCommandId::modeDurationRangeStart, "mode-duration-range-start", "Duration Range Start", false},
    {ZLMidiCommandId::modeDurationRangeEnd, "mode-duration-range-end", "Duration Range End", false},
    {ZLMidiCommandId::modeVolumeAdjust, "mode-volume-adjust", "Adjust Volume", false},
    {ZLMidiCommandId::modeVolumeFullRange, "mode-volume-full-range", "Volume Full Range", false},
    {ZLMidiCommandId::modeVolumeRangeStart, "mode-volume-range-start", "Volume Range Start", false},
    {ZLMidiCommandId::modeVolumeRangeEnd, "mode-volume-range-end", "Volume Range End", false},
    {ZLMidiCommandId::modeDensityAdjust, "mode-density-adjust", "Adjust Density", false},
    {ZLMidiCommandId::modeDensityNoteAmount, "mode-density-note-amount", "Density Note Amount", false},
    {ZLMidiCommandId::modeDensityBypass, "mode-density-bypass", "Density Bypass", false},
    {ZLMidiCommandId::modeDensityRangeStart, "mode-density-range-start", "Density Range Start", false},
    {ZLMidiCommandId::modeDensityRangeEnd, "mode-density-range-end", "Density Range End", false},
    {ZLMidiCommandId::modeBendNoteAmount, "mode-bend-note-amount", "Bend Note Amount", false},
    {ZLMidiCommandId::modeBendBypass, "mode-bend-bypass", "Bend Bypass", false},
    {ZLMidiCommandId::modeBendRangeStart, "mode-bend-range-start", "Bend Range Start", false},
    {ZLMidiCommandId::modeBendRangeEnd, "mode-bend-range-end", "Bend Range End", false},
    {ZLMidiCommandId::resetAllModes, "reset-all-modes", "Reset All Modes", true},
    {ZLMidiCommandId::scaleRoot, "scale-root", "Scale Root", false},
    {ZLMidiCommandId::scaleType, "scale-type", "Scale Type", false},
    {ZLMidiCommandId::quantization, "quantization", "Quantization", false},
    {ZLMidiCommandId::steps, "steps", "Steps", false},
    {ZLMidiCommandId::motionDirection, "motion-direction", "Motion Direction", false},
    {ZLMidiCommandId::shuffle, "shuffle", "Shuffle", false},
    {ZLMidiCommandId::rootNotes, "root-notes", "Root Notes", false},
    {ZLMidiCommandId::noteLength, "note-length", "Note Length", false},
    {ZLMidiCommandId::rearrange, "rearrange", "Rearrange", true},
    {ZLMidiCommandId::reverse, "reverse", "Reverse", true},
    {ZLMidiCommandId::stepRangeStart, "step-range-start", "Step Range Start", false},
    {ZLMidiCommandId::stepRangeEnd, "step-range-end", "Step Range End", false},
    {ZLMidiCommandId::allSequencersMode, "all-sequencers-mode", "All Sequencers Mode", false},
    {ZLMidiCommandId::riff1Select, "riff-1-select", "Select Riff 1", true},
    {ZLMidiCommandId::riff2Select, "riff-2-select", "Select Riff 2", true},
    {ZLMidiCommandId::riff3Select, "riff-3-select", "Select Riff 3", true},
    {ZLMidiCommandId::riff4Select, "riff-4-select", "Select Riff 4", true},
    {ZLMidiCommandId::riff5Select, "riff-5-select", "Select Riff 5", true},
    {ZLMidiCommandId::riff6Select, "riff-6-select", "Select Riff 6", true},
    {ZLMidiCommandId::riff1Solo, "riff-1-solo", "Solo Riff 1", true},
    {ZLMidiCommandId::riff2Solo, "riff-2-solo", "Solo Riff 2", true},
    {ZLMidiCommandId::riff3Solo, "riff-3-solo", "Solo Riff 3", true},
    {ZLMidiCommandId::riff4Solo, "riff-4-solo", "Solo Riff 4", true},
    {ZLMidiCommandId::riff5Solo, "riff-5-solo", "Solo Riff 5", true},
    {ZLMidiCommandId::riff6Solo, "riff-6-solo", "Solo Riff 6", true},
    {ZLMidiCommandId::riff1Mute, "riff-1-mute", "Mute Riff 1", true},
    {ZLMidiCommandId::riff2Mute, "riff-2-mute", "Mute Riff 2", true},
    {ZLMidiCommandId::riff3Mute, "riff-3-mute", "Mute Riff 3", true},
    {ZLMidiCommandId::riff4Mute, "riff-4-mute", "Mute Riff 4", true},
    {ZLMidiCommandId::riff5Mute, "riff-5-mute", "Mute Riff 5", true},
    {ZLMidiCommandId::riff6Mute, "riff-6-mute", "Mute Riff 6", true},
    {ZLMidiCommandId::riff1Link, "riff-1-link", "Link Riff 1", true},
    {ZLMidiCommandId::riff2Link, "riff-2-link", "Link Riff 2", true},
    {ZLMidiCommandId::riff3Link, "riff-3-link", "Link Riff 3", true},
    {ZLMidiCommandId::riff4Link, "riff-4-link", "Link Riff 4", true},
    {ZLMidiCommandId::riff5Link, "riff-5-link", "Link Riff 5", true},
    {ZLMidiCommandId::riff6Link, "riff-6-link", "Link Riff 6", true},
    {ZLMidiCommandId::riff1Lock, "riff-1-lock", "Lock Riff 1", true},
    {ZLMidiCommandId::riff2Lock, "riff-2-lock", "Lock Riff 2", true},
    {ZLMidiCommandId::riff3Lock, "riff-3-lock", "Lock Riff 3", true},
    {ZLMidiCommandId::riff4Lock, "riff-4-lock", "Lock Riff 4", true},
    {ZLMidiCommandId::riff5Lock, "riff-5-lock", "Lock Riff 5", true},
    {ZLMidiCommandId::riff6Lock, "riff-6-lock", "Lock Riff 6", true},
    {ZLMidiCommandId::riff1Regenerate, "riff-1-regenerate", "Regenerate Riff 1", true},
    {ZLMidiCommandId::riff2Regenerate, "riff-2-regenerate", "Regenerate Riff 2", true},
    {ZLMidiCommandId::riff3Regenerate, "riff-3-regenerate", "Regenerate Riff 3", true},
    {ZLMidiCommandId::riff4Regenerate, "riff-4-regenerate", "Regenerate Riff 4", true},
    {ZLMidiCommandId::riff5Regenerate, "riff-5-regenerate", "Regenerate Riff 5", true},
    {ZLMidiCommandId::riff6Regenerate, "riff-6-regenerate", "Regenerate Riff 6", true},
    {ZLMidiCommandId::riff1Remix, "riff-1-remix", "Remix Riff 1", true},
    {ZLMidiCommandId::riff2Remix, "riff-2-remix", "Remix Riff 2", true},
    {ZLMidiCommandId::riff3Remix, "riff-3-remix", "Remix Riff 3", true},
    {ZLMidiCommandId::riff4Remix, "riff-4-remix", "Remix Riff 4", true},
    {ZLMidiCommandId::riff5Remix, "riff-5-remix", "Remix Riff 5", true},
    {ZLMidiCommandId::riff6Remix, "riff-6-remix", "Remix Riff 6", true},
    {ZLMidiCommandId::riff1SpeedHalf, "riff-1-speed-half", "Speed 0.5x Riff 1", true},
    {ZLMidiCommandId::riff2SpeedHalf, "riff-2-speed-half", "Speed 0.5x Riff 2", true},
    {ZLMidiCommandId::riff3SpeedHalf, "riff-3-speed-half", "Speed 0.5x Riff 3", true},
    {ZLMidiCommandId::riff4SpeedHalf, "riff-4-speed-half", "Speed 0.5x Riff 4", true},
    {ZLMidiCommandId::riff5SpeedHalf, "riff-5-speed-half", "Speed 0.5x Riff 5", true},
    {ZLMidiCommandId::riff6SpeedHalf, "riff-6-speed-half", "Speed 0.5x Riff 6", true},
    {ZLMidiCommandId::riff1SpeedDouble, "riff-1-speed-double", "Speed 2x Riff 1", true},
    {ZLMidiCommandId::riff2SpeedDouble, "riff-2-speed-double", "Speed 2x Riff 2", true},
    {ZLMidiCommandId::riff3SpeedDouble, "riff-3-speed-double", "Speed 2x Riff 3", true},
    {ZLMidiCommandId::riff4SpeedDouble, "riff-4-speed-double", "Speed 2x Riff 4", true},
    {ZLMidiCommandId::riff5SpeedDouble, "riff-5-speed-double", "Speed 2x Riff 5", true},
    {ZLMidiCommandId::riff6SpeedDouble, "riff-6-speed-double", "Speed 2x Riff 6", true},
    {ZLMidiCommandId::riff1Export, "riff-1-export", "Export Riff 1", true},
    {ZLMidiCommandId::riff2Export, "riff-2-export", "Export Riff 2", true},
    {ZLMidiCommandId::riff3Export, "riff-3-export", "Export Riff 3", true},
    {ZLMidiCommandId::riff4Export, "riff-4-export", "Export Riff 4", true},
    {ZLMidiCommandId::riff5Export, "riff-5-export", "Export Riff 5", true},
    {ZLMidiCommandId::riff6Export, "riff-6-export", "Export Riff 6", true},
    {ZLMidiCommandId::riff1Octave, "riff-1-octave", "Octave Riff 1", false},
    {ZLMidiCommandId::riff2Octave, "riff-2-octave", "Octave Riff 2", false},
    {ZLMidiCommandId::riff3Octave, "riff-3-octave", "Octave Riff 3", false},
    {ZLMidiCommandId::riff4Octave, "riff-4-octave", "Octave Riff 4", false},
    {ZLMidiCommandId::riff5Octave, "riff-5-octave", "Octave Riff 5", false},
    {ZLMidiCommandId::riff6Octave, "riff-6-octave", "Octave Riff 6", false},
    {ZLMidiCommandId::riff1Clear, "riff-1-clear", "Clear Riff 1", true},
    {ZLMidiCommandId::riff2Clear, "riff-2-clear", "Clear Riff 2", true},
    {ZLMidiCommandId::riff3Clear, "riff-3-clear", "Clear Riff 3", true},
    {ZLMidiCommandId::riff4Clear, "riff-4-clear", "Clear Riff 4", true},
    {ZLMidiCommandId::riff5Clear, "riff-5-clear", "Clear Riff 5", true},
    {ZLMidiCommandId::riff6Clear, "riff-6-clear", "Clear Riff 6", true},
    {ZLMidiCommandId::transposeUp, "transpose-up", "Transpose Up", true},
    {ZLMidiCommandId::transposeDown, "transpose-down", "Transpose Down", true},
    {ZLMidiCommandId::shiftLeft, "shift-left", "Shift Left", true},
    {ZLMidiCommandId::shiftRight, "shift-right", "Shuft Right", true},
    {ZLMidiCommandId::octaveTranspose, "octave-transpose", "Octave Transpose", false},
    {ZLMidiCommandId::resetLocks, "reset-locks", "Reset Locks", true},
    {ZLMidiCommandId::fitToScale, "fit-to-scale", "Fit To Scale", true},
    {ZLMidiCommandId::showScale, "show-scale", "Show Scale", true},
    {ZLMidiCommandId::fold, "fold", "Fold", true},
    {ZLMidiCommandId::focus, "focus", "Focus", true},
    {ZLMidiCommandId::performanceMode, "performance-mode", "Performance Mode", false},
    {ZLMidiCommandId::remixesGenerate, "remixes-generate", "Generate Remixes", true},
    {ZLMidiCommandId::remixesMove, "remixes-move", "Remixes Move Mode", true},
    {ZLMidiCommandId::remixesLock, "remixes-lock", "Remixes Lock Mode", true},
    {ZLMidiCommandId::remixesErase, "remixes-erase", "Remixes Erase Mode", true},
    {ZLMidiCommandId::remixesClear, "remixes-clear", "Clear Remixes", true},
    {ZLMidiCommandId::remixesQuantize, "remixes-quantize", "Qantize Remixes", false},
    {ZLMidiCommandId::riffsHold, "riffs-hold", "Riffs Hold", true},
    {ZLMidiCommandId::sequencerHold, "sequencer-hold", "Sequencer Hold", true},
    {ZLMidiCommandId::remixesHold, "remixes-hold", "Remixes Hold", true},
    {ZLMidiCommandId::editSeq, "edit-seq", "Edit Sequencer", true},
    {ZLMidiCommandId::eraseSeq, "erase-seq", "Erase Sequencer", true},
    {ZLMidiCommandId::exportSeq, "export-seq", "Export Sequencer", true},
    {ZLMidiCommandId::infinityModeLeft, "infinity-mode-left", "Infinity Mode Left", true},
    {ZLMidiCommandId::infinityModeRight, "infinity-mode-right", "Infinity Mode Right", true},
    {ZLMidiCommandId::gategridInfinityLeft, "gategrid-infinity-left", "Gategrid Infinity Left", true},
    {ZLMidiCommandId::gategridInfinityRight, "gategrid-infinity-right", "Gategrid Infinity Right", true},
    {ZLMidiCommandId::gategridDivision, "gategrid-division", "Gategrid Division", false},
    {ZLMidiCommandId::gategridMono, "gategrid-mono", "Gategrid Mono Mode", true},
    {ZLMidiCommandId::gategridPoly, "gategrid-poly", "Gategrid Poly Mode", true},
    {ZLMidiCommandId::gategridComplexity, "gategrid-complexity", "Gategrid Complexity", false},
    {ZLMidiCommandId::gategridLockMode, "gategrid-lock-mode", "Gategrid Lock Mode", true},
    {ZLMidiCommandId::gategridRandom, "gategrid-random", "Gategrid Randomize", true},
    {ZLMidiCommandId::bypassArticulation, "bypass-articulation", "Bypass Articulation", true},
    {ZLMidiCommandId::playbackSpeed, "playback-speed", "Playback Speed", false},
    {ZLMidiCommandId::overlayPitchInfinity, "overlay-pitch-infinity", "Overlay Pitch Infinity", true},
    {ZLMidiCommandId::overlayPitchInfinitySteps, "overlay-pitch-infinity-steps",
     "Overlay Pitch Infinity Steps", false},
    {ZLMidiCommandId::overlayVolumeInfinity, "overlay-volume-infinity", "Overlay Volume Infinity", true},
    {ZLMidiCommandId::overlayVolumeInfinitySteps, "overlay-volume-infinity-steps",
     "Overlay Volume Infinity Steps", false},
    {ZLMidiCommandId::overlayBendInfinity, "overlay-bend-infinity", "Overlay Bend Infinity", true},
    {ZLMidiCommandId::overlayBendInfinitySteps, "overlay-bend-infinity-steps", "Overlay Bend Infinity Steps",
     false},
    {ZLMidiCommandId::overlayVolumeInc, "overlay-volume-inc", "Overlay Volume +", true},
    {ZLMidiCommandId::overlayVolumeDec, "overlay-volume-dec", "Overlay Volume -", true},
    {ZLMidiCommandId::overlayFold, "overlay-fold", "Overlay Fold", true},
    {ZLMidiCommandId::overlayFitScale, "overlay-fit-scale", "Overlay Fit to Scale", true},
    {ZLMidiCommandId::overlayShowScale, "overlay-show-scale", "Overlay Show Scale", true},
    {ZLMidiCommandId::overlayPitchRangeMin, "overlay-pitch-range-min", "Overlay Pitch Range Min", false},
    {ZLMidiCommandId::overlayPitchRangeMax, "overlay-pitch-range-max", "Overlay Pitch Range Max", false},
    {ZLMidiCommandId::overlayPitchScroll, "overlay-pitch-scroll", "Overlay Pitch Scroll", false},
    {ZLMidiCommandId::overlayPitchZoomIn, "overlay-pitch-zoom-in", "Overlay Pitch Zoom In", true},
    {ZLMidiCommandId::overlayPitchZoomOut, "overlay-pitch-zoom-out", "Overlay Pitch Zoom Out", true},
    {ZLMidiCommandId::overlayRandom, "overlay-random", "Overlay Random", true},
    {ZLMidiCommandId::overlayRemix, "overlay-remix", "Overlay Remix", true},
    {ZLMidiCommandId::overlayPitchInfinityDec, "overlay-pitch-infinity-dec", "Overlay Pitch Infinity Dec",
     true},
    {ZLMidiCommandId::overlayPitchInfinityInc, "overlay-pitch-infinity-inc", "Overlay Pitch Infinity Inc",
     true},
    {ZLMidiCommandId::overlayVolumeInfinityDec, "overlay-volume-infinity-dec", "Overlay Volume Infinity Dec",
     true},
    {ZLMidiCommandId::overlayVolumeInfinityInc, "overlay-volume-infinity-inc", "Overlay Volume Infinity Inc",
     true},
    {ZLMidiCommandId::overlayBendInfinityDec, "overlay-bend-infinity-dec", "Overlay Bend Infinity Dec", true},
    {ZLMidiCommandId::overlayBendInfinityInc, "overlay-bend-infinity-inc", "Overlay Bend Infinity Inc", true},
    {ZLMidiCommandId::overlayTransposeUp, "overlay-transpose-up", "Overlay Transpose Up", true},
    {ZLMidiCommandId::overlayShiftRight, "overlay-shift-right", "Overlay Shift Right", true},
    {ZLMidiCommandId::overlayShiftLeft, "overlay-shift-left", "Overlay Shift Left", true},
    {ZLMidiCommandId::overlayTransposeDown, "overlay-transpose-down", "Overlay Transpose Down", true},
    {ZLMidiCommandId::laneVolumeFullRange, "lane-volume-full-range", "Lane Volume Full Range", true},
    {ZLMidiCommandId::laneVolumeMin, "lane-volume-min", "Lane Volume Min", false},
    {ZLMidiCommandId::laneVolumeMax, "lane-volume-max", "Lane Volume Max", false},
    {ZLMidiCommandId::laneVolumeRandom, "lane-volume-random", "Lane Volume Random", true},
    {ZLMidiCommandId::laneVolumeReset, "lane-volume-reset", "Lane Volume Reset", true},
    {ZLMidiCommandId::laneBendEnable, "lane-bend-enable", "Lane Bend Enable", true},
    {ZLMidiCommandId::laneBendAmount, "lane-bend-amount", "Lane Bend Amount", false},
    {ZLMidiCommandId::laneBendMin, "lane-bend-min", "Lane Bend Min", false},
    {ZLMidiCommandId::laneBendMax, "lane-bend-max", "Lane Bend Max", false},
    {ZLMidiCommandId::laneBendRandom, "lane-bend-random", "Lane Bend Random", true},
    {ZLMidiCommandId::laneBendReset, "lane-bend-reset", "Lane Bend Reset", true},
    {ZLMidiCommandId::laneStutterEnable, "lane-stutter-enable", "Lane Stutter Enable", true},
    {ZLMidiCommandId::laneStutterAmount, "lane-stutter-amount", "Lane Stutter Amount", false},
    {ZLMidiCommandId::laneStutterMin, "lane-stutter-min", "Lane Stutter Min", false},
    {ZLMidiCommandId::laneStutterMax, "lane-stutter-max", "Lane Stutter Max", false},
    {ZLMidiCommandId::laneStutterRandom, "lane-stutter-random", "Lane Stutter Random", true},
    {ZLMidiCommandId::laneStutterReset, "lane-stutter-reset", "Lane Stutter Reset", true},
    {ZLMidiCommandId::instantRandom, "instant-random", "Instant Random", true},
    {ZLMidiCommandId::openInstrumentUi, "open-instrument-ui", "Open Instrument UI", true},
    {ZLMidiCommandId::synthVolume, "synth-volume", "Synth Volume", false},
}};

namespace
{
/** The table's ids in ascending order with their rows: a state names every command, and a search
    through the whole table for each was most of reading the bindings. */
struct CommandRow
{
    // The command id as a plain number, since the order needed for the search is that of the
    // underlying values, not the order in which the table lists them.
    uint32_t id;
    // Position in midiCommandTable. Eight bits reach row 255, which covers the present table of a
    // little over 200 rows; a table of more than 256 rows would need a wider type, because the
    // cast that fills this field would wrap and point at wrong commands.
    uint8_t row;
};

// Insertion sort by id, written out because std::sort can be used in constant expressions only
// from C++20 on. Each table row is taken in turn and placed into the part already sorted. The work
// grows with the square of the row count, but it is done by the compiler and costs nothing when
// the program runs.
constexpr std::array<CommandRow, numMidiCommands> sortedCommandRows()
{
    // Value-initialised because a constexpr function could not leave a variable uninitialised
    // before C++20; the loop overwrites every entry.
    std::array<CommandRow, numMidiCommands> rows{};
    // Runs over numMidiCommands, so that constant has to match the number of rows listed. Too many
    // rows fail to compile, but too few leave default entries at the table's end, and these would
    // be indexed here as if they were commands.
    for (size_t r = 0; r < numMidiCommands; ++r)
    {
        const CommandRow row{static_cast<uint32_t> (midiCommandTable[r].id), static_cast<uint8_t> (r)};
        // Entries 0..r-1 are already sorted; larger ids move up one place until the gap for this
        // row is found. Ids 50, 20, 40 in rows 0, 1, 2 become 50, then 20 50, then 20 40 50, with
        // the stored rows 1, 2, 0.
        size_t i = r;
        // The test i > 0 comes first and keeps rows[i - 1] inside the array when the new id is the
        // smallest so far. The strict comparison leaves equal ids in table order, so the earlier
        // row would be the one found by the search.
        for (; i > 0 && rows[i - 1].id > row.id; --i)
            rows[i] = rows[i - 1];
        rows[i] = row;
    }
    return rows;
}

// Being constexpr, the array is finished before any code runs, so lookups made while other static
// objects are constructed already work. It also means that midiCommandTable must stay constexpr
// and must be defined above this line. A row added to the table is picked up here without further
// changes.
constexpr auto commandRows = sortedCommandRows();
} // namespace

// An id that is not in the table gives row 0, which is Trigger Mode, so there is an entry to
// return in either case. Callers that have to tell an unknown id from a real triggerMode must ask
// isMidiCommandInTable or getMidiCommandRow first. The reference points into the constant table,
// so it stays valid for the whole run and nobody has to free it.
const ZLMidiCommand& findMidiCommand (ZLMidiCommandId id) noexcept
{
    const int row = getMidiCommandRow (id);
    // The sign is checked before the cast, since -1 as a size_t would be a huge index.
    return midiCommandTable[row >= 0 ? static_cast<size_t> (row) : 0];
}

// Returns the command's position in the visible order, or -1 for an unknown id. The sorted array
// is halved at each step, so a table of this size takes about eight comparisons instead of a walk
// through its rows. Nothing is allocated or written, so calls from several threads do not disturb
// each other.
int getMidiCommandRow (ZLMidiCommandId id) noexcept
{
    const auto raw = static_cast<uint32_t> (id);
    // Finds the first entry whose id is not less than raw. With the ids 20, 40, 50 a search for 40
    // stops at 40, a search for 45 stops at 50, and a search for 60 gives end().
    const auto it = std::lower_bound (commandRows.begin(), commandRows.end(), raw,
                                      [] (const CommandRow& row, uint32_t value) { return row.id < value; });
    // The end test comes first because end() must not be dereferenced. The equality test then
    // rejects a neighbour: in the example 45 stopped at 50, so the answer is -1. On a match the
    // stored row is returned, not the position in the sorted array.
    return it != commandRows.end() && it->id == raw ? static_cast<int> (it->row) : -1;
}

// Suits an id that came from a number or a built key rather than from an enumerator, such as the
// result of riffCommandId, before findMidiCommand would replace it by row 0.
bool isMidiCommandInTable (ZLMidiCommandId id) noexcept
{
    return getMidiCommandRow (id) >= 0;
}

// Makes an id from its parts by hashing the text key with FNV-1a. The result equals an enumerator
// only if that enumerator has the hash of the same key as its value, so key strings and
// enumeration belong together: renaming one without the other breaks the match. Neither argument
// is checked. An unknown action or a riff above 5 still yields an id, so test the result with
// isMidiCommandInTable when the arguments are not fixed.
ZLMidiCommandId riffCommandId (uint8_t riff, std::string_view action)
{
    // riff counts from 0 and the key from 1, so riff 2 with "mute" gives "riff-3-mute". The sum is
    // an int, so even 255 becomes 256 and doesn't wrap. Building the strings may allocate memory,
    // and unlike the lookups around it this function isn't noexcept.
    const auto key = "riff-" + std::to_string (riff + 1) + "-" + std::string (action);
    return static_cast<ZLMidiCommandId> (vorn::fnv1a (key));
}

// Gives the riff, counted from 0, that a riff command acts on: the reverse of riffCommandId for
// the actions listed. The mapping is spelled out case by case, so a new riff action needs a label
// in each of the six groups; one left out still compiles and counts as riff 0. Should two of the
// listed enumerators ever share a value, the compiler rejects the switch for its duplicate case.
uint8_t getRiffIndexForCommand (ZLMidiCommandId id) noexcept
{
    using C = ZLMidiCommandId;
    switch (id)
    {
        // The labels of a group share one return and follow the order in which the table lists the
        // actions, from Select to Clear, which makes a missing label easy to spot.
        case C::riff1Select:
        case C::riff1Solo:
        case C::riff1Mute:
        case C::riff1Link:
        case C::riff1Lock:
        case C::riff1Regenerate:
        case C::riff1Remix:
        case C::riff1SpeedHalf:
        case C::riff1SpeedDouble:
        case C::riff1Export:
        case C::riff1Octave:
        case C::riff1Clear:
            return 0;
        case C::riff2Select:
        case C::riff2Solo:
        case C::riff2Mute:
        case C::riff2Link:
        case C::riff2Lock:
        case C::riff2Regenerate:
        case C::riff2Remix:
        case C::riff2SpeedHalf:
        case C::riff2SpeedDouble:
        case C::riff2Export:
        case C::riff2Octave:
        case C::riff2Clear:
            return 1;
        // Round trip for this group: riffCommandId with riff 2 builds a key beginning with
        // "riff-3-", and the matching enumerators come back here as 2.
        case C::riff3Select:
        case C::riff3Solo:
        case C::riff3Mute:
        case C::riff3Link:
        case C::riff3Lock:
        case C::riff3Regenerate:
        case C::riff3Remix:
        case C::riff3SpeedHalf:
        case C::riff3SpeedDouble:
        case C::riff3Export:
        case C::riff3Octave:
        case C::riff3Clear:
            return 2;
        // The table groups these commands by action and this switch by riff. In the table the
        // riffs of one action are neighbours, so riff4Solo stands six rows after riff4Select.
        case C::riff4Select:
        case C::riff4Solo:
        case C::riff4Mute:
        case C::riff4Link:
        case C::riff4Lock:
        case C::riff4Regenerate:
        case C::riff4Remix:
        case C::riff4SpeedHalf:
        case C::riff4SpeedDouble:
        case C::riff4Export:
        case C::riff4Octave:
        case C::riff4Clear:
            return 3;
        case C::riff5Select:
        case C::riff5Solo:
        case C::riff5Mute:
        case C::riff5Link:
        case C::riff5Lock:
        case C::riff5Regenerate:
        case C::riff5Remix:
        case C::riff5SpeedHalf:
        case C::riff5SpeedDouble:
        case C::riff5Export:
        case C::riff5Octave:
        case C::riff5Clear:
            return 4;
        // Highest index returned. A seventh riff would need its own group here, along with
        // enumerators and table rows for each action; riffCommandId would already build its keys
        // from riff 6.
        case C::riff6Select:
        case C::riff6Solo:
        case C::riff6Mute:
        case C::riff6Link:
        case C::riff6Lock:
        case C::riff6Regenerate:
        case C::riff6Remix:
        case C::riff6SpeedHalf:
        case C::riff6SpeedDouble:
        case C::riff6Export:
        case C::riff6Octave:
        case C::riff6Clear:
            return 5;
        // Commands with no riff of their own, such as scaleRoot or transposeUp, also give 0. The
        // result therefore can't tell them from riff 1, and it has a meaning only when the caller
        // already knows that id is a riff command.
        default:
            return 0;
    }
}

// Gives the mode index for the four commands that the modes have in common: choose, randomize,
// reset and enable. The indices follow the table's order of the modes: pitch 0, duration 1, volume
// 2, density 3, bend 4. Code that uses the index has to number the modes the same way, so a mode
// can't be moved here alone.
uint8_t getModeIndexForCommand (ZLMidiCommandId id) noexcept
{
    using C = ZLMidiCommandId;
    switch (id)
    {
        case C::modePitch:
        case C::modePitchRandomize:
        case C::modePitchReset:
        case C::modePitchEnable:
            return 0;
        case C::modeDuration:
        case C::modeDurationRandomize:
        case C::modeDurationReset:
        case C::modeDurationEnable:
            return 1;
        case C::modeVolume:
        case C::modeVolumeRandomize:
        case C::modeVolumeReset:
        case C::modeVolumeEnable:
            return 2;
        case C::modeDensity:
        case C::modeDensityRandomize:
        case C::modeDensityReset:
        case C::modeDensityEnable:
            return 3;
        case C::modeBend:
        case C::modeBendRandomize:
        case C::modeBendReset:
        case C::modeBendEnable:
            return 4;
        // The settings within a mode are not listed: modeVolumeAdjust gives 0, not 2, as does a
        // command outside the modes. As with the riffs, 0 is both an answer and the fallback, so
        // the caller must know beforehand that id is one of the listed commands.
        default:
            return 0;
    }
}
