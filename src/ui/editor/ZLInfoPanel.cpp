/*
 * Draws the information page and opens the maker's pages through six link buttons laid side by
 * side. makeLink() builds each link from a label, an address and two cached icons; the panel owns
 * the links but not the icons. resized() places the row and paintButton() works out the same row
 * again to draw separators between the links, so the fractions in both must change together. Text
 * sizes and vertical positions are fractions of the panel's height, so the page scales as a whole.
 */
#include "ui/editor/ZLInfoPanel.h"

#include "engine/ZLConstants.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"

// The maker's web addresses are settings of the build.
#ifndef KESTRO_HELP_CENTRE_URL
#define KESTRO_HELP_CENTRE_URL "https://zephlorvane.example/help"
#endif
#ifndef KESTRO_VIDEOS_URL
#define KESTRO_VIDEOS_URL "https://zephlorvane.example/videos"
#endif
#ifndef KESTRO_HOME_URL
#define KESTRO_HOME_URL "https://zephlorvane.example/"
#endif
#ifndef KESTRO_FORUM_URL
#define KESTRO_FORUM_URL "https://zephlorvane.example/forum"
#endif
#ifndef KESTRO_NEWSLETTER_URL
#define KESTRO_NEWSLETTER_URL "https://zephlorvane.example/newsletter"
#endif

namespace
{
constexpr juce::uint32 titleColour = 0xFFEEEEEE;
constexpr juce::uint32 versionColour = 0xFF94CDFA;
constexpr juce::uint32 softTextColour = 0xFFA2A7C5;
constexpr float kerning = 0.1f;

const juce::String helpHeading = "Want to learn how to make the most out of our software?";
const juce::String helpParagraph =
    "Below you will find links to user manuals, video tutorials, guides, access to our support,\t\t\t\t\t\t  "
    "\r\n"
    "or you can connect with our team and other users to suggest new features on our community forum.";
const juce::String creditsHeading = "Kestro developed by:";
const juce::String creditsNames = "The Zephlorvane team";
const juce::String creditsClosing = "No riffs were harmed during development.";

// The icon name gives both pictures: "manual" loads "manual" and "manualhover". The link stores
// the cache's pointers without owning them, so the cached drawables must outlive the panel.
std::unique_ptr<ZLInfoPanel::ZLHyperlinkButton> makeLink (const juce::String& text, const char* url,
                                                          const juce::String& image)
{
    auto& cache = ZLImageCache::getInstance();
    return std::make_unique<ZLInfoPanel::ZLHyperlinkButton> (text, juce::URL (url), cache.getDrawable (image),
                                                             cache.getDrawable (image + "hover"));
}

// top and bottom are y positions in the panel's own coordinates and may lie outside it. Both end
// points have x = 0, so the colour changes only from top to bottom.
juce::ColourGradient backgroundGradient (float top, float bottom)
{
    juce::ColourGradient gradient (juce::Colour (0xFF565C77), 0.0f, top, juce::Colour (0xFF323647), 0.0f,
                                   bottom, false);
    gradient.addColour (0.35, juce::Colour (0xFF40455B));
    // The end colour is already reached at 45 % of the span, so everything below is flat: over 800
    // pixels the shading stops at 360.
    gradient.addColour (0.45, juce::Colour (0xFF323647));
    return gradient;
}
} // namespace

ZLInfoPanel::ZLInfoPanel()
    : juce::Button (juce::String())
{
    // The opaque promise holds because paintButton() first fills the whole panel with solid
    // colours. A background with transparency would need this call removed.
    setOpaque (true);

    manualButton = makeLink ("Manual", KESTRO_HELP_CENTRE_URL, "manual");
    videosButton = makeLink ("Videos", KESTRO_VIDEOS_URL, "youtube");
    // Manual and Support open the same address and differ in label and icon alone.
    supportButton = makeLink ("Support", KESTRO_HELP_CENTRE_URL, "support");
    websiteButton = makeLink ("Website", KESTRO_HOME_URL, "website");
    forumButton = makeLink ("Forum", KESTRO_FORUM_URL, "forum");
    joinUsButton = makeLink ("Join Us", KESTRO_NEWSLETTER_URL, "email");

    for (auto* b : {manualButton.get(), videosButton.get(), supportButton.get(), websiteButton.get(),
                    forumButton.get(), joinUsButton.get()})
        addAndMakeVisible (*b);
}

ZLInfoPanel::~ZLInfoPanel()
{
    // Links go in reverse order of creation. A JUCE component leaves its parent when it is
    // deleted, so the panel's child list stays valid throughout.
    joinUsButton.reset();
    forumButton.reset();
    websiteButton.reset();
    supportButton.reset();
    videosButton.reset();
    manualButton.reset();
}

