// Generating a riff from the library: the level by complexity, the choice among levels, the tag filter
// and the pick made off the message thread.
#include "app/ZLGlobalSettingsManager.h"
#include "persistence/PresetTestSupport.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <thread>

using namespace kestro::test;

namespace
{
struct RiffPick : PresetsFolderTest {};

// Collects the pitches in the order in which forEachNote visits the notes. The tests compare whole
// vectors, so order and duplicates count, not just the set of pitches.
std::vector<int> pitchesOf (ZLSequencer& riff)
{
    std::vector<int> pitches;
    riff.forEachNote ([&] (uint8_t, ZLNote& n) { pitches.push_back (n.pitch); });
    return pitches;
}

// Riff 2 holds notes on the given pitches; every other riff is empty and every block of riff 2 is on
// or off, so that the preset's level is known.
void makeRiffTwo (ZLManager& m, const std::vector<int>& pitches, bool blocksOn)
{
    // All riffs are emptied first, so notes left by an earlier call in the same test cannot end up
    // in the next preset that is saved.
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        m.getRiff (i).clearNotesAndSilence();
    auto& riff = m.getRiff (2);
    // The first argument rises by 200 from note to note, in the order of the vector; the last of
    // sixteen notes gets 15 * 200 = 3000, which fits in uint16_t.
    for (size_t i = 0; i < pitches.size(); ++i)
        riff.addNote ((uint16_t) (i * 200), 100, (uint8_t) pitches[i], 0, 0);
    for (uint8_t b = 0; b < m.getGategridBlockCount(); ++b)
        riff.setGategridBlockActive (b, blocksOn, true, false, false);
}

std::vector<int> sixteenPitches()
{
    std::vector<int> p;
    for (int i = 0; i < 16; ++i)
        p.push_back (48 + i);
    return p;
}
} // namespace

TEST (RiffPickLevel, ComplexityGivesTheLevelRoundedHalfToEven)
{
    // The table fits complexity * 3 / 100 rounded to a whole level: 16 gives 0.48 and so 0, 17
    // gives 0.51 and so 1, 83 gives 2.49 and so 2, 84 gives 2.52 and so 3. The one tie, 50, gives
    // 1.5 and goes to the even 2.
    const std::pair<int, int> cases[] = {{0, 0}, {16, 0}, {17, 1}, {40, 1}, {50, 2}, {83, 2}, {84, 3}, {100, 3}};
    for (const auto& [complexity, level] : cases)
        EXPECT_EQ (ZLPresetManager::levelForComplexity ((uint8_t) complexity), level) << complexity;
}

TEST (RiffPickLevel, TheNearestLevelIsChosenTheLowerOneFirst)
{
    using Levels = ZLPresetManager::LevelLists;
    // Puts one preset, named after its level, into each level listed, so the name that comes back
    // tells which level was chosen.
    const auto at = [] (std::initializer_list<int> filled)
    {
        Levels levels;
        for (int l : filled)
            levels[(size_t) l].push_back ("U" + juce::String (l));
        return levels;
    };

    struct Case
    {
        Levels levels;
        uint8_t target;
        juce::String chosen;
    };
    // With levels 0 and 3 filled, target 1 is one step from 0 and two from 3, so U0 wins; target 2
    // is the mirror case. With 1 and 3 filled, target 2 is one step from both and the lower wins.
    // With no level filled there is no choice, which value_or below turns into an empty string.
    const Case cases[] = {
        {at ({0, 3}), 1, "U0"}, {at ({0, 3}), 2, "U3"}, {at ({1, 3}), 2, "U1"},
        {at ({2}), 2, "U2"},    {at ({3}), 0, "U3"},    {at ({}), 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ZLPresetManager::chooseFromLevels (c.levels, c.target).value_or (""), c.chosen)
            << (int) c.target;
}

// Both presets carry tag 201, one in the first tag place and one in the second, so the tag lets
// both through and the complexity of the target riff's dice has to decide: 100 asks for level 3
// and gets the sixteen notes, 0 asks for level 0 and gets the single 77.
TEST_F (RiffPick, TheRiffOfAPresetOfTheMatchingLevelIsLoaded)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();

    makeRiffTwo (m, sixteenPitches(), true); // level 3
    ASSERT_TRUE (presets.savePreset ("UDense", {201, 0, 0}));
    makeRiffTwo (m, {77}, false); // level 0
    ASSERT_TRUE (presets.savePreset ("USparse", {0, 201, 0}));

    auto& target = m.getRiff (2);
    for (const auto& [complexity, expected] : {std::pair (100, sixteenPitches()), std::pair (0, std::vector<int>{77})})
    {
        // Emptied before each load, so that notes from the previous pass cannot satisfy the check.
        target.clearNotesAndSilence();
        target.getDice().setComplexity ((uint8_t) complexity);
        ASSERT_TRUE (presets.loadRiffFromPreset (2, (uint8_t) 201));
        EXPECT_EQ (pitchesOf (target), expected) << complexity;
    }
    EXPECT_TRUE (takePopups (m).empty());
}

