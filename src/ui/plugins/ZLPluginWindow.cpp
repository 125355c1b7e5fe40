/*
 * Hosts a plug-in's editor in a floating desktop window and stores that window's bounds in an XML
 * file under the plug-in's id. Showing an instance closes the previous editor, creates the new
 * one, places the window from stored bounds or centred on the main editor, then returns the
 * keyboard to the main editor. One file-wide pointer names the window that space is served for,
 * and its key listener turns a press into a call of onSpaceKey. Closing runs in a fixed order: the
 * bounds are stored while the id is still set and the window visible, and only then is the editor
 * destroyed.
 */
#include "ui/plugins/ZLPluginWindow.h"

#include "app/ZLAppFolders.h"
#include "app/platform/ZLSpaceKeyGrab.h"
#include "app/platform/ZLStoredFile.h"

namespace
{
constexpr ZLStoredFile::Limits boundsFileLimits{4 * 1024 * 1024, 3};

// The window the space key is served for (the last one shown).
ZLPluginWindow* servedWindow = nullptr;

// At most one window holds the space grab, so the previous holder releases it before the new one
// takes it.
void serve (ZLPluginWindow& window)
{
    if (servedWindow != nullptr && servedWindow != &window)
        ZLSpaceKeyGrab::release (*servedWindow);
    servedWindow = &window;
    // The plug-in's editor takes the keyboard inside the window: without the grab, Space would reach
    // the plug-in instead of the play toggle.
    ZLSpaceKeyGrab::grab (window);
}

// Does nothing when another window has been served since, so closing an older window cannot take
// the grab from the newer one.
void stopServing (ZLPluginWindow& window)
{
    if (servedWindow != &window)
        return;
    servedWindow = nullptr;
    ZLSpaceKeyGrab::release (window);
}

juce::Rectangle<int> mainUserArea()
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->userArea;
    return {};
}

// Picks the display that shares the largest area with the rectangle. On a tie the first one stays,
// and without any overlap the result is null, because a size of 0 is not greater than the starting
// 0.
const juce::Displays::Display* displayOverlapping (juce::Rectangle<int> area)
{
    const juce::Displays::Display* best = nullptr;
    int bestArea = 0;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        const auto overlap = display.totalArea.getIntersection (area);
        const int size = overlap.getWidth() * overlap.getHeight();
        if (size > bestArea)
        {
            bestArea = size;
            best = &display;
        }
    }
    return best;
}

juce::Rectangle<int> userAreaFor (juce::Rectangle<int> area)
{
    if (const auto* display = displayOverlapping (area))
        return display->userArea;
    return mainUserArea();
}

// Clamps one axis. In a user range from 0 to 1920, a start of 1800 with size 400 becomes 1520, so
// that the end meets 1920. A size above 1920 starts at 0 and runs over the far edge, which keeps
// the near edge, and with it the title bar, reachable.
int clampStart (int start, int size, int userStart, int userSize)
{
    if (size > userSize || start < userStart)
        return userStart;
    return juce::jmin (start, userStart + userSize - size);
}
} // namespace

//==============================================================================
juce::File PluginWindowBoundsStore::getFile()
{
    const auto folder = getAppFolders().appDataFolder;
    return folder == juce::File() ? juce::File() : folder.getChildFile ("plugin-window-bounds.zlx");
}

std::unique_ptr<juce::XmlElement> PluginWindowBoundsStore::loadDocument()
{
    auto document = ZLStoredFile::readXml (getFile(), boundsFileLimits);
    if (document == nullptr || ! document->hasTagName ("PluginWindowBounds"))
        return std::make_unique<juce::XmlElement> ("PluginWindowBounds");
    return document;
}

juce::Rectangle<int> PluginWindowBoundsStore::lookup (const juce::String& id)
{
    if (id.isEmpty())
        return {};

    const auto document = loadDocument();
    for (auto* entry : document->getChildWithTagNameIterator ("Plugin"))
    {
        if (entry->getStringAttribute ("id") != id)
            continue;

        const int w = entry->getIntAttribute ("w"), h = entry->getIntAttribute ("h");
        // An entry with an unusable size does not end the search; a later one with the same id may
        // still match.
        if (w >= 1 && h >= 1)
            return {entry->getIntAttribute ("x"), entry->getIntAttribute ("y"), w, h};
    }
    return {};
}

