/*
 * Reads the text height shared through the look with one cast, so a widget under a foreign look
 * gets null or the fallback.
 */
#include "ui/widgets/ZLLookScale.h"

#include "ui/look/ZLDefaultLAF.h"

const float* findLookScale (juce::Component& component)
{
    if (auto* look = dynamic_cast<ZLDefaultLAF*> (&component.getLookAndFeel()))
        return look->getScalePointer();

    return nullptr;
}

float lookTextHeightOr (juce::Component& component, float fallback)
{
    if (const auto* scale = findLookScale (component))
        return *scale;

    return fallback;
}