juce::String ZLInfoPanel::versionText()
{
    return kApplicationVersion;
}

void ZLInfoPanel::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // The row takes 95 % of the width and 25 % of the height, centred. A 1200 x 800 panel gives
    // buttons of 190 x 200, starting at x = 30, y = 300.
    const int buttonWidth = juce::roundToInt (0.95f * w / 6.0f);
    const int buttonHeight = juce::roundToInt (0.25f * h);
    int x = juce::roundToInt ((w - 0.95f * w) / 2.0f);
    const int y = juce::roundToInt ((h - 0.25f * h) / 2.0f);

    for (auto* b : {manualButton.get(), videosButton.get(), supportButton.get(), websiteButton.get(),
                    forumButton.get(), joinUsButton.get()})
    {
        b->setBounds (x, y, buttonWidth, buttonHeight);
        // Starting each button at the right edge of the one before leaves no gaps or overlaps,
        // whatever the width was rounded to.
        x = b->getRight();
    }
}

void ZLInfoPanel::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // The gradient spans the window, so the panel lines up with the editor's own background.
    const auto* top = getTopLevelComponent();
    const auto y = static_cast<float> (getY());
    // With the panel at y = 40 in a window 800 high, the gradient runs from -40 to 760, so the
    // panel's first row gets the colour the window has at 40.
    g.setGradientFill (backgroundGradient (-y, static_cast<float> (top->getHeight()) - y));
    g.fillAll();

    juce::AttributedString title;
    title.setJustification (juce::Justification::centredBottom);
    title.append ("Kestro ", ZLFonts::getMainFont (0.018f * h, kerning), juce::Colour (titleColour));
    title.append ("VERSION " + versionText(), ZLFonts::getMainFont (0.018f * h, kerning),
                  juce::Colour (versionColour));
    // Name and version are one string in two colours, so they are centred together; without
    // wrapping they stay on one line.
    title.setWordWrap (juce::AttributedString::none);
    title.draw (g, {0.0f, 0.029f * h, w, 0.097f * h});

    g.setFont (ZLFonts::getMainFont (0.015f * h, kerning));
    g.setColour (juce::Colour (titleColour));
    g.drawText (helpHeading, juce::Rectangle<float> (0.0f, 0.209f * h, w, 0.05f * h),
                juce::Justification::centred, false);

    g.setColour (juce::Colour (softTextColour));
    // The heading's font is still set here. The last argument, 1.0, keeps the letters from being
    // squeezed horizontally.
    g.drawFittedText (helpParagraph, juce::Rectangle<float> (0.0f, 0.259f * h, w, 0.03f * h).toNearestInt(),
                      juce::Justification::centredTop, 2, 1.0f);

    g.setFont (ZLFonts::getMainFont (0.0145f * h, kerning));
    g.drawText (creditsHeading, juce::Rectangle<float> (0.0f, 0.704f * h, w, 0.015f * h),
                juce::Justification::centredTop, true);
    g.drawText (creditsNames, juce::Rectangle<float> (0.0f, 0.719f * h, w, 0.015f * h),
                juce::Justification::centredTop, true);
    g.drawText (creditsClosing, juce::Rectangle<float> (0.0f, 0.7465f * h, w, 0.015f * h),
                juce::Justification::centred, true);

    // Without the logo in the cache its area simply stays empty.
    if (const auto* logo = ZLImageCache::getInstance().getDrawable ("ZephlorvaneLogoLicense"))
        logo->drawWithin (g, {0.0075f * h, 0.8275f * h, w - 0.015f * h, 0.035f * h},
                          juce::RectanglePlacement::centred, 1.0f);

    const auto rowTop = (h - 0.25f * h) / 2.0f;
    const auto buttonWidth = 0.95f * w / 6.0f;
    const auto y1 = 0.9925f * rowTop;
    // Separators start slightly above the buttons and end before their lower edge: at a height of
    // 800 they run from 297.75 to 468, while the buttons span 300 to 500.
    const auto y2 = 0.936f * (rowTop + 0.25f * h);
    g.setColour (juce::Colour (softTextColour));
    // At zero height both ends are 0 and nothing is drawn. Otherwise the five lines mark the inner
    // button edges: a width of 1200 gives x = 600, 410, 790, 220 and 980. The cast to int puts
    // each one-pixel line on a whole pixel.
    if (y2 > y1)
        for (const int k : {0, -1, 1, -2, 2})
            g.fillRect (
                static_cast<float> (static_cast<int> (w / 2.0f + static_cast<float> (k) * buttonWidth)), y1,
                1.0f, y2 - y1);
}