void PluginWindowBoundsStore::store (const juce::String& id, juce::Rectangle<int> bounds)
{
    if (id.isEmpty() || bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return;

    const auto file = getFile();
    if (file == juce::File())
        return;

    // The whole document is read again and rewritten, so the entries of other plug-ins survive the
    // change of this one.
    auto document = loadDocument();
    auto* entry = document->getChildByAttribute ("id", id);
    if (entry == nullptr || ! entry->hasTagName ("Plugin"))
        entry = document->createNewChildElement ("Plugin");

    entry->setAttribute ("id", id);
    entry->setAttribute ("x", bounds.getX());
    entry->setAttribute ("y", bounds.getY());
    entry->setAttribute ("w", bounds.getWidth());
    entry->setAttribute ("h", bounds.getHeight());

    file.getParentDirectory().createDirectory();
    ZLStoredFile::writeXml (file, *document); // a failed write only costs the remembered place
}

//==============================================================================
class ZLPluginWindow::SpaceKeys : public juce::KeyListener
{
public:
    explicit SpaceKeys (ZLPluginWindow& w) : window (w) {}

    // Takes space only while this window is the served one; other keys pass on. Key repeats of a
    // held space are swallowed too, but only the first press calls onSpaceKey, because spaceDown
    // stays set until the release.
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        if (servedWindow != &window || key.getKeyCode() != juce::KeyPress::spaceKey)
            return false;

        if (! window.spaceDown)
        {
            window.spaceDown = true;
            // A hosted editor keeps the key's release to itself: the release is heard on the component
            // with the keyboard focus, before it reaches the editor.
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            if (focused != nullptr && window.pluginEditor != nullptr &&
                window.pluginEditor->isParentOf (focused))
                focused->addKeyListener (this);
            // The callback runs after the key event has been handled, when the window may already
            // be gone; the safe pointer then makes it do nothing.
            juce::Component::SafePointer<ZLPluginWindow> safe (&window);
            juce::MessageManager::callAsync ([safe]
                                             {
                                                 if (safe != nullptr && safe->onSpaceKey)
                                                     safe->onSpaceKey();
                                             });
        }
        return true;
    }

    // Rearms the toggle once space is really up. It returns false so that other listeners still
    // hear the change.
    bool keyStateChanged (bool, juce::Component*) override
    {
        if (window.spaceDown && ! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey))
            window.spaceDown = false;
        return false;
    }

private:
    ZLPluginWindow& window;
};

//==============================================================================
juce::ComponentBoundsConstrainer* ZLPluginWindow::DecoratorConstrainer::getWrappedConstrainer() const
{
    // Asked anew at each call, so the limits follow the current editor and vanish with it.
    return window.pluginEditor != nullptr ? window.pluginEditor->getConstrainer() : nullptr;
}

// Sums the native frame and the window's own content border side by side. Without a peer, or while
// the peer knows no frame yet, the frame counts as zero.
juce::BorderSize<int> ZLPluginWindow::DecoratorConstrainer::getAdditionalBorder() const
{
    juce::BorderSize<int> frame;
    if (auto* peer = window.getPeer())
        if (const auto size = peer->getFrameSizeIfPresent())
            frame = *size;

    const auto content = window.getContentComponentBorder();
    return {frame.getTop() + content.getTop(), frame.getLeft() + content.getLeft(),
            frame.getBottom() + content.getBottom(), frame.getRight() + content.getRight()};
}

//==============================================================================
ZLPluginWindow::ZLPluginWindow (juce::Component* editor)
    : juce::DocumentWindow ("Plugin", juce::Colour (0xFFD3D3D3),
                            juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton, false),
      mainEditor (editor)
{
    setUsingNativeTitleBar (true);
    addToDesktop (getDesktopWindowStyleFlags());
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
    setResizable (true, false);
    setConstrainer (&constrainer);
    addComponentListener (this);
    spaceKeys = std::make_unique<SpaceKeys> (*this);
    addKeyListener (spaceKeys.get());
}

