/*
 * Turns pointer gestures on the riff button into selection changes or riff drags, and takes drops
 * of other riffs. The base class's mouse handling is replaced, so dragStarted carries the gesture
 * from press to release: cleared on press, set when a drag begins, and tested on release so that a
 * drag does not also toggle the selection. The toggle state mirrors the manager's selection mask
 * and is refreshed by its callback, not by the click. The riff's callbacks are passed on to the
 * meter.
 */
#include "ui/sequencer/ZLRiffSelectorButton.h"

#include "ui/look/ZLFonts.h"
#include "ui/sequencer/ZLDragDescriptions.h"
#include "ui/sequencer/ZLRiffColours.h"
#include "ui/sequencer/ZLUndoScope.h"

ZLRiffSelectorButton::ZLRiffSelectorButton (ZLManager& m, uint8_t riffIndex)
    : juce::Button (juce::String (riffIndex + 1)), manager (m), sequencer (m.getRiff (riffIndex)), riff (riffIndex)
{
    // The name is the index plus one, so index 0 reads "1". The painted number and the icon lookup
    // in createDragImage both use it.
    setButtonText (getName());
    setClickingTogglesState (false);
    setToggleState (isRiffInSelection(), juce::dontSendNotification);
    setTooltip ("Click to select track. Double-click to select only this track. Drag onto another track to swap "
                "MIDI only.");

    // The meter has to exist before the listeners are added, because the callbacks use it without
    // a null check.
    meter = std::make_unique<ZLMidiMeter> (riff, manager);
    addAndMakeVisible (*meter);

    sequencer.addListener (this);
    manager.addListener (this);
}

ZLRiffSelectorButton::~ZLRiffSelectorButton()
{
    manager.removeListener (this);
    sequencer.removeListener (this);
}

bool ZLRiffSelectorButton::isRiffInSelection() const noexcept
{
    // An empty mask counts as every riff selected. Otherwise bit n stands for riff n: mask 5
    // (binary 101) holds indices 0 and 2, so index 1 gives false.
    const auto mask = manager.getSelectionMask();
    return mask == 0 || (mask & (1u << riff)) != 0;
}

void ZLRiffSelectorButton::resized()
{
    // The meter takes the right-hand 3 percent: a width of 200 puts it at x 194, 6 pixels wide. At
    // a width of 10 it rounds to 0 pixels and vanishes.
    const auto w = static_cast<float> (getWidth());
    meter->setBounds (juce::roundToInt (w * 97.0f / 100.0f), 0, juce::roundToInt (juce::jmax (0.0f, w - w * 97.0f / 100.0f)),
                      getHeight());
}

void ZLRiffSelectorButton::mouseDown (const juce::MouseEvent&)
{
    // The button's own press handling is left out on purpose: it never shows a pressed state and
    // never clicks, so that a drag can start from it.
    dragStarted = false;
}

void ZLRiffSelectorButton::mouseDrag (const juce::MouseEvent& e)
{
    if (!isEnabled() || dragStarted)
        return;
    // Movement inside the button does not start a drag, so a slightly shaky click still ends as a
    // click. The drag begins once the pointer has left the bounds.
    if (e.x >= 0 && e.x < getWidth() && e.y >= 0 && e.y < getHeight())
        return;

    // Without a drag container among the parents, dragStarted stays false and the release toggles
    // the selection as usual.
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    dragStarted = true;
    // Offset of the picture's top left corner from the pointer: for a 100 by 60 button it is (-50,
    // -48), so the pointer sits at the middle, low in the picture.
    const juce::Point<int> offset (-(getWidth() * 50 / 100), -(getHeight() * 80 / 100));
    container->startDragging (ZL::makeRiffSwapDragDescription (riff), this, juce::ScaledImage (createDragImage(), 1.0),
                              false, &offset, &e.source);
}

void ZLRiffSelectorButton::mouseUp (const juce::MouseEvent&)
{
    if (!isEnabled() || dragStarted)
        return;
    manager.toggleRiffInSelection (riff);
}

void ZLRiffSelectorButton::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE calls mouseUp for both releases of a double click and this method after the second, so
    // two toggles have run before selectRiff has the last word.
    manager.selectRiff (riff);
}

bool ZLRiffSelectorButton::isInterestedInDragSource (const SourceDetails& details)
{
    // Drags that are refused here, this riff's own among them, cause no enter, exit or drop
    // callback, so the button does not light up under its own drag.
    const auto drag = ZL::parseRiffDrag (details.description.toString());
    return drag.kind != ZL::RiffDragKind::none && drag.riff != riff;
}

