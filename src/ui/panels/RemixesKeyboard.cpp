/*
 * Turns mouse gestures on 24 keys into calls to the performance manager: playing, storing,
 * locking, erasing or moving a remix, depending on the header's toggles. Changes return through
 * the listener callbacks, where followRemixes renews the copy that drawKeyOverlay paints from.
 * pressedNote and the move fields carry a gesture from press to release, and finishGesture resets
 * them. Stored and cleared slots also enter blinkLevels, which a timer fades out.
 */
#include "ui/panels/RemixesKeyboard.h"

#include "ui/look/ZLFonts.h"
#include "ui/panels/RemixesHeader.h"

namespace
{
const char* const noteNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
} // namespace

RemixesKeyboard::RemixesKeyboard (RemixesHeader& h, ZLManager& m, ZLPerformanceManager& pm)
    : ZLPerformanceKeyboard (pm.getKeyboardState(), juce::Colour (0xFF4C526B), juce::Colour (0xFF40455B), 24,
                             0.666f)
    , header (h)
    , manager (m)
    , playhead (m.getPlayhead())
    , performanceManager (pm)
{
    manager.addListener (this);
    playhead.addListener (this);
    performanceManager.addListener (this);
    // Taken after registering, so a change in between is not missed.
    followRemixes();
}

RemixesKeyboard::~RemixesKeyboard()
{
    // Unregistering comes before stopping the timer, since a remixStored or remixCleared callback
    // would start it again.
    performanceManager.removeListener (this);
    playhead.removeListener (this);
    manager.removeListener (this);
    blinkDispatcher.stopTimer();
    blinkLevels.clear();
}

int RemixesKeyboard::slotOf (int note) const noexcept
{
    // The second modulo turns negative remainders positive. With the lowest note at 48, note 50 is
    // slot 2, note 72 wraps to 0 and note 47 gives 23.
    return ((note - getRangeStart()) % 24 + 24) % 24;
}

// Checks the modes in a fixed order, lock, erase, then move, and only without one does the mouse
// button matter. Returning false keeps the framework from playing the key itself, as sendKey does
// that.
bool RemixesKeyboard::mouseDownOnKey (int note, const juce::MouseEvent& e)
{
    const int slot = slotOf (note);
    if (header.lockButton.getToggleState())
    {
        performanceManager.toggleRemixLock (slot);
    }
    else if (header.eraseButton.getToggleState())
    {
        performanceManager.clearRemix (slot);
    }
    else if (header.moveButton.getToggleState())
    {
        // An empty slot has nothing to move, so no move begins on it.
        moving = performanceManager.getRemixFlags (slot).active;
        moveSource = moveTarget = note;
        repaint();
    }
    else if (e.mods.isRightButtonDown())
    {
        performanceManager.storeRemix (static_cast<uint32_t> (slot));
        // With no pressed note, releasing the right button sends no note-off.
        pressedNote = -1;
    }
    else
    {
        pressedNote = note;
        sendKey (note, true);
    }
    return false;
}

bool RemixesKeyboard::mouseDraggedToKey (int note, const juce::MouseEvent&)
{
    // Ignoring drags keeps one press from toggling the lock again and again.
    if (header.lockButton.getToggleState())
        return false;
    if (header.eraseButton.getToggleState())
    {
        performanceManager.clearRemix (slotOf (note));
    }
    else if (header.moveButton.getToggleState())
    {
        moveTarget = note;
        repaint();
    }
    else if (note != pressedNote)
    {
        // Sliding to another key releases the old note before starting the new one; staying on the
        // same key sends nothing.
        if (pressedNote >= 0)
            sendKey (pressedNote, false);
        pressedNote = note;
        sendKey (note, true);
    }
    return false;
}

void RemixesKeyboard::mouseUpOnKey (int, const juce::MouseEvent&)
{
    finishGesture();
}

