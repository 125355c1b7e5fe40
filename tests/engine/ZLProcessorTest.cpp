/*
 * Drives a complete processor through the harness: MIDI goes in at sample positions counted from
 * the start of a run, blocks of 512 samples are processed, and the events, audio and playhead are
 * read back. State tests load a blob and then drain the popup queue to see whether the load
 * complained. Host-sync tests set a fake play head's report before each block and compare the
 * transport afterwards, when it has already advanced by that block.
 */
#include <gtest/gtest.h>

#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <memory>

using kestro::test::ProcessorHarness;
using kestro::test::TimedMidiEvent;

namespace
{
using Set = juce::AudioChannelSet;

// Leaves the input buses empty. The order of the sets is the order of the buses, so the first one
// is the main output.
ZLProcessor::BusesLayout outputs (std::initializer_list<Set> sets)
{
    ZLProcessor::BusesLayout layout;
    for (const auto& s : sets)
        layout.outputBuses.add (s);
    return layout;
}

/** A host play head whose report the test sets. */
struct FakeHostPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    juce::Optional<PositionInfo> info;
};

// Pops until the queue answers false, so the next check starts from an empty queue. The callbacks
// are dropped without being called; only types and texts are returned.
std::vector<std::pair<ZLPopupType, juce::String>> drainPopups (ZLManager& manager)
{
    std::vector<std::pair<ZLPopupType, juce::String>> out;
    ZLPopupType type{};
    juce::String text;
    std::function<void (int)> callback;
    while (manager.getPopupController().popNext (type, text, callback))
        out.emplace_back (type, text);
    return out;
}
} // namespace

TEST (ZLProcessor, ReportsItsIdentity)
{
    ProcessorHarness harness;
    auto& p = harness.processor();
    EXPECT_EQ (p.getName(), "Kestro 4");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_DOUBLE_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_FALSE (p.supportsMPE());
    // No audio input and MIDI both ways, yet isMidiEffect is false: the stereo output checked
    // below is what sets it apart from a pure MIDI effect.
    EXPECT_EQ (p.getTotalNumInputChannels(), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), Set::stereo());
}

TEST (ZLProcessor, AcceptsAndRefusesBusLayouts)
{
    struct Case
    {
        const char* what;
        ZLProcessor::BusesLayout layout;
        bool supported;
    };
    // The rows separate two rules: a second bus may be disabled but the main one may not, and
    // anything wider than stereo is refused on either bus. A layout without outputs passes.
    const Case cases[] = {
        {"no output bus", outputs ({}), true},
        {"stereo main", outputs ({Set::stereo()}), true},
        {"mono main, disabled second", outputs ({Set::mono(), Set::disabled()}), true},
        {"stereo main, mono second", outputs ({Set::stereo(), Set::mono()}), true},
        {"disabled main", outputs ({Set::disabled()}), false},
        {"surround main", outputs ({Set::create5point1()}), false},
        {"quad second", outputs ({Set::stereo(), Set::quadraphonic()}), false},
    };

    ProcessorHarness harness;
    for (const auto& c : cases)
        EXPECT_EQ (harness.processor().isBusesLayoutSupported (c.layout), c.supported) << c.what;
}

TEST (ZLProcessor, PositionMovesOnlyWhilePlayingWithOrWithoutMidi)
{
    ProcessorHarness harness;
    auto& ph = harness.playhead();
    // Two events share sample 100, and 700 lies in the second block, at 700 - 512 = 188. Both
    // blocks therefore have events inside them.
    const std::vector<TimedMidiEvent> notes{{0, juce::MidiMessage::noteOn (1, 60, 0.5f)},
                                            {100, juce::MidiMessage::noteOff (1, 60)},
                                            {100, juce::MidiMessage::controllerEvent (1, 7, 10)},
                                            {700, juce::MidiMessage::noteOn (1, 62, 0.5f)}};

    // Three blocks with events go by while stopped, and the position must still be 0.
    harness.run (3, notes);
    EXPECT_EQ (ph.getPositionSamples(), 0);

    ph.setPlaying (true, true);
    harness.run (2, notes); // split blocks advance by their whole length too
    EXPECT_EQ (ph.getPositionSamples(), 2 * 512);
    harness.run (3);
    EXPECT_EQ (ph.getPositionSamples(), 5 * 512);
}