TEST_F (RiffPick, ATagNoPresetCarriesGivesFalseWithoutAPopup)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    takePopups (m);
    EXPECT_FALSE (m.getPresetManager().loadRiffFromPreset (0, (uint8_t) 250));
    EXPECT_TRUE (takePopups (m).empty());
}

TEST_F (RiffPick, TheZeroStateIsNeverChosen)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    // The library is cut down to the zero state and no tag is asked for, so a load that succeeded
    // could only have taken that entry.
    presets.factoryPresets = {ZLPresetManager::zeroStateId};
    presets.userPresets.clear();

    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE (presets.loadRiffFromPreset (0, std::nullopt));
    EXPECT_TRUE (takePopups (m).empty());
}

TEST_F (RiffPick, APresetWithoutTheRiffQueuesTheNewerVersionPopup)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();

    // a header with a tag of its own and nothing else
    juce::MemoryBlock bytes;
    {
        // The inner scope ends the writer and then the stream before the bytes are used: a
        // MemoryOutputStream may leave its block larger than what was written until it is flushed
        // or destroyed.
        juce::MemoryOutputStream out (bytes, false);
        vorn::Writer writer (out);
        writer.writeProperty ({0x0630D5C9u}, std::array<uint8_t, 3>{202, 0, 0});
    }
    ASSERT_TRUE (presets.userFolder.getChildFile ("Headless.zlp").replaceWithData (bytes.getData(), bytes.getSize()));
    // The file was put into the folder directly, so the manager has to rescan before the tag can
    // lead to it. The load then has a candidate but no riff to take from it, and so reports a
    // popup, unlike a tag that no preset carries.
    presets.rescanUserPresets();
    takePopups (m);

    EXPECT_FALSE (presets.loadRiffFromPreset (1, (uint8_t) 202));
    const auto popups = takePopups (m);
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::stateFromNewerVersion);
}

TEST_F (RiffPick, OffTheMessageThreadTheFilesAreReadElsewhereAndTheRiffChangesLater)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();

    makeRiffTwo (m, {50, 62, 74}, true);
    ASSERT_TRUE (presets.savePreset ("UOnly", {203, 0, 0}));
    auto& target = m.getRiff (2);
    target.clearNotesAndSilence();

    std::atomic<bool> applied{false};
    bool onMessageThread = false;
    std::thread audioLike (
        [&]
        {
            presets.loadRiffFromPresetLater (2, (uint8_t) 203,
                                             [&] (const std::function<bool (ZLSequencer&)>& load)
                                             {
                                                 // Written before applied is stored, so whoever sees
                                                 // applied set also sees the value of this plain
                                                 // bool.
                                                 onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
                                                 applied = load (target);
                                             });
        });
    audioLike.join();
    EXPECT_TRUE (pitchesOf (target).empty()); // nothing read on the calling thread

    ASSERT_TRUE (pumpUntil ([&] { return applied.load(); }, 5000));
    EXPECT_TRUE (onMessageThread);
    EXPECT_EQ (pitchesOf (target), (std::vector<int>{50, 62, 74}));
}

