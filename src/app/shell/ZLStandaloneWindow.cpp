/*
 * Wraps the holder's editor in a frame: construction sets the look, builds the holder, which makes
 * the editor, and sizes the window to it; destruction lets go in the reverse order.
 */
#include "app/shell/ZLStandaloneWindow.h"

#include "app/shell/ZLStandaloneHolder.h"
#include "app/platform/ZLPlatform.h"
#include "ui/editor/ZLEditor.h"

ZLStandaloneWindow::ZLStandaloneWindow (const juce::String& name)
    : juce::DocumentWindow (name, juce::Colour (backgroundColour), buttons, true)
{
    lookAndFeel.getCurrentColourScheme().setUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground,
                                                      juce::Colour (backgroundColour));
    setLookAndFeel (&lookAndFeel);
    setBackgroundColour (juce::Colour (backgroundColour));
    setDropShadowEnabled (false);

    holder = std::make_unique<ZLStandaloneHolder>();

    setUsingNativeTitleBar (false);
    // True makes the window take the editor's size, which centreWithSize then reads back.
    setContentNonOwned (holder->getEditor(), true);
    centreWithSize (getWidth(), getHeight());
    setWindowBorderColour (*this);
}

ZLStandaloneWindow::~ZLStandaloneWindow()
{
    // The content is the holder's editor: let go of it before the holder deletes it.
    clearContentComponent();
    holder.reset();
    // The look is a member and dies before the base window, which must not keep a pointer to it.
    setLookAndFeel (nullptr);
}

void ZLStandaloneWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

void setWindowBorderColour (ZLStandaloneWindow& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr || peer->getNativeHandle() == nullptr)
        return;

    ZLPlatform::setWindowBorderColour (window, juce::Colour (ZLStandaloneWindow::backgroundColour));
}
