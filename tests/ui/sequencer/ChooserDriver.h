/*
 * Operates JUCE's own file dialog from a test, without a real user or a native window. save() and
 * cancel() wait for the dialog by pumping messages, look up its controls in the component tree,
 * press a button and pump again until the dialog has gone. They run on the message thread after
 * the code under test has asked for a file, and they return false if a step does not happen in
 * time.
 */
#pragma once

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestro::test
{
/** Finds the framework's save dialog on the desktop and answers it as a user would. */
struct ChooserDriver
{
    // Depth-first search that tests the component itself before its children and returns the first
    // match, or null if the tree holds none.
    template <typename T>
    static T* findIn (juce::Component& c)
    {
        if (auto* t = dynamic_cast<T*> (&c))
            return t;
        for (auto* child : c.getChildren())
            if (auto* t = findIn<T> (*child))
                return t;
        return nullptr;
    }

    static juce::FileChooserDialogBox* findDialog()
    {
        // Walks the window list from the last index down to 0. With no windows, the loop body
        // never runs.
        for (int i = juce::TopLevelWindow::getNumTopLevelWindows(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                return box;
        return nullptr;
    }

    // The text must match exactly, including case, so a translated or renamed button is not found.
    static juce::TextButton* findButton (juce::Component& c, const juce::String& text)
    {
        if (auto* b = dynamic_cast<juce::TextButton*> (&c); b != nullptr && b->getButtonText() == text)
            return b;
        for (auto* child : c.getChildren())
            if (auto* b = findButton (*child, text))
                return b;
        return nullptr;
    }

    /** Waits for the dialog to open. */
    static juce::FileChooserDialogBox* waitForDialog()
    {
        // The wait only reports success or failure, so the dialog is looked up again afterwards.
        // The result is null if it never opened.
        pumpUntil ([] { return findDialog() != nullptr; });
        return findDialog();
    }

    /** Types a full path into the dialog and presses "Save". */
    static bool save (const juce::File& file)
    {
        auto* box = waitForDialog();
        if (box == nullptr)
            return false;
        auto* browser = findIn<juce::FileBrowserComponent> (*box);
        auto* ok = findButton (*box, "Save");
        if (browser == nullptr || ok == nullptr)
            return false;
        // The path goes in as two parts: "/a/b.mid" becomes the folder "/a" and the name "b.mid".
        browser->setRoot (file.getParentDirectory());
        browser->setFileName (file.getFileName());
        // triggerClick() only posts the click, so nothing happens until messages are pumped. The
        // dialog's disappearance is the sign that the answer was taken.
        ok->triggerClick();
        return pumpUntil ([] { return findDialog() == nullptr; });
    }

    /** Presses "Cancel". */
    static bool cancel()
    {
        auto* box = waitForDialog();
        if (box == nullptr)
            return false;
        // If the button is missing nothing is pressed, and the wait below then decides the result.
        if (auto* cancelButton = findButton (*box, "Cancel"))
            cancelButton->triggerClick();
        return pumpUntil ([] { return findDialog() == nullptr; });
    }
};
} // namespace kestro::test
