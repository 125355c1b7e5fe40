/*
 * Checks how the manager keeps its riff selection, the riff links and all mode in step with each
 * other. Each test builds its own harness, so nothing carries over between tests. After a change
 * the tests read back the stored mask, the selected riff and the per-riff flags, which are
 * different views of one state and must agree. One test also listens to the manager, to pin down
 * which notifications are sent and in what order.
 */
#include <gtest/gtest.h>

#include "support/engine/ProcessorHarness.h"

#include <string>
#include <vector>

using kestro::test::ProcessorHarness;

namespace
{
// Puts the three kinds of callback into one list, so a test can check their order relative to each
// other as well as their values.
struct SelectionLog : ZLManager::Listener
{
    std::vector<std::string> events;
    void selectedRiffChanged (uint8_t r) override { events.push_back ("selected " + std::to_string (r)); }
    void selectionMaskChanged (uint8_t m) override { events.push_back ("mask " + std::to_string (m)); }
    void allModeChanged (bool a) override { events.push_back (a ? "all on" : "all off"); }
};

std::vector<int> selectedFlags (ZLManager& m)
{
    std::vector<int> flags;
    for (int i = 0; i < ZLManager::numRiffs; ++i)
        flags.push_back (m.getRiff (i).selected ? 1 : 0);
    return flags;
}

// Keeps the order of the visits, so a comparison also fails when the right riffs come in the wrong
// order.
std::vector<int> visitedBySelectedAndLinked (ZLManager& m)
{
    std::vector<int> visited;
    m.forEachSelectedAndLinkedRiff ([&] (ZLSequencer& riff) { visited.push_back (riff.riffIndex); });
    return visited;
}
} // namespace

TEST (ManagerModel, FreshManagerIsMonoHighWithAllSixRiffsSelectedAndGenerated)
{
    ProcessorHarness harness;
    auto& m = harness.manager();

    EXPECT_EQ (m.getGategridMode(), ZLManager::GategridMode::mono);
    EXPECT_EQ (m.getGategridComplexity(), ZLManager::GategridComplexity::high);
    EXPECT_EQ (m.getGategridBlockCount(), 8);
    EXPECT_EQ (m.getSelectionMask(), 0);
    EXPECT_TRUE (m.isAllMode());
    EXPECT_EQ (m.getSelectedRiff(), 0);
    EXPECT_EQ (selectedFlags (m), (std::vector<int>{1, 1, 1, 1, 1, 1}));

    int withNotes = 0;
    for (int i = 0; i < ZLManager::numRiffs; ++i)
    {
        EXPECT_EQ (m.getRiff (i).riffIndex, i);
        withNotes += m.getRiff (i).notes.empty() ? 0 : 1;
    }
    EXPECT_EQ (withNotes, ZLManager::numRiffs);

    // Mono: no block is played by two riffs.
    for (uint8_t b = 0; b < 8; ++b)
    {
        int players = 0;
        for (int i = 0; i < ZLManager::numRiffs; ++i)
            players += m.getRiff (i).isGategridBlockActive (b) ? 1 : 0;
        // Zero players passes as well: a block may stay silent, it just may not be shared.
        EXPECT_LE (players, 1) << (int) b;
    }
}

