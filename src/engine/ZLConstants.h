/*
 * Holds the fixed texts, name tables and accent colours that other code shows or compares, with no
 * functions of its own. The name tables are addressed by position, so inserting or reordering an
 * entry changes the name behind every index a caller already holds. The array sizes are written
 * out: an entry too many does not compile, while one too few leaves a null pointer at the end. The
 * texts are pointers to literals that live as long as the program, so nobody frees them, and
 * comparing two of them must look at the characters, not the addresses.
 */
#pragma once

#include <array>
#include <cstdint>

// Process-wide constants shared by several subsystems. All are constant
// expressions, so they exist before any other global and every thread may read
// them without a lock.

/** Names of the 14 note lengths, indexed by ZLNoteLength. */
inline constexpr std::array<const char*, 14> kNoteLengthNames{"4/1",   "2/1",  "1/1",   "1/2",  "1/2T",
                                                              "1/4",   "1/4T", "1/8",   "1/8T", "1/16",
                                                              "1/16T", "1/32", "1/32T", "1/64"};

/** Labels of the manager's octave shift index 0 to 4. */
inline constexpr std::array<const char*, 5> kOctaveShiftNames{"-24", "-12", "0", "+12", "+24"};

/** Genre tag names; entry 0 means no genre. */
inline constexpr std::array<const char*, 68> kGenreNames{
    "-",         "Afro",        "Ambient",     "Americana",  "Balkan music", "Bass",        "Bit Music",
    "Bluegrass", "Blues",       "Bossa Nova",  "Breakbeat",  "Breaks",       "Broken Beat", "Caribbean",
    "Chill Out", "Classical",   "Country",     "Dance",      "Dubstep",      "Disco",       "Downtempo",
    "Drone",     "Drum & Bass", "Dub",         "EDM",        "Electro",      "Electronica", "Experimental",
    "Flamenco",  "Folk",        "Funk",        "Future",     "Garage",       "Glitch",      "Gospel",
    "Grime",     "Hardcore",    "Hip Hop",     "House",      "IDM",          "Indie",       "Industrial",
    "Jazz",      "Jungle",      "Latin",       "Lo-Fi",      "Metal",        "Minimal",     "Neuro",
    "New Age",   "Pop",         "Progressive", "Psytrance",  "Punk",         "R&B",         "Reggae",
    "Rock",      "Ska",         "Soul",        "Soundtrack", "Techno",       "Trance",      "Trap",
    "Tribal",    "Trip Hop",    "Tropical",    "Urban",      "World"};

/** Posted when a remix meets a riff without steps. */
inline constexpr const char* kEmptyRemixWarning =
    "it is not possible to remix an empty sequence, add new steps to be able to remix them.";

/** The program's version, as the application reports it and the info page shows it. */
inline constexpr const char* kApplicationVersion = "4.0.0";

/** Bundle identifier; the preset, library and pack tags are built from it. */
inline constexpr const char* kBundleIdentifier = "zephlorvane.kestro4";
// Spelled out in full, because two const char* constants cannot be joined in a constant
// expression. A new kBundleIdentifier therefore does not reach the three tags by itself; each
// needs the same edit.
inline constexpr const char* kPresetTag = "zephlorvane.kestro4_Preset";
// Begins with the whole of kPresetTag, so a test for that prefix matches both tags. Only a
// comparison of the full text tells a library from a single preset.
inline constexpr const char* kPresetLibraryTag = "zephlorvane.kestro4_PresetLibrary";
inline constexpr const char* kPackTag = "zephlorvane.kestro4_Pack";

/** File extension of pack archives (without the dot). */
inline constexpr const char* kPackExtension = "ktpack";

/** Accent colours (ARGB). */
inline constexpr uint32_t kAccentColourBright = 0xFF59EDFD; // preset popup items, sequencer slider
// The top byte is alpha, here FF for fully opaque; the rest reads as red 0x94 = 148, green 0xCD =
// 205 and blue 0xFA = 250. Leaving out the FF would make the colour fully transparent.
inline constexpr uint32_t kAccentColourSoft = 0xFF94CDFA; // gategrid value slider and most sequencer controls

