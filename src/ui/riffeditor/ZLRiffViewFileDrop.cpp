#include "ui/riffeditor/ZLRiffView.h"

#include "ui/riffeditor/ZLRiffViewImportOverlay.h"
#include "ui/widgets/ZLFade.h"

namespace
{
void fadeOutAndHide (juce::Component& cover)
{
    if (cover.isShowing())
        juce::Desktop::getInstance().getAnimator().animateComponent (&cover, cover.getBounds(), 0.0f, 100, true, 1.0,
                                                                     1.0);
    cover.setVisible (false);
}
} // namespace

bool ZLRiffView::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (files.size() != 1)
        return false;
    const auto extension = juce::File (files[0]).getFileExtension().toLowerCase();
    return extension == ".mid" || extension == ".midi";
}

void ZLRiffView::fileDragEnter (const juce::StringArray&, int, int)
{
    ZL::fadeIn (importOverlay.get(), 100, false);
}

void ZLRiffView::fileDragExit (const juce::StringArray&)
{
    fadeOutAndHide (*importOverlay);
}

void ZLRiffView::filesDropped (const juce::StringArray& files, int, int)
{
    fadeOutAndHide (*importOverlay);

    // The riff changes only when the user answers the import popup this queues, as one undo step of
    // its own once the file was read.
    const auto file = files.isEmpty() ? juce::File() : juce::File (files[0]);
    shown().importMidi (juce::URL (file));
}
