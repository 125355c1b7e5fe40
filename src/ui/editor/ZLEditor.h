#pragma once

#include "app/ZLGlobalSettingsManager.h"
#include "engine/ZLManager.h"
#include "ui/look/ZLDefaultLAF.h"
#include "ui/widgets/ZLCachedLayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

class ZLProcessor;
class ZLHeaderPanel;
class ZLControlPanel;
class ZLSequencerPanel;
class ZLBottomPanel;
class ZLSettingsPanel;
class ZLInfoPanel;
class ZLMidiMappingPanel;
struct OverlayBackdrop;
class ZLRiffViewOverlay;
class ZLLibraryPanel;
class ZLGenrePanel;
class ZLPopupComponent;
class ZLWarningComponent;

/** The main window's content: owns every panel, lays them out on the 4:3 design, opens and closes the
    overlay panels from the header's buttons, shows the queued popups and the fading warning, and sends
    Ctrl+Z and Ctrl+Shift+Z to the header's undo and redo. Created by the processor; message thread.
*/
class ZLEditor : public juce::AudioProcessorEditor,
                 private juce::Button::Listener,
                 private ZLManager::Listener,
                 private ZLGlobalSettingsManager::Listener,
                 private juce::FocusChangeListener
{
public:
    /** Which overlay panel is open (the riff editor's overlay is apart from this). */
    enum class OpenPanel : int32_t
    {
        none = 0,
        settings = 1,
        library = 2,
        info = 5,
        midiLearn = 6,
        styles = 7
    };

    /** Builds every panel and opens at the size the manager stores. */
    explicit ZLEditor (ZLProcessor& processor);
    ~ZLEditor() override;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    /** Copies the background layer, drawn again only when the size or the sequencer panel's layout change. */
    void paint (juce::Graphics& g) override;
    /** The window's background: the frame's gradient, the sequencer panel's two areas, and the panel's own
        background where the panel sits (nothing the control strip draws lies there). */
    void paintBackground (juce::Graphics& g);
    /** How often the background was drawn so far (it is copied the other times). */
    int getBackgroundDrawCount() const noexcept { return backgroundLayer.getDrawCount(); }
    void resized() override;
    /** Ctrl+Z undoes and Ctrl+Shift+Z redoes through the header; Escape closes the open overlay panel
        while no popup waits for an answer. Other keys go on to the parent. */
    bool keyPressed (const juce::KeyPress& key) override;

    OpenPanel getOpenPanel() const noexcept { return openPanel; }
    /** Where the settings panel, the library and the Styles tab open. */
    juce::Rectangle<int> getPanelArea() const noexcept { return panelArea; }
    /** Where the info panel opens. */
    juce::Rectangle<int> getInfoArea() const noexcept { return infoArea; }
    /** The scale the editor's look reads: 1/128 of the editor's height. */
    float getUiScale() const noexcept { return uiScale; }
    ZLDefaultLAF& getEditorLookAndFeel() noexcept { return lookAndFeel; }

    ZLHeaderPanel& getHeaderPanel() noexcept { return *headerPanel; }
    ZLControlPanel& getControlPanel() noexcept { return *controlPanel; }
    ZLSequencerPanel& getSequencerPanel() noexcept { return *sequencerPanel; }
    ZLBottomPanel& getBottomPanel() noexcept { return *bottomPanel; }
    ZLSettingsPanel& getSettingsPanel() noexcept { return *settingsPanel; }
    ZLInfoPanel& getInfoPanel() noexcept { return *infoPanel; }
    ZLMidiMappingPanel& getMidiMappingPanel() noexcept { return *midiMappingPanel; }
    juce::Component& getOverlayBackdrop() noexcept;
    ZLRiffViewOverlay& getRiffViewOverlay() noexcept { return *riffViewOverlay; }
    ZLLibraryPanel& getLibraryPanel() noexcept { return *libraryPanel; }
    ZLGenrePanel& getGenrePanel() noexcept { return *genrePanel; }
    ZLPopupComponent& getPopupComponent() noexcept { return *popupComponent; }
    ZLWarningComponent& getWarningComponent() noexcept { return *warningComponent; }
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

    /** Tooltip delays with hints on and off. */
    static constexpr int hintsDelayMs = 800;
    static constexpr int noHintsDelayMs = 0x7FFFFFFF;
    /** The delay before a tooltip shows. */
    int getTooltipDelay() const noexcept { return tooltipDelay; }

    /** A stored size arrived with a loaded state: the editor takes it, kept within the size limits. */
    void editorSizeChanged (int32_t width, int32_t height) override;
    /** Shows the warning and starts its fade. */
    void warningMessagePosted (const juce::String& text) override;
    /** Opens the hosted instrument's window through the control strip's instrument selector. */
    void instrumentUIRequested() override;
    /** Tooltips after 800 ms with hints on, never with hints off. */
    void displayHintsChanged (bool displayHints) override;

    /** The size limits; user and host resizing keep 4:3 within them. */
    static constexpr int minWidth = 256;
    static constexpr int minHeight = 144;
    static constexpr int maxWidth = 4096;
    static constexpr int maxHeight = 2304;
    /** How long the header's toggles take to fade around the Styles tab. */
    static constexpr int fadeMs = 100;

private:
    /** Holds the image cache for the editor's whole life. */
    struct ImageCacheReference
    {
        ImageCacheReference();
        ~ImageCacheReference();
    };

    void buttonClicked (juce::Button* button) override;

    void focusEditorForKeyboardInput();
    /** Takes the keyboard back when a closing popup or overlay left it with nobody or with the window
        itself, while the window has the system's focus; leaves it where another window or a modal
        component holds it. */
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void openPanelAt (juce::Component& panel, juce::Rectangle<int> area);
    void parkAboveTop (juce::Component& panel, juce::Rectangle<int> area);
    void closeOpenPanel();
    void showLibraryPanel (bool saveMode);
    void stylesRequested();
    void openRiffViewOverlay();
    void closeRiffViewOverlay();
    void layOutOverlayPanels();
    void fadeHeaderButtons (bool in);

    /** What the background depends on: the sequencer panel's visibility, bounds and two areas, and its own
        background's layout. */
    using BackgroundKey =
        std::tuple<bool, juce::Rectangle<int>, juce::Rectangle<int>, juce::Rectangle<int>, std::vector<float>>;

    ImageCacheReference imageCache;
    ZLCachedLayer<BackgroundKey> backgroundLayer{juce::Image::RGB};
    float uiScale = 1.0f;
    ZLDefaultLAF lookAndFeel{&uiScale};
    ZLProcessor& processor;
    ZLManager& manager;
    std::unique_ptr<ZLHeaderPanel> headerPanel;
    std::unique_ptr<ZLControlPanel> controlPanel;
    std::unique_ptr<ZLSequencerPanel> sequencerPanel;
    std::unique_ptr<ZLBottomPanel> bottomPanel;
    std::unique_ptr<ZLSettingsPanel> settingsPanel;
    std::unique_ptr<ZLInfoPanel> infoPanel;
    std::unique_ptr<ZLMidiMappingPanel> midiMappingPanel;
    std::unique_ptr<OverlayBackdrop> overlayBackdrop;
    std::unique_ptr<ZLRiffViewOverlay> riffViewOverlay;
    std::unique_ptr<ZLLibraryPanel> libraryPanel;
    std::unique_ptr<ZLGenrePanel> genrePanel;
    std::unique_ptr<ZLPopupComponent> popupComponent;
    std::unique_ptr<ZLWarningComponent> warningComponent;
    OpenPanel openPanel = OpenPanel::none;
    juce::Rectangle<int> panelArea;
    juce::Rectangle<int> infoArea;
    juce::TooltipWindow tooltipWindow{this};
    int tooltipDelay = hintsDelayMs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLEditor)
};
