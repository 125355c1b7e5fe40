/*
 * Checks the settings rows that edit the key zones of riffs, sequencer and remixes. The fixture
 * builds one row per zone over a single performance manager, which holds the zones, so a choice in
 * one row's box goes to the manager and has to show up in the other rows as well. Tests change a
 * zone through a box or directly on the manager, then compare the boxes with the stored zones. The
 * last two tests cover the geometry and painted text of a row, and the way the settings panel
 * stacks its three rows.
 */
#include "support/MessagePump.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"

#include "engine/ZLManager.h"
#include "midi/ZLPerformanceManager.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/settings/LayoutComponent.h"
#include "ui/editor/settings/PerformanceKeyboardMappingComponent.h"

#include <gtest/gtest.h>

namespace
{
using Feature = ZLPerformanceManager::PerformanceFeature;
// The order must match the enumerator values: SetUp() pushes the rows in this order and row() uses
// the value of the feature as the index.
constexpr Feature features[] = {Feature::riffs, Feature::sequencer, Feature::remixes};

class KeyZoneRows : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto f : features)
        {
            rows.push_back (std::make_unique<PerformanceKeyboardMappingComponent> (perf(), f, "Zone"));
            rows.back()->setSize (400, 60);
        }
    }

    ZLPerformanceManager& perf() { return harness.manager().getPerformanceManager(); }
    PerformanceKeyboardMappingComponent& row (Feature f) { return *rows[(size_t) f]; }

    // Picks an item by its text. The synchronous notification means the box's handler has run by
    // the time this returns, so callers can check the manager at once. An unknown text fails the
    // test but does not stop it.
    static void choose (juce::ComboBox& box, const juce::String& text)
    {
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == text)
            {
                box.setSelectedItemIndex (i, juce::sendNotificationSync);
                return;
            }
        ADD_FAILURE() << "no item " << text;
    }

    // Every row shows its zone: the channel's item and the octave of the start note.
    void expectRowsShowTheZones()
    {
        for (const auto f : features)
        {
            const auto zone = perf().getKeyZone (f);
            // The stored channel is also the item index: 0 is OMNI and 5 is the item "5".
            EXPECT_EQ (row (f).channelBox.getSelectedItemIndex(), zone.channel) << (int) f;
            // Integer division drops the note within the octave: 50 / 12 is 4, the item "C2", and
            // 60 / 12 is 5, the item "C3".
            EXPECT_EQ (row (f).rootNoteBox.getSelectedItemIndex(), zone.startNote / 12) << (int) f;
        }
    }

    // Declared before the rows so that it is destroyed after them; the rows refer to its
    // performance manager.
    kestro::test::ProcessorHarness harness;
    std::vector<std::unique_ptr<PerformanceKeyboardMappingComponent>> rows;
};
} // namespace

