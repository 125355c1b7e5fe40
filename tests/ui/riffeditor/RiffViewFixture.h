#pragma once

#include "support/MessagePump.h"
#include "support/PaintRecorder.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/riffeditor/WheelPassthrough.h"
#include "ui/riffeditor/ZLRiffView.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace kestro::test
{
/** A piano roll on a prepared processor, with every riff empty and every gate block on. At 3298 x 370 the
    step columns are exactly 100 px apart, starting at x = 98.2, and the 37 rows of 48..84 are 10 px high:
    pitch p fills y = (84 - p) * 10 .. + 10. */
class RiffViewFixture : public testing::Test
{
protected:
    static constexpr int width = 3298;
    static constexpr int height = 370;

    void SetUp() override
    {
        auto& m = manager();
        for (int r = 0; r < ZLManager::numRiffs; ++r)
        {
            auto& riff = m.getRiff (r);
            riff.locked = false;
            riff.clearNotesAndSilence();
            for (uint8_t b = 0; b < riff.getGategridBlockCount(); ++b)
            {
                riff.setGategridBlockLocked (b, false);
                riff.setGategridBlockActive (b, true, true, false, true);
            }
        }
        m.clearUndoHistory();

        view = std::make_unique<ZLRiffView> (m, &wheel);
        view->setBounds (0, 0, width, height);
        view->setVisiblePitchRange ({48, 84});
    }

    void TearDown() override
    {
        view.reset();
        pumpFor (10);
    }

    ZLManager& manager() { return harness.manager(); }
    ZLSequencer& riff (int index) { return manager().getRiff (index); }

    /** The riff's notes, copied under its lock. */
    std::vector<ZLNote> notesOf (int index)
    {
        auto& r = riff (index);
        const ZLRiffLock::ScopedLockType sl (r.getLock());
        return {r.notes.begin(), r.notes.end()};
    }

    void setNotes (int index, std::initializer_list<ZLNote> notes)
    {
        auto& r = riff (index);
        r.clearNotesAndSilence();
        for (const auto& n : notes)
            r.addNote (n.start, n.length, n.pitch, n.excluded, n.locked);
    }

    /** The x of a position in hundredths of a step, in whole pixels (exact at this size). */
    static float xAt (int hundredths) { return 98.0f + (float) hundredths; }
    /** The middle of pitch p's row. */
    static float yOf (int pitch) { return (float) ((84 - pitch) * 10 + 5); }

    static juce::MouseEvent event (juce::Component& c, juce::Point<float> position, juce::Point<float> down,
                                   juce::ModifierKeys mods, bool dragged, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, down, now, clicks, dragged);
    }

    /** A left-button gesture through the view's own handlers: press, moves, release at the last point. */
    void gesture (std::initializer_list<juce::Point<float>> points)
    {
        const auto down = *points.begin();
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        view->mouseDown (event (*view, down, down, mods, false));
        auto last = down;
        bool moved = false;
        for (auto it = points.begin() + 1; it != points.end(); ++it)
        {
            moved = moved || *it != down;
            view->mouseDrag (event (*view, *it, down, mods, moved));
            last = *it;
        }
        view->mouseUp (event (*view, last, down, juce::ModifierKeys(), moved));
    }

    void click (juce::Point<float> at) { gesture ({at}); }

    void rightClick (juce::Point<float> at)
    {
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        view->mouseDown (event (*view, at, at, mods, false));
        view->mouseUp (event (*view, at, at, juce::ModifierKeys(), false));
    }

    size_t undoSteps() { return manager().getUndoHistory().getNumUndoEntries(); }

    ProcessorHarness harness;
    WheelPassthrough wheel;
    std::unique_ptr<ZLRiffView> view;
};

/** A component whose paint is the view's paintImpl over all steps, so that recordPaint sees the grid and
    the notes drawing by drawing (the view's own paint only blits its cached picture). */
class PaintImplProbe : public juce::Component
{
public:
    explicit PaintImplProbe (ZLRiffView& v) : view (v) { setBounds (v.getLocalBounds()); }
    void paint (juce::Graphics& g) override { view.paintImpl (g, {0, 32}, 0, true); }

private:
    ZLRiffView& view;
};
} // namespace kestro::test
