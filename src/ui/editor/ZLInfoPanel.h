#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The information overlay: product name and version, help text, six links to the maker's pages,
    credits and the maker's logo. The whole panel is a button so that the editor hears a click beside the
    links; the panel itself does nothing with it. Message thread.
*/
class ZLInfoPanel : public juce::Button
{
public:
    /** One link: an icon over a label; opens its address in the system's browser. */
    class ZLHyperlinkButton : public juce::Button
    {
    public:
        ZLHyperlinkButton (const juce::String& text, const juce::URL& url, const juce::Drawable* normalImage,
                           const juce::Drawable* hoverImage);

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        void clicked() override;

        /** The icon and label colour: highlighted or idle. */
        static juce::Colour labelColour (bool highlighted);

        const juce::String text;
        const juce::URL url;
        const juce::Drawable* const normalImage;
        const juce::Drawable* const hoverImage;
    };

    ZLInfoPanel();
    ~ZLInfoPanel() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void resized() override;

    /** The version shown after "VERSION ". */
    static juce::String versionText();

    std::unique_ptr<ZLHyperlinkButton> manualButton;
    std::unique_ptr<ZLHyperlinkButton> videosButton;
    std::unique_ptr<ZLHyperlinkButton> supportButton;
    std::unique_ptr<ZLHyperlinkButton> websiteButton;
    std::unique_ptr<ZLHyperlinkButton> forumButton;
    std::unique_ptr<ZLHyperlinkButton> joinUsButton;

private:
    void clicked() override {}

    JUCE_DECLARE_NON_COPYABLE (ZLInfoPanel)
};
