/*
 * Connects the play button, the sync toggle and the tempo field to the manager's playhead in both
 * directions. User actions call setPlaying(), setHostSync() or setTempo(); the playhead's listener
 * callbacks then bring the controls up to date without notifications, so a reported value is not
 * written back. Tempo changes are bracketed by the undo history's push() and endTransaction().
 * Keyboard focus goes back to the editor after a sync click or a tempo edit, except when a click
 * on the tempo field itself has switched sync off.
 */
#include "ui/panels/ZLTransportComponent.h"

#include "app/ZLWrapperType.h"
#include "engine/ZLManager.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/panels/ZLDiceSliderLAF.h"
#include "ui/widgets/ZLDrawableButton.h"

#include <cmath>

namespace
{
const juce::String syncTooltip ("Activate the Sync button and Kestro will always play synchronized to your DAW. "
                                "Deactivate the Sync option to use its own clock.");
const juce::String tempoTooltip ("When Sync is active it displays the BPM from the hosted DAW, When not you can "
                                 "adjust the BPM to set your preferred tempo.");

/** The host-sync toggle: only the letter "S", lit while sync is on. */
class SyncTextButton : public juce::Button
{
public:
    SyncTextButton()
        : juce::Button ("sync")
    {
    }

    void paintButton (juce::Graphics& g, bool, bool) override
    {
        g.setFont (ZLFonts::getDisplayFontBold (0.42f * (float) getHeight(), 0.1f));
        g.setColour (getToggleState() ? juce::Colour (0xFF94CDFA) : juce::Colour (0xFF9398B7));
        g.drawFittedText ("S", getLocalBounds(), juce::Justification::centred, 1);
    }
};

/** Gives the keyboard back to the editor, so that its shortcuts work again after a click in the header.
    A second grab follows once the click has been handled, in case the click itself moved the focus. */
void restoreEditorKeyboardFocus (juce::Component& component)
{
    auto* editor = component.findParentComponentOfClass<juce::AudioProcessorEditor>();
    // JUCE expects a component to be on screen when it grabs the focus, hence this test and the
    // one in the delayed call.
    if (editor == nullptr || !editor->isShowing())
        return;

    editor->grabKeyboardFocus();

    // The editor may be closed before this runs; the safe pointer is then null and nothing
    // happens.
    juce::MessageManager::callAsync (
        [safeEditor = juce::Component::SafePointer<juce::Component> (editor)]
        {
            if (safeEditor != nullptr && safeEditor->isShowing())
                safeEditor->grabKeyboardFocus();
        });
}
} // namespace

