/*
 * Checks the parameters built by four factory functions (two-state, enumeration, ranged and
 * choice) from both ends: the normalised float and text a host sees, and the typed value the model
 * gets. A host value goes through setValue to the model's setter as a converted value, and
 * getValue asks the model's getter whether that value still holds. If it does, the host gets back
 * the exact float it wrote, otherwise a float derived from the model. The tests therefore change
 * the model behind the parameter's back, or let it refuse a value, and then read again.
 */
#include <gtest/gtest.h>

#include "engine/ZLNoteLength.h"
#include "engine/ZLParameterFactories.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
/** A model value of type T with a log of what the parameter's setter passed on. */
template <typename T>
struct Model
{
    T value{};
    // Logs each call of the setter, even one that repeats the value already held, so a test can
    // tell a repeated write from no write.
    std::vector<T> received;

    // The lambda keeps a pointer to this Model, so the Model must stay in place and outlive the
    // parameter. The tests declare the model first, which makes the parameter go first at the end
    // of the scope.
    std::function<void (T)> setter()
    {
        return [this] (T v)
        {
            received.push_back (v);
            value = v;
        };
    }
    std::function<T()> getter()
    {
        return [this] { return value; };
    }
};

// The fixed underlying type makes every uint8_t a valid value of the enum, so a test may cast 7 to
// it to stand for a value that is no entry.
enum class Mode3 : uint8_t
{
    random = 0,
    remix = 1,
    smart = 2
};

// The model values deliberately differ from the entry positions: entry 0 is Mode3::smart.
const std::array<Mode3, 3> kModeValues{Mode3::smart, Mode3::random, Mode3::remix};
// Label and model value are paired by entry position, not by name: the host reads "Random" for
// entry 0 while the model gets Mode3::smart. Code that mixed up position and value would fail the
// cases below.
const std::array<juce::String, 3> kModeLabels{"Random", "Remix", "Smart"};

std::unique_ptr<ZLExposedParameter> makeEnum (Model<Mode3>& model)
{
    // The factory returns a raw pointer that the caller owns, hence the immediate wrapping in a
    // unique_ptr.
    return std::unique_ptr<ZLExposedParameter> (createEnumParameter<Mode3, 3> (
        "Dice Mode", 0, kModeValues, kModeLabels, model.setter(), model.getter()));
}

std::unique_ptr<ZLExposedParameter> makeRanged (Model<uint8_t>& model, uint8_t lo, uint8_t hi, uint8_t def)
{
    return std::unique_ptr<ZLExposedParameter> (
        createRangedParameter<uint8_t> ("Ranged", def, {lo, hi}, model.setter(), model.getter()));
}

juce::StringArray roots()
{
    return {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
}
} // namespace

//==============================================================================
TEST (ParameterFactories, TwoStateSwitchesOnlyAboveOneHalfAndReadsBackWhatTheHostWrote)
{
    Model<bool> model;
    std::unique_ptr<ZLExposedParameter> p (
        createBoolParameter ("Riff 1 Solo", false, model.setter(), model.getter(), true));

    // Exactly one half is still off, since the switch needs a value above it. The float itself is
    // kept, so the host reads 0.5 and not 0.0.
    p->setValue (0.5f);
    EXPECT_FALSE (model.value);
    EXPECT_FLOAT_EQ (p->getValue(), 0.5f);

    p->setValue (0.51f);
    EXPECT_TRUE (model.value);
    EXPECT_FLOAT_EQ (p->getValue(), 0.51f);

    model.value = false; // switched off elsewhere
    // The kept 0.51 means on, which no longer agrees with the model, so the read falls back to the
    // plain value of the model's state: 0.0 for off, 1.0 for on.
    EXPECT_FLOAT_EQ (p->getValue(), 0.0f);
    model.value = true;
    EXPECT_FLOAT_EQ (p->getValue(), 1.0f);

    // Two writes by the host give two entries, the first although the model was already off. The
    // four reads and the direct changes of the model add none.
    EXPECT_EQ (model.received, (std::vector<bool>{false, true}));
}

