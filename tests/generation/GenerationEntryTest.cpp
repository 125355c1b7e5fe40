/*
 * Drives a riff's generation calls (generateSequence, setInstantRandom, applyRootNotes and
 * applyDurationMode) and checks the notes, steps, pitch window and logged events they leave
 * behind. A test first sets up the manager and the dice, since generation reads the style, window,
 * amounts and mode from them, then runs the call and compares with a snapshot or a literal. The
 * number passed to generateSequence picks the aspect: 0 is pitch, 2 is volume and 5 is the whole
 * riff. Tests that depend on random choices either seed the riff's own generator or repeat the run
 * many times. Dice mode and the engine setting are put back to 0 after use.
 */
#include "DiceRiffFixture.h"

#include "app/ZLGlobalSettingsManager.h"
#include "generation/ZLStyleDispatcher.h"
#include "sequencer/ZLRiffOrdering.h"

#include <algorithm>

using namespace kestro::test;

namespace
{
// Keeps posted warnings in order, so that a test can compare the complete list and notice an extra
// one. The manager is given this object's address, so it has to be removed as a listener before it
// is destroyed.
struct WarningLog : ZLManager::Listener
{
    std::vector<juce::String> warnings;
    void warningMessagePosted (const juce::String& text) override { warnings.push_back (text); }
};

// The destructor body runs before the members are destroyed, so the log is still alive when it is
// unregistered.
struct GenerationEntry : DiceRiff
{
    WarningLog warnings;
    GenerationEntry() { manager.addListener (&warnings); }
    ~GenerationEntry() override { manager.removeListener (&warnings); }

    void setStyle (const juce::String& name) { manager.setSelectedStyle (name); }
};

using OtherRiffEntry = DiceRiffT<1>;

// Notes whose extent touches steps [first, end).
std::vector<ZLNote> notesTouching (const ZLSequencer& riff, int first, int end)
{
    std::vector<ZLNote> out;
    // Note times are hundredths of a step, so steps 8 to 11 cover 800 up to but not including
    // 1200. A note of length 0 counts as one hundredth long; otherwise one lying exactly on the
    // first step's start would be missed. A note that ends at 800 does not touch step 8.
    for (const auto& n : riff.notes)
        if (n.start < end * 100 && n.start + std::max<int> (n.length, 1) > first * 100)
            out.push_back (n);
    // Sorting makes the comparison independent of the order in which the riff happens to hold its
    // notes.
    std::sort (out.begin(), out.end(), ZL::startPitchLengthLess);
    return out;
}
} // namespace

TEST_F (GenerationEntry, LockedRiffIgnoresEveryKindOfGeneration)
{
    // One note is present, so a generation that got past the lock would have something to change.
    riff.notes.push_back ({0, 100, 60, 0, 0, 0});
    riff.locked = true;
    const auto before = notes();
    for (uint8_t what = 0; what <= 5; ++what)
        riff.generateSequence (what);
    riff.applyRootNotes();
    // A press on a locked riff must not register either, or a later release would act on a press
    // that never took effect.
    riff.setInstantRandom (true);
    EXPECT_EQ (notes(), before);
    EXPECT_TRUE (log.events.empty());
    EXPECT_FALSE (riff.isInstantRandomPressed());
}

TEST_F (GenerationEntry, HybridGivesWhatThePickedStyleGivesWithTheSameSeed)
{
    for (int64_t start = 1; start < 40; ++start)
    {
        // Generation takes its seed from the first nextInt of the riff's generator. Drawing that
        // number here from a generator with the same start value predicts the seed, and with it
        // the style that Hybrid will resolve to.
        const auto seed = (uint32_t) juce::Random (start).nextInt();
        const auto picked = getStyleName (ZLStyleDispatcher::resolveStyleFromSeed (zlStyleHybrid, seed));

        setStyle ("Hybrid");
        riff.getRandom().setSeed (start);
        riff.generateSequence (5);
        const auto hybridNotes = notes();
        const auto hybridWindow = dice.getPitchRange();

        setStyle (picked);
        // Seeding again gives the second run the same draws as the first. Without it the two
        // styles would be compared on different seeds.
        riff.getRandom().setSeed (start);
        riff.generateSequence (5);
        EXPECT_EQ (notes(), hybridNotes) << picked;
        EXPECT_EQ (dice.getPitchRange(), hybridWindow) << picked;
    }
}

