/*
 * Checks the processor's parameters from the host's side: how many are registered, their names,
 * order, steps and defaults, and how values travel in both directions. The wrapper type is
 * process-wide and decides at construction whether parameters are registered, so it is set before
 * a processor is built. Towards the host, the manager or a riff pushes a change and the log
 * receives begin, value and end. From the host, a test sets a parameter, then reads the model and
 * the value reported back.
 */
#include <gtest/gtest.h>

#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"
#include "vorn/Fnv1a.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
/** Sets the process-wide wrapper type for one test and puts the old one back. */
struct WrapperTypeScope
{
    // The old type is read in the initializer list, before the body overwrites it. Scopes may
    // nest, as each one restores what it found.
    explicit WrapperTypeScope (juce::AudioProcessor::WrapperType type)
        : previous (ZL::getPluginWrapperType())
    {
        ZL::setPluginWrapperType (type);
    }
    ~WrapperTypeScope() { ZL::setPluginWrapperType (previous); }

    juce::AudioProcessor::WrapperType previous;
};

/** Records what the processor tells a host, one short line per call. */
struct HostLog : juce::AudioProcessorListener
{
    std::vector<std::string> calls;

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float value) override
    {
        // Four fixed decimals make the lines comparable as text: 0.37 is logged as "0.3700".
        calls.push_back ("value " + name (p, index) + " " + juce::String (value, 4).toStdString());
    }
    // Has to be overridden because the base declares it pure virtual. Left empty so that such
    // calls do not disturb the counts of logged lines.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        calls.push_back ("begin " + name (p, index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        calls.push_back ("end " + name (p, index));
    }

    static std::string name (juce::AudioProcessor* p, int index)
    {
        // 1024 is the longest name accepted, far above the names used here, so nothing is cut off.
        return p->getParameters()[index]->getName (1024).toStdString();
    }
};

/** A processor as a plug-in host would create it. */
struct HostedProcessor : ::testing::Test
{
    // The member order matters: the wrapper type must be in force before the processor below is
    // constructed, and it is put back after the processor is destroyed.
    WrapperTypeScope wrapper{juce::AudioProcessor::wrapperType_VST3};
    std::unique_ptr<ZLProcessor> processor = std::make_unique<ZLProcessor>();
    ZLManager& manager = processor->getManager();
    HostLog host;

    HostedProcessor() { processor->addListener (&host); }
    // Runs before the members are destroyed, while the log and the processor both still exist.
    ~HostedProcessor() override { processor->removeListener (&host); }

    // Needs the full name, for example "Riff 2 Solo", and gives null when nothing matches.
    juce::AudioProcessorParameter* find (const juce::String& name) const
    {
        for (auto* p : processor->getParameters())
            if (p->getName (1024) == name)
                return p;
        return nullptr;
    }
};

// The key is hashed to address the parameter, and the suffix follows "Riff n " in the name the
// host sees.
struct PerRiffRow
{
    const char* key;
    const char* suffix;
};

const std::vector<PerRiffRow> perRiffRows{
    {"infinity-mode", "Infinity Mode"},
    {"infinity-counter", "Infinity Counter"},
    {"infinity-active", "Infinity Active"},
    {"mode-pitch-complexity", "Complexity"},
    {"mode-pitch-repeat-notes", "Repeat Notes"},
    {"mode-duration-staccato-notes", "Staccato Notes"},
    {"mode-duration-legato-notes", "Legato Notes"},
    {"mode-density-note-amount", "Density Note Amount"},
    {"mode-density-bypass", "Density Bypass"},
    {"mode-bend-note-amount", "Bend Note Amount"},
    {"mode-bend-bypass", "Bend Bypass"},
    {"scale-root", "Scale Root"},
    {"quantization", "Quantization"},
    {"steps", "Steps"},
    {"motion-direction", "Motion Direction"},
    {"shuffle", "Shuffle"},
    {"root-notes", "Root Notes"},
};
} // namespace

TEST (AutomationParameters, StandaloneRegistersNoneAndEveryOtherWrapperAllOfThem)
{
    // 123 is 3 single parameters, 6 riffs with solo, mute and link (18), and 6 riffs with the 17
    // rows above (102).
    const std::vector<std::pair<juce::AudioProcessor::WrapperType, int>> cases{
        {juce::AudioProcessor::wrapperType_Standalone, 0},
        {juce::AudioProcessor::wrapperType_VST3, 123},
        {juce::AudioProcessor::wrapperType_AudioUnit, 123},
        {juce::AudioProcessor::wrapperType_Undefined, 123},
    };

    for (const auto& [type, expected] : cases)
    {
        // Declared before the processor, which would otherwise register its parameters for the
        // type left from before.
        WrapperTypeScope scope (type);
        ZLProcessor processor;
        EXPECT_EQ (processor.getParameters().size(), expected) << "wrapper type " << (int) type;

        // A set drops duplicates, so its size matches the count only if all names differ. Looking
        // parameters up by name depends on that.
        std::set<juce::String> names;
        for (auto* p : processor.getParameters())
            names.insert (p->getName (1024));
        EXPECT_EQ ((int) names.size(), expected) << "every parameter has a name of its own";

        // In the stand-alone application a push finds nothing and changes nothing.
        processor.getManager().notifyRiffParameterChanged (vorn::fnv1a ("shuffle"), 2);
    }
}