// The bounds go first, since closeEditor clears the id they are stored under. The component
// listener is removed before the editor closes, so no resize on the way can store again, and
// spaceKeys must still exist when closeEditor detaches it from the editor.
ZLPluginWindow::~ZLPluginWindow()
{
    storeBounds();
    removeComponentListener (this);
    stopServing (*this);
    removeKeyListener (spaceKeys.get());
    closeEditor();
}

int ZLPluginWindow::getDesktopWindowStyleFlags() const
{
    // The framework's temporary-window flag makes an unmanaged X window that the user cannot move, so
    // only the key flag is added here.
    return juce::DocumentWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses;
}

void ZLPluginWindow::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // A move alone writes nothing here; the new position is stored with the next resize, or when
    // the window closes or changes its plug-in.
    if (&component == this && wasResized)
        storeBounds();
}

void ZLPluginWindow::storeBounds()
{
    // Bounds set by showPluginWindow itself, and those of a hidden window or one without a
    // plug-in, are not the user's choice and are not stored.
    if (! adjusting && pluginId.isNotEmpty() && isVisible())
        PluginWindowBoundsStore::store (pluginId, getScreenBounds());
}

juce::Rectangle<int> ZLPluginWindow::referenceArea() const
{
    if (mainEditor != nullptr && mainEditor->isShowing())
        return mainEditor->getScreenBounds();
    return mainUserArea();
}

// Centres first, then clamps each axis. A 400 by 300 window over an area of 1000 by 800 at the
// origin lands at 500 - 200 = 300 and 400 - 150 = 250.
juce::Rectangle<int> ZLPluginWindow::centredWithin (juce::Rectangle<int> area, juce::Rectangle<int> userArea,
                                                   int width, int height)
{
    const int x = area.getX() + area.getWidth() / 2 - width / 2;
    const int y = area.getY() + area.getHeight() / 2 - height / 2;
    return {clampStart (x, width, userArea.getX(), userArea.getWidth()),
            clampStart (y, height, userArea.getY(), userArea.getHeight()), width, height};
}

juce::Rectangle<int> ZLPluginWindow::fitToScreens (juce::Rectangle<int> stored, juce::Rectangle<int> reference)
{
    const auto* display = displayOverlapping (stored);
    if (display == nullptr)
        display = displayOverlapping (reference);

    const auto user = display != nullptr ? display->userArea : mainUserArea();
    // The size shrinks before the position is worked out, so the right edge minus the width can't
    // fall left of the user area. A width of 2500 on a user area from 0 to 1920 becomes 1920, and
    // x becomes 0.
    const int w = juce::jmin (stored.getWidth(), user.getWidth());
    const int h = juce::jmin (stored.getHeight(), user.getHeight());
    const int x = stored.getX() < user.getX() ? user.getX() : juce::jmin (stored.getX(), user.getRight() - w);
    const int y = stored.getY() < user.getY() ? user.getY() : juce::jmin (stored.getY(), user.getBottom() - h);
    return {x, y, w, h};
}

