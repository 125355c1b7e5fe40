/*
 * Shows one command's MIDI assignment over its control and offers three ways to remove it. The
 * assignment itself lives in the shared ZLMidiMapping and is read afresh for each paint, so the
 * box has no copy to keep in step. A press first fires the click and then starts the hold timer;
 * double-click, timer and remove button all end in removeMapping().
 */
#include "ui/editor/ZLMidiMappingBox.h"

#include "midi/ZLMidiMapping.h"
#include "ui/editor/settings/MidiNames.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

namespace
{
// Gives the caller its own copy, or null when the cache has no such image.
std::unique_ptr<juce::Drawable> imageCopy (const char* name)
{
    if (auto* d = ZLImageCache::getInstance().getDrawable (name))
        return d->createCopy();
    return nullptr;
}
} // namespace

ZLMidiMappingBox::ZLMidiMappingBox (const ZLMidiCommand& command, juce::Component* t, ZLMidiMapping& m)
    : juce::Button (juce::String())
    , commandId (command.id)
    , target (t)
    , mapping (m)
{
    setTooltip (command.displayName);
    setTriggeredOnMouseDown (true);

    removeButton = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    const auto normal = imageCopy ("removemapping");
    const auto down = imageCopy ("closedown");
    // setImages() copies the drawables it is given, so the local ones may go when the constructor
    // ends.
    removeButton->setImages (normal.get(), nullptr, down.get());
    removeButton->onClick = [this] { removeMapping(); };
    // The button is added hidden; updateMappingState() below shows it if the command is already
    // mapped.
    addChildComponent (*removeButton);

    updateMappingState();
}

ZLMidiMappingBox::~ZLMidiMappingBox()
{
    stopTimer();
}

int ZLMidiMappingBox::parentHeight() const
{
    const auto* parent = getParentComponent();
    // Without a parent the height counts as 0, which makes the sizes capped by it 0 as well.
    return parent != nullptr ? parent->getHeight() : 0;
}

void ZLMidiMappingBox::updateMappingState()
{
    removeButton->setVisible (mapping.getMapping (commandId).isMapped());
    repaint();
}

juce::String ZLMidiMappingBox::getMappingText() const
{
    const auto entry = mapping.getMapping (commandId);
    if (!entry.isMapped())
        return {};
    return entry.isNote ? MidiNames::note (entry.number) : MidiNames::controller (entry.number);
}

void ZLMidiMappingBox::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth();
    const int h = getHeight();
    const int p = parentHeight();
    const auto bounds = getLocalBounds();

    if (!mapping.getMapping (commandId).isMapped())
    {
        g.setColour (juce::Colour (unmappedColour));
        g.fillRect (bounds);
    }
    else
    {
        g.setColour (juce::Colour (mappedColour));
        g.fillRect (bounds);

        // The strip's height is also the font size. A 100 x 40 box in a parent 800 high gets
        // min(13, 16) = 13, so the strip starts at y = 27.
        const int s = juce::jmin ((int) (0.33f * (float) juce::jmin (w, h)), (int) (0.02f * (float) p));
        const int strip = juce::jmin (s, h);
        const juce::Rectangle<int> area (0, h - strip, w, strip);
        g.setColour (juce::Colour (stripColour));
        g.fillRect (area);

        g.setColour (juce::Colour (textColour));
        g.setFont (ZLFonts::getDisplayFontExtraBold ((float) s, 0.1f));
        g.drawText (getMappingText(), area, juce::Justification::centredBottom, true);
    }

    const int thickness = (int) (0.002f * (float) p);
    g.setColour (juce::Colour (getToggleState() ? learningOutline : idleOutline));
    g.drawRect (bounds, thickness);
}

void ZLMidiMappingBox::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    const int s =
        juce::jmin ((int) (0.6f * (float) juce::jmin (w, h)), (int) (0.02f * (float) parentHeight()));
    const int side = juce::jmin (s, w);
    juce::Rectangle<int> corner (w - side, 0, side, juce::jmin (s, h));
    // For the same 100 x 40 box the corner is min(24, 16) = 16 wide at x = 84; taking a tenth off
    // each side leaves 14 x 14 at (85, 1).
    corner = corner.reduced (s / 10);
    removeButton->setBounds (corner.getX(), corner.getY(), juce::jmax (0, corner.getWidth()),
                             juce::jmax (0, corner.getHeight()));
}

void ZLMidiMappingBox::mouseDown (const juce::MouseEvent& e)
{
    // The base class fires the click here, on the press, so the owner has already handled it when
    // the hold starts counting.
    juce::Button::mouseDown (e);
    startTimer (holdMs);
}

void ZLMidiMappingBox::mouseUp (const juce::MouseEvent& e)
{
    stopTimer();
    juce::Button::mouseUp (e);
}

void ZLMidiMappingBox::mouseDoubleClick (const juce::MouseEvent&)
{
    removeMapping();
}

void ZLMidiMappingBox::timerCallback()
{
    removeMapping();
}

void ZLMidiMappingBox::removeMapping()
{
    mapping.clearMapping (commandId);
    // Learning ends only if it was for this command; another command's learning goes on. The
    // toggle changes without notification, so it does not count as a new press.
    if (mapping.getLearnTarget() == commandId)
    {
        mapping.setLearnTarget (ZLMidiCommandId::none);
        setToggleState (false, juce::dontSendNotification);
    }
    // A JUCE timer repeats until stopped: without this, a press held longer would remove the
    // mapping again each second.
    stopTimer();
}
