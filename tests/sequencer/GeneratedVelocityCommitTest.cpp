/*
 * Fills riff 0 with notes and a matching generation table, commits the velocities through the
 * manager and reads the shared volume lane back by step, where a note starting at 400 belongs to
 * step 4.
 */
#include "RiffFixture.h"

#include "generation/ZLGeneratedNoteTables.h"

namespace
{
struct VolumeLaneCount : ZLManager::Listener
{
    int changes = 0;
    void volumeLaneChanged() override { ++changes; }
};

struct GeneratedVelocityCommit : kestro::test::RiffFixture
{
    VolumeLaneCount count;

    GeneratedVelocityCommit() { manager.addListener (&count); }
    ~GeneratedVelocityCommit() override
    {
        // The listener is a member of this fixture and dies before the base's manager, so it must
        // be unregistered first. The table is reached through a static call and would carry its
        // entries into the next test.
        manager.removeListener (&count);
        ZLGeneratedNoteTables::forRiff (0).clear();
    }

    /** Gives the riff one generated note per (start, velocity) pair. */
    void generated (std::initializer_list<std::pair<uint16_t, int>> list)
    {
        riff.notes.clear();
        auto& table = ZLGeneratedNoteTables::forRiff (0);
        table.clear();
        for (const auto& [start, velocity] : list)
        {
            // Note and table entry are pushed together, so both lists keep the same index.
            riff.notes.push_back ({start, 100, 60, 0, 0, 0});
            ZLGenerationInfo info{};
            info.velocity = velocity;
            table.push_back (info);
        }
    }
};
} // namespace

TEST_F (GeneratedVelocityCommit, WritesTheSharedVolumeLaneAndNotifiesOnce)
{
    generated ({{400, 99}, {700, 300}, {900, 0}});
    count.changes = 0;

    riff.commitGeneratedVelocities (manager);

    EXPECT_EQ (manager.getSharedVolume (4), 99);
    EXPECT_EQ (manager.getSharedVolume (7), 127); // clamped into 1..127
    EXPECT_EQ (manager.getSharedVolume (9), 1);
    EXPECT_EQ (count.changes, 1);
}

TEST_F (GeneratedVelocityCommit, StepTheFirstRiffSetByHandKeepsItsSharedVolume)
{
    auto& first = manager.getRiff (0);
    first.manualVolumeOverrides[4] = 1;
    const auto before = manager.getSharedVolume (4);
    // The velocity has to differ from the present volume, or an overwrite of step 4 would go
    // unnoticed.
    generated ({{400, before == 50 ? 51 : 50}, {500, 77}});

    riff.commitGeneratedVelocities (manager);

    EXPECT_EQ (manager.getSharedVolume (4), before);
    EXPECT_EQ (manager.getSharedVolume (5), 77);
}