TEST (ZLProcessor, UnclaimedIncomingEventsPassOnAtTheirPositionsInOrder)
{
    ProcessorHarness harness;
    harness.manager().getRiff (0).setScaleType (1); // chromatic: unclaimed notes keep their pitch; notes above the key zones
    // The positions cover the edges: 0 and 511 are the first and last samples of block one, 515 is
    // sample 3 of block two, and the pair at 100 shows whether events at the same sample keep
    // their order.
    const std::vector<TimedMidiEvent> in{{0, juce::MidiMessage::noteOn (1, 96, 0.5f)},
                                         {100, juce::MidiMessage::noteOff (1, 96)},
                                         {100, juce::MidiMessage::controllerEvent (1, 7, 10)},
                                         {511, juce::MidiMessage::pitchWheel (2, 9000)},
                                         {512 + 3, juce::MidiMessage::noteOn (3, 100, 0.25f)}};

    const auto out = harness.run (2, in);

    // Must be an ASSERT, since the loop below indexes both lists by the same counter.
    ASSERT_EQ (out.size(), in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        EXPECT_EQ (out[i].sample, in[i].sample) << i;
        // Compared by descriptive text, which spells out the kind of event, its values and its
        // channel.
        EXPECT_EQ (out[i].message.getDescription(), in[i].message.getDescription()) << i;
    }
    EXPECT_TRUE (harness.run (1).empty()); // nothing lingers into the next block
}

TEST (ZLProcessor, RendersIntoTheAudioBufferWithoutNaNs)
{
    ProcessorHarness harness;
    harness.playhead().setPlaying (true, true);
    harness.run (4);
    const auto& audio = harness.lastAudio();
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (ch, i)));
}

TEST (ZLProcessor, StateRoundTripQueuesNoPopup)
{
    ProcessorHarness harness;
    auto& p = harness.processor();
    auto& riff = harness.manager().getRiff (2);
    // Empties the riff first, so the single note added next is the only one the restored riff may
    // hold.
    riff.clearNotesAndSilence();
    riff.addNote (400, 250, 61, 0, 1);
    riff.setShuffle (42);
    harness.manager().setPlaybackSpeed (2.0);

    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    // Guards the read of the four tag bytes below. The tag is read with an explicit length because
    // the blob is not zero-terminated text.
    ASSERT_GE (blob.getSize(), 4u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) blob.getData(), 4), "zlst");

    // A second processor that never saw the edits, so whatever matches below must have travelled
    // in the blob.
    ProcessorHarness fresh;
    fresh.processor().setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (drainPopups (fresh.manager()).empty());

    auto& restored = fresh.manager().getRiff (2);
    ASSERT_EQ (restored.notes.size(), 1u);
    EXPECT_EQ (restored.notes[0], (ZLNote{400, 250, 61, 0, 1, 0}));
    EXPECT_EQ (restored.getShuffle(), 42);
    EXPECT_EQ (fresh.manager().getPlaybackSpeed(), 2.0);
}

TEST (ZLProcessor, ReadsALegacyStateInTheFrameworksBinaryForm)
{
    juce::XmlElement legacy ("ZephlorvaneKestro_State");
    legacy.setAttribute ("v", 1);
    legacy.setAttribute ("selectedRiff", 4);
    legacy.setAttribute ("editor-width", 1100);
    // The value holds characters that XML must escape, so the load also has to cope with escaped
    // attribute text.
    legacy.createNewChildElement ("Sequencer0")->setAttribute ("note", "x & <y>");
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (legacy, blob);

    ProcessorHarness harness;
    harness.processor().setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (drainPopups (harness.manager()).empty());
    EXPECT_EQ (harness.manager().getSelectedRiff(), 4);
    EXPECT_EQ (harness.manager().getEditorWidth(), 1100);
}

