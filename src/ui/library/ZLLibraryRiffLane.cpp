/*
 * Turns clicks, drags and drops on one row of the library into changes of the riff behind it, and
 * keeps the row's toggles in step with that riff. Clicks write to the sequencer, and listener
 * callbacks bring later changes back to the buttons. A drag's description tells what is being
 * dropped: an array means whole presets, while a text's prefix separates one riff of a preset from
 * another lane's riff. The lane listens to both the sequencer and the preset manager, so both must
 * outlive it. A staggered remix runs from scheduleRemix through the timer into remixNow.
 */
#include "ui/library/ZLLibraryRiffLane.h"

#include "app/platform/ZLStoredFile.h"
#include "engine/ZLManager.h"
#include "persistence/ZLLegacyConversion.h"
#include "persistence/ZLPresetFileHeader.h"
#include "persistence/ZLStoredIds.h"
#include "sequencer/ZLRiffSnapshot.h"
#include "ui/look/ZLFonts.h"
#include "ui/look/ZLImageCache.h"
#include "ui/sequencer/ZLUndoScope.h"
#include "vorn/Reader.h"

namespace
{
// Indexed by the riff, which counts from 0, so a lane can serve riffs 0 to 5; hoverTints has the
// same limit.
constexpr std::array<juce::uint32, 6> riffColours{0xff59edfd, 0xff84f5b3, 0xffd5f2a3,
                                                  0xffff9ac1, 0xffc1a7ed, 0xff92abff};
constexpr std::array<juce::uint32, 6> hoverTints{0xff345568, 0xff2c4a51, 0xff313955,
                                                 0xff352e54, 0xff3c3556, 0xff472e4c};

// The first entry decides for the whole selection: an array starting with "pFx" passes, one
// starting with "pR1 Fx" does not. A value that is no array, or an empty one, gives false.
bool isWholePresetArray (const juce::var& description)
{
    const auto* ids = description.getArray();
    if (ids == nullptr || ids->isEmpty())
        return false;
    const auto first = ids->getFirst().toString();
    return first.startsWith ("pF") || first.startsWith ("pU");
}
} // namespace

void ZLLibraryPanel::RiffLane::RemixDelay::timerCallback()
{
    // A juce::Timer keeps firing until it is stopped, so stopping it first makes the delay
    // one-shot.
    stopTimer();
    lane.remixNow();
}

ZLLibraryPanel::RiffLane::RiffLane (uint8_t riffIndex, ZLLibraryPanel& panel)
    : riff (riffIndex), ownerPanel (panel), manager (panel.manager)
{
    setComponentID ("sLComponent");
    soloButton.setClickingTogglesState (true);
    muteButton.setClickingTogglesState (true);
    lockButton.setClickingTogglesState (true);
    // The toggles take the riff's present state before any handler or listener is attached.
    syncToggles();

    soloButton.onClick = [this]
    {
        // The button has already flipped when onClick runs, so getToggleState gives the wanted
        // state. The scope lives until the lambda returns, so the change falls inside it.
        const ZLUndoScope undo (manager);
        sequencer().setRiffSolo (soloButton.getToggleState());
    };
    muteButton.onClick = [this]
    {
        const ZLUndoScope undo (manager);
        sequencer().setRiffMute (muteButton.getToggleState());
    };
    remixButton.onClick = [this] { sequencer().remixAsUndoStep(); };
    // The audio thread reads the flag: it is written under the riff's lock.
    lockButton.onClick = [this] { sequencer().setLocked (lockButton.getToggleState()); };
    clearButton.onClick = [this]
    {
        {
            const ZLUndoScope undo (manager);
            sequencer().clearSequence();
        }
        // The inner block has closed the undo scope before the listeners hear of the change. An
        // empty label is what paint shows as "Empty".
        ownerPanel.presetManager->notifyRiffPresetChanged (riff, {});
    };

    for (auto* b : {&soloButton, &muteButton, &remixButton, &lockButton, &clearButton})
        addAndMakeVisible (*b);
    // The flash lies on top of the remix button, so clicks have to pass through it. It starts
    // hidden until remixNow shows it.
    remixFlash.setInterceptsMouseClicks (false, false);
    addChildComponent (remixFlash);

    sequencer().addListener (this);
    ownerPanel.presetManager->addListener (this);
}

ZLLibraryPanel::RiffLane::~RiffLane()
{
    // A remix still waiting is dropped and both registrations are undone, so neither a timer tick
    // nor a notification can reach a destroyed lane.
    remixDelay.stopTimer();
    ownerPanel.presetManager->removeListener (this);
    sequencer().removeListener (this);
}

