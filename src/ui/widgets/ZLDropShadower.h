#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** A soft drop shadow around a component that floats over the editor, such as a popup-menu window.
    The shadow is four edge strips, child components of the owner's parent placed just behind the owner,
    so it never needs windows of its own; it can follow a rounded outline whose corner radius is asked
    from a callback at every paint. Message thread only.
*/
class ZLDropShadower : private juce::ComponentListener
{
public:
    /** A shadower with no owner yet. */
    explicit ZLDropShadower (const juce::DropShadow& shadow);
    ~ZLDropShadower() override;

    /** Follows this component, with rounded corners of the callback's radius in pixels (empty: square).
        Setting the current owner again changes nothing, not even the callback. */
    void setOwner (juce::Component* owner, std::function<float()> cornerRadius);

private:
    class ShadowWindow;
    class ParentVisibilityChangedListener;

    void componentMovedOrResized (juce::Component& c, bool wasMoved, bool wasResized) override;
    void componentBroughtToFront (juce::Component& c) override;
    void componentVisibilityChanged (juce::Component& c) override;
    void componentChildrenChanged (juce::Component& c) override;
    void componentParentHierarchyChanged (juce::Component& c) override;

    void updateParent();
    void updateShadows();
    void deleteShadows();

    juce::WeakReference<juce::Component> owner;
    std::function<float()> cornerRadius;
    juce::OwnedArray<juce::Component> shadowWindows;
    juce::DropShadow shadow;
    bool reentrant = false;
    juce::WeakReference<juce::Component> lastParent;
    std::unique_ptr<ParentVisibilityChangedListener> visibilityListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZLDropShadower)
};
