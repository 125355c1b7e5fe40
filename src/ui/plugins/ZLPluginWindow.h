#pragma once

#include "ui/plugins/ZLBorderedBoundsConstrainer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** The reading and writing of "plugin-window-bounds.zlx", the plug-in windows' bounds by plug-in id. */
namespace PluginWindowBoundsStore
{
/** The file in the application-data folder. */
juce::File getFile();
/** The stored document; a missing, unreadable or foreign file gives an empty "PluginWindowBounds". */
std::unique_ptr<juce::XmlElement> loadDocument();
/** The first usable entry (width and height at least 1) for exactly this id; empty when none. */
juce::Rectangle<int> lookup (const juce::String& id);
/** Writes the entry (the first one of the id, or a new one); nothing for an empty id or size. */
void store (const juce::String& id, juce::Rectangle<int> bounds);
} // namespace PluginWindowBoundsStore

/** The desktop window that shows the hosted instrument's editor. It floats above the main window,
    hands the keyboard back to it, remembers its bounds per plug-in, and turns the space key into the
    play/stop toggle while its own window has the keyboard. Message thread only. */
class ZLPluginWindow : public juce::DocumentWindow, public juce::ComponentListener
{
public:
    /** A hidden window for the main editor (may be null). */
    explicit ZLPluginWindow (juce::Component* mainEditor);
    ~ZLPluginWindow() override;

    /** Shows the instance's editor; null closes the shown editor and hides the window. */
    void showPluginWindow (juce::AudioPluginInstance* instance);

    void closeButtonPressed() override;
    int getDesktopWindowStyleFlags() const override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    /** Gives the keyboard back to the main editor, now and once more after the current event. */
    void restoreKestroKeyboardFocus();

    /** The id the bounds are stored under; empty while no plug-in is shown. */
    const juce::String& getPluginId() const noexcept { return pluginId; }
    /** The shown editor, or null. */
    juce::AudioProcessorEditor* getPluginEditor() const noexcept { return pluginEditor.get(); }

    /** Called on the message thread for each press of space while this window has the keyboard. */
    std::function<void()> onSpaceKey;

    /** Where a window centred over the area and clamped into the user area goes. */
    static juce::Rectangle<int> centredWithin (juce::Rectangle<int> area, juce::Rectangle<int> userArea, int width,
                                               int height);
    /** Stored bounds moved and shrunk onto the display that shows them (or the reference area). */
    static juce::Rectangle<int> fitToScreens (juce::Rectangle<int> stored, juce::Rectangle<int> reference);

private:
    class DecoratorConstrainer : public ZLBorderedBoundsConstrainer
    {
    public:
        explicit DecoratorConstrainer (ZLPluginWindow& w) : window (w) {}
        juce::ComponentBoundsConstrainer* getWrappedConstrainer() const override;
        juce::BorderSize<int> getAdditionalBorder() const override;

    private:
        ZLPluginWindow& window;
    };

    class SpaceKeys;

    void storeBounds();
    void closeEditor();
    void giveKeyboardToMainEditor();
    juce::Rectangle<int> referenceArea() const;

    juce::Component::SafePointer<juce::Component> mainEditor;
    juce::AudioPluginInstance* plugin = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> pluginEditor;
    juce::String pluginId;
    bool adjusting = false;
    bool spaceDown = false;
    DecoratorConstrainer constrainer{*this};
    std::unique_ptr<SpaceKeys> spaceKeys;

    JUCE_DECLARE_NON_COPYABLE (ZLPluginWindow)
};
