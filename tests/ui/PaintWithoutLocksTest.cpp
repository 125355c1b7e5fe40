// Painting, hit tests and tooltips never wait for the model: the views draw from copies that the model's
// changes refresh outside painting. Another thread holds every riff's lock and the callback lock, as the
// audio thread may at any moment, while the window paints; a view that took one of them would wait until
// the holder's bound ran out, and the holder tells.
#include "EditorFixture.h"
#include "support/engine/ModelLockHolder.h"
#include "ui/panels/ZLBottomPanel.h"
#include "ui/riffeditor/ZLRiffView.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/sequencer/ZLSequencerPanel.h"

using kestro::test::EditorFixture;
using kestro::test::ModelLockHolder;
using kestro::test::pumpFor;

namespace
{
/** A press and release of a remix slot's key, as the keyboard sends it: a filled slot is recalled. */
void pressRemixKey (ZLPerformanceManager& performance, int slot)
{
    const auto note =
        performance.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).startNote + slot;
    performance.handleMidiMessage (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), false);
    performance.handleMidiMessage (juce::MidiMessage::noteOff (1, note), false);
}

class PaintWithoutLocks : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Something in every view: notes in every riff, a stored and recalled remix, a locked block.
        for (int r = 0; r < ZLManager::numRiffs; ++r)
            manager().getRiff (r).generateSequence (5);
        auto& performance = manager().getPerformanceManager();
        performance.storeRemix (3);
        performance.storeRemix (7);
        pressRemixKey (performance, 3);
        manager().getRiff (1).setGategridBlockLocked (2, true);
        pumpFor (50);
    }

    /** The whole window, as the window paints it. */
    juce::Image paintWindow()
    {
        juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        return image;
    }

    /** What the mouse asks of every component under a grid of points: which one is hit, its tooltip, and
        what the piano roll would do there. */
    void hoverEverywhere()
    {
        auto& view = editor->getRiffViewOverlay().getRiffView();
        for (int y = 2; y < editor->getHeight(); y += 23)
            for (int x = 2; x < editor->getWidth(); x += 29)
            {
                auto* hit = editor->getComponentAt (x, y);
                for (auto* c = hit; c != nullptr; c = c->getParentComponent())
                    if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
                        client->getTooltip();
                if (view.isShowing() || view.isVisible())
                {
                    const auto p = view.getLocalPoint (editor.get(), juce::Point<int> (x, y));
                    if (view.getLocalBounds().contains (p))
                        view.getProposedAction (p.x, p.y, false);
                }
            }
    }
};
} // namespace

TEST_F (PaintWithoutLocks, TheWindowPaintsAndAnswersTheMouseWhileAnotherThreadHoldsTheModel)
{
    for (const bool riffEditorOpen : {false, true})
    {
        SCOPED_TRACE (riffEditorOpen ? "with the riff editor open" : "the main window");
        if (riffEditorOpen)
        {
            editor->getSequencerPanel().onEditRiff (0);
            pumpFor (50);
            ASSERT_TRUE (editor->getRiffViewOverlay().isVisible());
        }
        const auto unlocked = paintWindow();

        ModelLockHolder holder (manager());
        const auto locked = paintWindow();
        hoverEverywhere();
        EXPECT_TRUE (holder.release()) << "painting or the mouse waited for a lock the other thread held";

        // The copies hold what the model held: the picture is the same.
        bool same = true;
        for (int y = 0; y < unlocked.getHeight() && same; ++y)
            for (int x = 0; x < unlocked.getWidth() && same; ++x)
                same = unlocked.getPixelAt (x, y) == locked.getPixelAt (x, y);
        EXPECT_TRUE (same);
    }
}
