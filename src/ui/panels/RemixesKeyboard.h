#pragma once

#include "engine/ZLManager.h"
#include "engine/ZLPlayhead.h"
#include "midi/ZLPerformanceManager.h"
#include "ui/panels/ZLPerformanceKeyboard.h"

#include <map>

class RemixesHeader;

/** The Remixes zone's keyboard: key n from the lowest is remix slot n. A click recalls a filled slot or
    stores into an empty one (a right click always stores); in the header's edit modes a click locks,
    erases, or drags a remix to another key. Stored and cleared keys blink. It draws from its copy of the
    slots, taken again when the slots or the riffs change, never under the callback lock. Message thread.
*/
class RemixesKeyboard : public ZLPerformanceKeyboard,
                        private ZLManager::Listener,
                        private ZLPlayhead::Listener,
                        private ZLPerformanceManager::Listener
{
public:
    RemixesKeyboard (RemixesHeader& header, ZLManager& manager, ZLPerformanceManager& performanceManager);
    ~RemixesKeyboard() override;

    void drawKeyOverlay (int note, juce::Graphics& g, juce::Rectangle<float> keyArea, bool isOver,
                         bool isDown) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The slot of a key, counted from the keyboard's lowest note. */
    int slotOf (int note) const noexcept;
    /** Lowers every blink by one step and drops the finished ones. */
    void advanceBlinks();
    /** Copies the slots again when they or the riffs changed since the last copy, and repaints when what
        the keys show changed. Outside painting. The copy takes the callback lock, which comes before a
        riff's lock everywhere (the audio thread holds it while it waits for the riffs'); the riffs tell
        their listeners only after their locks are released, so it is never called inside one. */
    void followRemixes();
    /** The copy of the slots that painting reads. */
    const ZLPerformanceManager::RemixesPicture& getRemixesPicture() const noexcept { return remixes; }

    std::map<int, float> blinkLevels;
    bool moving = false;
    int pressedNote = -1;
    int moveSource = -1;
    int moveTarget = -1;

protected:
    bool mouseDownOnKey (int note, const juce::MouseEvent& e) override;
    bool mouseDraggedToKey (int note, const juce::MouseEvent& e) override;
    void mouseUpOnKey (int note, const juce::MouseEvent& e) override;

private:
    struct BlinkDispatcher : juce::Timer
    {
        explicit BlinkDispatcher (RemixesKeyboard& k)
            : keyboard (k)
        {
        }
        void timerCallback() override { keyboard.advanceBlinks(); }
        RemixesKeyboard& keyboard;
    };

    void selectedRiffChanged (uint8_t) override
    {
        followRemixes();
        repaint();
    }
    void playingChanged (bool) override
    {
        followRemixes();
        repaint();
    }
    void riffContentChanged() override { followRemixes(); }
    void remixStored (uint8_t riff, int slot) override
    {
        followRemixes();
        startBlink (riff, slot);
    }
    void remixCleared (uint8_t riff, int slot) override
    {
        followRemixes();
        startBlink (riff, slot);
    }
    void remixStateChanged (uint8_t riff) override;

    void startBlink (uint8_t riff, int slot);
    void sendKey (int note, bool down);
    void repaintKey (int note);
    /** Ends whatever the mouse started: the held note is released and a move is finished. */
    void finishGesture();

    RemixesHeader& header;
    ZLManager& manager;
    ZLPlayhead& playhead;
    ZLPerformanceManager& performanceManager;
    BlinkDispatcher blinkDispatcher{*this};
    ZLPerformanceManager::RemixesPicture remixes;
    uint64_t remixChanges = 0, riffChanges = 0;
    bool remixesTaken = false;

    JUCE_DECLARE_NON_COPYABLE (RemixesKeyboard)
};
