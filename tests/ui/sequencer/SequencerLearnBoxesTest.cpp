// MIDI learn over the sequencer panel: with learn mode on, every learnable control of the panel and of its
// six riff rows carries a box with the command the panel's lists give it, registered in their order.
#include "../EditorFixture.h"
#include "support/MouseDriver.h"
#include "ui/editor/ZLMidiMappingBox.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/sequencer/ZLSequencerPanel.h"

#include <algorithm>
#include <vector>

using SequencerLearnBoxes = kestro::test::EditorFixture;

namespace
{
// The same key may stand in two rows with different controls, so key and control together identify
// one mapping box. The control is compared by address and is not owned here.
struct Expected
{
    juce::String key;
    juce::String displayName;
    bool isButton;
    juce::Component* control;
};

/** The panel's own 31 commands, in the order the panel registers them. */
std::vector<Expected> panelCommands (ZLSequencerPanel& p)
{
    // Five keys come twice: the two shifts once for the sequence and once for the blocks, and
    // infinity mode, counter and active once per infinity control. The gate grid's infinity arrows
    // have keys of their own. One control may carry several commands, as riffInfinity does with
    // five. Only the relative order of rows with equal keys affects the test, because the final
    // comparison sorts by id.
    return {
        {"scale-root", "Scale Root", false, p.rootBox.get()},
        {"scale-type", "Scale Type", false, p.scaleButton.get()},
        {"shuffle", "Shuffle", false, p.swingSlider.get()},
        {"infinity-mode", "Infinity Mode", false, p.riffInfinity.get()},
        {"infinity-counter", "Infinity Counter", false, p.riffInfinity.get()},
        {"infinity-active", "Infinity Active", true, p.riffInfinity.get()},
        {"infinity-mode-left", "Infinity Mode Left", true, p.riffInfinity.get()},
        {"infinity-mode-right", "Infinity Mode Right", true, p.riffInfinity.get()},
        {"mode-pitch-range-start", "Pitch Range Start", false, p.pitchStartSlider},
        {"mode-pitch-range-end", "Pitch Range End", false, p.pitchEndSlider},
        {"shift-left", "Shift Left", true, p.sequenceShift->leftButton.get()},
        {"shift-right", "Shuft Right", true, p.sequenceShift->rightButton.get()},
        {"gategrid-random", "Gategrid Randomize", true, p.blockRandomButton.get()},
        {"gategrid-division", "Gategrid Division", false, p.divisionSlider.get()},
        {"gategrid-mono", "Gategrid Mono Mode", true, p.monoPolyButton.get()},
        {"gategrid-poly", "Gategrid Poly Mode", true, p.monoPolyButton.get()},
        {"gategrid-complexity", "Gategrid Complexity", false, p.complexityButton.get()},
        {"quantization", "Quantization", false, p.rateBox.get()},
        {"shift-left", "Shift Left", true, p.blockShift->leftButton.get()},
        {"shift-right", "Shuft Right", true, p.blockShift->rightButton.get()},
        {"gategrid-lock-mode", "Gategrid Lock Mode", true, p.lockButton.get()},
        {"reset-locks", "Reset Locks", true, p.lockResetButton.get()},
        {"infinity-mode", "Infinity Mode", false, p.gategridInfinity.get()},
        {"infinity-counter", "Infinity Counter", false, p.gategridInfinity.get()},
        {"infinity-active", "Infinity Active", true, p.gategridInfinity.get()},
        {"gategrid-infinity-left", "Gategrid Infinity Left", true, p.gategridInfinity.get()},
        {"gategrid-infinity-right", "Gategrid Infinity Right", true, p.gategridInfinity.get()},
        {"export-seq", "Export Sequencer", true, p.exportAllButton.get()},
        {"step-range-start", "Step Range Start", false, p.rangeText.get()},
        {"step-range-end", "Step Range End", false, p.rangeText.get()},
        {"octave-transpose", "Octave Transpose", false, p.octaveSlider.get()},
    };
}

/** Each riff row's five (riff controller) and six (grid controller) commands, riff by riff. */
std::vector<Expected> rowCommands (ZLSequencerPanel& p)
{
    std::vector<Expected> rows;
    for (int i = 0; i < 6; ++i)
    {
        // Keys and names count riffs from 1 while the controller arrays count from 0, so index 0
        // gives "riff-1-select".
        const auto n = juce::String (i + 1);
        auto& riff = *p.riffControllers[(size_t) i];
        auto& grid = *p.gridControllers[(size_t) i];
        // All eleven keys share the riff's prefix although their controls come from two different
        // components. The riff number keeps every row key unique, so row order never decides a tie
        // in the later sort.
        const Expected perRiff[] = {
            {"riff-" + n + "-select", "Select Riff " + n, true, riff.selectorButton.get()},
            {"riff-" + n + "-solo", "Solo Riff " + n, true, riff.soloButton.get()},
            {"riff-" + n + "-mute", "Mute Riff " + n, true, riff.muteButton.get()},
            {"riff-" + n + "-regenerate", "Regenerate Riff " + n, true, riff.regenerateButton.get()},
            {"riff-" + n + "-remix", "Remix Riff " + n, true, riff.remixButton.get()},
            {"riff-" + n + "-speed-half", "Speed 0.5x Riff " + n, true, grid.halfSpeedButton.get()},
            {"riff-" + n + "-speed-double", "Speed 2x Riff " + n, true, grid.doubleSpeedButton.get()},
            {"riff-" + n + "-export", "Export Riff " + n, true, grid.exportButton.get()},
            {"riff-" + n + "-octave", "Octave Riff " + n, false, grid.octaveControl.get()},
            {"riff-" + n + "-lock", "Lock Riff " + n, true, grid.lockButton.get()},
            {"riff-" + n + "-clear", "Clear Riff " + n, true, grid.clearButton.get()},
        };
        rows.insert (rows.end(), std::begin (perRiff), std::end (perRiff));
    }
    return rows;
}

ZLMidiCommandId idOf (const juce::String& key)
{
    // The id is derived from the key text here instead of being read from the command table, so a
    // table entry whose id does not match its key makes the test fail.
    return static_cast<ZLMidiCommandId> (vorn::fnv1a (key.toStdString()));
}
} // namespace

