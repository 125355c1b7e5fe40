/*
 * Checks how a changed model value is pushed to the host, and how an exposed parameter forwards to
 * its callbacks. A parameter is added to the processor, which gives it an index, and registered
 * with the manager under an id, or under an id and a riff. A notification looks it up by that key,
 * reads its value through the getter and sends it as begin, value and end. The same push runs the
 * setter, so the tests compare both the host's log and the setter's calls.
 */
#include <gtest/gtest.h>

#include "support/engine/ProcessorHarness.h"

#include <vector>

using kestro::test::ProcessorHarness;

namespace
{
// The three callbacks write to one list, so a single comparison checks the calls and their order.
// The logged index is the parameter's place in the processor, not its id.
struct HostRecorder : juce::AudioProcessorListener
{
    std::vector<juce::String> calls;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        calls.push_back ("value " + juce::String (index) + " " + juce::String (value));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        calls.push_back ("begin " + juce::String (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        calls.push_back ("end " + juce::String (index));
    }
};

/** A parameter whose model is one float; counts what the setter receives. */
struct ModelValue
{
    float value = 0.0f;
    std::vector<float> setterCalls;

    // The callbacks capture this object, so it must be alive whenever the parameter is used. The
    // caller takes over the returned pointer and passes it to a processor or a smart pointer.
    ZLExposedParameter* makeParameter (const juce::String& name)
    {
        ZLExposedParameter::Descriptor d;
        d.name = name;
        d.numSteps = 2;
        d.setter = [this] (float v)
        {
            setterCalls.push_back (v);
            value = v;
        };
        d.getter = [this] { return value; };
        // Values from 0.5 up read as ON, so 0.5 gives ON and 0.49 gives OFF. The length argument
        // is ignored.
        d.text = [] (float v, int) { return v >= 0.5f ? juce::String ("ON") : juce::String ("OFF"); };
        // The match is exact and case-sensitive, and any other text gives 0.
        d.valueForText = [] (const juce::String& t) { return t == "ON" ? 1.0f : 0.0f; };
        return new ZLExposedParameter (d);
    }
};

constexpr uint32_t kRiffMuteLikeId = 0x790C294E;
constexpr uint32_t kNoteLengthId = 0x30555AAC;
constexpr uint32_t kGlobalId = 0x12345678;
} // namespace

TEST (ZLParameterNotification, StandaloneHasNoParametersAndPushesNothing)
{
    ProcessorHarness harness;
    HostRecorder host;
    harness.processor().addListener (&host);

    // No parameter is registered under these ids, so each lookup finds nothing and has to return
    // quietly.
    harness.manager().notifyParameterChanged (kGlobalId);
    harness.manager().notifyRiffParameterChanged (kRiffMuteLikeId, 2);
    harness.manager().notifyRiffParameterChanged (kNoteLengthId, 0);

    EXPECT_TRUE (harness.processor().getParameters().isEmpty());
    EXPECT_TRUE (host.calls.empty());
    harness.processor().removeListener (&host);
}

TEST (ZLParameterNotification, PushWrapsTheCurrentValueInOneGesture)
{
    ProcessorHarness harness;
    auto& p = harness.processor();
    ModelValue model;
    model.value = 1.0f;
    auto* param = model.makeParameter ("Trigger Mode");
    p.addParameter (param);
    // The id is tied to the same object that the processor holds, which is how a push by id
    // reaches the host under index 0.
    harness.manager().addGlobalParameter (kGlobalId, param);

    HostRecorder host;
    p.addListener (&host);
    harness.manager().notifyParameterChanged (kGlobalId);
    p.removeListener (&host);

    EXPECT_EQ (host.calls, (std::vector<juce::String>{"begin 0", "value 0 1", "end 0"}));
    EXPECT_EQ (model.setterCalls, (std::vector<float>{1.0f})); // the model gets its own value back
}

TEST (ZLParameterNotification, RiffParametersAreFoundByIdAndRiff)
{
    ProcessorHarness harness;
    auto& p = harness.processor();
    ModelValue riff0, riff5;
    auto* p0 = riff0.makeParameter ("Riff 1 Mute");
    auto* p5 = riff5.makeParameter ("Riff 6 Mute");
    p.addParameter (p0);
    p.addParameter (p5);
    // Both entries share an id and differ only in the riff. Riff 5 has index 1 in the processor
    // because it was added second, so the log below shows 1 and not 5.
    harness.manager().addRiffParameter (kRiffMuteLikeId, 0, p0);
    harness.manager().addRiffParameter (kRiffMuteLikeId, 5, p5);

    HostRecorder host;
    p.addListener (&host);
    harness.manager().notifyRiffParameterChanged (kRiffMuteLikeId, 5);
    harness.manager().notifyRiffParameterChanged (kRiffMuteLikeId, 3); // no such riff entry
    harness.manager().notifyRiffParameterChanged (kNoteLengthId, 0);   // no parameter has this id
    // The id exists, but only among the riff parameters. Global parameters are looked up
    // separately, so nothing is sent.
    harness.manager().notifyParameterChanged (kRiffMuteLikeId);        // not a global parameter
    p.removeListener (&host);

    EXPECT_EQ (host.calls, (std::vector<juce::String>{"begin 1", "value 1 0", "end 1"}));
    EXPECT_TRUE (riff0.setterCalls.empty());
    EXPECT_EQ (riff5.setterCalls.size(), 1u);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_FALSE ((ZLRiffParameterKey{kRiffMuteLikeId, 0} == ZLRiffParameterKey{kRiffMuteLikeId, 5}));
    // A hash table would still work if these were equal; the check shows that the riff takes part
    // in the hash.
    EXPECT_NE (ZLRiffParameterKeyHash{}({kRiffMuteLikeId, 0}),
               ZLRiffParameterKeyHash{}({kRiffMuteLikeId, 5}));
}

TEST (ZLExposedParameter, ForwardsToItsCallbacks)
{
    ModelValue model;
    // No processor takes over the parameter here, so the test owns it. The model is declared first
    // and therefore outlives it.
    std::unique_ptr<ZLExposedParameter> param (model.makeParameter ("Riff 1 Density Note Amount"));

    // The argument is a maximum length, yet the full name comes back, so a caller with limited
    // room has to shorten it.
    EXPECT_EQ (param->getName (8), "Riff 1 Density Note Amount");
    EXPECT_TRUE (param->getLabel().isEmpty());
    // Two steps make the parameter discrete, but it still does not report itself as boolean.
    EXPECT_FALSE (param->isBoolean());
    EXPECT_TRUE (param->isDiscrete());
    EXPECT_EQ (param->getNumSteps(), 2);
    EXPECT_TRUE (param->isAutomatable());
    EXPECT_FALSE (param->isMetaParameter());
    EXPECT_FALSE (param->isOrientationInverted());
    // The two steps lie at 0 and 1, which the text callback turns into OFF and ON.
    EXPECT_EQ (param->getAllValueStrings(), (juce::StringArray{"OFF", "ON"}));

    param->setValue (1.5f); // passed on unclamped
    EXPECT_EQ (model.setterCalls, (std::vector<float>{1.5f}));
    // The value is read back from the model through the getter, so the unclamped 1.5 appears here
    // too.
    EXPECT_FLOAT_EQ (param->getValue(), 1.5f);
    EXPECT_FLOAT_EQ (param->getValueForText ("ON"), 1.0f);
    EXPECT_EQ (param->getText (0.0f, 100), "OFF");
}
