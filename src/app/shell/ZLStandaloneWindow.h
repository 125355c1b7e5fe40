#pragma once

#include "app/platform/ZLWindowEventPump.h"
#include "ui/look/ZLDefaultLAF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ZLStandaloneHolder;

/** The main window: a fixed-size frame with minimise and close buttons and a title bar drawn by the
    default look, showing the stand-alone holder's editor (which it does not own) at the editor's size.
    Message thread.
*/
class ZLStandaloneWindow : public juce::DocumentWindow
{
public:
    /** Builds the host (processor, audio output, editor) and shows its editor, centred; still hidden. */
    explicit ZLStandaloneWindow (const juce::String& name);

    /** Deletes the host before the look goes. */
    ~ZLStandaloneWindow() override;

    /** Quits the application at once. */
    void closeButtonPressed() override;

    /** The host this window owns. */
    ZLStandaloneHolder& getHolder() const noexcept { return *holder; }

    /** The frame's background and title-bar colour. */
    static constexpr juce::uint32 backgroundColour = 0xFF1C1D25;
    /** Minimise and close, no maximise. */
    static constexpr int buttons = juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton;

private:
    std::unique_ptr<ZLStandaloneHolder> holder;
    ZLDefaultLAF lookAndFeel;
    ZLWindowEventPump eventPump{*this}; // so that no close request waits unread

    JUCE_DECLARE_NON_COPYABLE (ZLStandaloneWindow)
};

/** Asks the window manager to draw the window's border in the window's colour; nothing happens
    without a native window. */
void setWindowBorderColour (ZLStandaloneWindow& window);
