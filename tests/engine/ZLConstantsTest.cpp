/*
 * Pins the engine's built-in scale table, name lists and texts to literal values, so that a
 * changed entry, order or spelling fails a test. The scales are checked twice: first against rules
 * that hold for the whole table, then entry by entry for a chosen few. Texts are compared
 * character by character. The tests share no changing state and can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/ZLConstants.h"
#include "engine/ZLScaleDefinition.h"

#include <set>
#include <string>

TEST (ZLConstants, BuiltInScalesAreNumberedOneToSixtySevenWithValidPitchClasses)
{
    ASSERT_EQ (kBuiltInScales.size(), 67u);
    std::set<juce::String> names;

    for (size_t i = 0; i < kBuiltInScales.size(); ++i)
    {
        const auto& scale = kBuiltInScales[i];
        // Ids count from one and positions from zero, so position 0 holds id 1 and position 66
        // holds id 67. The next test relies on this when it finds a scale at id - 1.
        EXPECT_EQ (scale.id, i + 1) << scale.name;
        EXPECT_TRUE (scale.degrees.count (0)) << scale.name << " lacks its root";
        // The set is ordered, so its last element is the highest degree. Pitch classes run from 0
        // to 11, and a 12 would be the root again, one octave up.
        EXPECT_LE (*scale.degrees.rbegin(), 11) << scale.name;
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE (names.insert (scale.name).second) << "duplicate name " << scale.name;
    }
    // Ids rise through the table, so the last one is the highest. Keeping it below the first
    // custom id stops the two ranges from overlapping.
    EXPECT_LT (kBuiltInScales.back().id, kFirstCustomScaleId);
}

TEST (ZLConstants, BuiltInScalesKeepTheirListedSets)
{
    struct Case
    {
        uint16_t id;
        const char* name;
        std::set<uint8_t> degrees;
    };
    const Case cases[] = {
        {1, "Chromatic", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {3, "Major", {0, 2, 4, 5, 7, 9, 11}},
        {19, "Spanish - Gypsy", {0, 1, 4, 5, 7, 8, 10}},
        {34, "H.Gypsy - Persian", {0, 1, 4, 5, 7, 8, 11}},
        {39, "Six-Tone Symetrical", {0, 1, 4, 5, 8, 9}},
        {50, "Major 6th", {0, 4, 7, 8}},
        {51, "Minor 6th", {0, 3, 7, 8}},
        {58, "Phrygian Dominant", {0, 1, 4, 5, 7, 8}},
        {64, "Raga Chitthakarshini", {0, 1, 3, 5, 8}},
        {67, "Epacrian", {0, 3, 5, 7, 8, 9, 10}},
    };

    for (const auto& c : cases)
    {
        // Id 3 reads position 2, which is Major.
        const auto& scale = kBuiltInScales[c.id - 1u];
        EXPECT_EQ (scale.name, c.name);
        EXPECT_EQ (scale.degrees, c.degrees) << c.name;
    }
    EXPECT_TRUE (kBuiltInScales[2].containsPitchClass (11));
    EXPECT_FALSE (kBuiltInScales[2].containsPitchClass (1));
}

TEST (ZLConstants, NameListsHaveTheirSizesAndOrder)
{
    // A wrong size ends the test here, before the reads below could go past the end.
    ASSERT_EQ (kNoteLengthNames.size(), 14u);
    EXPECT_STREQ (kNoteLengthNames[0], "4/1");
    EXPECT_STREQ (kNoteLengthNames[4], "1/2T");
    EXPECT_STREQ (kNoteLengthNames[5], "1/4");
    EXPECT_STREQ (kNoteLengthNames[9], "1/16");
    EXPECT_STREQ (kNoteLengthNames[13], "1/64");

    // No shift sits in the middle, at position 2, with -24 at position 0 and +24 at position 4.
    EXPECT_STREQ (kOctaveShiftNames[0], "-24");
    EXPECT_STREQ (kOctaveShiftNames[2], "0");
    EXPECT_STREQ (kOctaveShiftNames[4], "+24");

    ASSERT_EQ (kGenreNames.size(), 68u);
    EXPECT_STREQ (kGenreNames[0], "-");
    EXPECT_STREQ (kGenreNames[1], "Afro");
    EXPECT_STREQ (kGenreNames[18], "Dubstep"); // before "Disco", as listed
    EXPECT_STREQ (kGenreNames[19], "Disco");
    EXPECT_STREQ (kGenreNames[67], "World");

    // The names are copied into std::string because a set of char pointers would compare addresses
    // and could miss equal texts.
    std::set<std::string> unique (kGenreNames.begin(), kGenreNames.end());
    EXPECT_EQ (unique.size(), kGenreNames.size());
}

TEST (ZLConstants, TextsAreVerbatimIncludingOddSpellings)
{
    // The spelling is part of the expected value, so correcting it in only one of the two places
    // breaks this test.
    EXPECT_STREQ (ZLTooltips::bendShapes,
                  "Selects which bend shapes can be used for a new riff. Click and drag a "
                  "shape to the seqencer to create a bend manually.");
    EXPECT_STREQ (ZLTooltips::internalSynth,
                  "Enables the internal synth, to reproduce the riffes. Only available in standalone mode.");
    EXPECT_EQ (ZLTooltips::remixDiceMode[0], ' '); // the leading space is part of the text
    EXPECT_STREQ (ZLTooltips::octave, "Move your riff up to +/-24 semitones Up or Down.");
    EXPECT_STREQ (ZLTooltips::noteLength, "Select time signature for the riff selected.");
    EXPECT_STREQ (kEmptyRemixWarning,
                  "it is not possible to remix an empty sequence, add new steps to be able to remix them.");
    EXPECT_STREQ (kPresetTag, "zephlorvane.kestro4_Preset");
    EXPECT_STREQ (kPresetLibraryTag, "zephlorvane.kestro4_PresetLibrary");
    EXPECT_STREQ (kPackTag, "zephlorvane.kestro4_Pack");
    EXPECT_STREQ (kPackExtension, "ktpack");
    EXPECT_EQ (kAccentColourBright, 0xFF59EDFDu);
    EXPECT_EQ (kAccentColourSoft, 0xFF94CDFAu);
}