TEST_F (RiffPick, GenerationWithASelectedSmartTagTakesALibraryRiff)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();

    makeRiffTwo (m, {50, 62, 74}, true);
    // The other riffs get one note each, so three notes in the target show that riff 2 of the
    // preset was taken and not another one.
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        if (i != 2)
            m.getRiff (i).addNote (0, 100, 60, 0, 0);
    ASSERT_TRUE (presets.savePreset ("UOnly", {204, 0, 0}));
    presets.rescanUserPresets();
    presets.selectSmartTag (204);
    ASSERT_TRUE (presets.smartFilterActive);

    // The settings are a singleton that outlives this test, so the engine is remembered and put
    // back at the end. Between the change and the restore use EXPECT, not ASSERT: a failed ASSERT
    // returns at once and would leave the setting changed.
    auto& settings = ZLGlobalSettingsManager::getInstance();
    const auto engine = settings.randomizationEngine.load();
    settings.randomizationEngine = 1;

    auto& target = m.getRiff (2);
    target.clearNotesAndSilence();
    target.generateSequence (5);
    EXPECT_EQ (pitchesOf (target).size(), 3u);

    // from another thread the riff changes once the pick arrives on the message thread
    target.clearNotesAndSilence();
    std::thread ([&] { target.generateSequence (5); }).join();
    EXPECT_TRUE (pitchesOf (target).empty());
    EXPECT_TRUE (pumpUntil ([&] { return pitchesOf (target).size() == 3; }, 5000));

    settings.randomizationEngine = engine;
}

TEST_F (RiffPick, OnTheMessageThreadTheLibraryIsReadBeforeTheRiffIsLocked)
{
    // Another thread holds the riff's lock until the preset file is opened: the generation can only
    // open it when it reads before it locks. Otherwise the holder gives up after a long while.
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();

    makeRiffTwo (m, {50, 62, 74}, true);
    ASSERT_TRUE (presets.savePreset ("UOnly", {205, 0, 0}));
    presets.rescanUserPresets();
    presets.selectSmartTag (205);
    // inotify can watch only a path that exists, hence the ASSERT below. The rescan comes before
    // the watch is set, so its own file access cannot be mistaken for the open that is waited for.
    const auto file = presets.getPresetFile ("UOnly");
    ASSERT_TRUE (file.existsAsFile());

    auto& settings = ZLGlobalSettingsManager::getInstance();
    const auto engine = settings.randomizationEngine.load();
    settings.randomizationEngine = 1;

    auto& target = m.getRiff (2);
    target.clearNotesAndSilence();

    std::atomic<bool> holding{false};
    bool openedWhileHeld = false;
    std::thread holder (
        [&]
        {
            const ZLRiffLock::ScopedLockType sl (target.getLock());
            const int fd = inotify_init1 (IN_CLOEXEC);
            inotify_add_watch (fd, file.getFullPathName().toRawUTF8(), IN_OPEN);
            // Set once the lock is held and the watch is armed, so the generation cannot start too
            // early and its open cannot go unnoticed.
            holding = true;
            pollfd p{fd, POLLIN, 0};
            // poll returns 1 when the file is opened and 0 after 20 seconds. The timeout lets the
            // lock go, so a generation that locks first fails the test instead of hanging it.
            openedWhileHeld = poll (&p, 1, 20000) == 1;
            close (fd);
        });
    while (!holding)
        std::this_thread::yield();

    target.generateSequence (5);
    holder.join();

    EXPECT_TRUE (openedWhileHeld);
    EXPECT_EQ (pitchesOf (target).size(), 3u);
    settings.randomizationEngine = engine;
}

TEST_F (RiffPick, TheSmartDiceCrossesRiffsOfTheSmartPresets)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    auto& presets = m.getPresetManager();
    m.forEachRiff ([] (ZLSequencer& r) { r.setScaleType (1); }); // chromatic: no pitch moves

    makeRiffTwo (m, {40, 52, 64}, true);
    ASSERT_TRUE (presets.savePreset ("USmart", {0, 0, 0}));
    auto& target = m.getRiff (2);

    // without a smart preset there is nothing to cross: the riff is cleared
    target.addNote (1000, 100, 70, 0, 0);
    {
        // smartRandomize is called with the riff's lock held; the scope releases the lock before
        // the pitches are read.
        const ZLRiffLock::ScopedLockType sl (target.getLock());
        target.getDice().smartRandomize();
    }
    EXPECT_TRUE (pitchesOf (target).empty());

    // the only smart preset gives both riffs: its notes below the middle pitch, then those from it
    presets.smartPresets.insert ("USmart");
    {
        const ZLRiffLock::ScopedLockType sl (target.getLock());
        target.getDice().smartRandomize();
    }
    // Wherever the middle falls, two parts of the same preset add up to the whole: split at 52,
    // for example, {40} and {52, 64} give the three notes back, with none lost or doubled.
    EXPECT_EQ (pitchesOf (target), (std::vector<int>{40, 52, 64}));
}
