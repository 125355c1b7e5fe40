/*
 * Connects three child controls with the audio-track manager in both directions. The knob sets the
 * gain, a press on the label opens or closes the browser, and the headphones button or a click on
 * the knob opens the plug-in window. Changes come back through the listener callbacks, which
 * update the label and the knob and pass the window a null instance before the instrument changes.
 * Browser and window are created on first use and then reused.
 */
#include "ui/plugins/ZLInstrumentSelector.h"

#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "midi/ZLMidiCommand.h"
#include "ui/editor/ZLMidiMappingPanel.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/plugins/InstrumentSelectorLAF.h"
#include "ui/plugins/ZLPluginBrowserPanel.h"
#include "ui/plugins/ZLPluginWindow.h"

namespace
{
/** The volume knob: dragging sets the volume, a press released where it began is a click. */
class ClickableVolumeKnob : public juce::Slider
{
public:
    void mouseDown (const juce::MouseEvent& e) override
    {
        // Both fields are reset before the slider handles the press, so an earlier drag cannot
        // affect this one.
        pressPoint = e.getMouseDownPosition();
        moved = false;
        juce::Slider::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // Once set, the flag stays until the next press, so a drag that returns to its start is
        // still no click. A distance of 3 pixels is allowed, 4 is not.
        if (! moved && juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) > 3)
            moved = true;
        if (isEnabled())
            juce::Slider::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        // The slider ends its own drag handling before the click callback runs.
        juce::Slider::mouseUp (e);
        if (! moved && ! e.mouseWasDraggedSinceMouseDown() && e.getPosition().getDistanceFrom (pressPoint) < 4
            && onClick)
            onClick();
    }

    std::function<void()> onClick;

private:
    // Where the current press began, in the knob's coordinates.
    juce::Point<int> pressPoint;
    // True once the current press has strayed more than 3 pixels.
    bool moved = false;
};

const juce::Colour nameColour{0xFFA2A7C5};
} // namespace

ZLInstrumentSelector::ZLInstrumentSelector (ZLManager& m) : manager (m)
{
    auto& tracks = manager.getAudioTrackManager();

    headphonesButton = std::make_unique<juce::DrawableButton> ("headphones", juce::DrawableButton::ImageFitted);
    headphonesButton->setImages (ZLImageCache::getInstance().getDrawable ("headphones"));
    headphonesButton->onClick = [this] { showPluginWindow(); };
    headphonesButton->setTooltip ("Open instrument UI");
    // Both toggle states get a clear background, so only the image shows.
    headphonesButton->setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    headphonesButton->setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (*headphonesButton);
    ZLMidiMappingPanel::addMappingBox (findMidiCommand (ZLMidiCommandId::openInstrumentUi), headphonesButton.get());

    nameLabel = std::make_unique<juce::Label>();
    nameLabel->setFont (ZLFonts::getMainFont (12.0f, 0.1f));
    nameLabel->setColour (juce::Label::textColourId, nameColour);
    nameLabel->setJustificationType (juce::Justification::centred);
    nameLabel->setInterceptsMouseClicks (true, false);
    // The label's presses reach this component's mouseDown, with the label as the event's
    // component.
    nameLabel->addMouseListener (this, false);
    addAndMakeVisible (*nameLabel);

    auto knob = std::make_unique<ClickableVolumeKnob>();
    knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The knob does not own the shared look, so the destructor detaches it.
    knob->setLookAndFeel (&InstrumentSelectorLAF::getShared());
    knob->setRange (0.0, 1.0, 0.01);
    // The notification is asynchronous, so it arrives after the callback below is set and sends a
    // changed value back to the manager.
    knob->setValue (tracks.getGain(), juce::sendNotificationAsync);
    // A drag of 80 pixels covers the full range, so 40 pixels change the volume by 0.5.
    knob->setMouseDragSensitivity (80);
    // The callback reads the volumeKnob member, which is filled only further down; no synchronous
    // notification may happen before that.
    knob->onValueChange = [this]
    { manager.getAudioTrackManager().setGain ((float) juce::jlimit (0.0, 2.0, volumeKnob->getValue())); };
    knob->onClick = [this] { showPluginWindow(); };
    knob->setTooltip ("Drag to change instrument volume. Click to open instrument UI");
    // Ownership moves to the base-class pointer only now, because onClick exists only in the
    // derived knob.
    volumeKnob = std::move (knob);
    addAndMakeVisible (*volumeKnob);
    ZLMidiMappingPanel::addMappingBox (findMidiCommand (ZLMidiCommandId::synthVolume), volumeKnob.get());

    updateInstrumentName();
    // Registering comes last, when the label and knob used by the callbacks exist.
    tracks.addListener (this);
}