void ZLTransportComponent::ZLTransportSlider::mouseDown (const juce::MouseEvent& e)
{
    // Other buttons go to the base slider, which starts a drag. A left press is kept from it, so
    // it opens the number without starting a drag.
    if (!e.mods.isLeftButtonDown())
    {
        juce::Slider::mouseDown (e);
        return;
    }

    // Runs before the box opens, so that host sync is already being switched off when typing
    // begins.
    if (onLeftMouseDown)
        onLeftMouseDown();

    // The value box is the slider's only child.
    for (auto* child : getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            box->showEditor();
}

// Dragging turns 120.4 into 120 and 121.5 into 122, while a typed 120.25 passes unchanged.
double ZLTransportComponent::ZLTransportSlider::snapValue (double attemptedValue, juce::Slider::DragMode dragMode)
{
    // nearbyint follows the default rounding mode, which rounds halves to even.
    return dragMode == juce::Slider::notDragging ? attemptedValue : std::nearbyint (attemptedValue);
}

ZLTransportComponent::ZLTransportComponent (ZLManager& m)
    : manager (m)
{
    auto& playhead = manager.getPlayhead();
    const bool standalone = ZL::isStandaloneWrapper();

    look = std::make_unique<ZLDiceSliderLAF>();
    playhead.addListener (this);

    syncButton = std::make_unique<SyncTextButton>();
    syncButton->setClickingTogglesState (true);
    syncButton->setToggleState (playhead.isHostSynced(), juce::dontSendNotification);
    syncButton->onClick = [this] { syncClicked(); };
    // The toggle is built in standalone too, because hostSyncChanged() and getSyncButton() use it
    // without a test. Leaving it without a parent is what tells resized() to give it no room.
    if (!standalone)
        addAndMakeVisible (*syncButton);
    syncButton->setTooltip (syncTooltip);

    tempoSlider = std::make_unique<ZLTransportSlider>();
    tempoSlider->setSliderStyle (juce::Slider::LinearBarVertical);
    tempoSlider->setMouseClickGrabsKeyboardFocus (true);
    tempoSlider->setSliderSnapsToMousePosition (false);
    // The number of pixels for the full range: 989 BPM over 3000 pixels is about 0.33 BPM per
    // pixel, so 30 pixels move the tempo by about 10.
    tempoSlider->setMouseDragSensitivity (3000);
    tempoSlider->setRange (10.0, 999.0, 0.01);
    tempoSlider->setNumDecimalPlacesToDisplay (2);
    tempoSlider->setTextBoxIsEditable (true);
    tempoSlider->setValue (playhead.getBpm(), juce::dontSendNotification);
    // The value box covers the slider and would take the clicks itself; with its clicks turned off
    // they reach ZLTransportSlider::mouseDown().
    tempoSlider->setInterceptsMouseClicks (true, false);
    tempoSlider->onLeftMouseDown = [this] { tempoClicked(); };
    addAndMakeVisible (*tempoSlider);
    tempoSlider->addListener (this);
    tempoSlider->setTooltip (tempoTooltip);
    tempoSlider->setLookAndFeel (look.get());

    auto& cache = ZLImageCache::getInstance();
    playButton = std::make_unique<ZLDrawableButton> ("playButton", juce::DrawableButton::ImageStretched);
    playButton->setImages (cache.getDrawable ("PlayV2"), nullptr, nullptr, nullptr, cache.getDrawable ("StopV2"));
    playButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    // The space bar starts and stops only while the program's own clock is in use;
    // hostSyncChanged() keeps this up to date later.
    if (!playhead.isHostSynced())
        playButton->addShortcut (juce::KeyPress (juce::KeyPress::spaceKey));
    playButton->imageInsetPercent = 30;
    playButton->imageOffsetXPercent = 30.0f;
    addAndMakeVisible (*playButton);
    playButton->setToggleState (playhead.isEffectivelyPlaying(), juce::dontSendNotification);
    // The button does not toggle itself: playClicked() reads the state shown before the click and
    // asks for the opposite.
    playButton->onClick = [this] { playClicked(); };
    playButton->setTooltip ("Play / Stop");
}

ZLTransportComponent::~ZLTransportComponent()
{
    // First, because the playhead's callbacks use the controls that are deleted below.
    manager.getPlayhead().removeListener (this);
    // The slider must let go of the look before the look is deleted, as JUCE requires.
    tempoSlider->setLookAndFeel (nullptr);
    tempoSlider.reset();
    playButton.reset();
    syncButton.reset();
    look.reset();
}

bool ZLTransportComponent::playStateShown() const
{
    const auto& playhead = manager.getPlayhead();
    return playhead.isPlaying() ||
           (manager.getTriggerMode() == ZLSequencerMode::Keyboard && playhead.isKeyboardPlaying());
}

void ZLTransportComponent::playClicked()
{
    const bool playing = playButton->getToggleState();

    // Starting the transport in the Playback mode lets go of keys still held on the performance
    // keyboards, without stopping anything.
    if (!playing && manager.getPerformanceManager().getTriggerMode() == ZLSequencerMode::Playback)
        manager.getPerformanceManager().resetKeyStates (false);

    // Taken up by the next audio block; the button follows when the playhead reports the change.
    manager.getPlayhead().setPlaying (!playing, true);
}

void ZLTransportComponent::tempoClicked()
{
    auto& playhead = manager.getPlayhead();
    if (!ZL::isStandaloneWrapper() && playhead.isHostSynced())
    {
        // Set before the call, in case the playhead reports the change from within it. The test
        // above makes sure that a change follows; otherwise the flag would stay set and swallow a
        // later focus restore.
        skipNextFocusRestore = true;
        playhead.setHostSync (false);
    }
}

void ZLTransportComponent::syncClicked()
{
    // The click has already flipped the toggle, so its state is the setting the user wants.
    manager.getPlayhead().setHostSync (syncButton->getToggleState());
    restoreEditorKeyboardFocus (*this);
}

void ZLTransportComponent::hostSyncChanged (bool sync)
{
    // Cleared in both cases, so that a repeated report of sync being off does not register the
    // space bar twice.
    playButton->clearShortcuts();
    if (!sync)
        playButton->addShortcut (juce::KeyPress (juce::KeyPress::spaceKey));

    syncButton->setToggleState (sync, juce::dontSendNotification);

    if (skipNextFocusRestore)
        skipNextFocusRestore = false;
    else
        restoreEditorKeyboardFocus (*this);
}

void ZLTransportComponent::playingChanged (bool)
{
    // The reported value is ignored, since the keyboard's playing counts only in the Keyboard
    // trigger mode; playStateShown() works out both parts afresh.
    playButton->setToggleState (playStateShown(), juce::dontSendNotification);
}

void ZLTransportComponent::tempoChanged (double bpm)
{
    tempoSlider->setValue (bpm, juce::dontSendNotification);
}

void ZLTransportComponent::sliderValueChanged (juce::Slider* slider)
{
    // Dragged and typed values both arrive here, as the slider notifies its listeners of each.
    if (slider == tempoSlider.get())
        manager.getPlayhead().setTempo (tempoSlider->getValue());
}

void ZLTransportComponent::sliderDragStarted (juce::Slider* slider)
{
    // The history is pushed before the first new tempo arrives, so a whole drag makes one step.
    // JUCE sends the same start and end around a typed value.
    if (slider == tempoSlider.get())
        manager.getUndoHistory().push();
}

void ZLTransportComponent::sliderDragEnded (juce::Slider* slider)
{
    if (slider != tempoSlider.get())
        return;

    manager.getUndoHistory().endTransaction();
    restoreEditorKeyboardFocus (*this);
}

void ZLTransportComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto fh = (float) h;
    const auto s = juce::jmin (w, h);

    playButton->setBounds (4, -1, s, h);

    // The field starts under the play button: with w = 200 and h = 40, s is 40 and sliderX is 40 -
    // 11 = 29, while the button reaches to 44. The button was added later and so lies on top.
    const auto sliderX = s - juce::roundToInt (0.28f * fh);
    if (syncButton->getParentComponent() != this)
    {
        tempoSlider->setBounds (sliderX, 0, w - s, h);
        return;
    }

    // Keeps half the height free on the right for the toggle: 200 - 40 - 20 = 140 in the same
    // example.
    const auto room = juce::jmax (w - s - juce::roundToInt (0.5f * fh), 0);
    tempoSlider->setBounds (sliderX, 0, room, h);

    // Just right of the centred number.
    const auto textWidth =
        ZLFonts::getMainFont (0.4f * fh, 0.1f).getStringWidthFloat (tempoSlider->getTextFromValue (tempoSlider->getValue()));
    const auto syncWidth = juce::jmax (juce::roundToInt (0.5f * fh), 0);
    // With a number 60 wide this gives 29 + 8 + 70 + 30 = 137, and the toggle ends at 157. With w
    // = 100 it would be 87 and end at 107, so it is moved back to 80.
    auto syncX = sliderX + juce::jmax (juce::roundToInt (0.2f * fh), 1) + room / 2 + juce::roundToInt (textWidth / 2.0f);
    if (syncX + syncWidth > w)
        syncX = w - syncWidth;
    syncButton->setBounds (syncX, 0, syncWidth, h);
    // The toggle overlaps the tempo field, which was added after it and would otherwise cover it.
    // The false keeps the focus where it is.
    syncButton->toFront (false);
}