TEST_F (SequencerLearnBoxes, EveryLearnableControlOfThePanelAndItsRowsHasItsBoxInOrder)
{
    auto& panel = editor->getSequencerPanel();
    auto& bar = editor->getMidiMappingPanel();
    // The editor needs a window because isShowing() is true only for a component whose parents are
    // all visible and end in a window on the desktop. Its size also gives the controls real bounds
    // for the boxes to cover.
    kestro::test::TestWindow window (1024, 768);
    window.show (*editor, {0, 0, 1024, 768});

    // Learn mode on, as the user switches it.
    click (*editor->getHeaderPanel().midiLearnButton);
    ASSERT_TRUE (bar.isVisible());

    auto expected = panelCommands (panel);
    const auto rows = rowCommands (panel);
    expected.insert (expected.end(), rows.begin(), rows.end());
    // 31 panel commands plus 6 riffs times 11 row commands make 97. A row dropped from either list
    // stops the test here instead of quietly narrowing it.
    ASSERT_EQ (expected.size(), 97u);

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.key);
        // This stops the test on a missing control, since the pointer is dereferenced further down
        // for its bounds.
        ASSERT_NE (e.control, nullptr);
        const auto id = idOf (e.key);
        ASSERT_TRUE (isMidiCommandInTable (id));
        const auto& command = findMidiCommand (id);
        EXPECT_EQ (juce::String (command.key), e.key);
        EXPECT_EQ (juce::String (command.displayName), e.displayName);
        EXPECT_EQ (command.isButton, e.isButton);

        // Exactly one box of this command lies over this control, named for the command, on screen.
        std::vector<ZLMidiMappingBox*> found;
        // One id can have several boxes, so the whole equal range is searched and filtered by
        // target. For "shift-left" the range holds the boxes of both shifts, and the filter leaves
        // the one over this control.
        for (auto [it, end] = bar.mappingBoxes.equal_range (id); it != end; ++it)
            if (it->second->target == e.control)
                found.push_back (it->second.get());
        // An assertion, not an expectation, because front() on an empty vector is undefined.
        ASSERT_EQ (found.size(), 1u);
        auto& box = *found.front();
        EXPECT_EQ (box.getTooltip(), e.displayName);
        EXPECT_TRUE (box.isShowing());
        EXPECT_FALSE (box.getBounds().isEmpty());
        // The control's bounds are converted into the bar's coordinates before comparing. Just the
        // centre of the box has to fall inside, since several boxes can share one control and need
        // not match its outline.
        EXPECT_TRUE (
            bar.getLocalArea (e.control, e.control->getLocalBounds()).contains (box.getBounds().getCentre()));
    }

    // Boxes of one command keep the order of registration: the panel's lists, riff infinity before the
    // gate grid's, the sequence shift before the block shift (which decides where each box sits).
    std::vector<std::pair<ZLMidiCommandId, juce::Component*>> wanted;
    for (const auto& e : expected)
        wanted.emplace_back (idOf (e.key), e.control);
    // The sort must be stable: a multimap iterates by ascending id and keeps insertion order among
    // equal ids, and this list has to end up in the same form. An ordinary sort could swap the two
    // "shift-left" rows and fail at random.
    std::stable_sort (wanted.begin(), wanted.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<std::pair<ZLMidiCommandId, juce::Component*>> registered;
    // The bar covers the whole editor, so boxes without a target or over controls outside this
    // panel are left out. isParentOf() also accepts deeper descendants, which brings in the
    // controls inside the riff rows.
    for (auto& [id, box] : bar.mappingBoxes)
        if (box->target != nullptr && panel.isParentOf (box->target))
            registered.emplace_back (id, box->target);
    // Comparing the complete lists also catches a box over the panel that no expected row names,
    // which the loop above cannot notice.
    EXPECT_EQ (registered, wanted);
}