void RemixesKeyboard::mouseUp (const juce::MouseEvent& e)
{
    // If the base class has already led to mouseUpOnKey, the second finishGesture finds no move
    // and no held note and does nothing more.
    ZLPerformanceKeyboard::mouseUp (e);
    // A release away from every key reaches no mouseUpOnKey; the note-off and the move end here too.
    finishGesture();
}

void RemixesKeyboard::finishGesture()
{
    if (moving)
    {
        // Cleared before moveRemix, so anything that call triggers already sees the move as ended.
        moving = false;
        const int from = slotOf (moveSource), to = slotOf (moveTarget);
        if (moveSource >= 0 && moveTarget >= 0)
            performanceManager.moveRemix (from, to);
        moveSource = moveTarget = -1;
        repaint();
    }
    else if (header.moveButton.getToggleState())
    {
        return;
    }

    if (pressedNote >= 0)
    {
        sendKey (pressedNote, false);
        pressedNote = -1;
    }
}

void RemixesKeyboard::sendKey (int note, bool down)
{
    auto channel =
        (int) performanceManager.getKeyZone (ZLPerformanceManager::PerformanceFeature::remixes).channel;
    // MIDI messages need a channel from 1 to 16, so a zone channel of 0 is sent on 1.
    channel = channel == 0 ? 1 : juce::jmin (channel, 16);
    const auto message = down ? juce::MidiMessage::noteOn (channel, note & 127, (juce::uint8) 100)
                              : juce::MidiMessage::noteOff (channel, note & 127, (juce::uint8) 0);
    performanceManager.handleMidiMessage (message, false);
    // The note bypasses the keyboard state, so the key has to be redrawn from here.
    repaintKey (note);
}

void RemixesKeyboard::repaintKey (int note)
{
    const auto area = getRectangleForKey (note).getSmallestIntegerContainer().expanded (1).getIntersection (
        getLocalBounds());
    if (!area.isEmpty())
        repaint (area);
}

void RemixesKeyboard::remixStateChanged (uint8_t riff)
{
    followRemixes();
    // The selected riff is redrawn even if followRemixes found the copy unchanged.
    if (riff == manager.getSelectedRiff())
        repaint();
}

void RemixesKeyboard::followRemixes()
{
    // The sum of the riffs' change counts serves as one stamp: if any riff counts up, the sum
    // differs and the slots are copied again.
    uint64_t riffs = 0;
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        riffs += manager.getRiff (r).getChangeCount();
    // Both stamps are read before the copy is taken. A change landing in between leaves an older
    // stamp beside a newer copy, which merely causes one extra copy later; the other order could
    // miss it.
    const auto slots = performanceManager.getChangeCount();
    if (remixesTaken && riffs == riffChanges && slots == remixChanges)
        return;

    const auto before = remixes;
    remixes = performanceManager.takeRemixesPicture();
    remixChanges = slots;
    riffChanges = riffs;
    // Forces the first copy and repaint, even when both counts are still zero.
    const bool wasTaken = std::exchange (remixesTaken, true);

    const auto sameFlags = [] (const ZLRemixSlot::Flags& a, const ZLRemixSlot::Flags& b)
    { return a.active == b.active && a.locked == b.locked && a.user == b.user && a.fullState == b.fullState; };
    // Riff edits often leave the keys looking the same, so a repaint needs a different current
    // slot or flag.
    bool same = wasTaken && before.currentSlot == remixes.currentSlot;
    for (size_t i = 0; same && i < remixes.flags.size(); ++i)
        same = sameFlags (before.flags[i], remixes.flags[i]);
    if (!same)
        repaint();
}

void RemixesKeyboard::startBlink (uint8_t riff, int slot)
{
    if (riff != manager.getSelectedRiff())
        return;
    // Stored by note, as drawKeyOverlay looks it up. Falling by 0.04 every 10 ms, a blink lasts
    // about 160 ms; a new one on the same key starts over.
    blinkLevels[getRangeStart() + slot] = 0.6f;
    blinkDispatcher.startTimer (10);
}