void ZLPluginWindow::showPluginWindow (juce::AudioPluginInstance* instance)
{
    if (instance == nullptr)
    {
        stopServing (*this);
        storeBounds();
        closeEditor();
        setVisible (false);
        restoreKestroKeyboardFocus();
        return;
    }

    // Another instance replaces the current one, whose bounds are saved while its id is still
    // known. Showing the same instance again keeps its editor.
    if (instance != plugin)
    {
        storeBounds();
        closeEditor();
    }

    plugin = instance;
    pluginId = instance->getPluginDescription().createIdentifierString();
    if (pluginId.isEmpty())
        pluginId = instance->getName();

    // An editor the plug-in already shows elsewhere belongs to someone else.
    if (pluginEditor == nullptr && instance->getActiveEditor() == nullptr)
        pluginEditor.reset (instance->createEditorIfNeeded());

    if (pluginEditor == nullptr)
    {
        setVisible (false);
        return;
    }

    // The hosted editor takes every key that reaches it: the space key is heard on its way there,
    // before the editor's own handling.
    pluginEditor->addKeyListener (spaceKeys.get());

    // The size and position changes below would otherwise report a resize and overwrite the stored
    // bounds before lookup reads them.
    adjusting = true;
    setName (instance->getName());
    setResizable (pluginEditor->isResizable(), false);
    // Set again here because closeEditor takes the constrainer away.
    setConstrainer (&constrainer);
    // The window only refers to the editor, which pluginEditor owns; the true makes the window
    // follow the editor's size.
    setContentNonOwned (pluginEditor.get(), true);

    const auto border = getContentComponentBorder();
    setSize (juce::jmax (pluginEditor->getWidth(), 1) + border.getLeftAndRight(),
             juce::jmax (pluginEditor->getHeight(), 1) + border.getTopAndBottom());

    const auto reference = referenceArea();
    const auto userArea = userAreaFor (reference);
    const auto stored = PluginWindowBoundsStore::lookup (pluginId);

    // Stored bounds win over the editor's own size set above.
    if (! stored.isEmpty())
        setBounds (fitToScreens (stored, reference));
    else
        setBounds (centredWithin (reference, userArea, getWidth(), getHeight()));

    setVisible (true);

    // The peer may know its frame only once the window is visible, so the centring is repeated
    // here. With a 30 pixel title bar and no other frame, a 300 high client area over an 800 high
    // reference gives an outer top of 400 - 165 = 235 and a client top of 265.
    if (stored.isEmpty())
        if (auto* peer = getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
            {
                // Centre the whole window, frame included; the client area keeps the editor's size.
                const auto outer = centredWithin (reference, userArea, getWidth() + frame->getLeftAndRight(),
                                                  getHeight() + frame->getTopAndBottom());
                setTopLeftPosition (outer.getX() + frame->getLeft(), outer.getY() + frame->getTop());
            }

    adjusting = false;
    setAlwaysOnTop (true);
    toFront (false);

    giveKeyboardToMainEditor();
    // Focus changes that arrive after this call are countered by asking again, once after the
    // current event and once 75 ms later. A window that has been destroyed or hidden by then
    // leaves the keyboard alone.
    juce::Component::SafePointer<ZLPluginWindow> safe (this);
    const auto again = [safe]
    {
        if (safe != nullptr && safe->isShowing())
            safe->giveKeyboardToMainEditor();
    };
    juce::MessageManager::callAsync (again);
    juce::Timer::callAfterDelay (75, again);

    serve (*this);
}

void ZLPluginWindow::giveKeyboardToMainEditor()
{
    if (mainEditor == nullptr || ! mainEditor->isShowing())
        return;

    if (auto* top = mainEditor->getTopLevelComponent())
        top->toFront (true);
    mainEditor->grabKeyboardFocus();
}

void ZLPluginWindow::closeButtonPressed()
{
    stopServing (*this);
    storeBounds();
    closeEditor();
    setVisible (false);
    restoreKestroKeyboardFocus();
}

// Detaches the key listener and the content before deleting the editor, so neither is left
// pointing at it. It may be called with no editor open, and clearing spaceDown lets the next
// plug-in's first press count.
void ZLPluginWindow::closeEditor()
{
    if (pluginEditor != nullptr)
    {
        pluginEditor->removeKeyListener (spaceKeys.get());
        if (getContentComponent() == pluginEditor.get())
            clearContentComponent();
        pluginEditor.reset(); // the editor's destructor tells its processor it is gone
    }

    plugin = nullptr;
    pluginId.clear();
    spaceDown = false;
    setConstrainer (nullptr);
}

void ZLPluginWindow::restoreKestroKeyboardFocus()
{
    if (mainEditor != nullptr && mainEditor->isShowing())
        mainEditor->grabKeyboardFocus();

    // The second request holds its own safe pointer, so it doesn't depend on this window still
    // existing.
    juce::Component::SafePointer<juce::Component> editor (mainEditor.getComponent());
    juce::MessageManager::callAsync ([editor]
                                     {
                                         if (editor != nullptr && editor->isShowing())
                                             editor->grabKeyboardFocus();
                                     });
}
