/*
 * Holds the table of MIDI commands to a second, hand-written copy of it. Ids are hashes of the
 * keys, so a renamed key gets a new id and no longer matches what was stored under the old one.
 * The tests check that ids and keys are distinct, that rows keep their order, names and kinds,
 * that a lookup returns the row itself, and that riff and mode indices can be told from a command.
 * expectedRows builds the copy in runs through addRun, and its order is part of what is checked.
 */
#include <gtest/gtest.h>

#include "midi/ZLMidiCommand.h"
#include "vorn/Fnv1a.h"

#include <set>
#include <string>
#include <vector>

namespace
{
// Hashes any text, so a key that is in no row also gives an id; the lookup tests rely on that.
ZLMidiCommandId idOf (const char* key)
{
    return static_cast<ZLMidiCommandId> (vorn::fnv1a (key));
}
} // namespace

TEST (MidiCommandTable, RowsAreDistinctHashesOfTheirKeys)
{
    // Checked while compiling, so a changed id stops the build before any test runs.
    static_assert (static_cast<uint32_t> (ZLMidiCommandId::triggerMode) == 0x0A24E631u);

    // Sets drop duplicates, so a size of 220 after 220 insertions means that no two rows share an
    // id or a key.
    std::set<uint32_t> ids;
    std::set<std::string> keys;
    int buttons = 0;
    for (const auto& row : midiCommandTable)
    {
        const auto id = static_cast<uint32_t> (row.id);
        EXPECT_EQ (id, vorn::fnv1a (row.key)) << row.key;
        EXPECT_NE (id, 0xFFFFFFFFu) << row.key;
        ids.insert (id);
        keys.insert (row.key);
        buttons += row.isButton ? 1 : 0;
    }
    EXPECT_EQ (midiCommandTable.size(), 220u);
    EXPECT_EQ (ids.size(), 220u);
    EXPECT_EQ (keys.size(), 220u);
    // The remaining 220 - 155 = 65 rows are not buttons. A new row changes this count or the sizes
    // above, and the expected rows below need it too.
    EXPECT_EQ (buttons, 155);
}

