#pragma once

#include <array>

namespace kestro::test
{
// clang-format off

/** Every interface image key the program looks up in the image cache. */
inline constexpr std::array<const char*, 197> interfaceImageKeys {
    "arrowDownActive", "arrowDownInactive", "arrowdullleft", "arrowdullright", "ArrowLightDownActive",
    "ArrowLightDownInactive", "ArrowLightLeftActive", "ArrowLightLeftInactive", "ArrowLightRightActive",
    "ArrowLightRightInactive", "ArrowLightUpActive", "ArrowLightUpInactive", "arrowUpActive", "arrowwhiteleft",
    "arrowwhiteright", "bulkDragActive", "bulkDragInactive", "clearoff", "clearon", "close", "close1",
    "close2", "closedown", "closeGrey", "collapseactive", "collapseinactive", "combobutton",
    "complexitySliderTrackActive", "complexitySliderTrackInactive", "copyRegion", "copyRegionActiveBlack",
    "copyRegionBackground", "createDefault", "createSelected", "diceActive", "dicedecactive",
    "dicedecinactive", "diceInactive", "diceincactive", "diceincinactive", "disintegrationActive",
    "disintegrationInactive", "downloadactive", "downloadinactive", "dropMidiSequencer1", "dropMidiSequencer2",
    "dropMidiSequencer3", "dropMidiSequencer4", "dropMidiSequencer5", "dropMidiSequencer6",
    "dropMidiSequencerGeneral", "editactive", "editinactive", "email", "emailhover", "eraseactive",
    "eraseinactive", "export", "exportactive", "exportActive", "exportAll", "exportAllActive",
    "exportinactive", "exportMidiSequencer1", "exportMidiSequencer2", "exportMidiSequencer3",
    "exportMidiSequencer4", "exportMidiSequencer5", "exportMidiSequencer6", "exportMidiSequencerAll",
    "fillSliderTrack", "forum", "forumhover", "generationModeAIActive", "generationModeAIInactive",
    "generationModeUserActive", "generationModeUserInactive", "grid", "growActive", "growInactive",
    "headphones", "infinityActive", "infinityActiveBend", "infinityActivePitch", "infinityActiveVol",
    "infinityInactive", "info", "infoactive", "KESTRO_4_New_Logo", "keyboardHeaderFX", "keyboardHeaderRemixes",
    "keyboardHeaderTranspose", "keyboardHeaderTrigger", "lock", "lockGenreActive", "lockGenreInactive",
    "lockKeyActive", "lockKeyInactive", "loveActive", "loveInactive", "manual", "manualhover", "menu",
    "menudown", "midilearn", "midilearnclicked", "minus", "minusdown", "modeActive", "modeInactive",
    "modeRandomOff", "modeRandomOn", "modeRemixOff", "modeRemixOffDark", "modeRemixOn", "modeSmartOff",
    "modeSmartOn", "modeTempRandomOff", "modeTempRandomOn", "motionBackwards", "motionBackwardsDown",
    "motionForward", "motionForwardDown", "motionPingpong", "motionPingpongDown", "newriffedit", "OCT_DICE",
    "pack", "performanceKeyboardInfo", "playactive", "playinactive", "PlayV2", "plus", "plus_v1", "plusdown",
    "plusdown_v1", "power", "powerDown", "presetNameDiceClicked", "presetNameDiceDefault", "randomizeSeq",
    "randomizeSeqDown", "randomPianoOff", "randomPianoOn", "redoOff", "redoOn", "remixes", "remixPianoOff",
    "remixPianoOn", "removemapping", "reset", "resetDown", "riffEmpty", "sequence", "sequenceDown",
    "sequencer1", "sequencer2", "sequencer3", "sequencer4", "sequencer5", "sequencer6", "sequencerClearActive",
    "sequencerClearInactive", "sequencerLockActive", "sequencerLockInactive", "sequencerModeKeyboardOff",
    "sequencerModeKeyboardOn", "sequencerModePerformanceOff", "sequencerModePerformanceOn",
    "sequencerModePlaybackOff", "sequencerModePlaybackOn", "settings", "settingsdown", "smartpresetactive",
    "smartpresetinactive", "stepperdec", "stepperdecdown", "stepperhdec", "stepperhdecdown", "stepperhinc",
    "stepperhincdown", "stepperinc", "stepperincdown", "StopV2", "store", "support", "supporthover",
    "synthactive", "synthinactive", "undoOff", "undoOn", "warning", "website", "websitehover", "youtube",
    "youtubehover", "ZephlorvaneLogoLicense"
};

/** The style covers as the style table names them. */
inline constexpr std::array<const char*, 6> styleCoverNames {
    "Pulse-1600", "Hook-Riffs-1600", "Guitar-and-Hybrid-1600", "Lead-Arps-1600", "Bass-Hooks-1600", "Hybrid-1600"
};

// clang-format on
} // namespace kestro::test
