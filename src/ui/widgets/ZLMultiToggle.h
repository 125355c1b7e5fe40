#pragma once

#include "ui/widgets/ZLRelativeSize.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <variant>
#include <vector>

/** The segmented selector: a row of options (picture pairs or words) of which at most one is selected.
    A highlight slides from the old option to the new one, or fades in and out, and the selected look of
    an option shows only inside it. With one option and deselection allowed it is an on/off switch.
    Holds no model: owners learn of changes through `Listener` or `onChange`. Message thread only.
*/
class ZLMultiToggle : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    /** Told after a click or a notifying `setSelectedIndex` changed the selection. */
    class Listener
    {
    public:
        /** The toggle and its selected index (−1 for none). */
        virtual void multiToggleChanged (ZLMultiToggle* toggle, int selectedIndex) = 0;

    protected:
        ~Listener() = default;
    };

    /** Called after the option's content in each drawing pass: graphics, option bounds, selected pass. */
    using PaintCallback = std::function<void (juce::Graphics&, juce::Rectangle<float>, bool)>;

    /** An option shown as a picture, with a second picture for its selected look. */
    struct DrawableOption
    {
        /** Not owned; from the shared image cache, which outlives the toggle. Never null. */
        const juce::Drawable* offImage = nullptr;
        /** Not owned; never null. */
        const juce::Drawable* onImage = nullptr;
        /** Inset of the picture from the option's bounds. */
        ZLRelativeSize imageInset;
        /** The option's share of the row. */
        float flex = 1.0f;
        /** The share of an empty gap after the option. */
        float gapAfter = 0.0f;
        /** A click on the already selected option still tells the listeners. */
        bool notifyOnReselect = false;
        juce::String tooltip;
        /** Added to the picture's area. */
        juce::Point<float> imageOffset;
        std::vector<PaintCallback> paintCallbacks;
    };

    /** An option shown as a word, in another colour when selected. */
    struct TextOption
    {
        juce::String label;
        /** The font height, against the option's bounds. */
        ZLRelativeSize fontHeight;
        juce::Colour textColour;
        juce::Colour selectedTextColour;
        float flex = 1.0f;
        float gapAfter = 0.0f;
        bool notifyOnReselect = false;
        juce::String tooltip;
        std::vector<PaintCallback> paintCallbacks;
    };

    using Option = std::variant<DrawableOption, TextOption>;

    /** No options, nothing selected, everything transparent. */
    ZLMultiToggle();
    ~ZLMultiToggle() override;

    /** Called with the new selected index after the listeners. */
    std::function<void (int)> onChange;
    /** Fill of the whole component. */
    juce::Colour backgroundColour{0x00000000};
    /** Corner radius of the background, each segment and the highlight, against its own rectangle. */
    ZLRelativeSize cornerSize{ZLRelativeSize::height, 0.0f};
    /** The highlight; a zero alpha switches the highlight and its animation off. */
    juce::Colour selectionColour{0x00000000};
    /** Fill of each option's segment, drawn only when it differs from the background. */
    juce::Colour segmentColour{0x00000000};
    /** Inset of the row of options from the edges, in whole pixels. */
    ZLRelativeSize contentInset{ZLRelativeSize::height, 0.0f};
    /** The options, left to right; added before the first layout. */
    std::vector<Option> options;
    /** A click on the current option clears the selection. */
    bool allowDeselect = false;
    /** A click on the current option selects the next one, wrapping. */
    bool cycleOnReselect = false;
    juce::ListenerList<Listener> listeners;

    /** Sets the background colour and corner size and repaints. */
    void setBackgroundStyle (juce::Colour colour, ZLRelativeSize corner);
    /** Sets the highlight colour, the segment colour and the inset of the row, and repaints. */
    void setSelectionStyle (juce::Colour selection, juce::Colour segment, ZLRelativeSize inset);
    /** Lets a click on the selected option deselect it. */
    void setDeselectable (bool shouldBeDeselectable);
    /** Appends a picture option that does not notify on reselection and has no paint callbacks. */
    void addDrawableOption (const juce::Drawable* offImage, const juce::Drawable* onImage,
                            ZLRelativeSize imageInset, float flex, float gapAfter,
                            const juce::String& tooltip, juce::Point<float> imageOffset);
    /** Appends a word option without paint callbacks. */
    void addTextOption (const juce::String& label, ZLRelativeSize fontHeight, juce::Colour textColour,
                        juce::Colour selectedTextColour, float flex, float gapAfter, bool notifyOnReselect,
                        const juce::String& tooltip);

    /** Selects at once, without animation; nothing when the index is already where the highlight
        starts or where a running slide goes. Notifies like a click when asked. */
    void setSelectedIndex (int index, bool sendNotification);
    /** Replaces one option's tooltip; an index outside the options does nothing. */
    void setOptionTooltip (int index, const juce::String& tooltip);

    /** The selected option, −1 for none. */
    int getSelectedIndex() const noexcept { return selectedIndex; }
    /** Where the running transition started; equals the selection when none runs. */
    int getPreviousIndex() const noexcept { return previousIndex; }
    /** Progress of the running transition, 0 to 1. */
    float getTransition() const noexcept { return transition; }
    /** The laid-out segment of an option; empty for an index without one. */
    juce::Rectangle<float> getOptionBounds (int index) const;

    /** Whether a slide is running, and its tick interval in ms (15). */
    bool isSliding() const noexcept { return isTimerRunning(); }
    int getSlideIntervalMs() const noexcept { return getTimerInterval(); }
    /** One tick of the slide: +0.1, and the tick after reaching 1 ends it. The timer calls it. */
    void timerCallback() override;

    /** The tooltip of the option under the mouse, else the component's own. */
    juce::String getTooltip() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void notifyChange();
    juce::Rectangle<float> getHighlightBounds() const;
    float getHighlightAlpha() const;
    juce::Path segmentShape (juce::Rectangle<float> area, bool curveLeft, bool curveRight) const;
    void paintOption (juce::Graphics& g, int index, juce::Rectangle<float> bounds, bool selectedPass,
                      float alpha);

    juce::FlexBox layout;
    int selectedIndex = -1;
    int previousIndex = -1;
    float transition = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLMultiToggle)
};