namespace
{
struct Row
{
    std::string key, displayName;
    bool isButton;
};

/** A run of consecutive rows: keys, names and kinds side by side. */
void addRun (std::vector<Row>& rows, std::initializer_list<const char*> keys,
             std::initializer_list<const char*> names, std::initializer_list<int> kinds)
{
    // A failed ASSERT only leaves this function, which is why it returns void. The run is then
    // missing from rows, and the size check in the calling test reports it.
    ASSERT_EQ (keys.size(), names.size());
    ASSERT_TRUE (kinds.size() == 1 || kinds.size() == keys.size());
    auto name = names.begin();
    // A run with a single kind never moves this iterator, so that kind applies to every row;
    // otherwise keys, names and kinds advance together.
    auto kind = kinds.begin();
    for (const auto* key : keys)
    {
        rows.push_back ({key, *name++, *kind != 0});
        if (kinds.size() > 1)
            ++kind;
    }
}

/** The 220 rows as they are written down for users and for storage, run by run. */
std::vector<Row> expectedRows()
{
    std::vector<Row> rows;
    // Rows 0 to 6. The first of them is also what a lookup answers for unknown ids, so its kind
    // matters beyond its own command.
    addRun (rows,
            {"trigger-mode", "trigger-hold", "dice-mode", "global-dice", "infinity-mode", "infinity-counter",
             "infinity-active"},
            {"Trigger Mode", "Trigger Hold", "Dice Mode", "Global Dice", "Infinity Mode", "Infinity Counter",
             "Infinity Active"},
            {0, 0, 0, 1, 0, 0, 1});

    const std::pair<const char*, const char*> aspects[] = {{"pitch", "Pitch"},
                                                           {"duration", "Duration"},
                                                           {"volume", "Volume"},
                                                           {"density", "Density"},
                                                           {"bend", "Bend"}};
    // Five aspects with four rows each fill rows 7 to 26, all of them buttons. The last test
    // computes an aspect from the row number, so neither the order of the aspects nor the four
    // rows in each may change.
    for (const auto& [x, y] : aspects)
    {
        // For "pitch" this gives mode-pitch, mode-pitch-randomize, mode-pitch-reset and
        // mode-pitch-enable, in that order.
        const std::string key = std::string ("mode-") + x, name = y;
        rows.push_back ({key, "Mode: " + name, true});
        rows.push_back ({key + "-randomize", "Randomize " + name, true});
        rows.push_back ({key + "-reset", "Reset " + name, true});
        rows.push_back ({key + "-enable", "Enable " + name, true});
    }

    // From here to the density and bend runs come the settings of single aspects. They also start
    // with "mode-" but lie outside the block of twenty above.
    addRun (rows,
            {"mode-pitch-complexity", "mode-pitch-repeat-notes", "mode-pitch-range-start",
             "mode-pitch-range-end"},
            {"Complexity", "Repeat Notes", "Pitch Range Start", "Pitch Range End"}, {0});
    // The two "all" commands are the only buttons in this run; the similar "notes" commands take a
    // value.
    addRun (rows,
            {"mode-duration-adjust", "mode-duration-staccato-notes", "mode-duration-legato-notes",
             "mode-duration-staccato-all", "mode-duration-legato-all", "mode-duration-range-start",
             "mode-duration-range-end"},
            {"Adjust Duration", "Staccato Notes", "Legato Notes", "Staccato All Notes", "Legato All Notes",
             "Duration Range Start", "Duration Range End"},
            {0, 0, 0, 1, 1, 0, 0});
    addRun (
        rows,
        {"mode-volume-adjust", "mode-volume-full-range", "mode-volume-range-start", "mode-volume-range-end"},
        {"Adjust Volume", "Volume Full Range", "Volume Range Start", "Volume Range End"}, {0});
    addRun (rows,
            {"mode-density-adjust", "mode-density-note-amount", "mode-density-bypass",
             "mode-density-range-start", "mode-density-range-end"},
            {"Adjust Density", "Density Note Amount", "Density Bypass", "Density Range Start",
             "Density Range End"},
            {0});
    addRun (rows,
            {"mode-bend-note-amount", "mode-bend-bypass", "mode-bend-range-start", "mode-bend-range-end"},
            {"Bend Note Amount", "Bend Bypass", "Bend Range Start", "Bend Range End"}, {0});
    addRun (rows, {"reset-all-modes"}, {"Reset All Modes"}, {1});
    addRun (rows,
            {"scale-root", "scale-type", "quantization", "steps", "motion-direction", "shuffle", "root-notes",
             "note-length"},
            {"Scale Root", "Scale Type", "Quantization", "Steps", "Motion Direction", "Shuffle", "Root Notes",
             "Note Length"},
            {0});
    addRun (rows, {"rearrange", "reverse"}, {"Rearrange", "Reverse"}, {1});
    addRun (rows, {"step-range-start", "step-range-end", "all-sequencers-mode"},
            {"Step Range Start", "Step Range End", "All Sequencers Mode"}, {0});

    // The name ends in a space because the riff number is appended directly: "Select Riff " and 1
    // give "Select Riff 1".
    const std::pair<const char*, const char*> riffKinds[] = {{"select", "Select Riff "},
                                                             {"solo", "Solo Riff "},
                                                             {"mute", "Mute Riff "},
                                                             {"link", "Link Riff "},
                                                             {"lock", "Lock Riff "},
                                                             {"regenerate", "Regenerate Riff "},
                                                             {"remix", "Remix Riff "},
                                                             {"speed-half", "Speed 0.5x Riff "},
                                                             {"speed-double", "Speed 2x Riff "},
                                                             {"export", "Export Riff "},
                                                             {"octave", "Octave Riff "},
                                                             {"clear", "Clear Riff "}};
    // The kind is the outer loop, so riff-1-select to riff-6-select come before riff-1-solo.
    // Twelve kinds for six riffs make 72 rows, 65 to 136, and only the octave rows are not
    // buttons.
    for (const auto& [kind, name] : riffKinds)
        for (int n = 1; n <= 6; ++n)
            rows.push_back ({"riff-" + std::to_string (n) + "-" + kind, name + std::to_string (n),
                             std::string (kind) != "octave"});

    // Only octave-transpose takes a value here; the fifth kind is its 0.
    addRun (rows,
            {"transpose-up", "transpose-down", "shift-left", "shift-right", "octave-transpose", "reset-locks",
             "fit-to-scale", "show-scale", "fold", "focus"},
            {"Transpose Up", "Transpose Down", "Shift Left", "Shuft Right", "Octave Transpose", "Reset Locks",
             "Fit To Scale", "Show Scale", "Fold", "Focus"},
            {1, 1, 1, 1, 0, 1, 1, 1, 1, 1});
    // The two zeros belong to performance-mode and remixes-quantize.
    addRun (rows,
            {"performance-mode", "remixes-generate", "remixes-move", "remixes-lock", "remixes-erase",
             "remixes-clear", "remixes-quantize", "riffs-hold", "sequencer-hold", "remixes-hold"},
            {"Performance Mode", "Generate Remixes", "Remixes Move Mode", "Remixes Lock Mode",
             "Remixes Erase Mode", "Clear Remixes", "Qantize Remixes", "Riffs Hold", "Sequencer Hold",
             "Remixes Hold"},
            {0, 1, 1, 1, 1, 1, 0, 1, 1, 1});
    addRun (rows, {"edit-seq", "erase-seq", "export-seq"},
            {"Edit Sequencer", "Erase Sequencer", "Export Sequencer"}, {1});
    // The zeros in fifth and eighth place are gategrid-division and gategrid-complexity, which
    // choose among several values.
    addRun (rows,
            {"infinity-mode-left", "infinity-mode-right", "gategrid-infinity-left", "gategrid-infinity-right",
             "gategrid-division", "gategrid-mono", "gategrid-poly", "gategrid-complexity",
             "gategrid-lock-mode", "gategrid-random", "bypass-articulation"},
            {"Infinity Mode Left", "Infinity Mode Right", "Gategrid Infinity Left", "Gategrid Infinity Right",
             "Gategrid Division", "Gategrid Mono Mode", "Gategrid Poly Mode", "Gategrid Complexity",
             "Gategrid Lock Mode", "Gategrid Randomize", "Bypass Articulation"},
            {1, 1, 1, 1, 0, 1, 1, 0, 1, 1, 1});
    addRun (rows, {"playback-speed"}, {"Playback Speed"}, {0});
    // Kinds alternate: each infinity switch is a button and is followed by its step count, which
    // takes a value.
    addRun (rows,
            {"overlay-pitch-infinity", "overlay-pitch-infinity-steps", "overlay-volume-infinity",
             "overlay-volume-infinity-steps", "overlay-bend-infinity", "overlay-bend-infinity-steps"},
            {"Overlay Pitch Infinity", "Overlay Pitch Infinity Steps", "Overlay Volume Infinity",
             "Overlay Volume Infinity Steps", "Overlay Bend Infinity", "Overlay Bend Infinity Steps"},
            {1, 0, 1, 0, 1, 0});
    addRun (rows,
            {"overlay-volume-inc", "overlay-volume-dec", "overlay-fold", "overlay-fit-scale",
             "overlay-show-scale"},
            {"Overlay Volume +", "Overlay Volume -", "Overlay Fold", "Overlay Fit to Scale",
             "Overlay Show Scale"},
            {1});
    addRun (rows, {"overlay-pitch-range-min", "overlay-pitch-range-max", "overlay-pitch-scroll"},
            {"Overlay Pitch Range Min", "Overlay Pitch Range Max", "Overlay Pitch Scroll"}, {0});
    // Fourteen buttons in a row. Transpose and shift are not grouped in pairs here as in the
    // earlier run, and the order has to be kept as it is.
    addRun (rows,
            {"overlay-pitch-zoom-in", "overlay-pitch-zoom-out", "overlay-random", "overlay-remix",
             "overlay-pitch-infinity-dec", "overlay-pitch-infinity-inc", "overlay-volume-infinity-dec",
             "overlay-volume-infinity-inc", "overlay-bend-infinity-dec", "overlay-bend-infinity-inc",
             "overlay-transpose-up", "overlay-shift-right", "overlay-shift-left", "overlay-transpose-down"},
            {"Overlay Pitch Zoom In", "Overlay Pitch Zoom Out", "Overlay Random", "Overlay Remix",
             "Overlay Pitch Infinity Dec", "Overlay Pitch Infinity Inc", "Overlay Volume Infinity Dec",
             "Overlay Volume Infinity Inc", "Overlay Bend Infinity Dec", "Overlay Bend Infinity Inc",
             "Overlay Transpose Up", "Overlay Shift Right", "Overlay Shift Left", "Overlay Transpose Down"},
            {1});
    // The volume lane has five rows, with a full-range button in place of the enable and amount
    // rows that the bend and stutter lanes start with.
    addRun (rows,
            {"lane-volume-full-range", "lane-volume-min", "lane-volume-max", "lane-volume-random",
             "lane-volume-reset"},
            {"Lane Volume Full Range", "Lane Volume Min", "Lane Volume Max", "Lane Volume Random",
             "Lane Volume Reset"},
            {1, 0, 0, 1, 1});
    addRun (rows,
            {"lane-bend-enable", "lane-bend-amount", "lane-bend-min", "lane-bend-max", "lane-bend-random",
             "lane-bend-reset"},
            {"Lane Bend Enable", "Lane Bend Amount", "Lane Bend Min", "Lane Bend Max", "Lane Bend Random",
             "Lane Bend Reset"},
            {1, 0, 0, 0, 1, 1});
    addRun (rows,
            {"lane-stutter-enable", "lane-stutter-amount", "lane-stutter-min", "lane-stutter-max",
             "lane-stutter-random", "lane-stutter-reset"},
            {"Lane Stutter Enable", "Lane Stutter Amount", "Lane Stutter Min", "Lane Stutter Max",
             "Lane Stutter Random", "Lane Stutter Reset"},
            {1, 0, 0, 0, 1, 1});
    // The last three rows, 217 to 219, complete the 220.
    addRun (rows, {"instant-random", "open-instrument-ui", "synth-volume"},
            {"Instant Random", "Open Instrument UI", "Synth Volume"}, {1, 1, 0});
    return rows;
}
} // namespace