ZLSequencer& ZLLibraryPanel::RiffLane::sequencer() const { return manager.getRiff (riff); }

void ZLLibraryPanel::RiffLane::syncToggles()
{
    auto& s = sequencer();
    // Without dontSendNotification, JUCE would run the click handlers, and merely reading the
    // state would write it back to the riff.
    soloButton.setToggleState (s.isRiffSoloed(), juce::dontSendNotification);
    muteButton.setToggleState (s.isRiffMuted(), juce::dontSendNotification);
    lockButton.setToggleState (s.locked, juce::dontSendNotification);
}

// Starting a running timer restarts it, so a second call during the delay replaces the first and
// leads to one remix, not two.
void ZLLibraryPanel::RiffLane::scheduleRemix (int delayMs) { remixDelay.startTimer (delayMs); }

void ZLLibraryPanel::RiffLane::remixNow()
{
    // The lock is read when the delay ends, not when it was scheduled, so locking during the wait
    // still spares the riff.
    if (sequencer().locked)
        return;
    sequencer().remixAsUndoStep();

    // fadeOut leaves the component hidden and its alpha at 0, so both are restored before each
    // flash.
    remixFlash.setAlpha (1.0f);
    remixFlash.setVisible (true);
    juce::Desktop::getInstance().getAnimator().fadeOut (&remixFlash, 100);
}

// The number picks the riff inside the preset, while the target is this lane's own riff: number 3
// dropped on the first lane reads index 2 and writes riff 0. Steps that can fail on a bad file
// come before the riff is touched, except the deserializing itself, which has its own rollback.
bool ZLLibraryPanel::RiffLane::loadRiffOfPreset (int number, const juce::String& presetId)
{
    auto& presets = *ownerPanel.presetManager;
    const auto index = static_cast<size_t> (number - 1);
    try
    {
        // Number 0 would wrap the unsigned index to a huge value, so this test has to stand before
        // the index is used as a subscript.
        if (number < 1 || number > 6)
            throw std::runtime_error ("riff number out of range");
        const auto file = presets.getPresetFile (presetId);
        if (file == juce::File())
            throw std::runtime_error ("no preset file");
        // The conversion works on the file, so it has to run before the bytes are read from it.
        ZL::convertLegacyFileIfNeeded (file);
        const auto bytes = ZLStoredFile::readBytes (file, ZL::maxPresetFileBytes);
        if (!bytes.has_value())
            throw std::runtime_error ("preset file not readable");

        // The stream is told not to copy, so bytes must outlive both the stream and the reader
        // built on it.
        juce::MemoryInputStream stream (*bytes, false);
        const vorn::Reader reader (stream);
        ZLPresetHeader header;
        ZLPresetFileHeader::read (reader, header);
        presets.readPresetHeader (presetId);

        const auto elementId = ZLStoredIds::state::sequencer[index];
        // A riff that the preset lacks or marks as empty is a valid result, not an error: this
        // lane's riff is cleared and the load counts as done.
        if (!reader.hasElement ({elementId}) || header.riffEmpty[index] != 0)
        {
            {
                const ZLUndoScope undo (manager);
                sequencer().clearSequence();
            }
            presets.notifyRiffPresetChanged (riff, {});
            return true;
        }

        const auto element = reader.elementById (elementId);
        const ZLUndoScope undo (manager);
        // Deserializing writes straight into the riff and may throw midway, so the state to return
        // to is captured first.
        const auto before = sequencer().captureSnapshot();
        try
        {
            sequencer().deserialize_V2 (element);
        }
        catch (...)
        {
            // A damaged riff must not leave a half-read one behind.
            sequencer().applySnapshot (before, false);
            throw;
        }
        return true;
    }
    catch (const std::exception&) // a missing or damaged file is reported, never thrown on
    {
        presets.reportPresetLoadFailure (presetId);
        return false;
    }
}

