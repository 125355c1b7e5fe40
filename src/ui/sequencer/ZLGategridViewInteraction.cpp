// Clicks, block drags between grids, riff drops and MIDI file drops on a gate grid.
#include "ui/sequencer/ZLGategridView.h"

#include "ui/sequencer/ZLDragDescriptions.h"
#include "ui/sequencer/ZLUndoScope.h"
#include "ui/widgets/ZLFade.h"

// A click acts on release, not on press, so that a press which turns into a drag leaves its block
// unswitched. The block is the one under the pointer at release, and mouseDrag's flags tell a
// click from the end of a drag.
void ZLGategridView::mouseUp (const juce::MouseEvent& e)
{
    // A press that moved too little to become a drag must not leave its block behind for the next
    // one.
    dragPending = false;
    if (dragStarted)
    {
        // The release that ends a drag is no click.
        dragStarted = false;
        return;
    }

    const int block = getBlockAt (e.getPosition());
    if (block < 0)
        return;

    // The cast follows the test for -1, which would otherwise wrap to 255.
    const auto b = static_cast<uint8_t> (block);
    if (lockMode)
        sequencer->setGategridBlockLocked (b, sequencer->gategridLocks[b] == 0);
    else
        sequencer->setGategridBlockActive (b, !sequencer->isGategridBlockActive (b), false, true, true);

    repaint (getBlockBounds (block).getIntersection (getLocalBounds()));
}

// Arrives repeatedly while the button is down. The first call remembers the block under the press,
// not under the pointer, and the drag starts once the pointer has gone far enough.
void ZLGategridView::mouseDrag (const juce::MouseEvent& e)
{
    if (!dragPending)
    {
        const int block = getBlockAt (e.getMouseDownPosition());
        if (block < 0)
            return;
        dragBlock = static_cast<uint8_t> (block);
        dragPending = true;
    }

    const auto down = e.getMouseDownPosition();
    // The limit is 4 % of the view's height in whole pixels: at a height of 120 it is 4, so the
    // rounded distance must reach 5.
    const int distance = juce::roundToInt (down.toFloat().getDistanceFrom (e.position));
    if (distance <= getHeight() * 4 / 100)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
    {
        // Without a container no drag begins and dragStarted stays false, so the release still
        // counts as a click.
        dragPending = false;
        return;
    }

    // The picture of the block as the view paints it, half transparent.
    const auto blockBounds = getBlockBounds (dragBlock);
    // At least one pixel each way, since a block rectangle can be empty and an image cannot.
    dragImage = juce::Image (juce::Image::ARGB, juce::jmax (1, blockBounds.getWidth()), juce::jmax (1, blockBounds.getHeight()), true);
    {
        juce::Graphics g (dragImage);
        // Moves the block's corner to the image's origin; the rest of the view falls outside the
        // image and is clipped.
        g.setOrigin (-blockBounds.getPosition());
        paintEntireComponent (g, false);
    }
    dragImage.multiplyAllAlphas (0.7f);

    // Keeps the picture where it was grabbed: a block at (40, 2) pressed at (55, 20) gives (-15,
    // -18) from the pointer.
    const auto offset = blockBounds.getPosition() - down;
    container->startDragging (ZL::makeGategridDragDescription (riff, dragBlock), this, juce::ScaledImage (dragImage, 1.0),
                              false, &offset, &e.source);
    dragStarted = true;
    dragPending = false;
}

// A block may come from any grid, this one included, but a riff only from another riff.
bool ZLGategridView::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    if (ZL::isGategridDrag (description))
        return true;
    const auto drag = ZL::parseRiffDrag (description);
    return drag.kind != ZL::RiffDragKind::none && drag.riff != riff;
}

void ZLGategridView::setHoverBlock (std::optional<uint8_t> block)
{
    // Moves within one block end here, so the cached pictures are not redrawn for each of them.
    if (block == hoverBlock)
        return;
    hoverBlock = block;
    repaint();
}

void ZLGategridView::itemDragEnter (const SourceDetails& details)
{
    const auto description = details.description.toString();
    if (ZL::isGategridDrag (description))
    {
        const int block = getBlockAt (details.localPosition);
        hoverBlock = block >= 0 ? std::optional<uint8_t> (static_cast<uint8_t> (block)) : std::nullopt;
        repaint();
        return;
    }

    const auto drag = ZL::parseRiffDrag (description);
    if (drag.kind != ZL::RiffDragKind::none && drag.riff != riff)
    {
        riffDragHover = true;
        repaint();
    }
}