TEST (MidiCommandTable, RowsKeepTheirOrderNamesAndKinds)
{
    const auto expected = expectedRows();
    // Both sizes are asserted before the loop, since it indexes the two lists with the same row
    // number.
    ASSERT_EQ (expected.size(), 220u);
    ASSERT_EQ (midiCommandTable.size(), expected.size());

    for (size_t r = 0; r < expected.size(); ++r)
    {
        const auto& row = midiCommandTable[r];
        EXPECT_EQ (std::string (row.key), expected[r].key) << "row " << r;
        EXPECT_EQ (std::string (row.displayName), expected[r].displayName) << "row " << r;
        EXPECT_EQ (row.isButton, expected[r].isButton) << "row " << r << " " << expected[r].key;
        // Comparing addresses shows that the lookup returns a reference into the table, and that
        // the hash of the key leads to this very row.
        EXPECT_EQ (&findMidiCommand (idOf (expected[r].key.c_str())), &row) << expected[r].key;
    }
}

TEST (MidiCommandTable, UnknownIdsFindRowZero)
{
    // Row zero is the fallback, so the returned row alone does not tell a caller whether the id
    // was known; isMidiCommandInTable does. As that row is not a button, an unknown id is not
    // taken for one either.
    EXPECT_EQ (&findMidiCommand (ZLMidiCommandId::none), &midiCommandTable[0]);
    EXPECT_FALSE (findMidiCommand (ZLMidiCommandId::none).isButton);
    EXPECT_EQ (&findMidiCommand (idOf ("no-such-command")), &midiCommandTable[0]);
    EXPECT_FALSE (isMidiCommandInTable (ZLMidiCommandId::none));
    EXPECT_TRUE (isMidiCommandInTable (ZLMidiCommandId::synthVolume));
}