//==============================================================================
void ZLLibraryPanel::RiffLane::paint (juce::Graphics& g)
{
    // The strips are cut from the left in turn. At 1000 by 100 they are a 10 pixel colour bar, 110
    // for the icon and 50 for the number, 170 in all, which is the 0.17 W where the label box and
    // the button row begin.
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());

    g.fillAll (juce::Colour (dragHover ? hoverTints[riff] : 0xff1c1d25));

    auto area = getLocalBounds();
    g.setColour (juce::Colour (0xff252835));
    g.fillRect (area.removeFromBottom (juce::jmin (getHeight(), static_cast<int> (0.03f * H))));

    g.setColour (juce::Colour (riffColours[riff]));
    g.fillRect (area.removeFromLeft (juce::jmin (area.getWidth(), static_cast<int> (0.01f * W))));

    const auto iconArea = area.removeFromLeft (juce::jmin (area.getWidth(), static_cast<int> (0.11f * W)));
    if (auto* icon = ZLImageCache::getInstance().getDrawable ("sequencer" + juce::String (riff + 1)))
        icon->drawWithin (g, iconArea.toFloat().reduced (0.14f * H), juce::RectanglePlacement::centred, 1.0f);

    const auto numberArea = area.removeFromLeft (juce::jmin (area.getWidth(), static_cast<int> (0.05f * W)));
    g.setColour (juce::Colour (riffColours[riff]));
    g.setFont (ZLFonts::getMainFont (0.2f * H, 0.1f));
    g.drawText (juce::String (riff + 1), numberArea, juce::Justification::centredLeft, false);

    const auto inset = static_cast<int> (0.05f * H);
    const auto B = getHeight() - static_cast<int> (0.1f * H);
    // The label takes the lower half. At 1000 by 100, inset is 5 and B is 90, so the box starts at
    // (175, 51) and measures 820 by 44.
    const auto box = juce::Rectangle<int> (static_cast<int> (0.17f * W) + inset, inset + B / 2 + 1,
                                           getWidth() - static_cast<int> (0.17f * W) - static_cast<int> (0.1f * H),
                                           B - B / 2 - 1);
    const auto boxH = static_cast<float> (box.getHeight());
    g.setColour (juce::Colour (0xff36394c));
    g.fillRoundedRectangle (box.toFloat(), 0.1f * boxH);

    const auto& label = ownerPanel.presetManager->getRiffLabel (riff);
    g.setColour (juce::Colour (label.isEmpty() ? 0xff9398b7 : 0xffeeeeee));
    g.setFont (ZLFonts::getMainFont (0.4f * boxH, 0.1f));
    g.drawText (label.isEmpty() ? juce::String ("Empty") : label, box, juce::Justification::centred, true);
}

void ZLLibraryPanel::RiffLane::resized()
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());
    const auto bottom = juce::jmin (getHeight(), static_cast<int> (0.03f * H));
    // The buttons take the upper half, lined up with the label box in paint. At 1000 by 100, A is
    // 87 and the row covers y 5 to 47, ending above the box at 51. A tiny lane can give a height
    // of -1, which is clamped before the layout.
    const auto A = juce::jmax (0, getHeight() - bottom - static_cast<int> (0.1f * H));
    const auto row = juce::Rectangle<int> (static_cast<int> (0.17f * W) + static_cast<int> (0.05f * H),
                                           static_cast<int> (0.05f * H),
                                           getWidth() - static_cast<int> (0.17f * W) - static_cast<int> (0.1f * H),
                                           juce::jmin (A, A / 2 - 1));

    // Four spacers separate five equal buttons: in a row 820 wide with W at 1000, each spacer is 6
    // and each button gets (820 - 24) / 5, about 159.
    const auto spacer = juce::jmax (1.0f, 0.006f * W);
    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    for (auto* b : {&soloButton, &muteButton, &remixButton, &lockButton, &clearButton})
    {
        if (!box.items.isEmpty())
            box.items.add (juce::FlexItem().withWidth (spacer));
        box.items.add (juce::FlexItem (*b).withFlex (1.0f));
    }
    box.performLayout (row.withHeight (juce::jmax (0, row.getHeight())));
    remixFlash.setBounds (remixButton.getBounds());
}

//==============================================================================
void ZLLibraryPanel::RiffLane::mouseDrag (const juce::MouseEvent& e)
{
    // mouseDrag arrives for each movement, so the flag lets one gesture start one drag; mouseUp
    // clears it.
    if (dragging)
        return;
    dragging = true;

    const auto text = "Riff " + juce::String (riff + 1);
    const auto font = ZLFonts::getDisplayFontBold (0.3f * static_cast<float> (getHeight()), 0.1f);
    // The lower bound of one pixel keeps the image valid in a lane too small to halve.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, getWidth() / 3), juce::jmax (1, getHeight() / 2), true);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colour (hoverTints[riff]).withAlpha (0.85f));
        g.fillRoundedRectangle (image.getBounds().toFloat(), 0.15f * static_cast<float> (image.getHeight()));
        g.setColour (juce::Colour (riffColours[riff]));
        g.setFont (font);
        g.drawText (text, image.getBounds(), juce::Justification::centred, false);
    }
    // Half the size, negated, centres the image on the pointer.
    const juce::Point<int> offset (-image.getWidth() / 2, -image.getHeight() / 2);
    // The payload counts from 0 and the drawn text from 1: the first lane shows "Riff 1" and sends
    // "rd0".
    ownerPanel.startDragging (juce::var ("rd" + juce::String (riff)), this, juce::ScaledImage (image), false, &offset,
                              &e.source);
}