void ZLGategridView::itemDragMove (const SourceDetails& details)
{
    // A dragged riff tints the whole view, so its position does not matter.
    if (!ZL::isGategridDrag (details.description.toString()))
        return;
    const int block = getBlockAt (details.localPosition);
    setHoverBlock (block >= 0 ? std::optional<uint8_t> (static_cast<uint8_t> (block)) : std::nullopt);
}

void ZLGategridView::itemDragExit (const SourceDetails&)
{
    // Both kinds of highlight are cleared without asking which drag is leaving.
    riffDragHover = false;
    hoverBlock.reset();
    repaint();
}

void ZLGategridView::itemDropped (const SourceDetails& details)
{
    const auto description = details.description.toString();
    if (ZL::isGategridDrag (description))
        dropGategridBlock (description, details.localPosition);
    else
        dropRiff (description);
}

void ZLGategridView::dropGategridBlock (const juce::String& description, juce::Point<int> position)
{
    const auto drag = ZL::parseGategridDrag (description);
    if (!drag.has_value())
        return;

    int target = -1;
    if (hoverBlock.has_value())
    {
        // The highlighted block wins over the drop position, so the drop lands where the view
        // showed it. The highlight goes even if the drop is refused below.
        target = *hoverBlock;
        hoverBlock.reset();
        repaint();
    }
    else
    {
        target = getBlockAt (position);
    }

    const int n = manager.getGategridBlockCount();
    // These bounds must hold before the lock arrays are indexed. With 8 blocks, source blocks 0 to
    // 7 pass; a drop between blocks has target -1 and ends here.
    if (drag->riff < 0 || drag->riff >= ZLManager::numRiffs || drag->block < 0 || drag->block >= n || n == 0 || target < 0)
        return;

    const auto& source = manager.getRiff (drag->riff);
    // A lock on either end refuses the drop, since a swap would change the source too.
    if (source.gategridLocks[static_cast<size_t> (drag->block)] != 0 || sequencer->gategridLocks[static_cast<size_t> (target)] != 0)
        return;
    if (drag->riff == riff && drag->block == target)
        return;

    // Opened only after every refusal, so a drop that does nothing opens no undo scope.
    ZLUndoScope undo (manager);
    manager.dropGategridBlock (static_cast<uint8_t> (drag->riff), static_cast<uint8_t> (drag->block), riff,
                               static_cast<uint8_t> (target));
}

void ZLGategridView::dropRiff (const juce::String& description)
{
    const auto drag = ZL::parseRiffDrag (description);

    // The index comes from outside the view: only another of the six riffs is ever used.
    if (drag.kind != ZL::RiffDragKind::none && drag.riff != riff && drag.riff >= 0 && drag.riff < ZLManager::numRiffs)
    {
        ZLUndoScope undo (manager);
        auto& other = manager.getRiff (drag.riff);
        if (drag.kind == ZL::RiffDragKind::swap)
            sequencer->swapRiffWith (&other);
        else
            sequencer->copyRiffNotesFrom (&other);
    }

    // The tint goes whether or not the riff was accepted.
    riffDragHover = false;
    repaint();
}

bool ZLGategridView::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;
    // Lower case lets "Song.MID" through. Only the name is looked at here, not the content.
    const auto extension = juce::File (files[0]).getFileExtension().toLowerCase();
    return extension == ".mid" || extension == ".midi";
}

void ZLGategridView::fileDragEnter (const juce::StringArray&, int, int)
{
    ZL::fadeIn (&getMidiDropOverlay(), 100, false);
}

void ZLGategridView::fileDragExit (const juce::StringArray&)
{
    ZL::fadeOut (&getMidiDropOverlay(), 100, true);
}

void ZLGategridView::filesDropped (const juce::StringArray& files, int, int)
{
    // Comes before the test for an empty list, so the overlay opened by fileDragEnter fades out
    // either way.
    ZL::fadeOut (&getMidiDropOverlay(), 100, true);
    if (files.isEmpty())
        return;

    // The import is one undo step of its own once the popup is answered and the file was read.
    sequencer->importMidi (juce::URL (juce::File (files[0])));
}
