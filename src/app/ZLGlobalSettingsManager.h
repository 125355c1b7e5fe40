#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

/** The user's application settings, kept in "settings.zlx" in the application-data folder.

    Setters, load, save and the listener calls run on the message thread; the fields may be read from
    any thread (each is a single atomic value).
*/
class ZLGlobalSettingsManager
{
public:
    /** Told about a changed setting, synchronously on the message thread; the argument is the new value. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void displayHintsChanged (bool displayHints) {}
        virtual void extraFontHeightChanged (int extraFontHeightPercent) {}
        virtual void autosaveRemixChanged (bool autosaveRemix) {}
        virtual void randomizationEngineChanged (uint8_t randomizationEngine) {}
        virtual void gategridPreviewNotesAsDotsChanged (bool asDots) {}
    };

    /** The one settings object, reading "settings.zlx" in the application-data folder on the first call. */
    static ZLGlobalSettingsManager& getInstance();

    /** Settings kept in the given file, with the defaults, then loaded from it. Tests build their own. */
    explicit ZLGlobalSettingsManager (const juce::File& file);

    /** Where the settings live. */
    const juce::File settingsFile;
    /** Font enlargement in percent, 0 to 20. */
    std::atomic<int> extraFontHeight{0};
    /** Tooltips on. */
    std::atomic<bool> displayHints{true};
    /** Stored and read back only. */
    std::atomic<bool> autosaveRemix{false};
    /** The gate grid draws its note preview as dots. */
    std::atomic<bool> gategridPreviewNotesAsDots{false};
    /** Which riff-generation path a whole-riff generation takes, 0 or 1; 0 at every start. */
    std::atomic<uint8_t> randomizationEngine{0};

    void setDisplayHints (bool shouldDisplay);
    void setExtraFontHeight (int percent);
    void setRandomizationEngine (uint8_t engine);
    void setGategridPreviewNotesAsDots (bool asDots);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Reads the file; a missing or malformed file leaves the defaults. */
    void load();
    /** Writes the file through a temporary file; returns false when the write failed. */
    bool save();

private:
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (ZLGlobalSettingsManager)
};