/** Tooltip texts of the main window's controls, verbatim. */
namespace ZLTooltips
{
// transport
inline constexpr const char* playStop = "Play / Stop";
// Adjacent literals are joined by the compiler with nothing between them, so the space that ends
// the first piece is what keeps "you" and "can" apart. The same holds for every split text below.
inline constexpr const char* tempo =
    "When Sync is active it displays the BPM from the hosted DAW, When not you "
    "can adjust the BPM to set your preferred tempo.";
// The program's name is part of the text here and in playbackMode, keyboardMode and
// randomDiceMode, so renaming it means editing all four.
inline constexpr const char* hostSync =
    "Activate the Sync button and Kestro will always play synchronized to "
    "your DAW. Deactivate the Sync option to use its own clock.";
// preset controller
inline constexpr const char* nextPreset = "Load next available preset.";
inline constexpr const char* previousPreset = "Load the previous available preset.";
inline constexpr const char* openLibrary = "Open Library Manager";
inline constexpr const char* favoritePreset = "Mark loaded preset as Favorite.";
inline constexpr const char* openSavePreset = "Open Save Preset Manager.";
// header
inline constexpr const char* undo = "Undo last action";
inline constexpr const char* redo = "Redo last action";
inline constexpr const char* midiLearn = "Open Midi Learn Mappings";
inline constexpr const char* settings = "Open Settings Panel";
inline constexpr const char* info = "Open Info Panel";
inline constexpr const char* internalSynth =
    "Enables the internal synth, to reproduce the riffes. Only available in standalone mode.";
// control panel
inline constexpr const char* playbackMode = "Playback mode: Kestro follows playhead to start the playback.";
// Counterpart of playbackMode: there the playhead starts the playback, here incoming MIDI does.
// Keep the two texts in step when the start condition of either mode changes.
inline constexpr const char* keyboardMode =
    "Keyboard mode: Kestro is waiting for MIDI to start the sequencers.";
inline constexpr const char* randomDiceMode =
    "While you are in this mode, Kestro will generate random grooves by "
    "clicking the randomization button.";
inline constexpr const char* remixDiceMode = " Switch to this mode to slightly randomize your pattern. A new "
                                             "pattern, similar to the previous one, will "
                                             "be generated when you click the randomization button.";
// The five properties are listed by hand, so a change in what randomization touches has to be
// carried into this text.
inline constexpr const char* randomizeRiff =
    "Randomize the Pitch, Duration, Velocity, Density and Bend for the selected or linked riff.";
// riff rows and sequencer panel
inline constexpr const char* soloRiff = "Solo Riff";
inline constexpr const char* muteRiff = "Mute Riff";
inline constexpr const char* rootKey = "Root Key Selector: transpose your riff(s) to a selected key";
inline constexpr const char* scaleType = "Choose your preferred scale for the Riff";
inline constexpr const char* noteLength = "Select time signature for the riff selected.";
inline constexpr const char* shuffle = "Add Shuffle amount to your riff.";
inline constexpr const char* sequencerRange = "Controls the active sequencer range.";
inline constexpr const char* shiftLeft = "Click to move the sequence 1 step to the left.";
inline constexpr const char* shiftRight = "Click to move the sequence 1 step to the right.";
// The bound agrees with the ends of kOctaveShiftNames, whose labels follow (index - 2) * 12: index
// 0 gives -24, index 2 gives 0 and index 4 gives +24. Widening the range means changing the table,
// its size and this text together.
inline constexpr const char* octave = "Move your riff up to +/-24 semitones Up or Down.";
// lanes
inline constexpr const char* volumeRange =
    "When enabled, riff volume range is respected when applying a volume "
    "shape. When disabled, full volume range is used.";
inline constexpr const char* volumeOverride = "Enable the volume lane override.";
inline constexpr const char* densityAmount = "Set the amount of steps with density for a new riff.";
// Bypass is worded as the "on" state: enabled means density is not applied. A control showing this
// text must not be wired as a density on switch; bendBypass has the same sense.
inline constexpr const char* densityBypass = "When enabled, density configuration is bypassed for all steps.";
inline constexpr const char* bendAmount = "Set the amount of bends for a new riff.";
inline constexpr const char* bendShapes =
    "Selects which bend shapes can be used for a new riff. Click and drag a "
    "shape to the seqencer to create a bend manually.";
inline constexpr const char* bendBypass = "When enabled, all bends are bypassed.";
// riff editor
inline constexpr const char* riffUp = "Click to move the riff up to the next available note.";
inline constexpr const char* riffDown = "Click to move the riff down to the next available note.";
inline constexpr const char* fitToScale =
    "Moves all the active notes to the nearest matching notes from the selected scale.";
inline constexpr const char* showScale = "While enabled, the notes of the selected scale are highlighted.";
// Differs from showScale in what happens to the other notes: highlighting leaves them visible,
// folding hides them.
inline constexpr const char* foldScale = "While Enabled, only show the notes of the selected scale.";
// performance keyboards
inline constexpr const char* keyHold =
    "When enabled, releasing a key does not stop the corresponding sequencer.";
inline constexpr const char* generateRemixes = "Generate a set of remixes for the active sequence.";
inline constexpr const char* moveRemix = "When enabled, dragging a key moves the remix.";
// Locking also decides what clearRemixes spares, since that text promises to clear only the keys
// that are not locked.
inline constexpr const char* lockRemix = "When enabled, clicking a key locks the remix to the key.";
inline constexpr const char* removeRemix = "When enabled, clicking a key removes the remix.";
inline constexpr const char* clearRemixes = "Clears all non-locked keys.";
// Describes a delayed load, not a refused one: the click still counts, but takes effect at the
// next step the playhead reaches.
inline constexpr const char* quantiseRemix =
    "When enabled, clicking a key does not load the remix right away, "
    "instead delaying it until playhead hits a new step.";
} // namespace ZLTooltips