ZLInstrumentSelector::~ZLInstrumentSelector()
{
    if (&volumeKnob->getLookAndFeel() == &InstrumentSelectorLAF::getShared())
        volumeKnob->setLookAndFeel (nullptr);
    // The callbacks use the label, knob and window, so they must stop before those are destroyed.
    manager.getAudioTrackManager().removeListener (this);
    nameLabel->removeMouseListener (this);
    pluginWindow.reset();
    browser.reset();
    volumeKnob.reset();
    nameLabel.reset();
    headphonesButton.reset();
}

void ZLInstrumentSelector::resized()
{
    const auto h = (float) getHeight(), w = (float) getWidth();
    const float a = 0.15f * h, b = 0.55f * h, c = 0.70f * h;

    const auto* top = getTopLevelComponent();
    // The smaller ratio to 2048 by 1536 wins: a top-level size of 1024 by 768 gives 0.5 and a gap
    // of 7.5. Without a parent the top-level component is this one, so the pointer is not null.
    const float scale = juce::jmin ((float) top->getHeight() / 1536.0f, (float) top->getWidth() / 2048.0f);
    const float gap = 15.0f * scale;

    headphonesButton->setBounds (juce::roundToInt (2 * a + gap), juce::roundToInt (h / 2 - b / 2), juce::roundToInt (b),
                                 juce::roundToInt (b));
    volumeKnob->setBounds (juce::roundToInt (juce::jmax (w - 2 * a, 0.0f) - c - gap), juce::roundToInt (h / 2 - c / 2),
                           juce::roundToInt (c), juce::roundToInt (c));

    const auto font = ZLFonts::getMainFont (0.42f * h, 0.1f);
    if (nameLabel->getFont() != font)
        nameLabel->setFont (font);

    // The label takes what the two controls leave. With w = 400, h = 100 and a gap of 15, the
    // button ends at 100 and the knob starts at 285, so the label runs from 115 to 270.
    const int left = headphonesButton->getRight() + juce::roundToInt (a);
    const int right = volumeKnob->getX() - juce::roundToInt (a);
    nameLabel->setBounds (left, 0, juce::jmax (0, right - left), getHeight());
}

void ZLInstrumentSelector::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the strip itself arrive here too and are ignored.
    if (e.eventComponent == nameLabel.get())
        showPluginBrowser();
}

juce::String ZLInstrumentSelector::nameForInternalType (int type)
{
    switch (type)
    {
        case 0: return "Load Sound";
        case 1: return "Basic Sine";
        case 2: return "Basic Square";
        case 3: return "Basic Saw";
        case 4: return "Basic Triangle";
        // Unknown types still give the label a text.
        default: return "Internal Instrument";
    }
}

void ZLInstrumentSelector::updateInstrumentName()
{
    auto& tracks = manager.getAudioTrackManager();
    // A hosted plug-in takes precedence; the internal type counts only without one.
    const auto* plugin = tracks.getPluginInstance();
    nameLabel->setText (plugin != nullptr ? plugin->getName() : nameForInternalType (tracks.getInternalInstrument()),
                        juce::dontSendNotification);
}

