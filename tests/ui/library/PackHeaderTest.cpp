// The pack view of the library panel: the pack header, the export and import controls and the progress bar.
#include "app/platform/ZLPlatform.h"
#include "engine/ZLManager.h"
#include "engine/ZLPopupMessage.h"
#include "support/MessagePump.h"
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "support/XKeyboard.h"
#include "support/engine/ProcessorHarness.h"
#include "ui/library/ZLLibraryBrowserItem.h"
#include "ui/library/ZLLibraryImportButton.h"
#include "ui/library/ZLLibraryPackHeader.h"
#include "ui/library/ZLLibraryPackRow.h"
#include "ui/library/ZLLibraryPanel.h"
#include "ui/library/ZLPresetList.h"
#include "ui/library/ZLSearchBox.h"

#include <gtest/gtest.h>

#include <thread>

namespace kestro::test
{
namespace
{
// Reading is destructive: each call empties the popup queue. A test that counts popups therefore
// sees only those raised since the previous call, and SetUp calls this just to discard leftovers.
std::vector<ZLPopupMessage> popupsOf (ZLManager& manager)
{
    std::vector<ZLPopupMessage> popups;
    // One message is refilled on each pass through its three fields; push_back stores a copy, so
    // later passes don't change earlier entries.
    ZLPopupMessage m;
    while (manager.getPopupController().popNext (m.type, m.text, m.onButton))
        popups.push_back (m);
    return popups;
}

// Encodes a linear diagonal gradient, blue at the top left and pink at the bottom right. The
// Picture test tells the image from the plain background by these two colours, so changing them
// means changing its thresholds.
juce::MemoryBlock png (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d5afe), 0.0f, 0.0f, juce::Colour (0xffff707f),
                                             (float) width, (float) height, false));
    g.fillAll();
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// Each test starts with an empty library and a shown panel outside the pack view. Tests enter that
// view with setFilter (5, n), where n is an index into packs, or -1 for the form of a pack not
// created yet.
class PackView : public testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused path, so the directory has to be created separately.
        work = juce::File::createTempFile ("packview");
        work.createDirectory();
        // The ids are copied first because deleting presets while iterating over userPresets
        // itself could invalidate the iterators.
        for (const auto& id :
             std::vector<juce::String> (presets().userPresets.begin(), presets().userPresets.end()))
            presets().deletePreset (id, false);
        while (!presets().packs.empty())
            presets().deletePack (0, false);
        presets().setFilter (0, -1);
        // The emptied library has to reach the disk before prepareToShow below, which reads the
        // file again and would otherwise bring the deleted packs back.
        ASSERT_TRUE (presets().writeLibrary());
        panel = std::make_unique<ZLLibraryPanel> (harness.manager());
        window.show (*panel, {0, 0, 1000, 700});
        panel->prepareToShow();
        pumpFor (20);
        popupsOf (harness.manager());
    }
    void TearDown() override
    {
        // The panel goes first, while the window and the manager it was built on still exist.
        // Pumping then lets messages still queued run before the working folder is deleted.
        panel.reset();
        pumpFor (10);
        work.deleteRecursively();
    }

    ZLPresetManager& presets() { return harness.manager().getPresetManager(); }
    ZLLibraryPanel::PackHeader& header() { return *panel->packHeader; }

    // The panel re-reads the library file when shown, so the pack is written there first.
    void addPack (const juce::String& name, const ZLPresetIdSet& ids = {})
    {
        auto pack = std::make_unique<ZLPresetPack>();
        pack->name = name;
        pack->presetIds = ids;
        // A failed ASSERT here leaves only this helper; the calling test carries on and will fail
        // at its own checks.
        ASSERT_TRUE (presets().addPack (pack));
        waitForPool();
        ASSERT_TRUE (presets().writeLibrary());
        panel->prepareToShow();
        pumpFor (20);
    }

    // Pumps until the pool has no jobs left, then a little longer, because a finished job may have
    // posted results that still have to reach the message thread. Nothing is asserted on a
    // timeout, so a stuck job shows up in the caller's next expectation.
    void waitForPool()
    {
        pumpUntil ([this] { return harness.manager().getThreadPool().getNumJobs() == 0; }, 20000);
        pumpFor (30);
    }

    juce::StringArray packRowNames()
    {
        juce::StringArray names;
        // The packs branch is the root's fifth child, index 4, although the filter value that
        // opens the pack view is 5. Its last child is the import row, so the returned list has one
        // entry more than there are packs; the callers read only entry 0.
        auto* packs = panel->sourceTree->getRootItem()->getSubItem (4);
        for (int i = 0; i < packs->getNumSubItems(); ++i)
            names.add (static_cast<ZLLibraryPanel::BrowserPresetItem*> (packs->getSubItem (i))->name);
        return names;
    }

    // Members are destroyed in reverse order, so the harness with its manager outlives the window
    // and the panel.
    ProcessorHarness harness;
    TestWindow window{1000, 700};
    std::unique_ptr<ZLLibraryPanel> panel;
    juce::File work;
};
} // namespace

