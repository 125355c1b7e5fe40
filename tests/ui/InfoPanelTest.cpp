/*
 * Lays out the info panel at a fixed 1000 by 600 and checks its six link buttons, then checks that
 * a click on the panel itself does not reach the manual button, then checks the proportions of two
 * cached icons. Each test holds a CacheReference for its whole body. Where there is a panel, the
 * reference is declared before it, so the panel is destroyed first and the cache is released last.
 */
#include "support/MessagePump.h"
#include "ui/editor/ZLInfoPanel.h"
#include "ui/look/ZLImageCache.h"

#include <gtest/gtest.h>

namespace
{
// Ties acquire and release to a scope, so an ASSERT that returns early from a test still gives the
// reference back.
struct CacheReference
{
    CacheReference() { ZLImageCache::acquire(); }
    ~CacheReference() { ZLImageCache::release(); }
};
} // namespace

TEST (InfoPanel, SixLinksInARowAcrossTheMiddle)
{
    CacheReference cache;
    ZLInfoPanel panel;
    panel.setBounds (0, 0, 1000, 600);

    const std::vector<ZLInfoPanel::ZLHyperlinkButton*> links = {
        panel.manualButton.get(),  panel.videosButton.get(), panel.supportButton.get(),
        panel.websiteButton.get(), panel.forumButton.get(),  panel.joinUsButton.get()};
    const char* texts[] = {"Manual", "Videos", "Support", "Website", "Forum", "Join Us"};

    for (size_t i = 0; i < links.size(); ++i)
    {
        EXPECT_EQ (links[i]->text, texts[i]);
        // The columns are 158 wide and start at 25: the third begins at 25 + 2 * 158 = 341, the
        // sixth at 815, which puts its right edge at 973.
        EXPECT_EQ (links[i]->getBounds(),
                   juce::Rectangle<int> (25 + 158 * static_cast<int> (i), 225, 158, 150));
        EXPECT_TRUE (links[i]->isVisible());
        EXPECT_NE (links[i]->normalImage, nullptr) << texts[i];
        EXPECT_NE (links[i]->hoverImage, nullptr) << texts[i];
        EXPECT_FALSE (links[i]->url.isEmpty()) << texts[i];
    }
    EXPECT_EQ (panel.joinUsButton->getRight(), 973);
    EXPECT_EQ (panel.manualButton->url.toString (true), panel.supportButton->url.toString (true));
    EXPECT_TRUE (panel.isOpaque());
}

TEST (InfoPanel, AClickOnThePanelReachesItsListenersOnly)
{
    CacheReference cache;
    ZLInfoPanel panel;
    panel.setBounds (0, 0, 1000, 600);

    struct Counter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        int clicks = 0;
    } counter, linkCounter;
    panel.addListener (&counter);
    panel.manualButton->addListener (&linkCounter);

    // triggerClick only posts a message, so the counts mean nothing until the loop has been
    // pumped.
    panel.triggerClick();
    kestro::test::pumpFor (20);
    EXPECT_EQ (counter.clicks, 1);
    EXPECT_EQ (linkCounter.clicks, 0);

    // Both counters are declared after the panel and so die before it. They are taken off here so
    // that no button keeps a pointer to a dead listener.
    panel.removeListener (&counter);
    panel.manualButton->removeListener (&linkCounter);
}

TEST (InfoPanel, TheVideosIconIsAPlainPlaySymbolInARing)
{
    // Neither the idle nor the hover image is a framed screen: both are a ring around a triangle.
    CacheReference cache;
    for (const auto* name : {"youtube", "youtubehover"})
    {
        const auto* drawable = ZLImageCache::getInstance().getDrawable (name);
        ASSERT_NE (drawable, nullptr);
        const auto bounds = drawable->getDrawableBounds();
        EXPECT_NEAR (bounds.getWidth(), bounds.getHeight(), 0.5f) << name;
    }
}
