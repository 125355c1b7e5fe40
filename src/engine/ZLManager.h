#pragma once

#include "app/ZLAudioTrackManager.h"
#include "engine/ZLExposedParameter.h"
#include "engine/ZLListenerList.h"
#include "engine/ZLPopupController.h"
#include "engine/ZLRiffParameterKey.h"
#include "engine/ZLSequencerMode.h"
#include "engine/ZLThreadPool.h"
#include "sequencer/ZLInfinityMode.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class ZLPlayhead;
class ZLSequencer;

namespace vorn
{
class Writer;
class Reader;
} // namespace vorn

/** The manager's gategrid lock mode; the manager only stores, saves and reports it. */
enum class ZLLockMode : uint8_t
{
    none = 0
};

/** The model and controller of one processor: the services that the riffs and the
    editor share, the popup queue and the automation parameters.

    Lives exactly as long as its processor. Unless a declaration says otherwise,
    call it on the message thread.
*/
class ZLManager : private ZLAudioTrackManager::Listener
{
public:
    /** Number of riffs a processor plays. */
    static constexpr int numRiffs = 6;

    /** Gategrid mode: poly or mono. */
    enum class GategridMode : uint8_t
    {
        poly = 0,
        mono = 1
    };

    /** Gategrid complexity: "LOW", "MED", "HIGH". */
    enum class GategridComplexity : uint8_t
    {
        low = 0,
        medium = 1,
        high = 2
    };

    /** The manager's notifications, delivered on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void selectedRiffChanged (uint8_t) {}
        virtual void selectionMaskChanged (uint8_t) {}
        virtual void scaleLockChanged (bool) {}
        virtual void lockModeChanged (ZLLockMode) {}
        virtual void allModeChanged (bool) {}
        virtual void scalesChanged() {}
        virtual void editorSizeChanged (int32_t, int32_t) {}
        virtual void warningMessagePosted (const juce::String&) {}
        virtual void gategridBlockCountChanged (uint8_t) {}
        virtual void gategridModeChanged (GategridMode) {}
        virtual void gategridComplexityChanged (GategridComplexity) {}
        virtual void gategridInfinityStateChanged (ZLInfinityMode, uint8_t, bool) {}
        virtual void gategridInfinityProgressChanged (uint8_t) {}
        virtual void gategridInfinityRateChanged (uint8_t) {}
        virtual void riffInfinityStateChanged (ZLInfinityMode, uint8_t, bool) {}
        virtual void riffInfinityProgressChanged (uint8_t) {}
        virtual void octaveShiftChanged (uint8_t) {}
        virtual void playbackSpeedChanged (double) {}
        virtual void randomLinkChanged (bool) {}
        virtual void rootGhostFillChanged (bool) {}
        virtual void volumeLaneChanged() {}
        virtual void stutterLaneChanged() {}
        virtual void bendLaneChanged() {}
        virtual void riffContentChanged() {}
        virtual void instrumentUIRequested() {}
    };

    /** Built inside the processor's constructor, on the message thread. */
    ZLManager (juce::AudioProcessor* processor, ZLPlayhead& playhead);
    ~ZLManager() override;

    ZLManager (const ZLManager&) = delete;
    ZLManager& operator= (const ZLManager&) = delete;

    juce::AudioProcessor* getProcessor() const noexcept { return processor; }

    /** The application-data base folder, copied at construction. */
    const juce::File& getDataFolder() const noexcept { return dataFolder; }
    ZLPlayhead& getPlayhead() const noexcept { return playhead; }
    ZLAudioTrackManager& getAudioTrackManager() noexcept { return audioTrackManager; }
    ZLPopupController& getPopupController() noexcept { return popupController; }

    /** The process-wide worker pool this manager keeps alive. */
    ZLThreadPool& getThreadPool() const noexcept { return *threadPool; }

    /** The global trigger mode; safe from any thread. */
    ZLSequencerMode getTriggerMode() const noexcept;

