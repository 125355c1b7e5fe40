/*
 * Sends file drags and drops to the piano roll's handlers and checks the cover shown meanwhile and
 * the popup queued afterwards. A drop changes no notes itself: it hides the cover and queues one
 * question, so the notes and the undo history must look the same until that is answered.
 */
#include "RiffViewFixture.h"
#include "ui/riffeditor/ZLRiffViewImportOverlay.h"

using kestro::test::RiffViewFixture;

using RiffViewFileDrop = RiffViewFixture;

TEST_F (RiffViewFileDrop, OnlyOneMidiFileIsWelcome)
{
    // The extension decides, in either case, and there must be exactly one file. "/tmp/mid" has
    // the letters but no extension, so it is refused.
    const struct
    {
        juce::StringArray files;
        bool wanted;
    } cases[] = {
        {{"/tmp/a.mid"}, true},
        {{"/tmp/a.MIDI"}, true},
        {{"/tmp/A.MID"}, true},
        {{"/tmp/a.mid", "/tmp/b.mid"}, false},
        {{"/tmp/a.wav"}, false},
        {{"/tmp/mid"}, false},
        {{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (view->isInterestedInFileDrag (c.files), c.wanted) << c.files.joinIntoString (",");
}

TEST_F (RiffViewFileDrop, ADropQueuesOneImportChoiceAndLeavesTheRiffAlone)
{
    setNotes (0, {{200, 100, 60, 0, 0, 0}});
    const juce::StringArray files{"/tmp/riff.mid"};
    auto& cover = view->getImportOverlay();

    view->fileDragEnter (files, 10, 10);
    EXPECT_TRUE (cover.isVisible()) << "the cover shows while the file is over the view";
    view->fileDragExit (files);
    EXPECT_FALSE (cover.isVisible());

    auto& popups = manager().getPopupController();
    // Empties the queue first, so that the single popup counted below can only come from the drop.
    while (popups.size() > 0)
    {
        ZLPopupType type;
        juce::String text;
        std::function<void (int)> onButton;
        popups.popNext (type, text, onButton);
    }

    // Cleared just before the drop, so an entry found afterwards would be the drop's own.
    manager().clearUndoHistory();
    view->fileDragEnter (files, 10, 10);
    view->filesDropped (files, 10, 10);
    EXPECT_FALSE (cover.isVisible());
    ASSERT_EQ (popups.size(), 1u);
    ZLPopupType type;
    juce::String text;
    std::function<void (int)> onButton;
    ASSERT_TRUE (popups.popNext (type, text, onButton));
    EXPECT_EQ (type, ZLPopupType::midiImportChoice);
    EXPECT_TRUE (text.isEmpty());
    EXPECT_EQ (notesOf (0).size(), 1u) << "nothing changes before the popup is answered";
    EXPECT_EQ (manager().getUndoHistory().getNumUndoEntries(), 0u) << "and there is nothing to undo yet";
}

TEST_F (RiffViewFileDrop, TheCoverSaysWhereToDrop)
{
    auto& cover = view->getImportOverlay();
    cover.setBounds (0, 0, 800, 400);
    const auto rec = kestro::test::recordPaint (cover);
    EXPECT_FALSE (rec.fills (juce::Colour (ZLRiffView::ImportOverlay::backgroundColour)).empty());
    // Spaces are left out of the count because they draw nothing: five words of four letters make
    // 20 glyphs.
    EXPECT_EQ (rec.glyphs (juce::Colour (ZLRiffView::ImportOverlay::textColour)).size(),
               juce::String ("Drop your MIDI file here").removeCharacters (" ").length());
}