TEST (ManagerModel, SelectionMaskIsStoredInSixBitsWithAllSixAsZero)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    SelectionLog log;
    m.addListener (&log);

    struct Case
    {
        uint8_t mask, stored, selectedRiff;
        std::vector<int> flags;
    };
    // The cases run in turn on one manager, so each starts from what the one before left. 0x45 is
    // 0100 0101: bit 6 is dropped, which leaves 5, riffs 0 and 2. 0xFF is cut to 63, all six bits,
    // and that is stored as 0.
    const Case cases[] = {
        {0x45, 5, 0, {1, 0, 1, 0, 0, 0}},
        {0x0C, 12, 2, {0, 0, 1, 1, 0, 0}}, // riff 0 left the set: its lowest member is selected
        {63, 0, 2, {1, 1, 1, 1, 1, 1}},
        {0xFF, 0, 2, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        m.setRiffSelectionMask (c.mask);
        EXPECT_EQ (m.getSelectionMask(), c.stored) << (int) c.mask;
        EXPECT_EQ (m.getSelectedRiff(), c.selectedRiff) << (int) c.mask;
        EXPECT_EQ (selectedFlags (m), c.flags) << (int) c.mask;
        EXPECT_EQ (m.isAllMode(), c.stored == 0) << (int) c.mask;
    }
    // The fourth case adds nothing, because it stores the same mask as the third. The mode is
    // reported before the mask, and the selected riff only when it moves, so the first case has no
    // "selected 0".
    EXPECT_EQ (log.events,
               (std::vector<std::string>{"all off", "mask 5", "mask 12", "selected 2", "all on", "mask 0"}));
    // The log is destroyed before the harness, so it has to leave the manager's listeners first.
    m.removeListener (&log);
}

TEST (ManagerModel, SelectingAndTogglingRiffs)
{
    ProcessorHarness harness;
    auto& m = harness.manager();

    m.selectRiff (3);
    // Riff r is bit r of the mask: 1 << 3 is 8.
    EXPECT_EQ (m.getSelectionMask(), 8);
    EXPECT_EQ (m.getSelectedRiff(), 3);
    EXPECT_FALSE (m.isAllMode());
    m.selectRiff (6); // no such riff
    EXPECT_EQ (m.getSelectedRiff(), 3);

    m.toggleRiffInSelection (3); // the only one stays
    EXPECT_EQ (m.getSelectionMask(), 8);

    m.toggleRiffInSelection (1);
    EXPECT_EQ (m.getSelectionMask(), 10);
    // Adding riff 1 gives 8 + 2 = 10 and also makes it the selected riff. Taking it out again
    // hands the selection back to riff 3.
    EXPECT_EQ (m.getSelectedRiff(), 1);
    m.toggleRiffInSelection (1);
    EXPECT_EQ (m.getSelectionMask(), 8);
    EXPECT_EQ (m.getSelectedRiff(), 3);

    // Riff 3 is still in the set, so these five complete it and the full mask is stored as 0.
    for (uint8_t r : {0, 1, 2, 4, 5})
        m.toggleRiffInSelection (r);
    EXPECT_EQ (m.getSelectionMask(), 0);
    EXPECT_TRUE (m.isAllMode());
}

TEST (ManagerModel, LinkedRiffsJoinOnlyWhileASelectedRiffIsLinked)
{
    ProcessorHarness harness;
    auto& m = harness.manager();

    m.selectRiff (1);
    for (int r : {1, 3, 5})
        m.getRiff (r).setRiffLink (true);
    EXPECT_EQ (visitedBySelectedAndLinked (m), (std::vector<int>{1, 3, 5}));

    m.getRiff (1).setRiffLink (false);
    // Riffs 3 and 5 are still linked, but the selected riff no longer is, so they stay out.
    EXPECT_EQ (visitedBySelectedAndLinked (m), (std::vector<int>{1}));

    m.setRiffSelectionMask (0);
    EXPECT_EQ (visitedBySelectedAndLinked (m), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST (ManagerModel, AllModeSelectsAndLinksEveryRiff)
{
    ProcessorHarness harness;
    auto& m = harness.manager();
    m.selectRiff (2);
    m.setAllMode (true, false);
    EXPECT_EQ (m.getSelectionMask(), 0);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_TRUE (m.getRiff (r).isRiffLinked()) << r;

    m.setAllMode (false, false);
    // Leaving all mode falls back to the selected riff alone: 1 << 2 is 4.
    EXPECT_EQ (m.getSelectionMask(), 4);
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_FALSE (m.getRiff (r).isRiffLinked()) << r;
}