TEST_F (GenerationEntry, StyleWindowIsOneOfTheStylesRanges)
{
    setStyle ("Pulse");
    // The end of a window counts as a playable pitch here, although a juce::Range normally
    // excludes its end. That is why the check below allows a pitch equal to getEnd.
    const std::vector<juce::Range<int>> pulse{{36, 60}, {50, 68}, {48, 84}, {43, 91}};
    // The window is chosen anew in each run, so one run would test only one of the four choices.
    for (int i = 0; i < 40; ++i)
    {
        riff.generateSequence (5);
        const auto w = dice.getPitchRange();
        EXPECT_NE (std::find (pulse.begin(), pulse.end(), w), pulse.end())
            << w.getStart() << ".." << w.getEnd();
        for (const auto& n : riff.notes)
        {
            EXPECT_GE (n.pitch, w.getStart());
            EXPECT_LE (n.pitch, w.getEnd());
        }
    }
}

TEST_F (GenerationEntry, CustomWindowIsKeptAndOnlyTheSeedIsDrawn)
{
    setStyle ("Hook");
    dice.setPitchRange (juce::Range<int> (62, 77));
    dice.setCustomPitchRange (true);
    riff.getRandom().setSeed (5);
    riff.generateSequence (5);
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (62, 77));

    // The reference makes one draw, for the seed. If generation had also drawn a window, the
    // riff's generator would be further along and the next values would differ.
    juce::Random reference (5);
    reference.nextInt();
    EXPECT_EQ (riff.getRandom().nextInt(), reference.nextInt());
}

TEST_F (GenerationEntry, OneRowWindowOutsideTheScaleStopsPitchGeneration)
{
    riff.notes.push_back ({0, 100, 60, 0, 0, 0});
    dice.setCustomPitchRange (true);
    dice.setPitchRange (juce::Range<int> (61, 61)); // C# is not in C major
    const auto before = notes();
    // Both the pitch mode and the whole-riff mode need a pitch to place. With none in the window
    // they must leave the old note alone and send no events.
    riff.generateSequence (0);
    riff.generateSequence (5);
    EXPECT_EQ (notes(), before);
    EXPECT_TRUE (log.events.empty());

    // The same on a pitch of the scale generates, and every note has that pitch.
    dice.setPitchRange (juce::Range<int> (62, 62));
    riff.generateSequence (0);
    EXPECT_FALSE (log.events.empty());
    for (const auto& n : riff.notes)
        EXPECT_EQ (n.pitch, 62);
}

