/*
 * Builds the plugin's main window from its panels and connects them to the manager, the global
 * settings and the desktop's keyboard focus. The constructor creates the panels in an order that
 * fixes both their stacking and what they may borrow from each other, then sets the size and
 * starts listening to the manager; the destructor stops listening before the panels go. After that
 * the editor reacts to callbacks: it takes keyboard focus back when nobody else needs it, turns
 * shortcuts into button clicks, and passes the manager's requests to its panels. openPanel records
 * which overlay panel Escape has to close.
 */
#include "ui/editor/ZLEditor.h"

#include "app/ZLWrapperType.h"
#include "engine/ZLProcessor.h"
#include "ui/editor/OverlayBackdrop.h"
#include "ui/editor/ZLInfoPanel.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/editor/ZLPopupComponent.h"
#include "ui/editor/ZLSettingsPanel.h"
#include "ui/editor/ZLWarningComponent.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLPresetController.h"
#include "ui/look/ZLImageCache.h"
#include "ui/panels/ControlDrawableButton.h"
#include "ui/panels/ZLBottomPanel.h"
#include "ui/panels/ZLControlPanel.h"
#include "ui/panels/ZLGenrePanel.h"
#include "ui/panels/ZLHeaderPanel.h"
#include "ui/plugins/ZLInstrumentSelector.h"
#include "ui/riffeditor/ZLRiffViewOverlay.h"
#include "ui/sequencer/ZLSequencerPanel.h"
#include "ui/widgets/ZLDrawableButton.h"

ZLEditor::ImageCacheReference::ImageCacheReference()
{
    ZLImageCache::acquire();
}

ZLEditor::ImageCacheReference::~ImageCacheReference()
{
    ZLImageCache::release();
}