TEST_F (PackView, TheHeaderShowsOnlyInThePackViewAndTakesItsSpaceAboveTheList)
{
    EXPECT_FALSE (header().isVisible());
    presets().setFilter (5, -1);
    ASSERT_TRUE (header().isVisible());
    EXPECT_EQ (header().getHeight(), 175); // 25 % of the panel's height
    EXPECT_EQ (panel->presetList->getY(), header().getBottom());

    // Outside the pack view the list moves back up to 70, so a hidden header leaves no gap behind.
    presets().setFilter (2, -1);
    EXPECT_FALSE (header().isVisible());
    EXPECT_EQ (panel->presetList->getY(), 70);
}

TEST_F (PackView, ANewPackIsCreatedFromTheFormWithTheNameAsTyped)
{
    presets().setFilter (5, -1);
    EXPECT_EQ (header().authorEditor->getText(), ZLPlatform::getUserName());

    // The name comes last because committing it is what creates the pack, taking the author and
    // description the form holds at that moment.
    header().authorEditor->setText ("me");
    header().descriptionEditor->setText ("warm keys");
    header().packNameEditor->setText ("  Fresh  ");
    header().commitPackName();

    ASSERT_EQ (presets().packs.size(), 1u);
    // Creation keeps the surrounding spaces, unlike renaming, which trims them.
    EXPECT_EQ (presets().packs[0]->name, "  Fresh  ");
    EXPECT_EQ (presets().packs[0]->author, "me");
    EXPECT_EQ (presets().packs[0]->description, "warm keys");
    EXPECT_EQ (packRowNames()[0], "  Fresh  ");

    // The same name again is refused with the pack-exists message and the field is emptied.
    presets().setFilter (5, -1);
    header().packNameEditor->setText ("  Fresh  ");
    header().commitPackName();
    EXPECT_EQ (presets().packs.size(), 1u);
    const auto popups = popupsOf (harness.manager());
    // Stops the test before popups[0] is read from an empty vector.
    ASSERT_EQ (popups.size(), 1u);
    EXPECT_EQ (popups[0].type, ZLPopupType::packExists);
    EXPECT_EQ (popups[0].text, "  Fresh  ");
    EXPECT_TRUE (header().packNameEditor->getText().isEmpty());

    // Escape brings the user's name back into the author field.
    header().authorEditor->setText ("someone");
    header().resetAuthor();
    EXPECT_EQ (header().authorEditor->getText(), ZLPlatform::getUserName());
}

TEST_F (PackView, RenamingFollowsTheNameRules)
{
    addPack ("Alpha");
    addPack ("Beta");

    struct Case
    {
        const char* typed;
        const char* stored;
        bool popup;
    };
    // The pack's own name changes nothing, and a blank one is dropped silently. "Beta" belongs to
    // the second pack, so it is refused with a popup. "beta" is accepted, which shows that the
    // comparison is case-sensitive. "  Gamma " is stored as "Gamma".
    for (const auto& c : std::vector<Case>{{"Alpha", "Alpha", false},
                                           {"   ", "Alpha", false},
                                           {"Beta", "Alpha", true},
                                           {"beta", "beta", false},
                                           {"  Gamma ", "Gamma", false}})
    {
        presets().setFilter (5, 0);
        header().packNameEditor->setText (c.typed);
        header().commitPackName();
        EXPECT_EQ (presets().packs[0]->name, c.stored) << c.typed;
        EXPECT_EQ (header().packNameEditor->getText(), c.stored) << c.typed;
        EXPECT_EQ (packRowNames()[0], c.stored) << c.typed;
        EXPECT_EQ (popupsOf (harness.manager()).size(), c.popup ? 1u : 0u) << c.typed;
        // Puts the name back directly so that the next case starts from "Alpha" again, whatever
        // this one stored.
        presets().packs[0]->name = "Alpha";
    }
}