    /** The editor's stored size (default 1024 x 768). */
    int getEditorWidth() const noexcept { return editorWidth; }
    int getEditorHeight() const noexcept { return editorHeight; }

    /** Stores the editor's size; the state keeps it. */
    void setEditorSize (int width, int height) noexcept;

    /** Calls fn for riff 0 to riff 5 in order, skipping empty slots. Takes no lock;
        fn locks the riff where it writes riff data. */
    void forEachRiff (std::function<void (ZLSequencer&)> fn);

    /** Queues a message for the user; safe from any thread. */
    void addPopupMessage (ZLPopupType type, juce::String text, std::function<void (int)> onButton);

    /** Pushes a global parameter's current value to the host inside one gesture; does
        nothing when no parameter has the id (always so in the stand-alone application).
        Runs on the thread of the model change. */
    void notifyParameterChanged (uint32_t id);

    /** The same for a per-riff parameter. */
    void notifyRiffParameterChanged (uint32_t id, uint8_t riff);

    /** Registers a parameter for the pushes above. The processor owns the parameter;
        only while the manager is being set up. */
    void addGlobalParameter (uint32_t id, ZLExposedParameter* parameter);
    void addRiffParameter (uint32_t id, uint8_t riff, ZLExposedParameter* parameter);

    /** Writes the manager's whole state into the open root element. Message thread. */
    void saveState (vorn::Writer& writer, bool forPreset);

    /** Reads the state back; throws (vorn::SerializationError or another std::exception) on
        malformed data. Message thread. */
    void loadState (const vorn::Reader& reader, bool forPreset);

    /** Reads the legacy XML state (root "ZephlorvaneKestro_State"); false when it cannot. */
    bool loadLegacyState (const juce::XmlElement& root);

    /** Tells the host that state it cannot see as a parameter changed. */
    void sendHostDisplayUpdate();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    // riff-facing services
    /** One custom scale: name, pitch classes above the root, type id from 68. */
    struct UserScale
    {
        juce::String name;
        std::set<uint8_t> degrees;
        uint16_t id = 0;
    };

    /** The process-wide custom-scale list, shared by every manager. Changed only on the
        message thread inside the callback lock; riffs re-resolve their types afterwards. */
    static std::vector<UserScale>& getUserScales();

    /** The pitch classes of the first custom scale with this id, or null when none has it. */
    static const std::set<uint8_t>* findUserScaleDegrees (uint16_t id);

    /** The gategrid block count shared by all riffs, 1..16; safe from any thread. */
    uint8_t getGategridBlockCount() const noexcept { return riffGategridBlockCount.load(); }

    /** The global playback speed factor; safe from any thread. */
    double getPlaybackSpeed() const noexcept { return riffPlaybackSpeed.load(); }

    /** The octave shift index 0..4 (-24, -12, 0, +12, +24 semitones); safe from any thread. */
    uint8_t getOctaveShift() const noexcept { return riffOctaveShift.load(); }

private:
    std::atomic<uint8_t> riffGategridBlockCount{8};
    std::atomic<double> riffPlaybackSpeed{1.0};
    std::atomic<uint8_t> riffOctaveShift{2};
    // end of riff-facing services

private:
    void instrumentChanged (const juce::String& name) override;

    static void pushToHost (ZLExposedParameter& parameter);

    juce::File dataFolder;
    std::shared_ptr<ZLThreadPool> threadPool;
    juce::AudioProcessor* processor;
    ZLPlayhead& playhead;
    std::array<ZLSequencer*, numRiffs> riffs{}; // the riff slots, empty until riffs are attached
    ZLAudioTrackManager audioTrackManager;
    int32_t editorWidth = 1024;
    int32_t editorHeight = 768;
    ZLPopupController popupController;
    ZLListenerList<Listener> listeners;
    std::unordered_map<uint32_t, ZLExposedParameter*> globalParameters;
    std::unordered_map<ZLRiffParameterKey, ZLExposedParameter*, ZLRiffParameterKeyHash> riffParameters;
};