ZLEditor::ZLEditor (ZLProcessor& p)
    : juce::AudioProcessorEditor (p)
    , processor (p)
    , manager (p.getManager())
{
    lookAndFeel.getCurrentColourScheme().setUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground,
                                                      juce::Colour (0xFF1C1D25));
    setLookAndFeel (&lookAndFeel);

    // Outside the standalone program this is false, and globalFocusChanged then leaves the focus
    // alone.
    setWantsKeyboardFocus (ZL::isStandaloneWrapper());

    // Panels register their learnable controls with the live bar while they are built.
    midiMappingPanel = std::make_unique<ZLMidiMappingPanel> (manager.getMidiManager().getMapping());

    controlPanel = std::make_unique<ZLControlPanel> (manager);
    controlPanel->setWantsKeyboardFocus (false);
    controlPanel->diceButton->addListener (this);
    addAndMakeVisible (*controlPanel);

    sequencerPanel = std::make_unique<ZLSequencerPanel> (manager, lookAndFeel);
    sequencerPanel->setBackgroundDrawnByParent (true);
    addAndMakeVisible (*sequencerPanel);

    // Children added later lie in front: the backdrop covers the control and sequencer panels but
    // stays under the riff view overlay added next. Both start hidden, as addChildComponent does
    // not show them.
    overlayBackdrop = std::make_unique<OverlayBackdrop>();
    addChildComponent (*overlayBackdrop);

    riffViewOverlay = std::make_unique<ZLRiffViewOverlay> (manager);
    riffViewOverlay->onClose = [this] { closeRiffViewOverlay(); };
    addChildComponent (*riffViewOverlay);

    // The riff number is dropped here, so both edit callbacks open the overlay in the same way.
    sequencerPanel->onEditRiff = [this] (uint8_t) { openRiffViewOverlay(); };
    controlPanel->onEditRiff = [this] { openRiffViewOverlay(); };

    bottomPanel = std::make_unique<ZLBottomPanel> (manager);
    addAndMakeVisible (*bottomPanel);

    // Built first but added only now, because the order of adding sets the stacking: it lies above
    // the bottom panel and below the panels that follow.
    addChildComponent (*midiMappingPanel);

    infoPanel = std::make_unique<ZLInfoPanel>();
    infoPanel->setWantsKeyboardFocus (false);
    infoPanel->addListener (this);
    addAndMakeVisible (*infoPanel);

    libraryPanel = std::make_unique<ZLLibraryPanel> (manager);
    libraryPanel->closeButton->addListener (this);
    // openPanel must go back to none with the close, or the next Escape would be consumed for a
    // panel that is no longer open.
    libraryPanel->onPresetSaved = [this]
    {
        closeOpenPanel();
        openPanel = OpenPanel::none;
    };
    addAndMakeVisible (*libraryPanel);

    genrePanel = std::make_unique<ZLGenrePanel> (manager);
    genrePanel->useThisButton.addListener (this);
    genrePanel->cancelButton.addListener (this);
    addAndMakeVisible (*genrePanel);

    settingsPanel = std::make_unique<ZLSettingsPanel> (manager);
    addAndMakeVisible (*settingsPanel);

    // The header is handed a plain pointer to the library panel's preset list, so the library
    // panel has to exist first.
    headerPanel = std::make_unique<ZLHeaderPanel> (processor, libraryPanel->presetList.get());
    headerPanel->setWantsKeyboardFocus (false);
    headerPanel->onStyleButton = [this] { stylesRequested(); };
    // A braced list needs one element type, hence the casts to juce::Button*.
    for (auto* b :
         {static_cast<juce::Button*> (headerPanel->logoButton.get()), headerPanel->stylesButton.get(),
          static_cast<juce::Button*> (headerPanel->infoButton.get()),
          static_cast<juce::Button*> (headerPanel->settingsButton.get()),
          static_cast<juce::Button*> (headerPanel->presetController->presetButton.get()),
          static_cast<juce::Button*> (headerPanel->presetController->downloadButton.get())})
        b->addListener (this);
    addAndMakeVisible (*headerPanel);
    headerPanel->midiLearnButton->addListener (this);

    popupComponent = std::make_unique<ZLPopupComponent> (manager.getPopupController());
    addChildComponent (*popupComponent);
    // Popups already waiting when the editor is built are shown straight away, with the last one
    // taking the keyboard if the editor is on screen.
    if (!popupComponent->getPopups().empty())
    {
        popupComponent->setBounds (getLocalBounds());
        popupComponent->setVisible (true);
        popupComponent->setAlwaysOnTop (true);
        popupComponent->toFront (true);
        if (isShowing())
            popupComponent->getPopups().back()->grabKeyboardFocus();
    }

    auto& settings = ZLGlobalSettingsManager::getInstance();
    settings.addListener (this);
    // Called by hand so that the tooltip delay starts from the stored setting, not from the first
    // change.
    displayHintsChanged (settings.displayHints.load());

    warningComponent = std::make_unique<ZLWarningComponent>();
    addAndMakeVisible (*warningComponent);
    warningComponent->setVisible (false);

    tooltipWindow.setInterceptsMouseClicks (false, false);
    tooltipWindow.setOpaque (false);

    // The background covers every pixel: the window behind it is not painted again with each change.
    setOpaque (true);

    setSize (manager.getEditorWidth(), manager.getEditorHeight());
    // This creates resizableCorner, so the corner can be raised only after it.
    setResizable (true, true);
    setResizeLimits (minWidth, minHeight, maxWidth, maxHeight);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio (4.0 / 3.0);
    if (resizableCorner != nullptr)
        resizableCorner->setAlwaysOnTop (true);

    // Registered once the panels exist, because callbacks such as warningMessagePosted use them
    // without a null check.
    manager.addListener (this);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    focusEditorForKeyboardInput();
}

ZLEditor::~ZLEditor()
{
    // Deleting children can move the keyboard focus; unregistering first keeps globalFocusChanged
    // from running on a half-destroyed editor.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    ZLGlobalSettingsManager::getInstance().removeListener (this);
    // JUCE components keep only a pointer to their look, so it is detached before the lookAndFeel
    // member is destroyed.
    setLookAndFeel (nullptr);
    manager.removeListener (this);
    // The members then go in reverse order: the tooltip window, the panels from the warning down to the
    // header, the look, and last the image cache reference.
}

juce::Component& ZLEditor::getOverlayBackdrop() noexcept
{
    return *overlayBackdrop;
}

void ZLEditor::visibilityChanged()
{
    focusEditorForKeyboardInput();
}