TEST_F (PackView, LeavingAFieldCommitsItAsReturnDoes)
{
    addPack ("Focus");
    presets().setFilter (5, 0);
    // triggerClick posts the click as a message instead of running it at once, so the editor
    // appears only after pumping.
    header().editAuthorButton->triggerClick();
    pumpFor (20);
    ASSERT_TRUE (header().authorEditor->isVisible());
    // A component can hold the keyboard focus only while its window has it, so the window is
    // focused before the editor asks for it.
    ASSERT_TRUE (XKeyboard::focus (window)) << "the test window takes the focus as a user's click gives it";
    header().authorEditor->grabKeyboardFocus();
    ASSERT_TRUE (header().authorEditor->hasKeyboardFocus (false));

    header().authorEditor->setText ("Typed Then Left");
    // Moving the focus to the search box is the only trigger here: no Return key and no direct
    // commit call. The field must both store its text and close.
    panel->searchBox->editor->grabKeyboardFocus();
    pumpFor (20);
    EXPECT_FALSE (header().authorEditor->isVisible());
    EXPECT_EQ (presets().packs[0]->author, "Typed Then Left");
}

TEST_F (PackView, FieldsKeepTheirLimits)
{
    presets().setFilter (5, -1);
    auto& h = header();
    h.editNameButton->triggerClick();
    pumpFor (20);
    EXPECT_TRUE (h.packNameEditor->isVisible());
    h.packNameEditor->clear();
    // insertTextAtCaret passes through the editor's input filter as typing does, while setText
    // would bypass it. Here "/" and "*" are dropped, and letters, digits, spaces and brackets
    // stay.
    h.packNameEditor->insertTextAtCaret ("My/Pack*1 (x)");
    EXPECT_EQ (h.packNameEditor->getText(), "MyPack1 (x)");
    h.resetPackName();
    EXPECT_FALSE (h.packNameEditor->isVisible());

    // The author field is prefilled with the user's name, which would count towards the limit, so
    // it is cleared first. Of the 40 characters inserted, 30 remain.
    h.authorEditor->clear();
    h.authorEditor->insertTextAtCaret (juce::String::repeatedString ("a", 40));
    EXPECT_EQ (h.authorEditor->getText().length(), 30);
    h.descriptionEditor->clear();
    h.descriptionEditor->insertTextAtCaret (juce::String::repeatedString ("d", 130));
    EXPECT_EQ (h.descriptionEditor->getText().length(), 120);
}

TEST_F (PackView, TheFieldsAreRoundedByTheHeadersOwnLook)
{
    presets().setFilter (5, -1);
    auto& h = header();
    for (auto* field : {h.packNameEditor.get(), h.authorEditor.get(), h.descriptionEditor.get()})
    {
        // Compares addresses, since a field without a look of its own would inherit one from its
        // parents.
        EXPECT_EQ (&field->getLookAndFeel(), h.editorLook.get());
        field->setVisible (true);
        const auto size = field->getLocalBounds();
        ASSERT_FALSE (size.isEmpty());
        // Clearing the image can be skipped because the red fill below covers every pixel.
        juce::Image image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);
        {
            // The inner scope ends the Graphics object before any pixel is read, so that pending
            // drawing has reached the image.
            juce::Graphics g (image);
            g.fillAll (juce::Colours::red);
            field->paintEntireComponent (g, false);
        }
        // Red still showing in opposite corners means the field paints nothing there, so it is
        // rounded. The middle of the top edge must be covered, which rules out a field that paints
        // nothing at all.
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red) << "corner";
        EXPECT_EQ (image.getPixelAt (size.getWidth() - 1, size.getHeight() - 1), juce::Colours::red) << "corner";
        EXPECT_EQ (image.getPixelAt (size.getWidth() / 2, 0), juce::Colour (0xff252835)) << "edge";
        field->setVisible (false);
    }
}

