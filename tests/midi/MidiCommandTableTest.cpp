#include <gtest/gtest.h>

#include "midi/ZLMidiCommand.h"
#include "vorn/Fnv1a.h"

#include <set>
#include <string>

namespace
{
ZLMidiCommandId idOf (const char* key)
{
    return static_cast<ZLMidiCommandId> (vorn::fnv1a (key));
}
} // namespace

TEST (MidiCommandTable, RowsAreDistinctHashesOfTheirKeys)
{
    static_assert (static_cast<uint32_t> (ZLMidiCommandId::triggerMode) == 0x0A24E631u);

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
    EXPECT_EQ (buttons, 155);
}

TEST (MidiCommandTable, RowsKeepTheirOrderNamesAndKinds)
{
    struct Case
    {
        size_t row;
        const char* key;
        const char* displayName;
        bool isButton;
    };
    const Case cases[] = {
        {0, "trigger-mode", "Trigger Mode", false},
        {3, "global-dice", "Global Dice", true},
        {7, "mode-pitch", "Mode: Pitch", true},
        {21, "mode-density-reset", "Reset Density", true},
        {34, "mode-duration-staccato-all", "Staccato All Notes", true},
        {51, "reset-all-modes", "Reset All Modes", true},
        {65, "riff-1-select", "Select Riff 1", true},
        {70, "riff-6-select", "Select Riff 6", true},
        {83, "riff-1-link", "Link Riff 1", true},
        {88, "riff-6-link", "Link Riff 6", true},
        {92, "riff-4-lock", "Lock Riff 4", true},
        {107, "riff-1-speed-half", "Speed 0.5x Riff 1", true},
        {125, "riff-1-octave", "Octave Riff 1", false},
        {136, "riff-6-clear", "Clear Riff 6", true},
        {140, "shift-right", "Shuft Right", true},
        {141, "octave-transpose", "Octave Transpose", false},
        {153, "remixes-quantize", "Qantize Remixes", false},
        {164, "gategrid-division", "Gategrid Division", false},
        {171, "playback-speed", "Playback Speed", false},
        {178, "overlay-volume-inc", "Overlay Volume +", true},
        {181, "overlay-fit-scale", "Overlay Fit to Scale", true},
        {205, "lane-bend-enable", "Lane Bend Enable", true},
        {219, "synth-volume", "Synth Volume", false},
    };
    for (const auto& c : cases)
    {
        const auto& row = midiCommandTable[c.row];
        EXPECT_STREQ (row.key, c.key) << c.row;
        EXPECT_STREQ (row.displayName, c.displayName) << c.row;
        EXPECT_EQ (row.isButton, c.isButton) << c.row;
        EXPECT_EQ (&findMidiCommand (idOf (c.key)), &row) << c.key;
    }
}

TEST (MidiCommandTable, UnknownIdsFindRowZero)
{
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
        const std::string key = row.key;
        const bool isRiffCommand = key.rfind ("riff-", 0) == 0 && key.size() > 6 && key[6] == '-';
        const int expected = isRiffCommand ? key[5] - '1' : 0;
        EXPECT_EQ (getRiffIndexForCommand (row.id), expected) << key;
    }

    const std::pair<const char*, int> modes[] = {
        {"mode-pitch", 0},       {"mode-pitch-enable", 0},      {"mode-duration-reset", 1},
        {"mode-volume", 2},      {"mode-density-randomize", 3}, {"mode-bend-enable", 4},
        {"mode-bend-bypass", 0}, {"mode-pitch-complexity", 0},  {"riff-5-clear", 0},
    };
    for (const auto& [key, mode] : modes)
        EXPECT_EQ (getModeIndexForCommand (idOf (key)), mode) << key;

    int aspectRows = 0;
    for (size_t r = 7; r <= 26; ++r)
        aspectRows += getModeIndexForCommand (midiCommandTable[r].id) == (r - 7) / 4 ? 1 : 0;
    EXPECT_EQ (aspectRows, 20);
    EXPECT_EQ (getRiffIndexForCommand (idOf ("riff-6-clear")), 5);
    EXPECT_EQ (getRiffIndexForCommand (idOf ("riff-1-clear")), 0);
    EXPECT_EQ (getRiffIndexForCommand (idOf ("transpose-up")), 0);
}
