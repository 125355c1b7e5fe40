/*
 * Checks the transport: note lengths, tempo changes, starting and stopping, host sync, triggered
 * riffs and the position shown to a hosted instrument. A play request either takes effect at once
 * or stays pending until the harness runs a block, which applies it and then advances the
 * position. One recorder is registered for the length of each test, so notifications can be
 * compared as lists. The expected numbers follow from 120 BPM, 44100 Hz and blocks of 512 samples.
 */
#include <gtest/gtest.h>

#include "app/ZLHostedPluginPlayhead.h"
#include "engine/ZLConstants.h"
#include "support/MessagePump.h"
#include "support/engine/ProcessorHarness.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using kestro::test::ProcessorHarness;

namespace
{
// Each kind of event has its own list, so the order is checked within a kind but not between
// kinds.
struct TransportRecorder : ZLPlayhead::Listener
{
    std::vector<bool> playing;
    std::vector<double> tempos;
    std::vector<bool> syncs;
    void hostSyncChanged (bool on) override { syncs.push_back (on); }
    void playingChanged (bool on) override { playing.push_back (on); }
    void tempoChanged (double bpm) override { tempos.push_back (bpm); }
};

class ZLPlayheadTest : public ::testing::Test
{
protected:
    void SetUp() override { harness.playhead().addListener (&recorder); }
    // The recorder is declared after the harness and so is destroyed first. Removing it here keeps
    // the playhead from holding a dangling listener.
    void TearDown() override { harness.playhead().removeListener (&recorder); }

    ProcessorHarness harness;
    TransportRecorder recorder;
};
} // namespace

TEST_F (ZLPlayheadTest, NoteLengthDurationsAt120BpmAnd44100Hz)
{
    // A quarter at 120 BPM lasts half a second, or 22050 samples, and the rest scale from it. 4/1
    // is 16 quarters, or 352800, and 1/2T is two thirds of a half note, 44100 * 2 / 3 = 29400. The
    // shortest lengths are fractions of a sample, so rounding to integers would lose timing.
    const double expected[kNumNoteLengths] = {352800.0, 176400.0, 88200.0, 44100.0, 29400.0,
                                              22050.0,  14700.0,  11025.0, 7350.0,  5512.5,
                                              3675.0,   2756.25,  1837.5,  1378.125};
    auto& ph = harness.playhead();
    for (int i = 0; i < kNumNoteLengths; ++i)
    {
        EXPECT_DOUBLE_EQ (ph.getNoteLengthSamples ((ZLNoteLength) i), expected[i])
            << kNoteLengthNames[(size_t) i];
        EXPECT_DOUBLE_EQ (ph.getStepPairSamples ((ZLNoteLength) i), 2.0 * expected[i]);
    }
    // A pair is two steps, here 2 * 5512.5.
    EXPECT_DOUBLE_EQ (ph.getStepPairSamples (ZLNoteLength::sixteenth), 11025.0);
}

TEST_F (ZLPlayheadTest, TempoChangeKeepsTheMusicalPosition)
{
    auto& ph = harness.playhead();
    // At 120 BPM this is two quarters of 22050 samples. At 60 BPM a quarter takes 44100, so the
    // same musical place lies at 88200.
    ph.setPosition (44100);
    ph.setTempo (60.0);

    EXPECT_EQ (ph.getPositionSamples(), 88200);
    EXPECT_DOUBLE_EQ (ph.getBpm(), 60.0);
    EXPECT_DOUBLE_EQ (ph.getNoteLengthSamples (ZLNoteLength::quarter), 44100.0);
    EXPECT_EQ (recorder.tempos, (std::vector<double>{60.0}));
}

TEST_F (ZLPlayheadTest, InvalidOrUnchangedTemposAreIgnored)
{
    // NaN compares false with every number, so a test such as bpm <= 0 would let it through. The
    // last entry is the closest double above 120, which must count as unchanged, so exact equality
    // is not enough.
    const double ignored[] = {0.0,
                              -1.0,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              120.0,
                              std::nextafter (120.0, 200.0)};
    auto& ph = harness.playhead();
    // A position other than zero is needed here, because zero would stay zero under any wrong
    // rescaling.
    ph.setPosition (1000);

    for (auto bpm : ignored)
    {
        ph.setTempo (bpm);
        EXPECT_DOUBLE_EQ (ph.getBpm(), 120.0) << bpm;
    }
    EXPECT_EQ (ph.getPositionSamples(), 1000);
    EXPECT_DOUBLE_EQ (ph.getNoteLengthSamples (ZLNoteLength::quarter), 22050.0);
    EXPECT_TRUE (recorder.tempos.empty());
}

TEST_F (ZLPlayheadTest, PlayRequestIsAppliedAtTheStartOfTheNextBlock)
{
    auto& ph = harness.playhead();
    harness.run (2); // stopped: the position stays
    EXPECT_EQ (ph.getPositionSamples(), 0);

    // An odd starting point shows whether starting rewinds: going on from 777 would give 1289
    // after one block, and rewinding gives 512.
    ph.setPosition (777);
    // The second argument asks for the change to wait for the next block; with false it is made at
    // once.
    ph.setPlaying (true, true);
    EXPECT_FALSE (ph.isPlaying()); // only pending until a block runs
    EXPECT_TRUE (recorder.playing.empty());

    harness.run (1); // starts at 0, then the block advances it
    EXPECT_TRUE (ph.isPlaying());
    EXPECT_EQ (ph.getPositionSamples(), 512);
    harness.run (3);
    EXPECT_EQ (ph.getPositionSamples(), 4 * 512);

    ph.setPlaying (false, true);
    harness.run (2); // stopping keeps the position
    EXPECT_FALSE (ph.isPlaying());
    EXPECT_EQ (ph.getPositionSamples(), 4 * 512);
    EXPECT_EQ (recorder.playing, (std::vector<bool>{true, false}));
}

