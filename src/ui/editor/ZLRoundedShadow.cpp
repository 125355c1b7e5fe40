/*
 * Builds a rounded path over the area, limits its corners to half of each side, and lets JUCE draw
 * the drop shadow behind that path.
 */
#include "ui/editor/ZLRoundedShadow.h"

namespace ZL
{
void drawRoundedShadow (juce::Graphics& g, juce::DropShadow& shadow, const juce::Rectangle<float>& area,
                        float cornerPercent)
{
    const auto corner = cornerPercent * area.getHeight() / 100.0f;
    juce::Path path;
    path.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              juce::jmin (corner, area.getWidth() / 2.0f),
                              juce::jmin (corner, area.getHeight() / 2.0f));

    // The casts cut off fractions: an active window of 1500 by 900 gives an offset of 1 and 4.
    if (auto* window = juce::TopLevelWindow::getActiveTopLevelWindow())
        shadow.offset = {static_cast<int> (0.001f * static_cast<float> (window->getWidth())),
                         static_cast<int> (0.005f * static_cast<float> (window->getHeight()))};

    shadow.drawForPath (g, path);
}
} // namespace ZL