TEST_F (PackView, AnImageShowsWithItsRemoveButtonAndGoesAgain)
{
    addPack ("Pictured");
    presets().setFilter (5, 0);
    header().updateImageButtons();
    EXPECT_TRUE (header().addImageButton->isVisible());
    EXPECT_FALSE (header().removeImageButton->isVisible());

    const auto file = work.getChildFile ("cover.png");
    const auto bytes = png (400, 200);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    // Enters at the point where a file has already been picked, so no file dialog opens. The wait
    // that follows lets the image work finish on the pool.
    header().imageChosen (file);
    waitForPool();

    // The 400 x 200 source ends up 200 pixels wide in the header, so the view holds a reduced
    // copy.
    EXPECT_EQ (header().imageView->getImage().getWidth(), 200);
    EXPECT_EQ (presets().packs[0]->image.first, "cover");
    EXPECT_FALSE (header().addImageButton->isVisible());
    EXPECT_TRUE (header().removeImageButton->isVisible());
    EXPECT_EQ (panel->lastImageFolder, work.getFullPathName());

    header().removeImageButton->triggerClick();
    pumpFor (20);
    EXPECT_FALSE (header().imageView->getImage().isValid());
    EXPECT_TRUE (presets().packs[0]->image.first.isEmpty());
    EXPECT_TRUE (header().addImageButton->isVisible());

    // An image chosen for a pack not created yet goes with it when the name is confirmed.
    presets().setFilter (5, -1);
    header().imageChosen (file);
    waitForPool();
    EXPECT_TRUE (header().imageView->getImage().isValid());
    header().packNameEditor->setText ("With Image");
    header().commitPackName();
    ASSERT_EQ (presets().packs.size(), 2u);
    // Choosing the same file again yields "cover2", even though the first pack no longer refers to
    // "cover".
    EXPECT_EQ (presets().packs[1]->image.first, "cover2");
}

TEST_F (PackView, ExportAndImportGoThroughTheRowsAndShowProgress)
{
    ASSERT_TRUE (presets().savePreset ("UTravels", {0, 0, 0}));
    addPack ("Travel", {"UTravels"});

    // The pack row carries the export button next to erase; the last row is the import button.
    auto* packs = panel->sourceTree->getRootItem()->getSubItem (4);
    // The component owns the row and has to stay in scope while the raw row pointer is used.
    const auto component = packs->getSubItem (0)->createItemComponent();
    auto* row = dynamic_cast<ZLLibraryPanel::BrowserPresetItem::PackComponent*> (component.get());
    ASSERT_NE (row, nullptr);
    // Setting a size runs the layout; until then the buttons' positions can't be compared.
    row->setSize (300, 35);
    EXPECT_TRUE (row->exportButton->isVisible());
    EXPECT_EQ (row->exportButton->getRight(), row->eraseButton->getX());
    EXPECT_NE (dynamic_cast<ZLLibraryPanel::BrowserPresetItem::ImportButton*> (
                   packs->getSubItem (packs->getNumSubItems() - 1)->createItemComponent().get()),
               nullptr);

    const auto chosen = work.getChildFile ("travel");
    // The chosen name has no extension; the export adds it, turning "travel" into "travel.ktpack".
    panel->exportPackTo ("Travel", chosen);
    waitForPool();
    const auto archive = work.getChildFile ("travel.ktpack");
    ASSERT_TRUE (archive.existsAsFile());
    EXPECT_EQ (panel->lastPackFolder, work.getFullPathName());

    // With the pack gone, its return below can only come from the archive.
    presets().deletePack (0, true);
    // A missing file and a folder are both ignored, leaving the library empty.
    panel->importPackFile (work.getChildFile ("absent.ktpack"));
    panel->importPackFile (work);
    waitForPool();
    EXPECT_TRUE (presets().packs.empty());

    panel->importPackFile (archive);
    // Waits for the result itself first, since an idle pool doesn't prove that the imported pack
    // has been added yet.
    pumpUntil ([this] { return presets().packs.size() == 1; }, 20000);
    waitForPool();
    ASSERT_EQ (presets().packs.size(), 1u);
    EXPECT_EQ (presets().packs[0]->presetIds.count ("UTravels"), 1u);
    EXPECT_EQ (packRowNames()[0], "Travel");
    // The import also opens the pack view on the new pack, without a setFilter call from the test.
    EXPECT_TRUE (header().isVisible());
    EXPECT_EQ (header().packNameEditor->getText(), "Travel");
    EXPECT_FALSE (panel->progressBar->isVisible());

    // The job's callbacks come from a pool thread; the bar follows once they reach the message thread.
    std::thread ([this] { presets().onImportStarted(); }).join();
    // join guarantees that the callback has run, but the bar changes only once the message loop
    // gets a turn.
    pumpFor (20);
    EXPECT_TRUE (panel->progressBar->isVisible());
    EXPECT_EQ (panel->progressBar->getWidth(), 300);
    std::thread ([this] { presets().onImportFinished(); }).join();
    pumpFor (20);
    EXPECT_FALSE (panel->progressBar->isVisible());
}

