/*
 * Drives a live editor through its panels, overlays and popups and saves a picture of each state.
 * Both tests share one pattern: put the editor into a state, then call a helper that pumps the
 * message loop, takes a snapshot and writes it under a given name. In the first test the steps run
 * on one editor, so each state is undone before the next picture, or it would show up there too.
 * The second test fills the remix slots and key states by hand and pictures the bottom panel
 * alone.
 */
#include "EditorFixture.h"

#include "support/PaintRecorder.h"

#include "ui/editor/ZLInfoPanel.h"
#include "ui/panels/ZLGenrePanel.h"
#include "ui/editor/ZLPopupComponent.h"
#include "ui/editor/ZLWarningComponent.h"
#include "midi/ZLPerformanceManager.h"
#include "ui/panels/ZLBottomPanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/sequencer/ZLSequencerPanel.h"
#include "ui/widgets/ZLDrawableButton.h"

using kestro::test::EditorFixture;
using kestro::test::pumpFor;

// Pictures of the editor and its overlays, for a person to look at; nothing is compared. Written only
// when KESTRO_SHOTS_DIR names a folder.

class EditorPictures : public EditorFixture
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from here, so the base set-up is not run and the test body is
        // skipped.
        if (kestro::test::shotsFolder() == juce::File())
            GTEST_SKIP() << "only pictures to look at: KESTRO_SHOTS_DIR is not set";
        EditorFixture::SetUp();
    }

    void shoot (const juce::String& name)
    {
        pumpFor (50);
        kestro::test::saveShotImage (editor->createComponentSnapshot (editor->getLocalBounds()), name);
    }

    void shootBottomPanel (const juce::String& name)
    {
        pumpFor (50);
        // These bounds are relative to the panel's parent, so they fit the snapshot only while the
        // panel is a direct child of the editor. The scale of 2 turns an area of 500 x 100 into a
        // picture of 1000 x 200.
        const auto area = editor->getBottomPanel().getBoundsInParent();
        kestro::test::saveShotImage (editor->createComponentSnapshot (area, true, 2.0f), name);
    }
};

TEST_F (EditorPictures, EditorAndOverlays)
{
    shoot ("editor");

    auto& sequencer = editor->getSequencerPanel();
    sequencer.backgroundArea = {10, 40, 1000, 460};
    sequencer.raisedArea = {20, 50, 300, 440};
    editor->repaint();
    shoot ("editor-with-areas");
    sequencer.backgroundArea = {};
    sequencer.raisedArea = {};

    click (*editor->getHeaderPanel().infoButton);
    shoot ("info");
    click (*editor->getHeaderPanel().infoButton);

    click (*editor->getHeaderPanel().settingsButton);
    shoot ("settings");
    click (*editor->getHeaderPanel().settingsButton);

    click (*editor->getHeaderPanel().midiLearnButton);
    shoot ("midi-learn");
    click (*editor->getHeaderPanel().midiLearnButton);

    editor->getHeaderPanel().onStyleButton();
    shoot ("styles");
    editor->getGenrePanel().getScaleButton().triggerClick();
    pumpFor (200); // the popup fades in
    shoot ("styles-scale-popup");
    editor->getHeaderPanel().onStyleButton();

    sequencer.onEditRiff (0);
    shoot ("riff-editor");
    editor->getRiffViewOverlay().onClose();

    editor->warningMessagePosted ("No riff is selected for the remix. Select a riff first and try again.");
    shoot ("warning");
    editor->getWarningComponent().setVisible (false);

    for (const int type : {4, 10, 15, 18})
    {
        manager().addPopupMessage (static_cast<ZLPopupType> (type), "Example Name", nullptr);
        shoot ("popup-" + juce::String (type));
        // triggerClick is asynchronous, so the loop must be pumped before the next popup is added.
        // The newest popup is the last in the list.
        editor->getPopupComponent().getPopups().back()->getDismissButton()->triggerClick();
        pumpFor (30);
    }

    editor->setSize (640, 480);
    shoot ("editor-640");
}

TEST_F (EditorPictures, BottomPanel)
{
    // Generated slots (blue), the user's own (green), a locked one, and keys held in every zone.
    auto& pm = manager().getPerformanceManager();
    struct Stored : ZLPerformanceManager::Listener
    {
        int count = 0;
        void remixStored (uint8_t, int) override { ++count; }
    } stored;
    // Listening starts before the request so that no stored remix goes uncounted. The wait ends
    // once the count reaches the number of slots, or after 100 rounds of 10 ms, about a second,
    // without failing the test.
    pm.addListener (&stored);
    pm.generateRemixes();
    for (int i = 0; i < 100 && stored.count < ZLPerformanceManager::numRemixSlots; ++i)
        pumpFor (10);
    // The listener lives on this function's stack and must be unregistered before it goes.
    pm.removeListener (&stored);
    for (int slot = 10; slot < ZLPerformanceManager::numRemixSlots; ++slot)
        pm.clearRemix (slot);
    pm.storeRemix (10);
    pm.storeRemix (11);
    pm.toggleRemixLock (4);
    pm.setRemixesHold (true); // clears the keys: they are held after it
    pm.riffKeys[1] = true;
    pm.sequencerKeys[3] = true;
    pm.remixKeys[2] = true;
    pm.getKeyboardState().noteOn (1, 62, 1.0f); // slot 2's key held down, as from an outside keyboard
    pm.remixKeys[ZLPerformanceManager::anyRemixKey] = true;
    pm.notifyKeyStatesChanged();
    editor->getBottomPanel().repaint();
    shootBottomPanel ("bottom-panel");
}