TEST_F (ZLPlayheadTest, LastPendingRequestWinsAndAnUnchangedStateNotifiesNothing)
{
    auto& ph = harness.playhead();
    // Neither request has been applied when the second replaces the first. What remains equals the
    // current stopped state, so the block has nothing to report.
    ph.setPlaying (true, true);
    ph.setPlaying (false, true);
    harness.run (1);
    EXPECT_FALSE (ph.isPlaying());
    EXPECT_TRUE (recorder.playing.empty());

    ph.setPlaying (false, true);
    ph.setPlaying (true, true);
    harness.run (1);
    // Already playing, so this request adds no second entry to the log.
    ph.setPlaying (true, true);
    harness.run (1);
    EXPECT_EQ (recorder.playing, (std::vector<bool>{true}));
}

TEST_F (ZLPlayheadTest, ImmediatePlayAndHostSyncNotifyOnlyOnChange)
{
    auto& ph = harness.playhead();
    EXPECT_FALSE (ph.isHostSynced()); // stand-alone default
    ph.setPosition (300);
    ph.setPlaying (true, false);
    ph.setPlaying (true, false);
    // The first call rewound from 300 without a block being run, and no block has advanced the
    // position since.
    EXPECT_EQ (ph.getPositionSamples(), 0);

    ph.setHostSync (true);
    ph.setHostSync (true);
    ph.setHostSync (false);
    EXPECT_EQ (recorder.playing, (std::vector<bool>{true}));
    EXPECT_EQ (recorder.syncs, (std::vector<bool>{true, false}));
}

TEST_F (ZLPlayheadTest, KeyboardPlayingChangesNothingInPlaybackMode)
{
    auto& ph = harness.playhead();
    // The harness starts in playback mode, where the keyboard flag does not count towards the
    // effective playing state.
    ph.setKeyboardPlaying (true);
    EXPECT_FALSE (ph.isEffectivelyPlaying());
    EXPECT_TRUE (recorder.playing.empty());
}

TEST_F (ZLPlayheadTest, TriggeredRiffRunsWhileTheTransportIsStopped)
{
    auto& ph = harness.playhead();
    EXPECT_FALSE (ph.isRiffRunning (2));
    ph.setTriggeredRiff (2);
    EXPECT_TRUE (ph.isRiffRunning (2));
    EXPECT_FALSE (ph.isRiffRunning (3));
    // Unlike 2, which runs only its own riff, -2 makes both the first and the last riff report
    // that they are running.
    ph.setTriggeredRiff (-2);
    EXPECT_TRUE (ph.isRiffRunning (0) && ph.isRiffRunning (5));
}

TEST_F (ZLPlayheadTest, HostedInstrumentSeesOurTransport)
{
    auto& ph = harness.playhead();
    ZLHostedPluginPlayhead hosted (ph);
    // Playing has to come first, because starting rewinds to zero and would wipe out the position
    // set next.
    ph.setPlaying (true, false);
    ph.setPosition (44100);

    auto info = hosted.getPosition();
    ASSERT_TRUE (info.hasValue());
    EXPECT_TRUE (info->getIsPlaying());
    EXPECT_FALSE (info->getIsRecording());
    EXPECT_FALSE (info->getIsLooping());
    EXPECT_DOUBLE_EQ (*info->getBpm(), 120.0);
    EXPECT_EQ (*info->getTimeInSamples(), 44100);
    // 44100 samples divided by 22050 per quarter gives 2 quarters, and divided by the sample rate
    // gives one second.
    EXPECT_DOUBLE_EQ (*info->getPpqPosition(), 2.0);
    EXPECT_DOUBLE_EQ (*info->getTimeInSeconds(), 1.0);
    EXPECT_EQ (info->getTimeSignature()->numerator, 4);
    EXPECT_FALSE (hosted.canControlTransport());

    // Without a valid sample rate, samples cannot be turned into beats or seconds. Those two
    // fields are left empty, while the position itself is still returned.
    ph.setSampleRate (0.0);
    ph.recomputeNoteLengths();
    // The earlier result is a snapshot, so it has to be fetched again to show the new rate.
    info = hosted.getPosition();
    ASSERT_TRUE (info.hasValue());
    EXPECT_FALSE (info->getPpqPosition().hasValue());
    EXPECT_FALSE (info->getTimeInSeconds().hasValue());
}

TEST_F (ZLPlayheadTest, ChangesMadeOnTheAudioThreadArriveOnTheMessageThreadInOrder)
{
    auto& ph = harness.playhead();
    // The main thread only waits during this work, so the harness is not used from two threads at
    // once.
    std::thread audioThread ([&] {
        ph.setPlaying (true, true);
        harness.run (1);
        ph.setPlaying (false, true);
        harness.run (1);
    });
    audioThread.join();
    EXPECT_TRUE (recorder.playing.empty()); // posted, not yet delivered

    ASSERT_TRUE (kestro::test::pumpUntil ([&] { return recorder.playing.size() == 2; }));
    EXPECT_EQ (recorder.playing, (std::vector<bool> { true, false }));
}
