/*
 * Adapts JUCE's MIDI keyboard in three ways: when it looks for changed keys, how it draws them and
 * which key a pointer position means. A change in the key state makes KeyStateWatcher queue one
 * update, which runs the framework's own check and repaints keys through drawWhiteNote() and
 * drawBlackNote(); both end in the drawKeyOverlay() hook. Mouse events pass through
 * correctedEvent() first, which uses the same blackKeyOuter() as the drawing, so the visible shape
 * and the hit area change together.
 */
#include "ui/panels/ZLPerformanceKeyboard.h"

namespace
{
constexpr juce::uint32 backgroundColour = 0xFF323647;

bool isBlack (int note) noexcept
{
    return juce::MidiMessage::isMidiNoteBlack (note);
}
} // namespace

ZLPerformanceKeyboard::ZLPerformanceKeyboard (juce::MidiKeyboardState& state, juce::Colour white, juce::Colour black,
                                              int count, float blackKeyLength)
    : juce::MidiKeyboardComponent (state, juce::MidiKeyboardComponent::horizontalKeyboard)
    , whiteKeyColour (white)
    , blackKeyColour (black)
    , noteCount (count)
{
    // The upper end belongs to the range, so a noteCount of 24 gives the notes 24 to 48, one more
    // than the count that resized() uses for the key width.
    setAvailableRange (juce::jlimit (0, 127, 24), juce::jlimit (0, 127, 24 + noteCount));
    setBlackNoteLengthProportion (blackKeyLength);
    setBlackNoteWidthProportion (0.8f);
    // The framework fills the whole background with its white-note colour, so this shows in the
    // gaps between the keys.
    setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (backgroundColour));
    setColour (juce::MidiKeyboardComponent::shadowColourId, juce::Colour (0x00000000));
    setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0x00000000));
    setScrollButtonsVisible (false);

    // The framework's polling timer is a private base: reached through the cast, stopped for good.
    auto& keyboardUpdate = (juce::Timer&) *this;
    keyboardUpdate.stopTimer();
    // The watcher calls the timer callback of this keyboard. As a member it is destroyed before
    // the framework base it refers to.
    keyStateWatcher = std::make_unique<KeyStateWatcher> (state, keyboardUpdate);
}

ZLPerformanceKeyboard::KeyStateWatcher::KeyStateWatcher (juce::MidiKeyboardState& s, juce::Timer& update)
    : state (s)
    , keyboardUpdate (update)
{
    state.addListener (this);
}

ZLPerformanceKeyboard::KeyStateWatcher::~KeyStateWatcher()
{
    state.removeListener (this);
    // Once the listener is removed no change can queue another update, so this drops the last one,
    // which would otherwise reach a keyboard being destroyed.
    cancelPendingUpdate();
}

void ZLPerformanceKeyboard::resized()
{
    juce::MidiKeyboardComponent::resized();
    // Twelve notes hold seven white keys: 24 notes make 14, so a width of 700 gives 50 per key.
    // setKeyWidth() calls resized() again when the width differs; the second pass finds it
    // unchanged and ends. The framework expects a width above zero.
    if (getWidth() > 0)
        setKeyWidth ((float) getWidth() / ((float) noteCount / 12.0f * 7.0f));
}

void ZLPerformanceKeyboard::drawKeyOverlay (int, juce::Graphics&, juce::Rectangle<float>, bool, bool)
{
}

void ZLPerformanceKeyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> a, bool isDown,
                                           bool isOver, juce::Colour, juce::Colour)
{
    // The gap on each side is 1.8 % of the key width within limits: 0.9 at a width of 50. An area
    // starting at 100 is then drawn from 101 to 149, in whole pixels for sharp edges.
    const auto ix = juce::jlimit (0.75f, 1.5f, a.getWidth() * 0.018f);
    const juce::Rectangle<float> k ((float) juce::roundToInt (a.getX() + ix), (float) juce::roundToInt (a.getY()),
                                    (float) juce::roundToInt (juce::jmax (0.0f, a.getWidth() - 2.0f * ix)),
                                    (float) juce::roundToInt (a.getHeight()));
    const auto corner = juce::jmin (juce::jmax ((float) getHeight() * 3.0f / 100.0f, 1.5f), k.getWidth() / 2.0f,
                                    k.getHeight() / 2.0f);
    juce::Path shape;
    shape.addRoundedRectangle (k, corner);

    // The clip keeps the overlay inside the rounded key and is undone on return, so the next key
    // is not cut off by it.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (shape);
    g.setColour (whiteKeyColour);
    g.fillRoundedRectangle (k, corner);
    // The hook takes hover before press, the reverse of this method's own order; both are bool, so
    // the compiler does not notice a swap.
    drawKeyOverlay (note, g, k, isOver, isDown);
}