void ZLLibraryPanel::RiffLane::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    repaint();
}

// A lane also accepts its own riff here; itemDropped then ignores it.
bool ZLLibraryPanel::RiffLane::isInterestedInDragSource (const SourceDetails& details)
{
    if (details.description.isArray())
        return isWholePresetArray (details.description);
    const auto text = details.description.toString();
    return details.description.isString() && (text.startsWith ("pR") || text.startsWith ("rd"));
}

// A whole preset concerns the full set of lanes, so they light up together, whichever one the
// pointer is over. A text description affects this lane alone.
void ZLLibraryPanel::RiffLane::setHover (const SourceDetails& details, bool hover)
{
    if (!details.description.isArray())
    {
        dragHover = hover;
        repaint();
        return;
    }
    if (!isWholePresetArray (details.description))
        return;
    for (auto& lane : ownerPanel.riffLanes)
    {
        lane->dragHover = hover;
        lane->repaint();
    }
}

void ZLLibraryPanel::RiffLane::itemDragEnter (const SourceDetails& details) { setHover (details, true); }

void ZLLibraryPanel::RiffLane::itemDragExit (const SourceDetails& details) { setHover (details, false); }

// JUCE may not call itemDragExit after a drop, so the highlight is cleared here on both paths.
void ZLLibraryPanel::RiffLane::itemDropped (const SourceDetails& details)
{
    auto& presets = *ownerPanel.presetManager;
    if (!details.description.isArray())
    {
        const auto text = details.description.toString();
        if (text.startsWith ("rd"))
        {
            // "rd4" gives source 4. Another length or a non-digit gives -1, which the range test
            // below rejects along with the lane's own riff.
            const auto source = text.length() == 3 && juce::CharacterFunctions::isDigit (text[2])
                                     ? text.substring (2).getIntValue()
                                     : -1;
            if (source >= 0 && source < ZLManager::numRiffs && source != riff)
            {
                {
                    const ZLUndoScope undo (manager);
                    sequencer().copyRiffNotesFrom (&manager.getRiff (source));
                }
                presets.notifyRiffPresetChanged (riff, presets.getRiffLabel (static_cast<uint8_t> (source)));
            }
        }
        else if (text.startsWith ("pR") && text.length() > 4 && text[3] == ' ')
        {
            // "pR3 Fabc" splits into number 3 and id "Fabc". A character that is no digit parses
            // as 0, which loadRiffOfPreset refuses and reports.
            loadRiffOfPreset (text.substring (2, 3).getIntValue(), text.substring (4));
        }
        dragHover = false;
        repaint();
        return;
    }

    // From a multiple selection only the first preset is loaded, with its leading "p" removed to
    // leave the id.
    if (isWholePresetArray (details.description))
        presets.loadPreset (details.description.getArray()->getFirst().toString().substring (1), false);
    // Every lane lit up for a whole-preset drag.
    for (auto& lane : ownerPanel.riffLanes)
    {
        lane->dragHover = false;
        lane->repaint();
    }
}

//==============================================================================
void ZLLibraryPanel::RiffLane::riffSoloChanged (uint8_t riffIndex, bool on)
{
    // The state comes from the riff, so the toggle follows silently instead of sending it back
    // through the click handler.
    if (riffIndex == riff)
        soloButton.setToggleState (on, juce::dontSendNotification);
}

void ZLLibraryPanel::RiffLane::riffMuteChanged (uint8_t riffIndex, bool on)
{
    if (riffIndex == riff)
        muteButton.setToggleState (on, juce::dontSendNotification);
}

void ZLLibraryPanel::RiffLane::riffLockChanged (uint8_t riffIndex, bool on)
{
    if (riffIndex == riff)
        lockButton.setToggleState (on, juce::dontSendNotification);
}

// The arguments are not needed, since paint fetches the label anew.
void ZLLibraryPanel::RiffLane::riffPresetChanged (uint8_t, const juce::String&) { repaint(); }
