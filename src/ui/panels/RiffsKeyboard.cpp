/*
 * Draws riff keys over a performance keyboard and refuses mouse presses on the C keys. riffOfNote
 * turns a note into a riff number, drawKeyOverlay looks up that riff's held flag in the
 * performance manager, and the static drawRiffKey paints from its arguments alone, so another
 * keyboard can use it too.
 */
#include "ui/panels/RiffsKeyboard.h"

#include "engine/ZLManager.h"
#include "ui/look/ZLFonts.h"

namespace
{
constexpr juce::uint32 riffColours[] = {0xFF94CDFA, 0xFF84F5B3, 0xFFD5F2A3,
                                        0xFFFF9AC1, 0xFFC1A7ED, 0xFF92ABFF};
} // namespace

RiffsKeyboard::RiffsKeyboard (ZLPerformanceManager& pm, ZLManager& manager)
    : ZLPerformanceKeyboard (pm.getKeyboardState(), juce::Colour (0xFF40455B), juce::Colour (0xFF40455B), 12,
                             0.666f)
    , playhead (manager.getPlayhead())
    , performanceManager (pm)
{
    playhead.addListener (this);
    performanceManager.addListener (this);
}

RiffsKeyboard::~RiffsKeyboard()
{
    performanceManager.removeListener (this);
    playhead.removeListener (this);
}

int RiffsKeyboard::riffOfNote (int note) noexcept
{
    // Indexed by pitch class: note 62 gives 62 % 12 = 2 and so riff 1, note 71 gives 11 and riff
    // 6. Negative notes leave early, since their remainder could be a negative index.
    constexpr int riffs[] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
    return note < 0 ? -1 : riffs[note % 12];
}

bool RiffsKeyboard::mouseDownOnKey (int note, const juce::MouseEvent&)
{
    return note % 12 != 0;
}

bool RiffsKeyboard::mouseDraggedToKey (int note, const juce::MouseEvent&)
{
    return note % 12 != 0;
}

void RiffsKeyboard::drawRiffKey (juce::Graphics& g, juce::Rectangle<float> k, float keyboardHeight, int riff,
                                 bool isOver, bool active)
{
    g.setColour (juce::Colour (0xFF4C526B));
    g.fillRect (k);
    if (isOver)
    {
        g.setColour (juce::Colour (0xFF484D65));
        g.fillRect (k);
    }
    // Painted after the hover fill, so a held key looks the same with or without the mouse over
    // it.
    if (active)
    {
        g.setColour (juce::Colour (0xFF5C627C));
        g.fillRect (k);
    }
    if (riff >= 1)
    {
        // The strip takes the lowest 5%: on a key 200 high from y 0 it starts at 190. Riff 0 has
        // no colour and must not reach riffColours[riff - 1].
        const auto y0 = k.getY() + k.getHeight() * 95.0f / 100.0f;
        g.setColour (juce::Colour (riffColours[riff - 1]));
        g.fillRect (
            juce::Rectangle<float> (k.getX(), y0, k.getWidth(), juce::jmax (0.0f, k.getBottom() - y0)));
    }

    g.setColour (juce::Colour (active ? 0xFFC9CCDB : 0xFFA2A7C5));
    g.setFont (ZLFonts::getMainFont (keyboardHeight * 13.0f / 100.0f, 0.1f));
    const auto th = juce::jmin (k.getHeight(), keyboardHeight * 40.0f / 100.0f);
    const auto area = juce::Rectangle<float> (k.getX(), k.getBottom() - th, k.getWidth(), th);
    g.drawFittedText (riff >= 1 ? juce::String (riff) : juce::String ("ALL"),
                      juce::Rectangle<int> (juce::roundToInt (area.getX()), juce::roundToInt (area.getY()),
                                            juce::roundToInt (area.getWidth()),
                                            juce::roundToInt (area.getHeight())),
                      juce::Justification::centred, 1, 1.0f);
}

void RiffsKeyboard::drawKeyOverlay (int note, juce::Graphics& g, juce::Rectangle<float> k, bool isOver, bool)
{
    const int riff = riffOfNote (note);
    if (riff < 1)
        return;
    // The lit state is the manager's flag; the key's own down state, the unnamed last argument,
    // plays no part.
    drawRiffKey (g, k, (float) getHeight(), riff, isOver,
                 performanceManager.riffKeys[(size_t) (riff - 1)].load());
}