TEST (ZLProcessor, UnreadableStateQueuesExactlyOneNewerVersionPopup)
{
    // The fixed seed gives the same 300 bytes on each run, so a failure can be repeated.
    juce::Random random (42);
    juce::MemoryBlock noise (300);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    juce::MemoryBlock otherXml;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("SomethingElse"), otherXml);
    // The same root name as an accepted legacy state but in lower case: the match is
    // case-sensitive.
    juce::MemoryBlock legacyXml;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("zephlorvanekestro_state"), legacyXml);

    // Text in the framework's binary XML form, which it would hand to its parser unchecked.
    const auto binaryXml = [] (const juce::String& text)
    {
        // Writes a marker, the length in bytes, the text and a closing zero. The length leaves out
        // the zero, which is added by hand because streaming a string writes only its characters.
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    };
    // The parser reread the text after the inner instruction forever.
    const auto endless = binaryXml ("<ZephlorvaneKestro_State v=\"1\"><P a=\"x\" \"><?x?>c</ZephlorvaneKestro_State>\"/>");
    // The parser recursed once per level and ran out of stack.
    const auto deep = binaryXml ("<ZephlorvaneKestro_State v=\"1\">" + juce::String::repeatedString ("<a>", 100000) +
                                 juce::String::repeatedString ("</a>", 100000) + "</ZephlorvaneKestro_State>");

    ProcessorHarness harness;
    // The cases keep raw pointers into this and the other blobs, so all of them must outlive the
    // loop.
    juce::MemoryBlock valid;
    harness.processor().getStateInformation (valid);

    struct Case
    {
        const char* what;
        const void* data;
        int size;
    };
    // The first two rows cut a good state short, to 4 bytes and by a single byte. The zero and
    // negative sizes come with a real pointer, so the size alone has to stop the load.
    const Case cases[] = {
        {"tag only", valid.getData(), 4},
        {"truncated state", valid.getData(), (int) valid.getSize() - 1},
        {"null", nullptr, 0},
        {"empty", noise.getData(), 0},
        {"negative size", noise.getData(), -5},
        {"random bytes", noise.getData(), (int) noise.getSize()},
        {"other XML root", otherXml.getData(), (int) otherXml.getSize()},
        {"legacy XML the loader refuses", legacyXml.getData(), (int) legacyXml.getSize()},
        {"legacy XML the parser never finishes", endless.getData(), (int) endless.getSize()},
        {"legacy XML nested 100,000 deep", deep.getData(), (int) deep.getSize()},
    };

    for (const auto& c : cases)
    {
        // One processor takes all the cases in turn, so a refused state must also leave it able to
        // refuse the next.
        harness.processor().setStateInformation (c.data, c.size);
        const auto popups = drainPopups (harness.manager());
        ASSERT_EQ (popups.size(), 1u) << c.what;
        EXPECT_EQ (popups[0].first, ZLPopupType::stateFromNewerVersion) << c.what;
        EXPECT_TRUE (popups[0].second.isEmpty()) << c.what;
    }
}

TEST (ZLProcessor, TheEditorComesFromTheInstalledFactoryAndThereIsNoneWithout)
{
    struct StubEditor : juce::AudioProcessorEditor
    {
        explicit StubEditor (ZLProcessor& owner)
            : juce::AudioProcessorEditor (owner)
        {
            // The framework expects an editor to have a size by the time its constructor ends.
            setSize (10, 20);
        }
    };
    // Static so that the factory lambda can write to it without capturing anything.
    static ZLProcessor* askedFor = nullptr;
    // The factory is set on the class and would outlive this test. The destructor clears it even
    // when an ASSERT returns early, and being declared before the harness it runs after the editor
    // and the processor are gone.
    struct FactoryScope
    {
        ~FactoryScope() { ZLProcessor::setEditorFactory (nullptr); }
    } scope;

    ProcessorHarness harness;
    auto& p = harness.processor();

    // The engine links no interface: without a factory there is no editor, and the host is told so.
    EXPECT_FALSE (p.hasEditor());
    EXPECT_EQ (p.createEditorIfNeeded(), nullptr);

    ZLProcessor::setEditorFactory (
        [] (ZLProcessor& owner) -> juce::AudioProcessorEditor*
        {
            askedFor = &owner;
            return new StubEditor (owner);
        });
    EXPECT_TRUE (p.hasEditor());
    // Declared after the harness, so it is destroyed first: an editor must not outlive its
    // processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
    EXPECT_NE (dynamic_cast<StubEditor*> (editor.get()), nullptr);
    EXPECT_EQ (askedFor, &p);
    EXPECT_EQ (p.getActiveEditor(), editor.get());
}

// Attaches the fake host and switches on host sync before each test. Tests call report() and then
// run a block, since the processor asks for the position while processing.
class ZLProcessorHostSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        harness.processor().setPlayHead (&host);
        harness.playhead().setHostSync (true);
    }
    // Members are destroyed in reverse order, so the host goes before the harness. Detaching it
    // here keeps the processor from holding a pointer to a dead play head.
    void TearDown() override { harness.processor().setPlayHead (nullptr); }

    // An empty optional stands for a host that does not supply that value. By default there is a
    // tempo of 120 but no quarter-note position.
    void report (bool playing, juce::Optional<int64_t> samples, juce::Optional<double> ppq = {},
                 juce::Optional<double> bpm = 120.0)
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (playing);
        info.setTimeInSamples (samples);
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        host.info = info;
    }

    ProcessorHarness harness;
    FakeHostPlayHead host;
};