void ZLRiffSelectorButton::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void ZLRiffSelectorButton::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void ZLRiffSelectorButton::itemDropped (const SourceDetails& details)
{
    const auto drag = ZL::parseRiffDrag (details.description.toString());

    // Indices come from outside the row: only another of the six riffs is ever used.
    if (drag.kind != ZL::RiffDragKind::none && drag.riff != riff && drag.riff >= 0 && drag.riff < ZLManager::numRiffs)
    {
        // The scope covers either operation. A swap involves both riffs, while the other kind
        // takes the notes of the dragged riff into this one.
        ZLUndoScope undo (manager);
        auto& source = manager.getRiff (drag.riff);
        if (drag.kind == ZL::RiffDragKind::swap)
            sequencer.swapRiffWith (&source);
        else
            sequencer.copyRiffNotesFrom (&source);
    }

    // JUCE may not call itemDragExit after a drop, so the highlight is cleared here as well, even
    // when the index was rejected.
    dragHover = false;
    repaint();
}

void ZLRiffSelectorButton::paintButton (juce::Graphics& g, bool, bool)
{
    const int w = getWidth();
    const int h = getHeight();
    // Bar width: 7 percent of the button, so 7 pixels at a width of 100, and at least 1 pixel on a
    // very narrow one.
    const int t = juce::jmax (1, juce::roundToInt (w * 7.0f / 100.0f));
    const auto colour = ZL::getRiffRowColour (riff);

    if (isRiffInSelection())
    {
        // The last row's bar reaches the bottom edge; the others leave a one-pixel gap to the next row.
        const int barHeight = riff == ZLManager::numRiffs - 1 ? h : h - juce::jmin (1, h);
        g.setColour (colour);
        g.fillRect (0, 0, juce::jmin (w, t), barHeight);
    }

    if (dragHover)
    {
        g.setColour (juce::Colour (0x5459EDFDu));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f * static_cast<float> (h) / 100.0f);
    }

    g.setColour (colour);
    g.setFont (ZLFonts::getDisplayFontBold (static_cast<float> (h) * 17.0f / 100.0f, 0.1f));
    // The number is centred in the space right of the bar whether or not the bar is drawn, so it
    // stays put when the selection changes.
    const int x = juce::jmin (w, t);
    g.drawFittedText (getName(), x, 0, w - x, h, juce::Justification::centred, 1, 1.0f);
}

juce::Image ZLRiffSelectorButton::createDragImage()
{
    // A button without a size yet still gives a 1 by 1 picture, since an image needs at least one
    // pixel each way.
    const int w = juce::jmax (1, getWidth());
    const int h = juce::jmax (1, getHeight());
    const auto fw = static_cast<float> (w);
    const auto fh = static_cast<float> (h);

    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        // The Graphics has its own block so that drawing has ended before multiplyAllAlphas halves
        // the picture as a whole.
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xFF252835u));

        g.setColour (ZL::getRiffRowColour (riff));
        g.setFont (ZLFonts::getDisplayFontBold (fh * 20.0f / 100.0f, 0.1f));
        g.drawFittedText (getName(), juce::roundToInt (fw * 30.0f / 100.0f), juce::roundToInt (-fh * 30.0f / 100.0f), w, h,
                          juce::Justification::centred, 1, 1.0f);

        if (auto* icon = ZL::findCachedImage ("sequencer" + getName()))
        {
            const auto inset = 0.37f * fw;
            // The icon's square is what an inset of 37 percent of the width leaves: at 100 by 100
            // a side of 26 around (50, 50). A height under 74 percent of the width would make it
            // negative, so it stops at 0.
            const auto side = juce::jmax (0.0f, juce::jmin (fw - 0.74f * fw, fh - 0.74f * fw));
            const auto square = juce::Rectangle<float> (side, side).withCentre (
                juce::Rectangle<float> (0.0f, 0.0f, fw, fh).reduced (inset).getCentre());
            icon->drawWithin (g, square, juce::RectanglePlacement::centred, 1.0f);
        }
    }
    image.multiplyAllAlphas (0.5f);
    return image;
}

void ZLRiffSelectorButton::enabledChanged (bool enabled)
{
    // Concerns the riff, not the component: the button's own enabled state, which the mouse
    // handlers test, is left alone.
    meter->setActive (enabled);
    repaint();
}

void ZLRiffSelectorButton::meterLevelRaised (uint8_t)
{
    meter->levelRaised();
}

void ZLRiffSelectorButton::selectionMaskChanged (uint8_t)
{
    // The mask is read again from the manager instead of taken from the argument, so this relies
    // on the manager holding the new mask when it calls.
    setToggleState (isRiffInSelection(), juce::dontSendNotification);
    repaint();
}
