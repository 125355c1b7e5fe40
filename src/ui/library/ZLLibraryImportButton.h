#pragma once

#include "ui/library/ZLLibraryBrowserItem.h"

/** The "Import Pack +" row of the source tree: a click starts a pack import. Message thread only. */
class ZLLibraryPanel::BrowserPresetItem::ImportButton : public juce::Button
{
public:
    explicit ImportButton (ZLLibraryPanel& owner);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    ZLLibraryPanel& ownerPanel;

private:
    JUCE_DECLARE_NON_COPYABLE (ImportButton)
};
