/*
 * Opens and closes the overlay panels and the riff editor's overlay. A click reaches
 * buttonClicked(), which hides the warning and then, depending on the button, closes the open
 * panel, opens another or does both. openPanelAt() shows a panel in its area; closeOpenPanel()
 * hides it again and resets its header button. openPanel records which one is open, and since
 * closeOpenPanel() doesn't change it, the calling code has to set the new value. stylesRequested()
 * follows the same pattern for the Styles tab, after closing the riff overlay.
 */
#include "ui/editor/OverlayBackdrop.h"
#include "ui/editor/ZLEditor.h"

#include "persistence/ZLPresetManager.h"
#include "ui/editor/ZLInfoPanel.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/ZLWarningComponent.h"
#include "persistence/ZLPresetManager.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLPresetController.h"
#include "ui/library/ZLSavePresetPanel.h"
#include "ui/panels/ZLBottomPanel.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/panels/ZLGenrePanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/sequencer/ZLGategridView.h"
#include "ui/sequencer/ZLSequencerPanel.h"
#include "ui/widgets/ZLDrawableButton.h"
#include "ui/widgets/ZLFade.h"

void ZLEditor::buttonClicked (juce::Button* button)
{
    // Stops a running fade first, so it can't go on changing the warning after it is hidden; false
    // leaves components where they are instead of jumping to the end.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
    warningComponent->setVisible (false);

    auto& header = *headerPanel;
    // The panel open at the moment of the click. The toggle branches compare with it to tell a
    // second click on the same button, which only closes, from a switch to another panel.
    const auto was = openPanel;

    if (button == header.presetController->presetButton.get())
    {
        closeOpenPanel();
        if (was != OpenPanel::library)
            showLibraryPanel (false);
        else
            openPanel = OpenPanel::none;
    }
    else if (button == header.presetController->downloadButton.get())
    {
        // Three cases: with the library closed it opens in save mode, with the save panel showing
        // the library closes, and with the library open for browsing only the save panel is added,
        // without reopening anything.
        if (was != OpenPanel::library)
        {
            closeOpenPanel();
            showLibraryPanel (true);
        }
        else if (libraryPanel->savePresetPanel->isVisible())
        {
            closeOpenPanel();
            openPanel = OpenPanel::none;
        }
        else
        {
            libraryPanel->showSavePresetPanel (true);
        }
    }
    else if (button == header.stylesButton.get())
    {
        // Reached only by a keyboard or accessibility click: the mouse opens the Styles tab instead.
        auto& presets = manager.getPresetManager();
        presets.setSmartFilterActive (!presets.smartFilterActive);
    }
    else if (button == header.midiLearnButton.get())
    {
        // While the riff overlay is visible the toggle belongs to it, so the mapping panel and
        // openPanel are left alone.
        if (riffViewOverlay->isVisible())
        {
            riffViewOverlay->setMidiLearnActive (header.midiLearnButton->getToggleState());
            return;
        }

        closeOpenPanel();
        if (was == OpenPanel::midiLearn)
        {
            openPanel = OpenPanel::none;
        }
        else
        {
            // Called by hand, because showing a component triggers no layout and its bounds may
            // not have changed since the last one.
            midiMappingPanel->resized();
            midiMappingPanel->setVisible (true);
            openPanel = OpenPanel::midiLearn;
        }
    }
    else if (button == header.settingsButton.get())
    {
        closeOpenPanel();
        if (was == OpenPanel::settings)
        {
            openPanel = OpenPanel::none;
        }
        else
        {
            openPanelAt (*settingsPanel, panelArea);
            openPanel = OpenPanel::settings;
        }
    }
    else if (button == header.infoButton.get())
    {
        closeOpenPanel();
        if (was == OpenPanel::info)
        {
            openPanel = OpenPanel::none;
        }
        else
        {
            openPanel = OpenPanel::info;
            openPanelAt (*infoPanel, infoArea);
            header.infoButton->setToggleState (true, juce::dontSendNotification);
        }
    }
    else if (button == &genrePanel->cancelButton)
    {
        // Comes before closeOpenPanel(), which resets the panel's state. The button handled next
        // closes without this call.
        genrePanel->cancelChanges();
        closeOpenPanel();
        openPanel = OpenPanel::none;
    }
    else if (button == &genrePanel->useThisButton)
    {
        manager.getRiff (manager.getSelectedRiff()).focusPitchRange (true);
        closeOpenPanel();
        openPanel = OpenPanel::none;
    }
    else if (button == libraryPanel->closeButton.get())
    {
        closeOpenPanel();
        openPanel = OpenPanel::none;
    }
    // The logo, the dice button and the info panel itself only dismiss the warning.
}

void ZLEditor::openPanelAt (juce::Component& panel, juce::Rectangle<int> area)
{
    panel.setAlwaysOnTop (true);
    panel.setVisible (true);
    panel.toFront (false);
    if (resizableCorner != nullptr)
        resizableCorner->toFront (false);
    // The animation has to end before the bounds are set, or its next step would overwrite them.
    // The alpha is restored in case a fade was cut short.
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&panel, false);
    panel.setBounds (area);
    panel.setAlpha (1.0f);
}

