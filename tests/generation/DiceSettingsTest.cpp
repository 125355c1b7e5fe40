/*
 * Checks the dice's settings: their defaults, how setters clamp and order values, and who hears
 * about a change. DiceLog turns notifications into short text lines in the order they arrive, so a
 * test clears the log, calls a setter and compares the whole list. Other tests count pushes to
 * host parameters, or read the step volumes that switching the full volume range converts. Most
 * setters stay silent when given the value already stored, so a test must begin with a different
 * value to see an event.
 */
#include "DiceRiffFixture.h"

#include "engine/ZLExposedParameter.h"
#include "vorn/Fnv1a.h"

#include <functional>

using namespace kestro::test;

namespace
{
/** Writes every dice notification as one short line. */
struct DiceLog : ZLDice::Listener
{
    std::vector<std::string> events;
    void add (std::string s) { events.push_back (std::move (s)); }
    // Ranges are logged as start..end, so a setter that moved just one end would show up in the
    // text.
    static std::string r (const juce::Range<int>& v)
    {
        return std::to_string (v.getStart()) + ".." + std::to_string (v.getEnd());
    }
    static std::string b (bool v) { return v ? "on" : "off"; }

    void pitchLockChanged (uint8_t, bool v) override { add ("pitchLock " + b (v)); }
    void volumeLockChanged (uint8_t, bool v) override { add ("volumeLock " + b (v)); }
    void densityLockChanged (uint8_t, bool v) override { add ("densityLock " + b (v)); }
    void bendLockChanged (uint8_t, bool v) override { add ("bendLock " + b (v)); }
    void customPitchRangeChanged (uint8_t, bool v) override { add ("custom " + b (v)); }
    void pitchRangeChanged (uint8_t, const juce::Range<int>& v) override { add ("pitch " + r (v)); }
    void pitchInfinityRangeChanged (uint8_t, const juce::Range<int>& v) override
    {
        add ("infinity " + r (v));
    }
    void volumeRangeChanged (uint8_t, const juce::Range<int>& v) override { add ("volume " + r (v)); }
    void densityRangeChanged (uint8_t, const juce::Range<int>& v) override { add ("density " + r (v)); }
    void bendRangeChanged (uint8_t, const juce::Range<int>& v) override { add ("bend " + r (v)); }
    void volumeFullRangeChanged (uint8_t, bool v) override { add ("full " + b (v)); }
    void complexityChanged (uint8_t, uint8_t v) override { add ("complexity " + std::to_string (v)); }
    void rootNotesChanged (uint8_t, uint8_t v) override { add ("rootNotes " + std::to_string (v)); }
    void rootGhostFillChanged (uint8_t, uint8_t v) override { add ("fill " + std::to_string (v)); }
    void noteLengthChanged (uint8_t, uint8_t v) override { add ("noteLength " + std::to_string (v)); }
    void repeatNotesChanged (uint8_t, bool v) override { add ("repeat " + b (v)); }
    void staccatoNotesChanged (uint8_t, uint8_t v) override { add ("staccato " + std::to_string (v)); }
    void legatoNotesChanged (uint8_t, uint8_t v) override { add ("legato " + std::to_string (v)); }
    void bypassArticulationChanged (uint8_t, bool v) override { add ("bypass " + b (v)); }
    void densityNoteAmountChanged (uint8_t, uint8_t v) override
    {
        add ("densityAmount " + std::to_string (v));
    }
    void bendNoteAmountChanged (uint8_t, uint8_t v) override { add ("bendAmount " + std::to_string (v)); }
    void bendShapesChanged (uint8_t, std::bitset<13> v) override { add ("shapes " + v.to_string()); }
};

struct DiceSettings : DiceRiff
{
    DiceLog dlog;
    DiceSettings() { dice.addListener (&dlog); }
    // The destructor body runs before dlog is destroyed, so the dice are not left holding a
    // listener that is gone.
    ~DiceSettings() override { dice.removeListener (&dlog); }
};
} // namespace

TEST_F (DiceSettings, FreshDiceHasTheDocumentedDefaults)
{
    EXPECT_EQ (dice.getComplexity(), 40);
    EXPECT_EQ (dice.getRootNotes(), 35);
    EXPECT_EQ (dice.getNoteLength(), 50);
    EXPECT_EQ (dice.getStaccatoNotes(), 50);
    EXPECT_EQ (dice.getLegatoNotes(), 50);
    EXPECT_EQ (dice.getDensityNoteAmount(), 0);
    EXPECT_EQ (dice.getBendNoteAmount(), 0);
    EXPECT_EQ (dice.getRootGhostFill(), 0);
    EXPECT_TRUE (dice.getRepeatNotes());
    EXPECT_FALSE (dice.getBypassArticulation());
    // A single check covers the four locks: if one were on, the whole expression would be true.
    EXPECT_FALSE (dice.getPitchLock() || dice.getVolumeLock() || dice.getDensityLock() || dice.getBendLock());
    EXPECT_FALSE (dice.getCustomPitchRange());
    EXPECT_FALSE (dice.getVolumeFullRange());
    EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (48, 84));
    EXPECT_EQ (dice.getPitchInfinityRange(), juce::Range<int> (0, 127));
    EXPECT_EQ (dice.getVolumeRange(), juce::Range<int> (60, 127));
    EXPECT_EQ (dice.getDensityRange(), juce::Range<int> (1, 4));
    EXPECT_EQ (dice.getBendRange(), juce::Range<int> (1, 3));
    // Value 1 sets bit 0 alone, so a fresh dice has exactly one bend shape selected.
    EXPECT_EQ (dice.getBendShapes(), std::bitset<13> (1));
}