void ZLEditor::parentHierarchyChanged()
{
    focusEditorForKeyboardInput();

    auto* peer = getPeer();
    if (peer == nullptr && getParentComponent() != nullptr)
        peer = getParentComponent()->getPeer();
    // The rendering engine belongs to the window's peer, so it is chosen again whenever the editor
    // lands in another window. Index 0 is the first engine in the peer's list.
    if (peer != nullptr)
        peer->setCurrentRenderingEngine (0);
}

void ZLEditor::focusEditorForKeyboardInput()
{
    if (!isShowing())
        return;

    grabKeyboardFocus();
    // A second grab runs from the message queue, after the current event, in case the focus moves
    // again while the window opens. The editor may be deleted before then, which the SafePointer
    // turns into null.
    juce::MessageManager::callAsync (
        [weak = juce::Component::SafePointer<ZLEditor> (this)]
        {
            if (weak != nullptr && weak->isShowing())
                weak->grabKeyboardFocus();
        });
}

void ZLEditor::globalFocusChanged (juce::Component* focused)
{
    // Only two cases go on: nothing has the focus, or the top-level window itself has it. Focus
    // inside the editor, or in some other component, is left where it is.
    if (focused != nullptr && (focused == this || isParentOf (focused) || focused != getTopLevelComponent()))
        return;
    if (!getWantsKeyboardFocus() || !isShowing() || isCurrentlyBlockedByAnotherModalComponent())
        return;
    // Without the system's focus the keyboard belongs to another application.
    if (auto* peer = getPeer(); peer == nullptr || !peer->isFocused())
        return;
    grabKeyboardFocus();
}

bool ZLEditor::keyPressed (const juce::KeyPress& key)
{
    // The flags are compared for equality below, so Ctrl+Alt+Z matches neither shortcut, while a
    // held mouse button does not matter. The key code is lowered because Shift or the platform may
    // deliver 'Z'.
    const auto modifiers = key.getModifiers().withoutMouseButtons().getRawFlags();
    const bool isZ =
        juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (key.getKeyCode())) == 'z';

    if (isZ && modifiers == juce::ModifierKeys::ctrlModifier)
    {
        // triggerClick posts the click, so the undo runs after this method returns. The key counts
        // as handled even when the button is missing.
        if (headerPanel != nullptr && headerPanel->undoButton != nullptr)
            headerPanel->undoButton->triggerClick();
        return true;
    }

    if (isZ && modifiers == (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier))
    {
        if (headerPanel != nullptr && headerPanel->redoButton != nullptr)
            headerPanel->redoButton->triggerClick();
        return true;
    }

    // Escape closes the open overlay panel the way its own control does; a shown popup answers Escape itself.
    if (key == juce::KeyPress (juce::KeyPress::escapeKey) && openPanel != OpenPanel::none &&
        (popupComponent == nullptr || !popupComponent->isVisible()))
    {
        // The styles panel closes through its cancel button's handler, so Escape has the same
        // effect as clicking Cancel.
        if (openPanel == OpenPanel::styles)
        {
            buttonClicked (&genrePanel->cancelButton);
        }
        else
        {
            closeOpenPanel();
            openPanel = OpenPanel::none;
        }
        return true;
    }

    return false;
}

// Each side is limited separately, and setSize bypasses the constrainer, so the 4:3 shape depends
// on the size passed in.
void ZLEditor::editorSizeChanged (int32_t width, int32_t height)
{
    // A stored size is outside input: keep it within the limits.
    setSize (juce::jlimit (minWidth, maxWidth, static_cast<int> (width)),
             juce::jlimit (minHeight, maxHeight, static_cast<int> (height)));
}

void ZLEditor::warningMessagePosted (const juce::String& text)
{
    warningComponent->showWarning (text);
}

void ZLEditor::instrumentUIRequested()
{
    if (controlPanel != nullptr && controlPanel->instrumentSelector != nullptr)
        controlPanel->instrumentSelector->showPluginWindow();
}

void ZLEditor::displayHintsChanged (bool displayHints)
{
    // Switching hints off keeps the tooltip window and only swaps its delay.
    tooltipDelay = displayHints ? hintsDelayMs : noHintsDelayMs;
    tooltipWindow.setMillisecondsBeforeTipAppears (tooltipDelay);
}
