#pragma once

#include <juce_graphics/juce_graphics.h>

/** The four embedded fonts: a display face in three weights and the bold body face.

    Each getter returns an independent copy of a font built once from the compiled-in data, with the
    requested height enlarged by the user's font-size setting. Message thread; the first call of each
    getter is safe from any thread.
*/
class ZLFonts
{
public:
    ZLFonts() = delete;

    /** The body face, bold: the text font of almost every control and label. */
    static juce::Font getMainFont (float height, float extraKerning);
    /** The display face, weight 600. */
    static juce::Font getDisplayFontSemiBold (float height, float extraKerning);
    /** The display face, weight 700. */
    static juce::Font getDisplayFontBold (float height, float extraKerning);
    /** The display face, weight 800. */
    static juce::Font getDisplayFontExtraBold (float height, float extraKerning);

    /** The height a getter gives for a requested height: enlarged by the font-size setting in percent. */
    static float getScaledHeight (float height);
};