TEST (ParameterFactories, TwoStateDescriptionAndTexts)
{
    Model<bool> model;
    model.value = true;
    std::unique_ptr<ZLExposedParameter> on (
        createBoolParameter ("Repeat Notes", true, model.setter(), model.getter(), false));
    EXPECT_EQ (on->getNumSteps(), 2);
    EXPECT_TRUE (on->isDiscrete());
    EXPECT_FALSE (on->isBoolean());
    EXPECT_FALSE (on->isMetaParameter());
    EXPECT_FLOAT_EQ (on->getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (on->getValue(), 1.0f); // built against a model that is on
    EXPECT_TRUE (model.received.empty());   // building reads the model, never writes it

    Model<bool> offModel;
    std::unique_ptr<ZLExposedParameter> off (
        createBoolParameter ("Riff 1 Mute", false, offModel.setter(), offModel.getter(), true));
    EXPECT_FLOAT_EQ (off->getDefaultValue(), 0.0f);
    EXPECT_TRUE (off->isMetaParameter());
    EXPECT_EQ (off->getAllValueStrings(), (juce::StringArray{"OFF", "ON"}));
    EXPECT_EQ (off->getText (0.5f, 1), "OFF");
    EXPECT_EQ (off->getText (0.6f, 1), "ON");

    // Only the word "on" counts as on, in upper or lower case. The match covers the whole text
    // without trimming, so the leading space in " ON" makes it off, like an empty or unknown text.
    for (auto [text, expected] : std::vector<std::pair<const char*, float>>{{"on", 1.0f},
                                                                            {"ON", 1.0f},
                                                                            {"On", 1.0f},
                                                                            {"yes", 0.0f},
                                                                            {"OFF", 0.0f},
                                                                            {"", 0.0f},
                                                                            {" ON", 0.0f}})
        EXPECT_FLOAT_EQ (off->getValueForText (text), expected) << text;
}

//==============================================================================
TEST (ParameterFactories, EnumerationMapsBucketsToEntryValues)
{
    Model<Mode3> model;
    model.value = Mode3::smart; // entry 0
    auto p = makeEnum (model);
    EXPECT_EQ (p->getNumSteps(), 3);
    EXPECT_FLOAT_EQ (p->getDefaultValue(), 0.0f);
    // The value 0.0 already lies in bucket 0, the model's entry, so it is not moved to that
    // bucket's middle, 0.16666667.
    EXPECT_FLOAT_EQ (p->getValue(), 0.0f);

    struct Case
    {
        float v;
        Mode3 model;
        const char* text;
    };
    // With three entries a bucket is a third wide and the entry is the whole part of v * 3: 0.3333
    // gives 0.9999 and stays in entry 0, while 0.33333334 reaches entry 1. 1.0 would give 3 and is
    // held at entry 2, as is 1.7. Negative values and NaN end in entry 0.
    for (auto c : std::vector<Case>{{0.0f, Mode3::smart, "Random"},
                                    {0.3333f, Mode3::smart, "Random"},
                                    {0.33333334f, Mode3::random, "Remix"},
                                    {0.6666667f, Mode3::remix, "Smart"},
                                    {1.0f, Mode3::remix, "Smart"},
                                    {1.7f, Mode3::remix, "Smart"},
                                    {-0.2f, Mode3::smart, "Random"},
                                    {std::numeric_limits<float>::quiet_NaN(), Mode3::smart, "Random"}})
    {
        p->setValue (c.v);
        EXPECT_EQ (model.value, c.model) << c.v;
        EXPECT_EQ (p->getText (c.v, 1024), c.text) << c.v;
    }
}

TEST (ParameterFactories, EnumerationReadsBackTheHostValueUntilTheModelMoves)
{
    Model<Mode3> model;
    model.value = Mode3::remix; // entry 2
    auto p = makeEnum (model);
    EXPECT_FLOAT_EQ (p->getValue(), 0.8333333f); // the middle of bucket 2 from the start

    p->setValue (1.0f);
    EXPECT_EQ (model.value, Mode3::remix);
    // 1.0 lies in bucket 2 and the model still holds entry 2, so the host's own float comes back
    // instead of the middle.
    EXPECT_FLOAT_EQ (p->getValue(), 1.0f);

    model.value = Mode3::smart; // entry 0, changed elsewhere
    EXPECT_FLOAT_EQ (p->getValue(), 0.16666667f);

    // A model value that is no entry leaves the host's value alone.
    model.value = static_cast<Mode3> (7);
    // The value left alone is the one the read before produced, not the 1.0 the host last wrote: a
    // read that follows the model also replaces the kept value.
    EXPECT_FLOAT_EQ (p->getValue(), 0.16666667f);
}

TEST (ParameterFactories, EnumerationReadsBackWhatTheModelStoredInsteadOfTheRequest)
{
    // A model that refuses "Smart" and stores "Random": the host reads back the middle of bucket 0.
    Mode3 stored = Mode3::random;
    // Here position and value agree, so the refusal in the setter is the only reason for the model
    // to differ from the request.
    const std::array<Mode3, 3> identity{Mode3::random, Mode3::remix, Mode3::smart};
    std::unique_ptr<ZLExposedParameter> p (createEnumParameter<Mode3, 3> (
        "Dice Mode", 0, identity, kModeLabels,
        [&] (Mode3 m) { stored = m == Mode3::smart ? Mode3::random : m; }, [&] { return stored; }));

    // "Smart" gives 0.6666667, the start of bucket 2. The model stores entry 0 instead, so the
    // next read finds a mismatch and returns 0.5 / 3.
    p->setValue (p->getValueForText ("Smart"));
    EXPECT_EQ (stored, Mode3::random);
    EXPECT_FLOAT_EQ (p->getValue(), 0.16666667f);
}

TEST (ParameterFactories, EnumerationValueForTextIsTheStartOfTheMatchingBucket)
{
    Model<Mode3> model;
    auto p = makeEnum (model);
    // Labels match without regard to case, and entry i gives i / 3. An unknown text gives 0.0, the
    // same as entry 0.
    EXPECT_FLOAT_EQ (p->getValueForText ("remix"), 0.33333334f);
    EXPECT_FLOAT_EQ (p->getValueForText ("SMART"), 0.6666667f);
    EXPECT_FLOAT_EQ (p->getValueForText ("Random"), 0.0f);
    EXPECT_FLOAT_EQ (p->getValueForText ("nothing"), 0.0f);

    // The start of a bucket must select that same bucket again, or a typed text would land on the
    // entry below. 0.33333334 is just large enough to do so.
    p->setValue (p->getValueForText ("remix"));
    EXPECT_EQ (model.value, Mode3::random); // entry 1's model value
    EXPECT_EQ (p->getAllValueStrings(), (juce::StringArray{"Random", "Remix", "Smart"}));
}

//==============================================================================
TEST (ParameterFactories, RangedRoundsHalvesAwayFromZeroAndKeepsTheLowEightBits)
{
    struct Case
    {
        uint8_t lo, hi;
        float v;
        uint8_t model;
        const char* text;
    };
    // The model value is lo + v * (hi - lo), rounded, then cut to 8 bits. 0.125 in 0..100 is 12.5
    // and becomes 13; 0.5 in 1..64 is 1 + 31.5 = 32.5 and becomes 33. Values outside 0..1 are not
    // clamped to the range, and NaN gives the lower end.
    for (auto c : std::vector<Case>{{0, 100, 0.125f, 13, "13"},
                                    {0, 100, 0.375f, 38, "38"},
                                    {0, 100, 0.5f, 50, "50"},
                                    {0, 100, 0.0f, 0, "0"},
                                    {0, 100, 1.0f, 100, "100"},
                                    {0, 100, 3.0f, 44, "44"},     // 300 keeps its low 8 bits
                                    {0, 100, -0.01f, 255, "255"}, // -1 wraps
                                    {1, 64, 0.5f, 33, "33"},
                                    {1, 16, std::numeric_limits<float>::quiet_NaN(), 1, "1"},
                                    {1, 6, 1.0f, 6, "6"}})
    {
        Model<uint8_t> model;
        model.value = c.lo;
        auto p = makeRanged (model, c.lo, c.hi, c.lo);
        p->setValue (c.v);
        EXPECT_EQ (model.value, c.model) << c.v << " in " << int (c.lo) << ".." << int (c.hi);
        EXPECT_EQ (p->getText (c.v, 1024), c.text) << c.v;
    }
}

TEST (ParameterFactories, RangedValueForTextReadsTheLeadingInteger)
{
    Model<uint8_t> percent;
    auto p = makeRanged (percent, 0, 100, 0);
    Model<uint8_t> counter;
    counter.value = 1;
    auto q = makeRanged (counter, 1, 16, 1);

    struct Case
    {
        ZLExposedParameter* parameter;
        const char* text;
        float expected;
    };
    // The integer is cut to its low 8 bits and then normalised as (n - lo) / (hi - lo), without a
    // clamp. "300" becomes 44 and gives 0.44, "-1" becomes 255 and gives 2.55. A text without
    // digits counts as 0, which in 1..16 is -1 / 15, below the host's range.
    for (auto c : std::vector<Case>{{p.get(), "37", 0.37f},
                                    {p.get(), "300", 0.44f},
                                    {p.get(), "  +12 percent", 0.12f},
                                    {p.get(), "-1", 2.55f},
                                    {p.get(), "99999999999999999999999", 2.55f}, // low 8 bits of the number
                                    {p.get(), "", 0.0f},
                                    {q.get(), "abc", -0.06666667f},
                                    {q.get(), "20", 1.2666667f},
                                    {q.get(), "16", 1.0f}})
        EXPECT_FLOAT_EQ (c.parameter->getValueForText (c.text), c.expected) << c.text;
}

TEST (ParameterFactories, RangedStepsDefaultAndReadBack)
{
    Model<uint8_t> riff;
    riff.value = 1;
    auto select = makeRanged (riff, 1, 6, 1);
    // The step count is hi - lo, so 1..6 reports 5 although it holds six values.
    EXPECT_EQ (select->getNumSteps(), 5);
    EXPECT_FLOAT_EQ (select->getDefaultValue(), 0.0f);

    Model<uint8_t> rootNotes;
    rootNotes.value = 20;
    auto root = makeRanged (rootNotes, 0, 100, 20);
    EXPECT_FLOAT_EQ (root->getDefaultValue(), 0.2f);
    EXPECT_FLOAT_EQ (root->getValue(), 0.2f);

    // A step count the model refuses: the host asks for 33 and reads back the canonical value of 32.
    uint8_t stored = 32;
    std::vector<uint8_t> asked;
    std::unique_ptr<ZLExposedParameter> steps (createRangedParameter<uint8_t> (
        "Riff 1 Steps", 1, {1, 64}, [&] (uint8_t v) { asked.push_back (v); }, [&] { return stored; }));
    // 0.5 in 1..64 asks for 33, and the setter logs the request without storing it.
    steps->setValue (0.5f);
    EXPECT_EQ (asked, (std::vector<uint8_t>{33}));
    // The model still holds 32, so the read returns (32 - 1) / 63 and not the 0.5 that was
    // written.
    EXPECT_FLOAT_EQ (steps->getValue(), 0.4920635f);

    // A value the model keeps reads back exactly as written.
    Model<uint8_t> shuffle;
    auto s = makeRanged (shuffle, 0, 100, 0);
    s->setValue (0.371f);
    EXPECT_EQ (shuffle.value, 37);
    // 0.371 rounds to 37, which the model holds, so the read does not snap to 0.37.
    EXPECT_FLOAT_EQ (s->getValue(), 0.371f);
}

//==============================================================================
TEST (ParameterFactories, ChoiceSelectsByBucketAndReadsBackTheMiddleOfTheModelsBucket)
{
    Model<uint8_t> root;
    std::unique_ptr<ZLExposedParameter> p (
        createChoiceParameter<uint8_t> ("Riff 1 Scale Root", 0, roots(), root.setter(), root.getter()));
    EXPECT_EQ (p->getNumSteps(), 12);
    EXPECT_FLOAT_EQ (p->getDefaultValue(), 0.0f);

    p->setValue (1.0f);
    EXPECT_EQ (root.value, 11);
    EXPECT_EQ (p->getText (1.0f, 1024), "B");
    EXPECT_FLOAT_EQ (p->getValue(), 1.0f);

    p->setValue (0.0f);
    EXPECT_EQ (root.value, 0);
    EXPECT_EQ (p->getText (0.0f, 1024), "C");

    root.value = 4; // changed elsewhere
    // Choice 4 of 12 reads as the middle of its bucket, (4 + 0.5) / 12 = 0.375, because the kept
    // 0.0 belongs to choice 0.
    EXPECT_FLOAT_EQ (p->getValue(), 4.5f / 12.0f);
    root.value = 40; // no such choice: the host keeps its value
    EXPECT_FLOAT_EQ (p->getValue(), 4.5f / 12.0f);

    // "A#" is choice 10, and its text maps to the start of the bucket, 10 / 12, not the middle
    // that a read after a model change gives. "H" is no choice and gives 0.0.
    EXPECT_FLOAT_EQ (p->getValueForText ("a#"), 10.0f * 0.083333336f);
    EXPECT_FLOAT_EQ (p->getValueForText ("H"), 0.0f);
    p->setValue (p->getValueForText ("F#"));
    EXPECT_EQ (root.value, 6);
}

TEST (ParameterFactories, ChoiceOfFourteenNoteLengthsReportsItsDefault)
{
    // The position in this list is the number behind the note length: "1/16" stands at 9 and
    // "1/64" at 13, so the order must follow the enum.
    juce::StringArray names{"4/1", "2/1",  "1/1",  "1/2",  "1/3",  "1/4",  "1/6",
                            "1/8", "1/12", "1/16", "1/24", "1/32", "1/48", "1/64"};
    Model<ZLNoteLength> length;
    length.value = ZLNoteLength::sixteenth;
    std::unique_ptr<ZLExposedParameter> p (createChoiceParameter<ZLNoteLength> (
        "Riff 1 Quantization", ZLNoteLength::sixteenth, names, length.setter(), length.getter()));
    EXPECT_EQ (p->getNumSteps(), 14);
    // The default is the start of bucket 9, 9 / 14, while the current value below is its middle,
    // 9.5 / 14. Both select the sixteenth.
    EXPECT_FLOAT_EQ (p->getDefaultValue(), 0.6428572f);
    EXPECT_FLOAT_EQ (p->getValue(), 9.5f * 0.071428575f);

    p->setValue (1.0f);
    EXPECT_EQ (length.value, ZLNoteLength::sixtyFourth);
    EXPECT_EQ (p->getCurrentValueAsText(), "1/64");
}
