#pragma once

#include "ui/look/ZLDefaultLAF.h"
#include "ui/plugins/ZLPluginBrowserPanel.h"
#include "ui/widgets/ZLDropShadower.h"

/** The Manage button's look: a dark rounded button with a faint outline. */
class ZLPluginBrowserPanel::ButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
};

/** The look of the browser's two menus: a framed dark body with a shadow, coloured text, no ticks. */
class ZLPluginBrowserPanel::PopupMenuLookAndFeel : public ZLDefaultLAF
{
public:
    PopupMenuLookAndFeel();

    void preparePopupMenuWindow (juce::Component& window) override;
    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    juce::DropShadow shadow{juce::Colour (0x66000000), 3, {3, 3}};
    ZLDropShadower dropShadower{shadow};
};

/** A section or filter row: title above subtitle, darker when selected. */
void paintTwoLineRow (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& title,
                      const juce::String& subtitle, bool selected, bool emphasised);

/** The faint column divider of the browser. */
void paintDivider (juce::Graphics& g, juce::Rectangle<int> area);