TEST_F (KeyZoneRows, ChannelsFromOmniTo16AndOctavesFromCMinus2ToC8)
{
    auto& r = row (Feature::riffs);
    // OMNI plus the 16 MIDI channels. The eleven octaves below start at notes 0 to 120, which is
    // the last C within the MIDI range.
    ASSERT_EQ (r.channelBox.getNumItems(), 17);
    ASSERT_EQ (r.rootNoteBox.getNumItems(), 11);
    EXPECT_EQ (r.channelBox.getItemText (0), "OMNI");
    // IDs start at 1 because a JUCE combo box keeps 0 for "nothing selected".
    EXPECT_EQ (r.channelBox.getItemId (0), 1);
    EXPECT_EQ (r.channelBox.getItemText (16), "16");
    EXPECT_EQ (r.channelBox.getItemId (16), 17);
    const juce::StringArray octaves{"C-2", "C-1", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"};
    for (int k = 0; k < 11; ++k)
    {
        EXPECT_EQ (r.rootNoteBox.getItemText (k), octaves[k]);
        // The ID is the start note plus one: C3 is k = 5, so its ID is 61 for note 60.
        EXPECT_EQ (r.rootNoteBox.getItemId (k), 12 * k + 1);
    }
}

TEST_F (KeyZoneRows, AChannelChoiceIsStoredAndOmniIsZero)
{
    struct Case
    {
        Feature zone;
        const char* item;
        uint8_t stored;
    };
    EXPECT_EQ (row (Feature::remixes).channelBox.getText(),
               "OMNI"); // the default zones listen on any channel
    // The cases build on each other: Remixes goes to 5 first, so the later OMNI case proves that 0
    // replaces a stored channel.
    for (const auto& c : {Case{Feature::remixes, "5", 5}, Case{Feature::riffs, "16", 16},
                          Case{Feature::remixes, "OMNI", 0}, Case{Feature::sequencer, "1", 1}})
    {
        choose (row (c.zone).channelBox, c.item);
        EXPECT_EQ (perf().getKeyZone (c.zone).channel, c.stored) << c.item;
        expectRowsShowTheZones();
    }
}

TEST_F (KeyZoneRows, AStartOf50ShowsC2AndChoosingC3StartsAt60)
{
    // Sequencer out of the way first, so that Riffs can start on 50 without meeting it.
    perf().setKeyZoneStart (Feature::sequencer, 96);
    perf().setKeyZoneStart (Feature::riffs, 50);
    ASSERT_EQ (perf().getKeyZone (Feature::riffs).startNote, 50);
    // Note 50 is a D, but the box names only the octave. Nothing was chosen in the row, so it has
    // followed the manager by itself.
    EXPECT_EQ (row (Feature::riffs).rootNoteBox.getText(), "C2");

    choose (row (Feature::riffs).rootNoteBox, "C3");
    EXPECT_EQ (perf().getKeyZone (Feature::riffs).startNote, 60);
    expectRowsShowTheZones();
}

TEST_F (KeyZoneRows, EveryRowFollowsASwapAndAZonePushedUp)
{
    // Both starts are read before the choice, since choosing the start of another zone makes the
    // two zones trade places.
    const auto sequencerStart = perf().getKeyZone (Feature::sequencer).startNote;
    const auto riffsStart = perf().getKeyZone (Feature::riffs).startNote;
    choose (row (Feature::riffs).rootNoteBox, row (Feature::sequencer).rootNoteBox.getText());
    EXPECT_EQ (perf().getKeyZone (Feature::riffs).startNote, sequencerStart);
    EXPECT_EQ (perf().getKeyZone (Feature::sequencer).startNote, riffsStart);
    expectRowsShowTheZones();

    // Remixes onto the octave above the lowest zone's start: whatever the manager moves, all rows follow.
    choose (row (Feature::remixes).rootNoteBox, "C1");
    expectRowsShowTheZones();
}

TEST_F (KeyZoneRows, TitleOnTheLeftAndTwoBoxesSharingTheRestUnderTheirCaptions)
{
    struct Case
    {
        int w, h;
    };
    // The second size makes the percentages uneven, so rounding is covered too.
    for (const auto& c : {Case{400, 60}, Case{301, 97}})
    {
        auto& r = row (Feature::sequencer);
        r.setSize (c.w, c.h);
        // Integer percentages that round down. For 301 x 97 this gives x = 135, rest = 166, y = 29
        // and height = 68 - 19 = 49.
        const int x = c.w * 45 / 100;
        const int rest = c.w - x;
        const int y = c.h * 30 / 100;
        const int height = (c.h - y) - c.h * 20 / 100;
        const float boxWidth = (float) rest * 0.33f;
        // Space around: equal free space on both sides of each box.
        const float space = ((float) rest - 2.0f * boxWidth) / 4.0f;
        EXPECT_NEAR (r.channelBox.getX(), (float) x + space, 1.0f) << c.w;
        // Three spaces come before the second box: one on each side of the first box and one on
        // its own left. At 400 px wide, space is 18.7 and the box 72.6, so it starts near 180 +
        // 56.1 + 72.6 = 308.7.
        EXPECT_NEAR (r.rootNoteBox.getX(), (float) x + 3.0f * space + boxWidth, 1.0f) << c.w;
        for (auto* box : {&r.channelBox, &r.rootNoteBox})
        {
            EXPECT_EQ (box->getY(), y) << c.w;
            EXPECT_EQ (box->getHeight(), height) << c.w;
            EXPECT_NEAR (box->getWidth(), boxWidth, 1.0f) << c.w;
        }

        // Captions above their boxes, the title in the left part.
        const auto rec = kestro::test::recordPaint (r);
        const auto captions = rec.glyphs (juce::Colour (0xFFA2A7C5));
        // Without this check the loop below would pass on an empty list.
        ASSERT_FALSE (captions.empty());
        for (const auto& g : captions)
            EXPECT_LT (g.bounds.getY(), (float) y) << c.w;
        // The boxes' own texts share the title's colour; the title is told by its font height.
        std::vector<kestro::test::PaintRecording::Op> titles;
        // For a row 60 px high the title's font is 13.2 px, and half a pixel either way is
        // accepted.
        for (const auto& g : rec.glyphs (juce::Colour (0xFFC9CCDB)))
            if (std::abs (g.fontHeight - 0.22f * (float) c.h) < 0.5f)
                titles.push_back (g);
        ASSERT_FALSE (titles.empty());
        for (const auto& g : titles)
            EXPECT_LT (g.bounds.getX(), (float) x) << c.w;
    }
}

TEST_F (KeyZoneRows, TheSettingsPanelStacksRiffsSequencerAndRemixes)
{
    ZLSettingsPanel panel (harness.manager());
    panel.setBounds (0, 0, 1009, 768);
    const auto& stack = *panel.keyboardMappings;
    ASSERT_EQ (stack.children.size(), 3u);
    const char* titles[] = {"Riffs", "Sequencer", "Remixes"};
    for (size_t i = 0; i < 3; ++i)
    {
        auto* r = dynamic_cast<PerformanceKeyboardMappingComponent*> (stack.children[i].get());
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->title, titles[i]);
        // Ties the stacking order to the features array, from top to bottom.
        EXPECT_EQ (r->feature, features[i]);
        EXPECT_NEAR (r->getHeight(), stack.getHeight() / 3.0, 1.0);
    }
}
