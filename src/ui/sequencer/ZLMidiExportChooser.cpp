/*
 * Opens an asynchronous save dialog and passes the chosen file to the caller's writer, which
 * therefore runs after exportMidiFile has returned.
 */
#include "ui/sequencer/ZLMidiExportChooser.h"

#include "app/platform/ZLPlatform.h"

namespace ZL
{
void exportMidiFile (juce::Component&, const juce::String& title, const juce::String& defaultFileName,
                     std::function<bool (const juce::File&)> writer, std::unique_ptr<juce::FileChooser>& chooserSlot)
{
    if (writer == nullptr)
        return;

    const auto folder = ZLPlatform::getFolderForDialogs (ZLPlatform::getDocumentsFolder());

    // The framework's own dialog: this system has no native save dialog to ask.
    chooserSlot.reset();
    // The slot keeps the chooser alive while the dialog is open; a local one would be destroyed on
    // return.
    chooserSlot = std::make_unique<juce::FileChooser> (title, folder.getChildFile (defaultFileName), "*.mid;*.midi",
                                                       false, false, nullptr);

    const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                       juce::FileBrowserComponent::warnAboutOverwriting;
    chooserSlot->launchAsync (flags,
                              [write = std::move (writer)] (const juce::FileChooser& chooser)
                              {
                                  const auto results = chooser.getResults();
                                  const auto file = results.isEmpty() ? juce::File() : results.getFirst();
                                  // A cancelled dialog gives no results and so an empty path. The
                                  // writer's bool result is dropped here, so a failure has to be
                                  // reported by the writer itself.
                                  if (file.getFullPathName().isNotEmpty())
                                      write (file);
                              });
}
} // namespace ZL
