#pragma once

#include "app/ZLGlobalSettingsManager.h"

namespace kestro::test
{
/** Sets the font enlargement for one test and restores it afterwards. The app tests' folder
    environment keeps the settings object away from the real home folder. */
class FontsSettingsScope
{
public:
    explicit FontsSettingsScope (int extraFontHeightPercent)
    {
        auto& settings = ZLGlobalSettingsManager::getInstance();
        previous = settings.extraFontHeight.load();
        settings.extraFontHeight = extraFontHeightPercent;
    }

    ~FontsSettingsScope() { ZLGlobalSettingsManager::getInstance().extraFontHeight = previous; }

private:
    int previous = 0;
};
} // namespace kestro::test
