/*
 * Holds a half-open range of blocks and changes it by drag, wheel or double-click. The start
 * counts from 0 and prints one higher, while the end is exclusive and prints as it is, so 0 and 8
 * read "1 <> 8". Edits pass through store(), which clamps them, and storeAndReport() repaints and
 * calls back only if the stored range changed. Painting and hit testing share layoutFor(), so the
 * numbers and their hit areas stay together.
 */
#include "ui/sequencer/GategridLengthTextControl.h"

#include "ui/look/ZLFonts.h"

#include <cmath>

namespace
{
struct TextLayout
{
    float v, th, lw, rw;
};

TextLayout layoutFor (float W, float H)
{
    const float v = H * 10.0f / 100.0f;
    const float lw = juce::jmin (W, 0.34f * W);
    return {v, juce::jmax (0.0f, H - 2.0f * v), lw, juce::jmin (W - lw, 0.34f * W)};
}
} // namespace

GategridLengthTextControl::GategridLengthTextControl()
{
    setWantsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

void GategridLengthTextControl::setBlockCount (int n)
{
    // The count must be set before store() runs, which clamps against it. With 2 to 8 stored, a
    // count of 4 gives 2 to 4; a larger count leaves the range as it is.
    blockCount = juce::jmax (1, n);
    if (store (startBlock, endBlock))
        repaint();
}

void GategridLengthTextControl::setRange (int start, int end, bool notify) { storeAndReport (start, end, notify); }

bool GategridLengthTextControl::store (int start, int end)
{
    // Keeps 0 <= start < end <= blockCount, so at least one block remains. The end wins over the
    // start: with 8 blocks, 5 and 3 give limit 3, start min(2, 5) = 2 and end 3.
    const int limit = end < 1 ? 1 : juce::jmin (end, blockCount);
    const int first = start < 0 ? 0 : juce::jmin (limit - 1, start);
    const int last = juce::jmax (first + 1, juce::jmin (blockCount, limit));
    if (first == startBlock && last == endBlock)
        return false;
    startBlock = first;
    endBlock = last;
    return true;
}

void GategridLengthTextControl::storeAndReport (int start, int end, bool notify)
{
    if (! store (start, end))
        return;
    repaint();
    if (notify && onRangeChanged != nullptr)
        onRangeChanged (startBlock, endBlock);
}

int GategridLengthTextControl::getPartAt (juce::Point<float> p) const
{
    const auto W = static_cast<float> (getWidth());
    const auto l = layoutFor (W, static_cast<float> (getHeight()));
    if (p.y < l.v - 6.0f || p.y >= l.v + l.th + 6.0f)
        return 0;
    if (p.x >= -4.0f && p.x < l.lw + 4.0f)
        return 1;
    if (p.x >= (W - l.rw) - 4.0f && p.x < W + 4.0f)
        return 2;
    return 0;
}

void GategridLengthTextControl::paint (juce::Graphics& g)
{
    const auto W = static_cast<float> (getWidth());
    const auto l = layoutFor (W, static_cast<float> (getHeight()));
    g.setFont (ZLFonts::getMainFont (l.th * 50.0f / 100.0f, 0.1f));

    g.setColour (juce::Colour (0xFF94CDFAu));
    g.drawText (juce::String (startBlock + 1), juce::Rectangle<float> (0.0f, l.v, l.lw, l.th).toNearestInt(),
                juce::Justification::centred, false);
    g.drawText (juce::String (endBlock), juce::Rectangle<float> (W - l.rw, l.v, l.rw, l.th).toNearestInt(),
                juce::Justification::centred, false);
    g.setColour (juce::Colour (0xFFA2A7C5u));
    g.drawText ("<>", juce::Rectangle<float> (l.lw, l.v, W - l.lw - l.rw, l.th).toNearestInt(),
                juce::Justification::centred, false);
}

void GategridLengthTextControl::mouseDown (const juce::MouseEvent& e)
{
    draggedPart = getPartAt (e.position);
    mouseDownY = e.position.y;
    startAtMouseDown = startBlock;
    endAtMouseDown = endBlock;
}

void GategridLengthTextControl::mouseDrag (const juce::MouseEvent& e)
{
    if (draggedPart == 0)
        return;
    const float step = juce::jmax (4.0f, static_cast<float> (getHeight()) * 0.18f);
    // Dragging up raises the number, since y grows downwards. The offset is taken from the press
    // and not from the last event, so rounding doesn't build up: at height 100 a step is 18
    // pixels, and 40 pixels up give 2.2, so 2 blocks.
    const int n = static_cast<int> (std::nearbyint ((mouseDownY - e.position.y) / step));
    if (draggedPart == 1)
        storeAndReport (startAtMouseDown + n, endBlock, true);
    else
        storeAndReport (startBlock, endAtMouseDown + n, true);
}

void GategridLengthTextControl::mouseUp (const juce::MouseEvent&) { draggedPart = 0; }

void GategridLengthTextControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int part = getPartAt (e.position);
    if (part == 0 || wheel.deltaY == 0.0f)
        return;
    // One block per event, whatever the size of the delta.
    const int d = wheel.deltaY > 0.0f ? 1 : -1;
    if (part == 1)
        setRange (startBlock + d, endBlock, true);
    else
        setRange (startBlock, endBlock + d, true);
}

void GategridLengthTextControl::mouseDoubleClick (const juce::MouseEvent&) { storeAndReport (0, blockCount, true); }