// The pack view as the README shows it (written when KESTRO_SHOTS_DIR names a folder): the selected pack's
// image fills the header's image area; a pack not created yet has none there.
TEST_F (PackView, Picture)
{
    ASSERT_TRUE (presets().savePreset ("UHarbour Lights", {0, 0, 0}));
    ASSERT_TRUE (presets().savePreset ("UNight Ferry", {0, 0, 0}));
    addPack ("Coastal Sketches", {"UHarbour Lights", "UNight Ferry"});
    // These fields change only in memory; the next addPack writes the library before the panel
    // reads it again, so they survive.
    presets().packs[0]->author = "Mara Lind";
    presets().packs[0]->description = "Slow arpeggios and soft chord riffs for late evening sets.";
    addPack ("Drum Ideas");

    const auto file = work.getChildFile ("coast.png");
    const auto bytes = png (300, 200);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    presets().setPackImage (0, file, {}, &presets().packs[0]->image);
    waitForPool();
    presets().setFilter (5, 0);
    panel->prepareToShow();
    pumpFor (50);
    saveShot (*panel, "library-pack");

    // The image runs from blue at its top left to pink at its bottom right.
    auto& view = *header().imageView;
    // Works out where a 300 x 200 image lands inside the view and converts that to panel
    // coordinates, which the snapshot uses. Any margin around the image is left out, so the sample
    // points fall on the image itself.
    const auto imageArea = panel->getLocalArea (
        &view, view.getImagePlacement().appliedTo (juce::Rectangle<int> (300, 200), view.getLocalBounds()));
    ASSERT_FALSE (imageArea.isEmpty());
    const auto along = [&imageArea] (float share)
    {
        return juce::Point<int> (imageArea.getX() + juce::roundToInt ((float) imageArea.getWidth() * share),
                                 imageArea.getY() + juce::roundToInt ((float) imageArea.getHeight() * share));
    };
    // Takes a new snapshot on each call, so the same point can be read again after the view has
    // changed.
    const auto pixelAt = [this] (juce::Point<int> p)
    { return panel->createComponentSnapshot (panel->getLocalBounds()).getPixelAt (p.x, p.y); };
    const auto topLeft = pixelAt (along (0.1f));
    const auto bottomRight = pixelAt (along (0.9f));
    // A tenth of the way along the gradient, red is about 80 and blue about 241, a gap of roughly
    // 161 against the 100 required. At nine tenths, red leads by about 96 against 60, which leaves
    // room for scaling.
    EXPECT_GT (topLeft.getBlue(), topLeft.getRed() + 100) << topLeft.toDisplayString (true);
    EXPECT_GT (bottomRight.getRed(), bottomRight.getBlue() + 60) << bottomRight.toDisplayString (true);

    presets().setFilter (5, -1);
    pumpFor (20);
    saveShot (*panel, "library-new-pack");
    // Reads the point that was clearly blue before, using the area measured while the image was
    // shown. The check is the first one reversed, so an image left over from the selected pack
    // would fail it.
    const auto empty = pixelAt (along (0.1f));
    EXPECT_LT (empty.getBlue(), empty.getRed() + 100) << "no image: " << empty.toDisplayString (true);
}
} // namespace kestro::test