TEST (MidiCommandTable, RiffAndModeIndicesFollowTheKeys)
{
    // Every riff command names its riff; every other row answers 0.
    for (const auto& row : midiCommandTable)
    {
        // In "riff-3-mute" the digit is at index 5 and the next hyphen at index 6, so the riff
        // index is '3' - '1' = 2. The size is checked before index 6 is read, and "riffs-hold"
        // fails on the prefix.
        const std::string key = row.key;
        const bool isRiffCommand = key.rfind ("riff-", 0) == 0 && key.size() > 6 && key[6] == '-';
        const int expected = isRiffCommand ? key[5] - '1' : 0;
        EXPECT_EQ (getRiffIndexForCommand (row.id), expected) << key;
    }

    // Only the four rows of the aspect block answer with their aspect. mode-bend-bypass gives 0
    // although bend is 4, so a 0 can mean pitch or no aspect at all.
    const std::pair<const char*, int> modes[] = {
        {"mode-pitch", 0},       {"mode-pitch-enable", 0},      {"mode-duration-reset", 1},
        {"mode-volume", 2},      {"mode-density-randomize", 3}, {"mode-bend-enable", 4},
        {"mode-bend-bypass", 0}, {"mode-pitch-complexity", 0},  {"riff-5-clear", 0},
    };
    for (const auto& [key, mode] : modes)
        EXPECT_EQ (getModeIndexForCommand (idOf (key)), mode) << key;

    int aspectRows = 0;
    // Integer division turns the row into its aspect: row 7 gives 0, row 15 gives 8 / 4 = 2 and
    // row 26 gives 19 / 4 = 4. The sum reaches 20 only if every row in the block agrees.
    for (size_t r = 7; r <= 26; ++r)
        aspectRows += getModeIndexForCommand (midiCommandTable[r].id) == (r - 7) / 4 ? 1 : 0;
    EXPECT_EQ (aspectRows, 20);
    // The lowest and highest riff are checked by fixed numbers too, apart from the key arithmetic
    // in the loop above.
    EXPECT_EQ (getRiffIndexForCommand (idOf ("riff-6-clear")), 5);
    EXPECT_EQ (getRiffIndexForCommand (idOf ("riff-1-clear")), 0);
    EXPECT_EQ (getRiffIndexForCommand (idOf ("transpose-up")), 0);
}
