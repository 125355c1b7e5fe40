/*
 * Checks the names that the generator makes for new presets: their length and spacing, their
 * repeatability for a seed, and the numbered fallback once a category is used up. A helper builds
 * the full set of names for one category, which serves both as a list of taken names and as the
 * measure of where a name came from.
 */
#include "ui/library/PresetNameGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace
{
// The parameter is unsigned char because std::tolower is undefined for negative char values.
std::string lower (std::string s)
{
    std::transform (s.begin(), s.end(), s.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return s;
}

/** Every name the "sequence" category can make without numbers: 6x10 + 10x5 + 4x10. */
std::unordered_set<std::string> everySequenceName()
{
    const std::vector<std::string> adj{"Clocked", "Locked", "Linear", "Polyrhythmic", "Quantized", "Stepped"};
    const std::vector<std::string> noun{"Sequence", "Stepper", "Grid", "Cycle", "Loop",
                                        "Pattern",  "Run",     "Lane", "Track", "Motion"};
    const std::vector<std::string> suffix{"Clock", "Lane", "Matrix", "Stepper", "Transport"};
    const std::vector<std::string> state{"Rotation", "Stepflow", "Trigger", "Velocity"};
    std::unordered_set<std::string> names;
    // The three forms share no name, so the set ends with 60 + 50 + 40 = 150 entries.
    for (const auto& n : noun)
    {
        for (const auto& a : adj)
            names.insert (a + " " + n);
        for (const auto& s : suffix)
            names.insert (n + " " + s);
        for (const auto& s : state)
            names.insert (s + " " + n);
    }
    return names;
}
} // namespace

TEST (PresetNameGenerator, NamesAreShortFreshAndRepeatableForASeed)
{
    PresetNameGenerator first (7), second (7);
    std::unordered_set<std::string> existing;
    for (int i = 0; i < 300; ++i)
    {
        const auto name = first.makeUniqueName (existing, {});
        // Both generators get the same set before the name is inserted, so they advance in step
        // and must agree on each of the 300 rounds.
        EXPECT_EQ (name, second.makeUniqueName (existing, {}));
        EXPECT_FALSE (name.empty());
        EXPECT_LE (name.size(), 30u) << name;
        EXPECT_EQ (name.find ("  "), std::string::npos) << name;
        EXPECT_EQ (lower (name).find ("chord"), std::string::npos) << name;
        existing.insert (name);
    }

    // Taken names in other letter case are taken too.
    std::unordered_set<std::string> upper;
    for (const auto& name : existing)
    {
        auto u = name;
        std::transform (u.begin(), u.end(), u.begin(), [] (unsigned char c) { return (char) std::toupper (c); });
        upper.insert (u);
    }
    PresetNameGenerator third (11);
    for (int i = 0; i < 200; ++i)
    {
        const auto name = third.makeUniqueName (upper, {});
        // The generator sees only upper-case names, yet must avoid their mixed-case originals. New
        // names are not added, so repeats among the 200 are allowed.
        EXPECT_FALSE (existing.count (name)) << name;
    }
}

TEST (PresetNameGenerator, FallsBackToTheLowestFreeNumberedName)
{
    auto taken = everySequenceName();
    const PresetNameGenerator::Options sequence{"Sequence", 32, 64, false};

    PresetNameGenerator generator (3);
    // All 150 category names are taken, so only the numbered form is left.
    EXPECT_EQ (generator.makeUniqueName (taken, sequence), "New Preset 1");

    // The two entries block 1 and 2 in spite of their letter case, so 3 is the lowest free number.
    taken.insert ("new preset 1");
    taken.insert ("NEW PRESET 2");
    EXPECT_EQ (generator.makeUniqueName (taken, sequence), "New Preset 3");

    auto shortOnly = sequence;
    // "New Preset 1" has 12 bytes and "New Preset" has 10, so only the bare name fits.
    shortOnly.maxLength = 11;
    // Every numbered form is longer than 11 bytes.
    EXPECT_EQ (generator.makeUniqueName (taken, shortOnly), "New Preset");
}

TEST (PresetNameGenerator, CategoryWordsOnlyForTheirCategory)
{
    PresetNameGenerator generator (5);
    const auto sequenceNames = everySequenceName();
    for (int i = 0; i < 100; ++i)
    {
        const auto name = generator.makeUniqueName ({}, {"SEQUENCE", 32, 16, false});
        // The category is given in capitals and must still match. The taken set is empty, so names
        // may repeat.
        EXPECT_TRUE (sequenceNames.count (name)) << name;
    }
    int fromDefaults = 0;
    // Counts names outside the sequence set. The limit of 90 in 100 leaves room for a few that
    // coincide with it.
    for (int i = 0; i < 100; ++i)
        fromDefaults += sequenceNames.count (generator.makeUniqueName ({}, {"any", 32, 16, false})) == 0 ? 1 : 0;
    EXPECT_GT (fromDefaults, 90);
}
