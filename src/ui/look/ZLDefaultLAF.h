#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's base look: text buttons as pills, rounded text editors, the main window's title bar
    and tooltips. Derived looks read their measures through `scale`. Message thread.
*/
class ZLDefaultLAF : public juce::LookAndFeel_V4
{
public:
    /** A look with its own scale of 1. */
    ZLDefaultLAF();
    /** A look whose derived looks read the user-interface scale through this pointer; the scale must
        outlive the look. */
    explicit ZLDefaultLAF (const float* externalScale);
    ~ZLDefaultLAF() override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                   juce::TextEditor& editor) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                     int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                     bool drawTitleTextOnLeft) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    /** The tooltip text laid out centred in the main font (12, kerning 0.1), in balanced lines at most
        800 px wide. */
    static juce::TextLayout layoutTooltipText (const juce::String& text, juce::Colour colour);

    /** The text height this look's derived looks read; null only when a null pointer was given. */
    const float* getScalePointer() const noexcept { return scale; }
    /** Points this look at another look's text height, which must outlive this look. */
    void setScalePointer (const float* newScale) noexcept { scale = newScale; }

    /** Colours of the replaced methods. */
    static constexpr juce::uint32 buttonColour = 0xFF252835;
    static constexpr juce::uint32 buttonDownColour = 0xFF262B35;
    static constexpr juce::uint32 buttonTextOnColour = 0xFFEEEEEE;
    static constexpr juce::uint32 buttonTextOffColour = 0xFF4C4F58;
    static constexpr juce::uint32 titleBarColour = 0xFF1C1D25;
    static constexpr juce::uint32 titleActiveColour = 0xFFC9CCDB;
    static constexpr juce::uint32 titleInactiveColour = 0xFF9398B7;
    static constexpr juce::uint32 tooltipBackgroundColour = 0xFF2B2B3B;
    static constexpr juce::uint32 tooltipTextColour = 0xFFC2C5D4;

protected:
    /** The user-interface scale derived looks size their measures with; the replaced methods ignore it. */
    const float* scale;
    float ownScale = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLDefaultLAF)
};
