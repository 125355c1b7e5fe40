#pragma once

#include "ui/look/ZLDefaultLAF.h"
#include "ui/widgets/ZLDropShadower.h"

/** The dark combo-box and popup-menu look of the program's drop-down selectors: rounded menus with a drop
    shadow and a 1-pixel border, rounded item rows, and a rounded field with a caption and an arrow.
    The selector looks derive from it and replace the closed box's drawing. Must outlive the boxes and
    menus that use it; shadows one open menu at a time. Message thread.
*/
class ZLScaleComboLAF : public ZLDefaultLAF
{
public:
    /** A look with its own text height. */
    ZLScaleComboLAF();
    /** A look that shares the text height of another look. */
    explicit ZLScaleComboLAF (const float* externalScale);
    ~ZLScaleComboLAF() override;

    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    /** Hands the menu window to the shadower, with corners of 0.5 % of its parent's height. */
    void preparePopupMenuWindow (juce::Component& window) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    /** The framework's options with the box's top-level component as parent and rows as tall as the box. */
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box,
                                                             juce::Label& label) override;

    static constexpr juce::uint32 fieldColour = 0xFF292C3A;
    static constexpr juce::uint32 outlineColour = 0xFF42475E;
    static constexpr juce::uint32 highlightedRowColour = 0xFF373B4E;
    static constexpr juce::uint32 tickedRowColour = 0xFF4C526B;
    static constexpr juce::uint32 captionColour = 0xFFA2A7C5;
    static constexpr juce::uint32 valueColour = 0xFFC9CCDB;

protected:
    /** The shadow of every menu. */
    juce::DropShadow shadow{juce::Colour (0x66000000), 3, {3, 3}};
    /** Follows the menu window prepared last. */
    ZLDropShadower dropShadower{shadow};

private:
    /** The caption's font: the shared text height of the box's look, else a third of its height. */
    static juce::Font captionFont (juce::ComboBox& box);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLScaleComboLAF)
};