juce::Rectangle<float> ZLPerformanceKeyboard::blackKeyOuter (juce::Rectangle<float> a)
{
    const auto ix = juce::jlimit (0.75f, 1.5f, a.getWidth() * 0.018f);
    // In a key area 64 high from y = 0, with ix at 0.75, dy is 3.52 and the body runs from -3 to
    // 47. The top lies above the keyboard and is cut off; the stretch from 47 to 64 belongs to the
    // framework's key but is not drawn.
    const auto dy = juce::jlimit (2.0f, 4.0f, a.getHeight() * 0.055f);
    return {(float) juce::roundToInt (a.getX() + ix), (float) juce::roundToInt (a.getY() + ix - dy),
            (float) juce::roundToInt (juce::jmax (0.0f, a.getWidth() - 2.0f * ix)),
            (float) juce::roundToInt (juce::jmax (0.0f, juce::jmax (0.0f, a.getHeight() * 0.8f) - 2.0f * ix))};
}

void ZLPerformanceKeyboard::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> a, bool isDown,
                                           bool isOver, juce::Colour)
{
    const auto ix = juce::jlimit (0.75f, 1.5f, a.getWidth() * 0.018f);
    const auto o = blackKeyOuter (a);
    const auto inner = o.reduced (ix + 1.0f).withWidth (juce::jmax (0.0f, o.getWidth() - 2.0f * (ix + 1.0f)))
                           .withHeight (juce::jmax (0.0f, o.getHeight() - 2.0f * (ix + 1.0f)));
    const auto c = juce::jmax ((float) getHeight() * 4.5f / 100.0f, 2.25f);

    juce::Path outer;
    // Only the lower corners are round. Adding the border width to the inner radius keeps the
    // border equally thick around the curve, until half the body's size limits it.
    outer.addRoundedRectangle (o.getX(), o.getY(), o.getWidth(), o.getHeight(),
                               juce::jmin (c + ix + 1.0f, o.getWidth() / 2.0f), juce::jmin (c + ix + 1.0f, o.getHeight() / 2.0f),
                               false, false, true, true);
    juce::Path innerShape;
    innerShape.addRoundedRectangle (inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(), c, c, false, false,
                                    true, true);

    const juce::Graphics::ScopedSaveState saved (g);
    g.setColour (juce::Colour (backgroundColour));
    g.fillPath (outer);
    g.reduceClipRegion (innerShape);
    g.setColour (blackKeyColour);
    g.fillPath (innerShape);
    drawKeyOverlay (note, g, inner, isOver, isDown);
}

int ZLPerformanceKeyboard::noteAt (const juce::MouseEvent& e)
{
    return getNoteAndVelocityAtPosition (e.position).note;
}

juce::MouseEvent ZLPerformanceKeyboard::correctedEvent (const juce::MouseEvent& e)
{
    if (!reallyContains (e.position, false))
        return e;
    const int note = noteAt (e);
    if (note < 0 || !isBlack (note))
        return e;

    const auto outer = blackKeyOuter (getRectangleForKey (note));
    if (outer.contains (e.position))
        return e;

    const auto h = (float) getHeight();
    // One pixel below the framework's black keys, where the same x hits a white key: a height of
    // 100 and a length of 0.64 give 65. The limit keeps the point inside the keyboard.
    const auto y = juce::jlimit (0.0f, juce::jmax (0.0f, h - 1.0f), h * getBlackNoteLengthProportion() + 1.0f);
    return e.withNewPosition (juce::Point<float> (e.position.x, y));
}

void ZLPerformanceKeyboard::mouseMove (const juce::MouseEvent& e)
{
    juce::MidiKeyboardComponent::mouseMove (correctedEvent (e));
}

void ZLPerformanceKeyboard::mouseDown (const juce::MouseEvent& e)
{
    const auto c = correctedEvent (e);
    if (reallyContains (c.position, false))
        juce::MidiKeyboardComponent::mouseDown (c);
}

void ZLPerformanceKeyboard::mouseDrag (const juce::MouseEvent& e)
{
    const auto c = correctedEvent (e);
    // A drag outside is not passed on, so the last note stays held until the pointer returns or
    // the button is released.
    if (reallyContains (c.position, false))
        juce::MidiKeyboardComponent::mouseDrag (c);
}

void ZLPerformanceKeyboard::mouseUp (const juce::MouseEvent& e)
{
    // The framework releases the held note wherever the pointer is; mouseUpOnKey only over a key.
    const auto c = correctedEvent (e);
    if (reallyContains (c.position, false))
    {
        juce::MidiKeyboardComponent::mouseUp (c);
        return;
    }
    // A release cannot be dropped like a drag, or the held note would stay on.
    juce::MidiKeyboardComponent::mouseUp (c.withNewPosition (juce::Point<float> (-1.0f, -1.0f)));
}
