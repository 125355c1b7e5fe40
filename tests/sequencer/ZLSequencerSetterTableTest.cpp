/*
 * Applies a table of ZLSequencer setters and checks what each call reports to the riff's listeners
 * and to the host. The fixture's log records listener events as strings, while one PushCounter,
 * attached to every parameter that watch() registers, counts host notifications. Each row is
 * applied twice to the same riff: the first call must log exactly the listed events, the second
 * must log and push nothing. A second test checks that one change gives one push and that a riff
 * with another index leaves the count alone.
 */
#include "RiffFixture.h"

#include "engine/ZLExposedParameter.h"
#include "vorn/Fnv1a.h"

#include <functional>

using kestro::test::RiffFixture;
using Events = std::vector<std::string>;

namespace
{
// Counts the pushes the manager sends to the host for one parameter.
struct PushCounter : juce::AudioProcessorParameter::Listener
{
    // Total over all watched parameters, since one counter listens to each of them; the index
    // argument is ignored.
    int pushes = 0;
    void parameterValueChanged (int, float) override { ++pushes; }
    void parameterGestureChanged (int, bool) override {}
};

struct SetterCase
{
    const char* name;
    std::function<void (ZLSequencer&)> set;
    // The exact events of the first call, in order; empty when the value, once clamped, equals the
    // stored one.
    Events events;
};
} // namespace

struct RiffSetterTable : RiffFixture
{
    PushCounter counter;
    // Borrowed pointers: the processor owns the parameters from addParameter on. They are kept so
    // the destructor can detach the counter.
    std::vector<ZLExposedParameter*> parameters;

    // Registers a parameter under the key for riff 0 (per riff) or globally.
    void watch (const char* key, bool perRiff)
    {
        ZLExposedParameter::Descriptor d;
        d.name = key;
        // A constant getter and an empty setter keep the parameter apart from the riff, so a push
        // cannot change the state under test.
        d.getter = [] { return 0.0f; };
        d.setter = [] (float) {};
        auto* p = new ZLExposedParameter (d);
        processor.addParameter (p);
        p->addListener (&counter);
        parameters.push_back (p);
        if (perRiff)
            manager.addRiffParameter (vorn::fnv1a (key), 0, p);
        else
            manager.addGlobalParameter (vorn::fnv1a (key), p);
    }

    ~RiffSetterTable() override
    {
        // The counter is destroyed before the fixture's processor and its parameters, so it must
        // be detached here or they would keep a dangling listener.
        for (auto* p : parameters)
            p->removeListener (&counter);
    }
};

TEST_F (RiffSetterTable, SettersNotifyOnceAndRepeatsNotifyNothing)
{
    for (auto key : { "shuffle", "quantization", "motion-direction", "infinity-mode", "infinity-counter",
                      "infinity-active", "mode-density-bypass", "mode-bend-bypass" })
        watch (key, true);
    // These keys count riffs from 1 while events and indexes count from 0: riff-1-mute belongs to
    // riff 0.
    for (auto key : { "riff-1-mute", "riff-1-solo", "riff-1-link" })
        watch (key, false);

    // Rows share one riff, so state carries over and a row that expects events must differ from
    // what the rows before it left. Where limits apply, the events show the clamped value: 40
    // volume steps are stored as 16.
    const SetterCase cases[] = {
        { "mode", [] (ZLSequencer& r) { r.setMode (ZLMode::volume); }, { "mode 2" } },
        { "shuffle", [] (ZLSequencer& r) { r.setShuffle (25); }, { "shuffle 25" } },
        { "motion", [] (ZLSequencer& r) { r.setMotion (ZLMotion::backwards); }, { "motion 1" } },
        { "octave", [] (ZLSequencer& r) { r.setOctave (4, false); }, { "octave 4" } },
        { "offset", [] (ZLSequencer& r) { r.setOctaveOffset (-7, true); }, { "octaveOffset -7" } },
        { "enabled", [] (ZLSequencer& r) { r.setEnabled (false); }, { "enabled false" } },
        { "infinity mode", [] (ZLSequencer& r) { r.setInfinityMode (ZLInfinityMode::disintegration); },
          { "infinityMode 1" } },
        { "infinity counter", [] (ZLSequencer& r) { r.setInfinityCounter (4); }, { "infinityCounter 4" } },
        { "infinity active", [] (ZLSequencer& r) { r.setInfinityActive (true); },
          { "infinityActive true", "infinityPass 0" } },
        { "volume infinity", [] (ZLSequencer& r) { r.setVolumeInfinityActive (true); },
          { "volumeInfinity true", "volumeCounter 0" } },
        { "bend infinity", [] (ZLSequencer& r) { r.setBendInfinityActive (true); },
          { "bendInfinity true", "bendCounter 0" } },
        { "volume steps", [] (ZLSequencer& r) { r.setVolumeInfinitySteps (40); },
          { "volumeCounter 0", "volumeSteps 16" } },
        { "pitch steps", [] (ZLSequencer& r) { r.setPitchInfinitySteps (0); }, {} }, // clamps to the stored 1
        { "bend steps", [] (ZLSequencer& r) { r.setBendInfinitySteps (3); }, { "bendCounter 0", "bendSteps 3" } },
        { "link", [] (ZLSequencer& r) { r.setRiffLink (true); }, { "link 0 true" } },
        { "solo", [] (ZLSequencer& r) { r.setRiffSolo (true); }, { "solo 0 true" } },
        { "density bypass", [] (ZLSequencer& r) { r.setDensityBypass (true); }, { "densityBypass true" } },
        { "bend bypass", [] (ZLSequencer& r) { r.setBendBypass (true); }, { "bendBypass true" } },
        { "own velocities", [] (ZLSequencer& r) { r.setUseOwnVelocities (false); }, { "ownVelocities false" } },
        { "show scale", [] (ZLSequencer& r) { r.setShowScale (true); }, { "showScale true" } },
        { "note length", [] (ZLSequencer& r) { r.setNoteLength (ZLNoteLength::eighth); }, { "noteLength 7" } },
        { "range", [] (ZLSequencer& r) { r.setStepRange ({ 3, 9 }); }, { "range 3 9" } },
        { "speed", [] (ZLSequencer& r) { r.setPlaybackSpeed (1.5); }, { "speed 1.500000" } },
    };

    for (const auto& c : cases)
    {
        log.events.clear();
        c.set (riff);
        EXPECT_EQ (log.events, c.events) << c.name;

        log.events.clear();
        // Read after the first call, so that only pushes from the repeat can raise it.
        const int pushesBefore = counter.pushes;
        c.set (riff);
        EXPECT_TRUE (log.events.empty()) << c.name << " repeated";
        EXPECT_EQ (counter.pushes, pushesBefore) << c.name << " repeated";
    }
}

TEST_F (RiffSetterTable, ChangesReachTheHostAfterTheListeners)
{
    watch ("riff-1-mute", false);
    watch ("shuffle", true);
    riff.setRiffMute (true);
    EXPECT_EQ (counter.pushes, 1);
    riff.setShuffle (10);
    EXPECT_EQ (counter.pushes, 2);

    // Another riff's parameter is not this riff's: nothing is pushed for riff 0's key.
    ZLSequencer other (manager, processor.getPlayhead(), nullptr, 1);
    other.setShuffle (10);
    other.setRiffMute (true);
    EXPECT_EQ (counter.pushes, 2);
}