TEST_F (HostedProcessor, EveryParameterIsFoundUnderTheHashOfItsKey)
{
    // The push of an id reaches exactly the parameter that carries it, inside one gesture.
    auto expectPush = [this] (const std::function<void()>& push, const std::string& name)
    {
        host.calls.clear();
        push();
        // Returns from the lambda only, which protects the three index accesses below it.
        ASSERT_EQ (host.calls.size(), 3u) << name;
        EXPECT_EQ (host.calls[0], "begin " + name);
        // rfind at position 0 is a starts-with test, so the pushed value itself is not compared
        // here.
        EXPECT_EQ (host.calls[1].rfind ("value " + name + " ", 0), 0u) << host.calls[1];
        EXPECT_EQ (host.calls[2], "end " + name);
    };

    // Out of all mode, so that the echo of the selected riff changes nothing.
    manager.selectRiff (0);

    expectPush ([this] { manager.notifyParameterChanged (vorn::fnv1a ("trigger-mode")); }, "Trigger Mode");
    expectPush ([this] { manager.notifyParameterChanged (vorn::fnv1a ("dice-mode")); }, "Dice Mode");
    // One selector serves all riffs: its key mentions riff 1, but its name is plain "Riff".
    expectPush ([this] { manager.notifyParameterChanged (vorn::fnv1a ("riff-1-select")); }, "Riff");

    for (int r = 0; r < ZLManager::numRiffs; ++r)
    {
        // Keys and names count riffs from 1, the manager from 0, so r = 0 belongs to "riff-1-solo"
        // and "Riff 1 Solo".
        const auto n = std::to_string (r + 1);
        for (const char* what : {"solo", "mute", "link"})
        {
            const auto key = "riff-" + n + "-" + what;
            const std::map<std::string, std::string> suffix{
                {"solo", "Solo"}, {"mute", "Mute"}, {"link", "Link"}};
            expectPush ([&] { manager.notifyParameterChanged (vorn::fnv1a (key.c_str())); },
                        "Riff " + n + " " + suffix.at (what));
        }
        // These keys hold no riff number. All riffs share the key and the index is passed beside
        // it, unlike solo, mute and link, whose keys contain the number.
        for (const auto& row : perRiffRows)
            expectPush ([&] { manager.notifyRiffParameterChanged (vorn::fnv1a (row.key), (uint8_t) r); },
                        "Riff " + n + " " + row.suffix);
    }

    // Keys without a parameter find nothing.
    host.calls.clear();
    manager.notifyRiffParameterChanged (vorn::fnv1a ("note-length"), 0);
    manager.notifyParameterChanged (vorn::fnv1a ("trigger-hold"));
    // The key is valid, but index 6 is one past the last riff, so nothing may be pushed.
    manager.notifyRiffParameterChanged (vorn::fnv1a ("shuffle"), 6);
    EXPECT_TRUE (host.calls.empty());
}

TEST_F (HostedProcessor, StepsDefaultsAndMetaFlagsFollowTheTable)
{
    struct Row
    {
        const char* name;
        int steps;
        float defaultValue;
        // A meta parameter is one that can change others when it is set. In these rows that holds
        // for solo and mute but not for link.
        bool meta;
    };
    const std::vector<Row> rows{
        {"Trigger Mode", 2, 0.0f, false},
        {"Dice Mode", 3, 0.0f, false},
        {"Riff", 5, 0.0f, false},
        {"Riff 2 Solo", 2, 0.0f, true},
        {"Riff 2 Mute", 2, 0.0f, true},
        {"Riff 2 Link", 2, 0.0f, false},
        {"Riff 4 Infinity Mode", 3, 0.0f, false},
        {"Riff 4 Infinity Counter", 15, 0.0f, false},
        {"Riff 4 Repeat Notes", 2, 1.0f, false},
        {"Riff 4 Complexity", 100, 0.0f, false},
        {"Riff 4 Scale Root", 12, 0.0f, false},
        {"Riff 4 Quantization", 14, 0.6428572f, false},
        {"Riff 4 Steps", 63, 0.0f, false},
        {"Riff 4 Motion Direction", 3, 0.0f, false},
        {"Riff 6 Root Notes", 100, 0.2f, false},
    };

    for (const auto& row : rows)
    {
        auto* p = find (row.name);
        ASSERT_NE (p, nullptr) << row.name;
        EXPECT_EQ (p->getNumSteps(), row.steps) << row.name;
        // The comparison allows a few units of rounding, so 0.6428572 stands for 9/14, the tenth
        // of 14 choices.
        EXPECT_FLOAT_EQ (p->getDefaultValue(), row.defaultValue) << row.name;
        EXPECT_EQ (p->isMetaParameter(), row.meta) << row.name;
        EXPECT_TRUE (p->isDiscrete()) << row.name;
        EXPECT_TRUE (p->isAutomatable()) << row.name;
    }

    // These names all passed the null check in the loop above, so the results of find are used
    // directly. A value of 1.0 has to give the last choice and not run past it.
    EXPECT_EQ (find ("Riff 4 Motion Direction")->getText (1.0f, 64), "Ping Pong");
    // 0.65 * 14 is 9.1, which falls on choice 9, the same one as the default 9/14.
    EXPECT_EQ (find ("Riff 4 Quantization")->getText (0.65f, 64), "1/16");
    EXPECT_EQ (find ("Riff 4 Scale Root")->getText (1.0f, 64), "B");
    EXPECT_EQ (find ("Riff 4 Infinity Mode")->getText (0.5f, 64), "Disintegration");
    EXPECT_EQ (find ("Trigger Mode")->getText (0.9f, 64), "Keyboard");
}

