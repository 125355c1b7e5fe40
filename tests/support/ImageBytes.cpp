/*
 * Compares two images row by row through their raw pixel data, so padding between rows is left out
 * and a pixel differing in three channels counts three times.
 */
#include "support/ImageBytes.h"

namespace kestro::test
{
int differingBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = 0; y < da.height; ++y)
        for (int i = 0; i < da.width * da.pixelStride; ++i)
            count += da.getLinePointer (y)[i] != db.getLinePointer (y)[i] ? 1 : 0;
    return count;
}
} // namespace kestro::test