void ZLEditor::parkAboveTop (juce::Component& panel, juce::Rectangle<int> area)
{
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&panel, false);
    panel.setBounds (area.withY (-area.getHeight()));
    panel.setVisible (false);
}

// Acts on the panel openPanel names, so it must run before that value is replaced. Toggles are
// cleared without notification, so that this doesn't come back into buttonClicked() as another
// click. With no panel open it returns early and the bottom panel isn't told.
void ZLEditor::closeOpenPanel()
{
    auto& header = *headerPanel;

    switch (openPanel)
    {
        case OpenPanel::settings:
            settingsPanel->setAlwaysOnTop (false);
            header.settingsButton->setToggleState (false, juce::dontSendNotification);
            parkAboveTop (*settingsPanel, panelArea);
            break;

        case OpenPanel::styles:
        {
            genrePanel->setAlwaysOnTop (false);
            header.stylesButton->setToggleState (false, juce::dontSendNotification);
            genrePanel->resetState();
            fadeHeaderButtons (true);
            // Parked at the window's full width and the height below the header: at 1024 x 768
            // that is 728 high, at y = -728.
            const auto h = juce::jmax (0, getHeight() - header.getBottom());
            parkAboveTop (*genrePanel, {0, 0, getWidth(), h});
            break;
        }

        case OpenPanel::library:
            libraryPanel->setAlwaysOnTop (false);
            // A preview left running would stay the live riffs, and the next open would overwrite
            // whatever was edited since with the state kept when it began.
            manager.getPresetManager().setPreviewPreset ({});
            parkAboveTop (*libraryPanel, panelArea);
            break;

        case OpenPanel::info:
            infoPanel->setAlwaysOnTop (false);
            header.infoButton->setToggleState (false, juce::dontSendNotification);
            parkAboveTop (*infoPanel, infoArea);
            break;

        case OpenPanel::midiLearn:
            midiMappingPanel->setVisible (false);
            midiMappingPanel->triggerClick();
            header.midiLearnButton->setToggleState (false, juce::dontSendNotification);
            break;

        case OpenPanel::none:
            return;
    }

    if (bottomPanel != nullptr)
        bottomPanel->editorPanelClosed();
}

void ZLEditor::showLibraryPanel (bool saveMode)
{
    // Prepared while still hidden, then shown, then focused: a component can take the keyboard
    // only once it is showing.
    libraryPanel->prepareToShow();
    libraryPanel->showSavePresetPanel (saveMode);
    openPanelAt (*libraryPanel, panelArea);
    libraryPanel->grabKeyboardFocus();
    openPanel = OpenPanel::library;
}

void ZLEditor::stylesRequested()
{
    closeRiffViewOverlay();
    closeOpenPanel();

    // Still holds the value from before closeOpenPanel(), so a second request ends here with the
    // tab closed and the header's toggles fading back in.
    if (openPanel == OpenPanel::styles)
    {
        openPanel = OpenPanel::none;
        return;
    }

    fadeHeaderButtons (false);
    genrePanel->prepareToShow();
    openPanelAt (*genrePanel, panelArea);
    headerPanel->stylesButton->setToggleState (true, juce::dontSendNotification);
    openPanel = OpenPanel::styles;
}

void ZLEditor::fadeHeaderButtons (bool in)
{
    // The casts give the list one element type, whatever button class each pointer has.
    for (auto* b : {static_cast<juce::Component*> (headerPanel->infoButton.get()),
                    static_cast<juce::Component*> (headerPanel->settingsButton.get()),
                    static_cast<juce::Component*> (headerPanel->midiLearnButton.get())})
        in ? ZL::fadeIn (b, fadeMs, false) : ZL::fadeOut (b, fadeMs, false);
}

void ZLEditor::openRiffViewOverlay()
{
    if (riffViewOverlay == nullptr)
        return;

    // The grid views stop painting playback while the overlay is up; closeRiffViewOverlay() has to
    // lift this again.
    for (auto* view : sequencerPanel->gategridViews)
        if (view != nullptr)
            view->setPlaybackPaintingSuspended (true);

    overlayBackdrop->setVisible (true);
    overlayBackdrop->toFront (false);
    riffViewOverlay->setVisible (true);
    riffViewOverlay->toFront (true);
}

// Also called by stylesRequested() when the overlay is already hidden. The toggle is cleared
// because it may have been switched on for the overlay, in which case closeOpenPanel() would not
// reset it.
void ZLEditor::closeRiffViewOverlay()
{
    riffViewOverlay->setVisible (false);
    overlayBackdrop->setVisible (false);

    for (auto* view : sequencerPanel->gategridViews)
        if (view != nullptr)
            view->setPlaybackPaintingSuspended (false);

    headerPanel->midiLearnButton->setToggleState (false, juce::dontSendNotification);
}