TEST_F (DiceSettings, PitchRangeIsClampedAndOrderedIntoBothWindows)
{
    struct Case
    {
        int start, end, wantStart, wantEnd;
    };
    // Reversed ends are swapped, so 90, 30 becomes 30..90. Ends outside 0..127 are pulled in, so
    // -5, 200 becomes 0..127. Equal ends are kept as a one-pitch window.
    for (const auto& c : {Case{90, 30, 30, 90}, Case{-5, 200, 0, 127}, Case{60, 60, 60, 60}})
    {
        dice.setPitchRange (c.start, c.end);
        EXPECT_EQ (dice.getPitchRange(), juce::Range<int> (c.wantStart, c.wantEnd))
            << c.start << " " << c.end;
        EXPECT_EQ (dice.getPitchInfinityRange(), juce::Range<int> (c.wantStart, c.wantEnd));
    }
    dlog.events.clear();
    // The last case left the window at 60..60, so this call changes nothing and must stay silent.
    // A case added to the table after it would break that.
    dice.setPitchRange (juce::Range<int> (60, 60));
    EXPECT_TRUE (dlog.events.empty());
}

TEST_F (DiceSettings, EverySetterNotifiesOnlyAChange)
{
    struct Case
    {
        std::function<void (ZLDice&)> set;
        std::string event;
    };
    // Each value differs from the default, so the first call has something to report. All cases
    // run on the same dice, so a setting keeps its new value through the later cases. The bitset
    // text puts the highest bit first, so 0b110 ends in 110.
    const std::vector<Case> cases{
        {[] (ZLDice& d) { d.setPitchLock (true); }, "pitchLock on"},
        {[] (ZLDice& d) { d.setVolumeLock (true); }, "volumeLock on"},
        {[] (ZLDice& d) { d.setDensityLock (true); }, "densityLock on"},
        {[] (ZLDice& d) { d.setBendLock (true); }, "bendLock on"},
        {[] (ZLDice& d) { d.setCustomPitchRange (true); }, "custom on"},
        {[] (ZLDice& d) {
             d.setDensityRange ({2, 6});
         },
         "density 2..6"},
        {[] (ZLDice& d) {
             d.setBendRange ({4, 6});
         },
         "bend 4..6"},
        {[] (ZLDice& d) { d.setComplexity (70); }, "complexity 70"},
        {[] (ZLDice& d) { d.setRootNotes (10); }, "rootNotes 10"},
        {[] (ZLDice& d) { d.setRootGhostFill (20); }, "fill 20"},
        {[] (ZLDice& d) { d.setNoteLength (0); }, "noteLength 0"},
        {[] (ZLDice& d) { d.setRepeatNotes (false); }, "repeat off"},
        {[] (ZLDice& d) { d.setStaccatoNotes (100); }, "staccato 100"},
        {[] (ZLDice& d) { d.setLegatoNotes (5); }, "legato 5"},
        {[] (ZLDice& d) { d.setBypassArticulation (true); }, "bypass on"},
        {[] (ZLDice& d) { d.setDensityNoteAmount (50); }, "densityAmount 50"},
        {[] (ZLDice& d) { d.setBendNoteAmount (100); }, "bendAmount 100"},
        {[] (ZLDice& d) { d.setBendShapes (std::bitset<13> (0b110)); }, "shapes 0000000000110"},
    };

    for (const auto& c : cases)
    {
        dlog.events.clear();
        c.set (dice);
        // Comparing the full list also catches an extra notification or one from another setting.
        EXPECT_EQ (dlog.events, std::vector<std::string>{c.event});
        dlog.events.clear();
        c.set (dice);
        EXPECT_TRUE (dlog.events.empty()) << c.event << " notified again for the same value";
    }
    // The new bend range lies wholly above the default 1..3, so both ends had to move.
    EXPECT_EQ (dice.getBendRange(), juce::Range<int> (4, 6));
}