TEST_F (HostedProcessor, GlobalParametersAreRegisteredBeforeThePerRiffOnes)
{
    const auto& parameters = processor->getParameters();
    ASSERT_EQ (parameters.size(), 123);
    // These three carry a riff number in their names but are registered in the leading group with
    // the single parameters.
    const juce::StringArray perRiffSuffixes{"Solo", "Mute", "Link"};
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (1024);
        // The last word decides for names with a riff number: "Riff 2 Solo" gives "Solo" and is
        // global, "Riff 4 Repeat Notes" gives "Notes" and is not.
        const bool global = !name.startsWith ("Riff ") || name == "Riff" ||
                            perRiffSuffixes.contains (name.fromLastOccurrenceOf (" ", false, false));
        // The leading group has 3 single parameters and 6 * 3 for solo, mute and link, which fills
        // indexes 0 to 20.
        EXPECT_EQ (global, i < 21) << i << " " << name;
        EXPECT_EQ (parameters[i]->getParameterIndex(), i);
    }
}

TEST_F (HostedProcessor, HostValuesReachTheModelAndReadBackAsTheModelHoldsThem)
{
    auto& riff1 = manager.getRiff (0);

    // The riff keeps 32 steps whatever the host asks; the host then reads back the value of 32.
    auto* steps = find ("Riff 1 Steps");
    steps->setValue (0.5f);
    EXPECT_EQ (riff1.stepsCount, 32);
    // 32 steps read back as (32 - 1) / 63 = 0.4920635 and not as the 0.5 that was sent.
    EXPECT_FLOAT_EQ (steps->getValue(), 0.4920635f);

    // "Smart" is stored as "Random", so the host reads back the middle of the "Random" bucket.
    auto* dice = find ("Dice Mode");
    const float smart = dice->getValueForText ("Smart");
    // "Smart" is the third of three choices, and its text converts to the lower end of its bucket,
    // 2/3.
    EXPECT_FLOAT_EQ (smart, 0.6666667f);
    dice->setValue (smart);
    EXPECT_EQ (manager.getDiceMode(), 0);
    // The middle of the first of three buckets is 0.5 / 3 = 0.1666667.
    EXPECT_FLOAT_EQ (dice->getValue(), 0.16666667f);

    auto* select = find ("Riff");
    select->setValue (select->getValueForText ("4"));
    EXPECT_EQ (manager.getSelectedRiff(), 3);
    EXPECT_EQ (select->getText (select->getValue(), 8), "4");

    find ("Riff 2 Mute")->setValue (1.0f);
    EXPECT_TRUE (manager.getRiff (1).isRiffMuted());
    find ("Riff 5 Scale Root")->setValue (find ("Riff 5 Scale Root")->getValueForText ("F#"));
    // Roots count semitones from C = 0, which puts F# at 6.
    EXPECT_EQ (manager.getRiff (4).getScale().getRoot(), 6);
    find ("Riff 3 Complexity")->setValue (0.125f);
    // 0.125 of 100 is 12.5 and the model holds 13, so the value is rounded and not cut off.
    EXPECT_EQ (manager.getRiff (2).getDice().getComplexity(), 13);
}

TEST_F (HostedProcessor, AModelChangeIsPushedToTheHostInsideOneGesture)
{
    host.calls.clear();
    // No notify call is needed here: the riff's setter pushes by itself, and 37 of 100 reaches the
    // host as 0.37.
    manager.getRiff (0).setShuffle (37);
    EXPECT_EQ (host.calls, (std::vector<std::string>{"begin Riff 1 Shuffle", "value Riff 1 Shuffle 0.3700",
                                                     "end Riff 1 Shuffle"}));
    EXPECT_FLOAT_EQ (find ("Riff 1 Shuffle")->getValue(), 0.37f);

    host.calls.clear();
    manager.getRiff (5).setRiffSolo (true);
    // The exact comparison also shows that this solo change pushes no other parameter along with
    // its own.
    EXPECT_EQ (host.calls, (std::vector<std::string>{"begin Riff 6 Solo", "value Riff 6 Solo 1.0000",
                                                     "end Riff 6 Solo"}));
}