TEST_F (GenerationEntry, LockedGateBlockKeepsItsContentThroughEveryGeneration)
{
    // Block 2 of 8 covers steps 8 to 11.
    riff.gategridLocks[2] = 1;
    // Full amounts give generation plenty to write, so unchanged content in the block is due to
    // its lock and not to a sparse result.
    dice.setDensityNoteAmount (100);
    dice.setBendNoteAmount (100);

    for (uint8_t what = 0; what <= 5; ++what)
    {
        riff.clearNotesAndSilence();
        ZLGeneratedNoteTables::forRiff (0).clear(); // the notes below are placed by hand
        // Both notes lie wholly inside the block: the second runs from 1000 to 1200, exactly to
        // the block's end.
        riff.notes.push_back ({800, 100, 64, 0, 0, 0});
        riff.notes.push_back ({1000, 200, 67, 0, 0, 0});
        riff.bends.clear();
        riff.bends.push_back ({9, 1, 4, 2});
        for (int s = 8; s < 12; ++s)
        {
            // Each step gets its own values, for example 39 and 2 for step 9, so content restored
            // one step off would be noticed too.
            riff.steps[(size_t) s] = {(uint8_t) (30 + s), (uint8_t) (s % 4 + 1), false, false};
            riff.generatedVolumes[(size_t) s] = (uint8_t) (50 + s);
            riff.manualVolumeOverrides[(size_t) s] = 1;
        }
        const auto notesBefore = notesTouching (riff, 8, 12);
        const std::vector<ZLStep> stepsBefore (riff.steps.begin() + 8, riff.steps.begin() + 12);

        riff.generateSequence (what);

        EXPECT_EQ (notesTouching (riff, 8, 12), notesBefore) << "what " << (int) what;
        EXPECT_EQ (std::vector<ZLStep> (riff.steps.begin() + 8, riff.steps.begin() + 12), stepsBefore)
            << "what " << (int) what;
        for (int s = 8; s < 12; ++s)
        {
            EXPECT_EQ (riff.generatedVolumes[(size_t) s], 50 + s) << "what " << (int) what;
            EXPECT_EQ (riff.manualVolumeOverrides[(size_t) s], 1) << "what " << (int) what;
        }
        // The count notices a new bend added to the block, and the search after it notices that
        // the old one was altered.
        const auto inBlock = std::count_if (riff.bends.begin(), riff.bends.end(),
                                            [] (const ZLBend& b) { return b.start >= 8 && b.start < 12; });
        EXPECT_EQ (inBlock, 1) << "what " << (int) what;
        EXPECT_NE (std::find (riff.bends.begin(), riff.bends.end(), ZLBend{9, 1, 4, 2}), riff.bends.end());
    }
}

// Regression: with no block locked the restore still rebuilt the generated-note table, padding it with
// records for notes that generation never made.
TEST_F (GenerationEntry, WithoutLockedBlocksTheRestoreLeavesTheRiffAsGenerated)
{
    riff.gategridLocks.fill (0);
    for (const auto what : {ZLMode::pitch, ZLMode::volume, ZLMode::bend})
    {
        riff.clearNotesAndSilence();
        ZLGeneratedNoteTables::forRiff (0).clear(); // the notes below are placed by hand
        riff.notes.push_back ({0, 100, 60, 0, 0, 0});
        riff.notes.push_back ({400, 200, 64, 0, 0, 0});

        riff.generateSequence ((uint8_t) what);

        // The table was emptied and both notes were placed by hand, so a record found here would
        // describe a note that generation did not make.
        EXPECT_TRUE (ZLGeneratedNoteTables::forRiff (0).empty()) << "what " << (int) what;
    }
}

TEST_F (GenerationEntry, EditedFlagsClearOnlyForPitchVolumeAndWholeRiff)
{
    for (uint8_t what = 0; what <= 5; ++what)
    {
        riff.manualVolumeOverrides.fill (1);
        riff.generateSequence (what);
        const bool cleared = what == 0 || what == 2 || what == 5;
        // Step 20 stands for the whole array, which was filled with a single value.
        EXPECT_EQ (riff.manualVolumeOverrides[20], cleared ? 0 : 1) << "what " << (int) what;
    }
}

TEST_F (GenerationEntry, GenerationResetsTheSpeedChainAndNotifiesContent)
{
    riff.notes.push_back ({0, 400, 60, 0, 0, 0});
    riff.applySpeedChange (2.0);
    // Makes sure there is a speed level to reset; at 0 the later check would prove nothing.
    ASSERT_NE (riff.getSpeedLevel(), 0);
    // Drops what the speed change logged, so that the list below holds the events of the
    // generation alone.
    log.events.clear();

    riff.flush = false;
    // A volume run is enough to reset the speed chain; it does not take a new set of notes.
    riff.generateSequence (2);
    EXPECT_TRUE (riff.flush); // the next block ends the notes of the old content
    EXPECT_EQ (riff.getSpeedLevel(), 0);
    EXPECT_EQ (riff.getSpeedHistorySize(), 0u);
    EXPECT_EQ (log.events, (std::vector<std::string>{"steps", "notes", "shapes"}));
}

