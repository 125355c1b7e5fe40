#include "ui/riffeditor/ZLBendShapePath.h"

juce::Path makeBendShapePath (const ZLPitchShape& shape)
{
    // A curve without spread would divide by zero: its spread counts as 1.
    const auto spread = shape.maxValue - shape.minValue;
    const auto span = juce::approximatelyEqual (spread, 0.0f) ? 1.0f : spread;
    const auto f = [&shape, span] (float x) { return 1.0f - (shape.curve (x) - shape.minValue) / span; };

    juce::Path path;
    path.startNewSubPath (0.0f, f (0.0f));
    for (int k = 1; k <= 64; ++k)
        path.lineTo ((float) k / 64.0f, f ((float) k / 64.0f));
    path.lineTo (1.0f, f (1.0f));
    return path;
}