void ZLInstrumentSelector::showPluginBrowser()
{
    auto* top = getTopLevelComponent();

    if (browser != nullptr && browser->isVisible())
    {
        browser->closeBrowser();
        return;
    }

    auto& tracks = manager.getAudioTrackManager();
    if (browser == nullptr)
    {
        browser = std::make_unique<ZLPluginBrowserPanel> (tracks);
        // The weak reference makes the callback do nothing if this selector is gone when it runs.
        juce::WeakReference<ZLInstrumentSelector> weak (this);
        browser->onPluginLoaded = [weak]
        {
            if (weak != nullptr)
                weak->showPluginWindow();
        };
        // The panel becomes a child of the top-level component, so it is not confined to this
        // strip, and it stays hidden until it is placed.
        top->addChildComponent (*browser);
    }

    const auto W = (float) top->getWidth(), H = (float) top->getHeight();
    // The panel is centred at 70 percent of the size: a width of 1000 gives x = 150 and a width of
    // 700.
    browser->setBounds (juce::roundToInt ((W - 0.7f * W) / 2), juce::roundToInt ((H - 0.7f * H) / 2),
                        juce::roundToInt (0.7f * W), juce::roundToInt (0.7f * H));
    // The section is chosen again at each opening, before the refresh, from whether a plug-in is
    // loaded.
    browser->selectedSection = tracks.getPluginInstance() != nullptr ? ZLPluginBrowserPanel::allPlugins
                                                                      : ZLPluginBrowserPanel::basicSounds;
    browser->refreshAll();
    browser->setVisible (true);
    browser->toFront (false);
    // The last argument keeps the panel from being deleted when it is dismissed, since the browser
    // member owns it.
    browser->enterModalState (true, nullptr, false);
    browser->grabKeyboardFocus();
    browser->setAlwaysOnTop (true);
    browser->toFront (true);
}

void ZLInstrumentSelector::showPluginWindow()
{
    auto* instance = manager.getAudioTrackManager().getPluginInstance();
    if (instance == nullptr)
        return;

    if (pluginWindow == nullptr)
    {
        juce::AudioProcessorEditor* mainEditor = nullptr;
        // The walk up the parents stops at the nearest editor.
        for (auto* parent = getParentComponent(); parent != nullptr && mainEditor == nullptr;
             parent = parent->getParentComponent())
            mainEditor = dynamic_cast<juce::AudioProcessorEditor*> (parent);

        // No window is stored in this case, so a later call tries again.
        if (mainEditor == nullptr)
            return;

        pluginWindow = std::make_unique<ZLPluginWindow> (mainEditor);
        auto& playhead = manager.getPlayhead();
        // The playhead is captured by reference and must outlive this callback.
        pluginWindow->onSpaceKey = [&playhead]
        {
            // Under host sync the space key leaves the playhead alone.
            if (playhead.isHostSynced())
                return;
            // In keyboard trigger mode a playing keyboard counts as playing too, so the key then
            // stops instead of starting.
            const bool playing = playhead.isPlaying()
                                 || (playhead.isKeyboardTriggerMode() && playhead.isKeyboardPlaying());
            playhead.setPlaying (! playing, true);
        };
    }

    // A reused window also gets the current instance, which may differ from the one it had before.
    pluginWindow->showPluginWindow (instance);
}

void ZLInstrumentSelector::instrumentAboutToChange()
{
    // The window object is kept; the next showPluginWindow call hands it the new instance.
    if (pluginWindow != nullptr)
        pluginWindow->showPluginWindow (nullptr);
}

void ZLInstrumentSelector::instrumentGainChanged (float gain)
{
    // A notification would run onValueChange and send the gain straight back to the manager.
    volumeKnob->setValue (gain, juce::dontSendNotification);
}

void ZLInstrumentSelector::instrumentChanged (const juce::String&)
{
    // The name passed in is ignored; the label asks the manager again, so one rule covers plug-ins
    // and built-in sounds.
    updateInstrumentName();
}