TEST_F (GenerationEntry, InstantRandomReleaseRestoresTheRiffExactly)
{
    riff.generateSequence (5);
    // A change made by hand after generation has to come back as well, so the riff cannot be
    // restored by generating it again.
    riff.steps[3].stutter = 4;
    const auto notesBefore = notes();
    const auto stepsBefore = steps();

    riff.setInstantRandom (true);
    EXPECT_TRUE (riff.isInstantRandomPressed());
    riff.setInstantRandom (false);
    EXPECT_EQ (notes(), notesBefore);
    EXPECT_EQ (steps(), stepsBefore);
    EXPECT_EQ (log.events.back(), "release");
}

TEST_F (GenerationEntry, ReleaseWithoutPressKeepsTheRiff)
{
    riff.generateSequence (5);
    const auto notesBefore = notes();
    // No press came before, so there is no saved content to return to, and the release must not
    // replace the notes with something empty.
    riff.setInstantRandom (false);
    EXPECT_EQ (notes(), notesBefore);
}

TEST_F (GenerationEntry, RemixOfAnEmptySelectedRiffWarnsAndChangesNothing)
{
    // Dice mode 1 makes generateSequence remix what the riff holds instead of generating anew,
    // which needs existing content.
    manager.setDiceMode (1);
    riff.generateSequence (5);
    EXPECT_EQ (warnings.warnings,
               std::vector<juce::String>{
                   "it is not possible to remix an empty sequence, add new steps to be able to "
                   "remix them."});
    EXPECT_TRUE (log.events.empty());
    manager.setDiceMode (0);
}

TEST_F (OtherRiffEntry, RemixOfAnEmptyRiffThatIsNotSelectedRuns)
{
    // This fixture has no warning log of its own, so the test registers one and removes it before
    // it goes out of scope.
    WarningLog warnings;
    manager.addListener (&warnings);
    manager.setDiceMode (1);
    riff.generateSequence (5);
    manager.setDiceMode (0);
    manager.removeListener (&warnings);
    EXPECT_TRUE (warnings.warnings.empty());
    EXPECT_EQ (log.events, (std::vector<std::string>{"steps", "notes", "shapes"}));
}

TEST_F (GenerationEntry, RemixModeRemixesTheRiffsOwnContent)
{
    // Every aspect locked: the remix only moves pitches outside the window onto window pitches.
    dice.setPitchRange (60, 72);
    dice.setPitchLock (true);
    dice.setVolumeLock (true);
    dice.setDensityLock (true);
    // The notes start at 0, 200, 400 and 600, all at pitch 100, well above the window's top of 72,
    // so the remix has to move them.
    for (int i = 0; i < 4; ++i)
        riff.notes.push_back ({(uint16_t) (i * 200), 100, 100, 0, 0, 0});

    // The expected result comes from remixing copies directly, so the riff is still untouched when
    // generateSequence remixes it.
    auto expectedSteps = riff.steps;
    auto expectedNotes = riff.notes;
    dice.remix (expectedSteps, expectedNotes);
    // If the remix changed nothing, the comparison at the end would pass even when
    // generateSequence did no work.
    ASSERT_NE (std::vector<ZLNote> (expectedNotes.begin(), expectedNotes.end()), notes());

    manager.setDiceMode (1);
    riff.generateSequence (5);
    manager.setDiceMode (0);

    EXPECT_EQ (notes(), std::vector<ZLNote> (expectedNotes.begin(), expectedNotes.end()));
    EXPECT_EQ (log.events, (std::vector<std::string>{"steps", "notes", "shapes"}));
}

TEST_F (GenerationEntry, AlternativeEngineRandomizesWithTheDice)
{
    // The settings object is shared by the whole process, so the engine is put back right after
    // the run; otherwise later tests would run with engine 1.
    auto& settings = ZLGlobalSettingsManager::getInstance();
    settings.randomizationEngine.store (1);
    dice.setComplexity (100);
    riff.generateSequence (5);
    settings.randomizationEngine.store (0);

    // The dice keeps the window and fills about every step.
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (48, 84));
    EXPECT_GE (riff.notes.size(), 10u);
}