TEST_F (ZLProcessorHostSync, WithoutAHostPositionTheTransportStaysAndStillAdvances)
{
    harness.processor().setPlayHead (nullptr);
    harness.run (2);
    EXPECT_FALSE (harness.playhead().isPlaying());
    EXPECT_EQ (harness.playhead().getPositionSamples(), 2 * 512); // host-synced transports follow the blocks
}

TEST_F (ZLProcessorHostSync, FollowsTheHostsPlayStateTempoAndPosition)
{
    report (true, 10000, {}, 90.0);
    harness.run (1);
    EXPECT_TRUE (harness.playhead().isPlaying());
    EXPECT_DOUBLE_EQ (harness.playhead().getBpm(), 90.0);
    EXPECT_EQ (harness.playhead().getPositionSamples(), 10000 + 512);
    EXPECT_EQ (harness.processor().getHostResyncCount(), 1u); // the host started

    report (false, {}, 4.0, 90.0); // no sample position: the quarter-note position decides
    // At 90 beats a minute and 44100 samples a second a quarter note is 44100 * 60 / 90 = 29400
    // samples, so quarter note 4 is sample 117600. The block then adds 512, although the host has
    // stopped.
    harness.run (1);
    EXPECT_FALSE (harness.playhead().isPlaying());
    EXPECT_EQ (harness.playhead().getPositionSamples(), 4 * 29400 + 512);
}

TEST_F (ZLProcessorHostSync, OnlyJumpsOfMoreThanTwoSamplesRestartTheRiffs)
{
    struct Case
    {
        int64_t jump;
        uint32_t resyncs;
    };
    // Two samples either way is still tolerated and three is not, so the limit is tested on both
    // sides and in both directions.
    const Case cases[] = {{0, 0}, {2, 0}, {-2, 0}, {3, 1}, {-3, 1}};

    for (const auto& c : cases)
    {
        report (true, 0);
        harness.run (1); // playing now, at 512
        // Read after the first block, because the host starting counts as a resync itself and must
        // not be charged to the jump.
        const auto before = harness.processor().getHostResyncCount();
        const auto expectedHost = harness.playhead().getPositionSamples();

        // The transport is at 512 here, so a jump of 3 makes the host report 515 and the count
        // rises by one, while a jump of 2 reports 514 and leaves it alone.
        report (true, expectedHost + c.jump);
        harness.run (1);
        EXPECT_EQ (harness.processor().getHostResyncCount() - before, c.resyncs) << c.jump;

        // Stops the host so that the next case begins with a fresh start from 0.
        report (false, 0);
        harness.run (1);
    }
}

TEST_F (ZLProcessorHostSync, NonFiniteQuarterNotePositionFallsBackToSamples)
{
    report (true, 5000, std::numeric_limits<double>::quiet_NaN());
    harness.run (1);
    EXPECT_EQ (harness.playhead().getPositionSamples(), 5000 + 512);

    // With no sample position to fall back on, infinity must be ignored: the transport goes from
    // 5512 to 6024.
    report (true, {}, std::numeric_limits<double>::infinity());
    const auto before = harness.playhead().getPositionSamples();
    harness.run (1); // neither usable: the position only advances
    EXPECT_EQ (harness.playhead().getPositionSamples(), before + 512);
}

TEST (ZLProcessor, EventsOutsideTheBlockAreKeptInsideIt)
{
    ProcessorHarness harness;
    harness.manager().forEachRiff ([] (ZLSequencer& riff) { riff.setRiffMute (true); }); // only what came in
    harness.playhead().setPlaying (true, true);
    juce::MidiBuffer in;
    // This buffer goes straight to one block, so positions count from that block's start. -5 is
    // moved up to 0, and 600 down to 511, the last sample of the block.
    in.addEvent (juce::MidiMessage::noteOn (1, 96, 0.5f), -5);
    in.addEvent (juce::MidiMessage::noteOff (1, 96), 600);

    std::vector<int> positions;
    for (const auto m : harness.runBlock (in))
        positions.push_back (m.samplePosition);

    EXPECT_EQ (positions, (std::vector<int> { 0, 511 }));
    // Events past the end must not stretch the block: the position moves by exactly 512.
    EXPECT_EQ (harness.playhead().getPositionSamples(), 512);
}
