/*
 * Builds a button without text from two drawables of the image cache and hands its ownership to
 * the caller.
 */
#include "ui/library/ZLLibraryCloseButton.h"

#include "ui/look/ZLImageCache.h"

std::unique_ptr<ZLDrawableButton> makeLibraryCloseButton()
{
    auto& cache = ZLImageCache::getInstance();
    auto button = std::make_unique<ZLDrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    button->setImages (cache.getDrawable ("close"), nullptr, cache.getDrawable ("closedown"));
    return button;
}