TEST_F (DiceSettings, AmountSettersPushTheirHostParameterOnlyOnChange)
{
    struct Case
    {
        const char* key;
        std::function<void (ZLDice&, uint8_t)> set;
    };
    const std::vector<Case> cases{
        {"mode-pitch-complexity", [] (ZLDice& d, uint8_t v) { d.setComplexity (v); }},
        {"root-notes", [] (ZLDice& d, uint8_t v) { d.setRootNotes (v); }},
        {"mode-pitch-repeat-notes", [] (ZLDice& d, uint8_t v) { d.setRepeatNotes (v != 0); }},
        {"mode-duration-staccato-notes", [] (ZLDice& d, uint8_t v) { d.setStaccatoNotes (v); }},
        {"mode-duration-legato-notes", [] (ZLDice& d, uint8_t v) { d.setLegatoNotes (v); }},
        {"mode-density-note-amount", [] (ZLDice& d, uint8_t v) { d.setDensityNoteAmount (v); }},
        {"mode-bend-note-amount", [] (ZLDice& d, uint8_t v) { d.setBendNoteAmount (v); }},
    };

    for (const auto& c : cases)
    {
        int pushes = 0;
        ZLExposedParameter::Descriptor d;
        d.name = c.key;
        // The counter stands in for the host side: it goes up each time the setter pushes a value
        // to this parameter.
        d.setter = [&pushes] (float) { ++pushes; };
        d.getter = [] { return 0.0f; };
        d.text = [] (float, int) { return juce::String(); };
        d.valueForText = [] (const juce::String&) { return 0.0f; };
        auto* parameter = new ZLExposedParameter (d);
        processor.addParameter (parameter);
        // The manager finds a parameter by the hash of its key, so the key has to be spelled as
        // the setter looks it up, or nothing is counted.
        manager.addRiffParameter (vorn::fnv1a (c.key), 0, parameter);

        // 0 differs from every default (repeat notes is on, the others 40, 35 or 50, the amounts 0).
        const uint8_t fresh = std::string (c.key).find ("amount") != std::string::npos ? 1 : 0;
        c.set (dice, fresh);
        EXPECT_EQ (pushes, 1) << c.key;
        c.set (dice, fresh);
        EXPECT_EQ (pushes, 1) << c.key << " pushed again for the same value";
    }
}

TEST_F (DiceSettings, OwnVolumeRangeEndsTheFullRangeWithoutRescaling)
{
    riff.steps[0].volume = 80;
    // The second argument turns rescaling off, so the volume of 80 survives the switch. The log is
    // cleared afterwards to drop the event of the switch itself.
    dice.setVolumeFullRange (true, false);
    dlog.events.clear();

    dice.setVolumeRange ({20, 100});
    // The order is part of the check: listeners hear that the full range ended before they get the
    // new range.
    EXPECT_EQ (dlog.events, (std::vector<std::string>{"full off", "volume 20..100"}));
    EXPECT_FALSE (dice.getVolumeFullRange());
    EXPECT_EQ (riff.steps[0].volume, 80);
}

TEST_F (DiceSettings, FullRangeSwitchRescalesStepVolumesWithTruncation)
{
    riff.steps[0].volume = 80;
    riff.steps[1].volume = 60;
    riff.steps[40].volume = 80; // past the step count: never converted
    dice.setVolumeFullRange (true, true);
    // The default range 60..127 is spread over 0..127: (80 - 60) * 127 / 67 = 37.9, cut to 37, and
    // 60 becomes 0.
    EXPECT_EQ (riff.steps[0].volume, 37);
    EXPECT_EQ (riff.steps[1].volume, 0);
    EXPECT_EQ (riff.steps[40].volume, 80);

    riff.steps[1].volume = 127;
    dice.setVolumeFullRange (false, true);
    // On the way back 37 * 67 / 127 + 60 = 79.5, cut to 79, so a round trip can lose one. The ends
    // stay exact: 127 comes back as 127.
    EXPECT_EQ (riff.steps[0].volume, 79);
    EXPECT_EQ (riff.steps[1].volume, 127);

    // Asking for the state in force converts nothing.
    dice.setVolumeFullRange (false, true);
    EXPECT_EQ (riff.steps[0].volume, 79);
}

TEST_F (DiceSettings, FullRangeOverAnEmptyVolumeRangeStaysFinite)
{
    // Start and end are equal, so the span that the conversion would divide by is zero. The step
    // must come out as 0, whatever its volume was.
    dice.setVolumeRange ({90, 90});
    riff.steps[0].volume = 100;
    dice.setVolumeFullRange (true, true);
    EXPECT_EQ (riff.steps[0].volume, 0);
}

TEST_F (DiceSettings, EmptyBendShapeSetKeepsTheStoredSetAndSaysSo)
{
    dice.setBendShapes (std::bitset<13> (0b1000));
    dlog.events.clear();
    // An empty set would leave no shape to pick, so the stored one stays. Unlike the setters in
    // the table above, this call notifies although nothing changed, and it reports the stored set,
    // so a listener can go back to it.
    dice.setBendShapes (std::bitset<13>());
    EXPECT_EQ (dice.getBendShapes(), std::bitset<13> (0b1000));
    EXPECT_EQ (dlog.events, std::vector<std::string>{"shapes 0000000001000"});
}
