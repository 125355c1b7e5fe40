/*
 * Checks the standalone main window without running the application around it. The first test
 * builds the window and compares its frame, buttons, colours and position with fixed values, then
 * resizes the editor to see the window follow. The second shows the window, lets messages run,
 * paints it into an image, writes that image beside the test executable and samples two title bar
 * pixels. Each test makes its own window, so neither depends on the other having run.
 */
#include "app/shell/ZLStandaloneHolder.h"
#include "app/shell/ZLStandaloneWindow.h"
#include "support/MessagePump.h"
#include "ui/editor/ZLEditor.h"
#include "ui/look/ZLDefaultLAF.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
constexpr juce::uint32 windowColour = 0xFF1C1D25;

juce::File builtFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}
} // namespace

TEST (StandaloneWindow, FrameTitleButtonsAndContent)
{
    ZLStandaloneWindow window ("Kestro 4");

    EXPECT_EQ (window.getName(), "Kestro 4");
    EXPECT_TRUE (window.isOnDesktop()) << "the window has its native peer from the start";
    EXPECT_FALSE (window.isVisible()) << "the application shows it";
    EXPECT_EQ (window.getBackgroundColour().getARGB(), windowColour);
    EXPECT_FALSE (window.isUsingNativeTitleBar());
    EXPECT_FALSE (window.isResizable());

    EXPECT_NE (window.getMinimiseButton(), nullptr);
    EXPECT_NE (window.getCloseButton(), nullptr);
    EXPECT_EQ (window.getMaximiseButton(), nullptr);

    // The cast doubles as the type check: a different look and feel gives null, and the ASSERT
    // ends the test before the pointer is used.
    auto* laf = dynamic_cast<ZLDefaultLAF*> (&window.getLookAndFeel());
    ASSERT_NE (laf, nullptr);
    EXPECT_EQ (laf->getCurrentColourScheme()
                   .getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground)
                   .getARGB(),
               windowColour);

    // The content is the holder's editor, at its stored size, not owned by the window.
    auto* editor = window.getHolder().getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (window.getContentComponent(), editor);
    EXPECT_EQ (editor->getWidth(), 1024);
    EXPECT_EQ (editor->getHeight(), 768);
    const auto border = window.getContentComponentBorder();
    // The editor's size excludes the frame, so the window is wider and taller by the content
    // border: with 1 pixel on either side it would be 1026 wide.
    EXPECT_EQ (window.getWidth(), 1024 + border.getLeftAndRight());
    EXPECT_EQ (window.getHeight(), 768 + border.getTopAndBottom());
    EXPECT_EQ (window.getTitleBarHeight(), 26);

    // Centred on the main display.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // One pixel of slack, because halving an odd width or height rounds the centre.
    EXPECT_LE (std::abs (window.getScreenBounds().getCentreX() - area.getCentreX()), 1);
    EXPECT_LE (std::abs (window.getScreenBounds().getCentreY() - area.getCentreY()), 1);

    // The window follows its editor's size.
    editor->setSize (800, 600);
    EXPECT_EQ (window.getWidth(), 800 + border.getLeftAndRight());
    editor->setSize (1024, 768);
}

TEST (StandaloneWindow, SnapshotShowsTheTitleBarInTheWindowColour)
{
    ZLStandaloneWindow window ("Kestro 4");
    window.setVisible (true);
    kestro::test::pumpFor (200);

    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    ASSERT_EQ (image.getWidth(), window.getWidth());

    const auto shot = builtFolder().getChildFile ("kestro-window.png");
    // A FileOutputStream on an existing file writes after its old contents, so an image left by an
    // earlier run has to go first.
    shot.deleteFile();
    {
        juce::FileOutputStream out (shot);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, out));
    }

    const auto titleBar = window.getTitleBarArea();
    EXPECT_EQ (image.getPixelAt (titleBar.getX() + 4, titleBar.getCentreY()).getARGB(), windowColour);
    EXPECT_EQ (image.getPixelAt (titleBar.getRight() - 90, titleBar.getY() + 2).getARGB(), windowColour);
}
