#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The settings page's flat dark look for its own combo boxes and menus, tabs, text buttons and
    toggles. Sizes follow the components' heights so the look scales with the editor. Message thread. */
class SettingsPanelLAF : public juce::LookAndFeel_V4
{
public:
    /** (4 % of the reference height) / 7; 0 without a reference. */
    static float cornerSizeFor (const juce::Component* reference);

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator,
                            bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    int getTabButtonOverlap (int) override { return 0; }
    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) override {}

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    /** The component ID of the preview-notes shape switch, drawn with squares while off. */
    static constexpr const char* previewShapeId = "gategridPreviewNotesShape";

    /** Whether the combo box counts as open (pressed or its menu showing). */
    static bool isOpen (const juce::ComboBox& box);
    /** The path of a combo box: square top corners, rounded bottom ones unless open. */
    static juce::Path comboShape (float width, float height, float corner, bool topRounded,
                                  bool bottomRounded);
    /** Draws a menu item's text the way both settings looks do, at the given share of the item height. */
    static void drawItem (juce::Graphics&, juce::Rectangle<int> area, bool isActive, bool isHighlighted,
                          bool isTicked, const juce::String& text, float textShare);
};