void RemixesKeyboard::advanceBlinks()
{
    if (blinkLevels.empty())
    {
        blinkDispatcher.stopTimer();
        return;
    }
    for (auto& [note, level] : blinkLevels)
    {
        // Repainting is deferred, so the key is drawn with the level lowered below, and a blink
        // erased in this tick is still painted away.
        repaintKey (note);
        level -= 0.04f;
    }
    for (auto it = blinkLevels.begin(); it != blinkLevels.end();)
        it = it->second < 0.0f ? blinkLevels.erase (it) : std::next (it);
}

// Paints one key's state in layers, later fills covering earlier ones: move or hover, held or
// current, labels and strip, then the blink. fillAll fills the whole clip region, so the caller
// must have clipped g to this key.
void RemixesKeyboard::drawKeyOverlay (int note, juce::Graphics& g, juce::Rectangle<float> k, bool isOver,
                                      bool isDown)
{
    const int slot = slotOf (note);
    const bool marked = moving && (note == moveTarget || note == moveSource);

    if (moving && note == moveTarget)
        g.fillAll (juce::Colour (0xFF84F5B3).withAlpha ((juce::uint8) 0x54));
    else if (moving && note == moveSource)
        g.fillAll (juce::Colour (0xFF92ABFF).withAlpha ((juce::uint8) 0x54));
    else if (isOver || (!moving && note == moveTarget))
        g.fillAll (juce::Colour (0xFF484D65));

    // A key held on screen goes straight to the manager, not into the keyboard state, so the framework does
    // not see it down; it is held all the same, as a key of an outside keyboard would be.
    if (isDown || note == pressedNote || (slot == remixes.currentSlot && slot >= 0))
        g.fillAll (juce::Colour (0xFF5C627C));

    const auto h = (float) getHeight();
    const auto font = ZLFonts::getMainFont (h * 13.0f / 100.0f, 0.1f);
    const auto drawLabel = [&g, &k] (const juce::String& text, float top)
    {
        g.drawFittedText (text,
                          juce::Rectangle<int> (juce::roundToInt (k.getX()), juce::roundToInt (top),
                                                juce::roundToInt (k.getWidth()),
                                                juce::roundToInt (juce::jmax (0.0f, k.getBottom() - top))),
                          juce::Justification::centred, 1, 1.0f);
    };
    if (marked)
    {
        g.setColour (juce::Colour (note == moveSource ? 0xFF92ABFF : 0xFF84F5B3));
        g.setFont (font);
        // A note name without its octave, so 49 shows C#. While source and target are the same
        // key, the fill is green and the name blue.
        drawLabel (note <= 127 ? juce::String (noteNames[note % 12]) : juce::String(),
                   k.getBottom() - h * 40.0f / 100.0f);
    }

    const auto remix = remixes.flags[(size_t) slot % remixes.flags.size()];
    if (remix.active)
    {
        const auto y2 = k.getBottom() - h * 5.0f / 100.0f;
        g.setColour (juce::Colour (remix.user ? 0xFFAEC867 : 0xFF94CDFA));
        g.fillRect (juce::Rectangle<float> (k.getX(), y2, k.getWidth(), k.getBottom() - y2));
    }
    // The note name of a move takes the place of the lock mark.
    if (remix.locked && !marked)
    {
        g.setColour (juce::Colour (0xFFC9CCDB));
        g.setFont (font);
        drawLabel ("L", k.getBottom() - juce::jmin (k.getHeight(), h * 30.0f / 100.0f));
    }

    if (const auto it = blinkLevels.find (note); it != blinkLevels.end())
    {
        const auto v = it->second;
        // A fresh blink of 0.6 gives an alpha of 153; the base colour has none of its own.
        const auto alpha = v <= 0.0f ? 0 : v >= 1.0f ? 255 : juce::roundToInt (v * 255.0f);
        g.fillAll (juce::Colour (0x5C627C).withAlpha ((juce::uint8) alpha));
    }
}
