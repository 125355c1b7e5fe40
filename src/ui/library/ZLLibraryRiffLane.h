#pragma once

#include "persistence/ZLPresetManager.h"
#include "sequencer/ZLSequencer.h"
#include "ui/library/RiffLaneButton.h"
#include "ui/library/ZLLibraryPanel.h"

/** One riff's lane in the library: number, origin label, solo/mute/remix/lock/clear, and a drop target
    for whole presets ("p" + id arrays), one riff of a preset ("pR" + number + " " + id) and another
    lane's riff ("rd" + index). Message thread only. */
class ZLLibraryPanel::RiffLane : public juce::Component,
                                 public juce::DragAndDropTarget,
                                 public juce::FileDragAndDropTarget,
                                 private ZLSequencer::Listener,
                                 private ZLPresetManager::Listener
{
public:
    /** The one-shot delay of a staggered "Remix All" remix. */
    struct RemixDelay : juce::Timer
    {
        explicit RemixDelay (RiffLane& l) : lane (l) {}
        void timerCallback() override;
        RiffLane& lane;
    };

    RiffLane (uint8_t riffIndex, ZLLibraryPanel& panel);
    ~RiffLane() override;

    /** Remixes the riff as one undo step, then flashes the remix icon; a locked riff stays as it is. */
    void remixNow();
    /** Starts the one-shot delay after which remixNow runs. */
    void scheduleRemix (int delayMs);
    /** Sets the solo, mute and lock toggles from the riff, without notification. */
    void syncToggles();
    /** Loads riff number (1..6) of the preset into this lane's riff; false, with the riff unchanged
        and the load-failure popup queued, when the file cannot be read. */
    bool loadRiffOfPreset (int number, const juce::String& presetId);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override { return false; }
    void filesDropped (const juce::StringArray&, int, int) override {}

    const uint8_t riff;
    bool dragHover = false;
    ZLLibraryPanel& ownerPanel;
    ZLManager& manager;
    RiffLaneButton soloButton{"S"};
    RiffLaneButton muteButton{"M"};
    RiffLaneButton remixButton{"modeRemixOff", "modeRemixOn", 30};
    RiffLaneButton lockButton{"sequencerLockInactive", "sequencerLockActive", 30};
    RiffLaneButton clearButton{"sequencerClearInactive", "sequencerClearActive", 35};
    RiffLaneButton remixFlash{"modeRemixOn", "modeRemixOn", 25};
    bool dragging = false;
    RemixDelay remixDelay{*this};

private:
    ZLSequencer& sequencer() const;
    void setHover (const SourceDetails& details, bool hover);
    void riffSoloChanged (uint8_t riffIndex, bool on) override;
    void riffMuteChanged (uint8_t riffIndex, bool on) override;
    void riffLockChanged (uint8_t riffIndex, bool on) override;
    void riffPresetChanged (uint8_t riffIndex, const juce::String& label) override;

    JUCE_DECLARE_NON_COPYABLE (RiffLane)
};