TEST_F (GenerationEntry, DurationModeFollowsNoteLengthAndStaccato)
{
    // The value 50 is neutral for both settings. With bypass on, staccato has no say, so the first
    // three cases show note length alone and the last two show staccato alone.
    struct Case
    {
        uint8_t noteLength, staccato;
        bool bypass;
        std::vector<uint16_t> lengths;
    };
    // Notes: 0 (len 200, next start 400), 400 (len 0), 800 (len 100, same pitch as the first), 3100 (len
    // 300).
    const std::vector<Case> cases{
        {50, 50, true, {200, 1, 100, 100}},     // unchanged but for the zero length and the grid end
        {0, 50, true, {1, 1, 1, 1}},            // shortest: one hundredth
        {100, 50, true, {400, 400, 2300, 100}}, // longest: up to the next start
        {50, 0, false, {50, 1, 25, 25}},        // staccato 0: a quarter
        {50, 100, false, {250, 1, 125, 100}},   // staccato 100: five quarters, capped near the next notes
    };

    // The last note shows the order of steps: its 300 is first cut to the 100 left before the grid
    // end at 3200, then staccato 0 makes that 25. Staccato 100 gives 125, which is cut to 100
    // again. At the longest setting the first note stops at 400, so the next start counts whatever
    // its pitch.
    for (const auto& c : cases)
    {
        riff.notes.clear();
        riff.notes.push_back ({0, 200, 60, 0, 0, 0});
        riff.notes.push_back ({400, 0, 62, 0, 0, 0});
        riff.notes.push_back ({800, 100, 60, 0, 0, 0});
        riff.notes.push_back ({3100, 300, 64, 0, 0, 0});
        dice.setNoteLength (c.noteLength);
        dice.setStaccatoNotes (c.staccato);
        dice.setBypassArticulation (c.bypass);
        {
            // The riff's lock is held by the caller while the lengths are rewritten, and is
            // released before they are read back.
            const ZLRiffLock::ScopedLockType sl (riff.getLock());
            riff.applyDurationMode();
        }
        std::vector<uint16_t> lengths;
        for (const auto& n : riff.notes)
            lengths.push_back (n.length);
        EXPECT_EQ (lengths, c.lengths) << (int) c.noteLength << " " << (int) c.staccato;
    }
}

TEST_F (GenerationEntry, RootFillFollowsTheAmountAndRepeatsForTheSameNotes)
{
    setStyle ("Pulse");
    riff.generateSequence (5);
    // The notes without any fill are the baseline that amount 0 has to return to at the end.
    const auto plain = riff.captureNonRootFillNotes();
    ASSERT_FALSE (plain.empty());

    // No fill asked and none present: nothing to do.
    log.events.clear();
    riff.applyRootNotes();
    EXPECT_TRUE (log.events.empty());

    dice.setRootGhostFill (100);
    riff.applyRootNotes();
    const auto filled = notes();
    const auto isFill = [] (const ZLGeneratedNote& g)
    { return juce::String (g.info.articulation) == "RootFill"; };
    const auto records = riff.captureGeneratedNotes();
    EXPECT_GT (std::count_if (records.begin(), records.end(), isFill), 0);

    // A second run has to replace the earlier fill with the same one. If it added to it, the notes
    // would grow with every call.
    riff.applyRootNotes();
    EXPECT_EQ (notes(), filled);

    // Amount 0 is not a plain no-op when fill is present: it takes the fill out and leaves the
    // other notes.
    dice.setRootGhostFill (0);
    riff.applyRootNotes();
    const auto after = riff.captureGeneratedNotes();
    EXPECT_EQ (std::count_if (after.begin(), after.end(), isFill), 0);
    EXPECT_EQ (after.size(), plain.size());
}
