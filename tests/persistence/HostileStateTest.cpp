// States that are cut short, damaged or made up never bring the processor down, and a state it
// refuses leaves nothing of itself behind.
#include <gtest/gtest.h>

#include "StateFixtures.h"
#include "support/engine/ProcessorHarness.h"

using kestro::test::ProcessorHarness;
using namespace kestro::test;

namespace
{
// Source only supplies valid bytes; target takes all the damaged ones. Target is not reset between
// loads, so each load meets whatever state the earlier ones in the same test left behind.
class HostileState : public ::testing::Test
{
protected:
    ProcessorHarness source, target;
    juce::MemoryBlock valid;

    void SetUp() override
    {
        fillWithDistinctValues (source.manager());
        valid = stateOf (source.processor());
    }

    /** Loads the bytes; when the processor refuses them, its state must be what it was. */
    void loadAndCheck (const juce::MemoryBlock& bytes, const std::string& what)
    {
        // Taken anew for every load, because an earlier damaged state may have been accepted and
        // changed the target.
        const auto before = stateOf (target.processor());
        EXPECT_NO_THROW (target.processor().setStateInformation (bytes.getData(), (int) bytes.getSize())) << what;

        bool refused = false;
        // The popup is the only sign of a refusal used here. Draining the queue also keeps one
        // load's popup from being counted against the next.
        for (const auto& popup : drainPopups (target.manager()))
            refused = refused || popup.first == ZLPopupType::stateFromNewerVersion;
        if (refused)
        {
            EXPECT_TRUE (stateOf (target.processor()) == before) << what << ": a refused state left traces";
        }
    }
};
} // namespace

TEST_F (HostileState, CutShortAnywhere)
{
    juce::Random random (18);
    for (int i = 0; i < 60; ++i)
    {
        // nextInt excludes its limit, so the length runs from 0 to one byte short of the full
        // state.
        const auto length = (size_t) random.nextInt ((int) valid.getSize());
        loadAndCheck (juce::MemoryBlock (valid.getData(), length), "cut at " + std::to_string (length));
    }
}

TEST_F (HostileState, FlippedBits)
{
    juce::Random random (1818);
    for (int i = 0; i < 150; ++i)
    {
        // A fresh copy each round, so damage does not add up beyond the one to four flips listed
        // in the message.
        auto damaged = valid;
        const auto flips = 1 + random.nextInt (4);
        std::string what = "flips at";
        for (int f = 0; f < flips; ++f)
        {
            const auto bit = random.nextInt ((int) damaged.getSize() * 8);
            // Bit 19, for example, is in byte 2 with mask 8. Drawing the same bit twice restores
            // it.
            static_cast<uint8_t*> (damaged.getData())[bit / 8] ^= (uint8_t) (1u << (bit % 8));
            what += " " + std::to_string (bit);
        }
        loadAndCheck (damaged, what);
    }
}

TEST_F (HostileState, MadeUpBytes)
{
    juce::Random random (180);
    for (int i = 0; i < 40; ++i)
    {
        juce::MemoryBlock noise ((size_t) random.nextInt (4096));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        // Even rounds begin with bytes of the valid state, so the noise behind them can get past a
        // header check. Blocks shorter than 18 bytes take only as much as fits.
        if (noise.getSize() >= 4 && i % 2 == 0)
            std::memcpy (noise.getData(), valid.getData(), std::min<size_t> (noise.getSize(), 18)); // a real header
        loadAndCheck (noise, "noise " + std::to_string (i));
    }
}
