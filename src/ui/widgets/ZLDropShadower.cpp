/*
 * Frames the owner with four strip components that together show its drop shadow. setOwner
 * subscribes to the owner, its direct parent and its chain of ancestors; their callbacks lead to
 * updateShadows, which creates, places and stacks the strips, or deletes them while the owner is
 * not showing. Each strip then paints its own part of the outline. Changing strips makes the
 * parent report back to this object, so the `reentrant` flag has to be set around such work.
 */
#include "ui/widgets/ZLDropShadower.h"

#include <algorithm>

// One edge strip of the shadow. It paints the shadow of the owner's whole outline, clipped to itself.
class ZLDropShadower::ShadowWindow : public juce::Component
{
public:
    ShadowWindow (juce::Component& owner, const juce::DropShadow& s, std::function<float()> radius)
        : target (&owner)
        , shadow (s)
        , cornerRadius (std::move (radius))
    {
        setVisible (true);
        setAccessible (false);
        setInterceptsMouseClicks (false, false);

        if (auto* parent = owner.getParentComponent())
            parent->addChildComponent (this);
    }

    void paint (juce::Graphics& g) override
    {
        if (target == nullptr)
            return;

        // The owner's bounds in this strip's coordinates. Every strip draws the same full outline
        // from its own position, so the parts meet without a seam.
        const auto area = getLocalArea (target.get(), target->getLocalBounds());

        if (!cornerRadius)
        {
            shadow.drawForRectangle (g, area);
            return;
        }

        // Asked at paint time, so a changed radius shows at the next repaint. It is capped at half
        // of each side: a radius of 20 on an owner 30 px high gives 15 vertically.
        const auto r = cornerRadius();
        const auto a = area.toFloat();
        juce::Path outline;
        outline.addRoundedRectangle (a.getX(), a.getY(), a.getWidth(), a.getHeight(),
                                     juce::jmin (r, a.getWidth() / 2.0f),
                                     juce::jmin (r, a.getHeight() / 2.0f));
        shadow.drawForPath (g, outline);
    }

    void resized() override { repaint(); }

    float getDesktopScaleFactor() const override
    {
        if (target != nullptr)
            return target->getDesktopScaleFactor();

        return juce::Component::getDesktopScaleFactor();
    }

private:
    // Weak, because the owner may be deleted before the strips; paint then draws nothing.
    juce::WeakReference<juce::Component> target;
    juce::DropShadow shadow;
    std::function<float()> cornerRadius;
};

// Hiding any ancestor hides the owner without telling it, so every ancestor is watched as well.
class ZLDropShadower::ParentVisibilityChangedListener : public juce::ComponentListener
{
public:
    ParentVisibilityChangedListener (juce::Component& r, ZLDropShadower& l)
        : root (&r)
        , listener (l)
    {
        updateParentHierarchy();
    }

    ~ParentVisibilityChangedListener() override
    {
        for (auto& c : observed)
            if (c != nullptr)
                c->removeComponentListener (this);
    }

    void componentVisibilityChanged (juce::Component& c) override
    {
        // An ancestor's change is passed on as if the owner had changed, because the shadower's
        // handler ignores other components. The owner's own changes are skipped, since the
        // shadower listens to it directly.
        if (root != nullptr && &c != root.get())
            listener.componentVisibilityChanged (*root);
    }

    void componentParentHierarchyChanged (juce::Component& c) override
    {
        // JUCE passes hierarchy changes down to descendants, so the owner's own notice also covers
        // an ancestor being moved.
        if (&c == root.get())
            updateParentHierarchy();
    }

private:
    // Brings the subscriptions in line with the current ancestors. If the chain owner, A, B
    // becomes owner, C, then A and B are unsubscribed, the owner is kept and C is added.
    void updateParentHierarchy()
    {
        std::vector<juce::Component*> chain;
        for (auto* c = root.get(); c != nullptr; c = c->getParentComponent())
            chain.push_back (c);

        std::vector<juce::WeakReference<juce::Component>> kept;
        for (auto& c : observed)
        {
            if (c == nullptr)
                continue;

            if (std::find (chain.begin(), chain.end(), c.get()) == chain.end())
                c->removeComponentListener (this);
            else
                kept.push_back (c);
        }

        for (auto* c : chain)
        {
            const auto known = std::any_of (kept.begin(), kept.end(), [c] (auto& k) { return k.get() == c; });
            if (!known)
            {
                c->addComponentListener (this);
                kept.emplace_back (c);
            }
        }

        observed = std::move (kept);
    }

    juce::WeakReference<juce::Component> root;
    ZLDropShadower& listener;
    std::vector<juce::WeakReference<juce::Component>> observed;
};

ZLDropShadower::ZLDropShadower (const juce::DropShadow& s)
    : shadow (s)
{
}

ZLDropShadower::~ZLDropShadower()
{
    if (owner != nullptr)
        owner->removeComponentListener (this);

    // With the owner cleared first, updateParent unsubscribes from the last parent and stores
    // null.
    owner = nullptr;
    updateParent();

    const juce::ScopedValueSetter<bool> guard (reentrant, true);
    shadowWindows.clear();
    visibilityListener.reset();
}

void ZLDropShadower::setOwner (juce::Component* newOwner, std::function<float()> radius)
{
    if (newOwner == owner.get())
        return;

    if (owner != nullptr)
        owner->removeComponentListener (this);

    // Pieces made for the previous owner target it and sit in its parent: start afresh.
    deleteShadows();

    owner = newOwner;
    updateParent();

    if (owner != nullptr)
    {
        owner->addComponentListener (this);
        // Replacing the old listener destroys it, which unsubscribes it from the previous owner's
        // chain.
        visibilityListener = std::make_unique<ParentVisibilityChangedListener> (*owner, *this);
    }
    else
    {
        visibilityListener.reset();
    }

    // Must be stored before updateShadows, because a strip copies the callback when it is created.
    cornerRadius = std::move (radius);
    updateShadows();
}

void ZLDropShadower::componentMovedOrResized (juce::Component& c, bool, bool)
{
    if (&c == owner.get())
        updateShadows();
}

void ZLDropShadower::componentBroughtToFront (juce::Component& c)
{
    // The strips do not rise with the owner, so they are stacked behind it again.
    if (&c == owner.get())
        updateShadows();
}

void ZLDropShadower::componentVisibilityChanged (juce::Component& c)
{
    if (&c == owner.get())
        updateShadows();
}

void ZLDropShadower::componentChildrenChanged (juce::Component&)
{
    // Not filtered by component: a sibling added or reordered in the parent can come between the
    // strips and the owner.
    updateShadows();
}

void ZLDropShadower::componentParentHierarchyChanged (juce::Component& c)
{
    if (&c == owner.get())
    {
        updateParent();
        updateShadows();
    }
}

// Moves the child-change subscription from the previous direct parent to the present one; either
// may be null.
void ZLDropShadower::updateParent()
{
    if (lastParent != nullptr)
        lastParent->removeComponentListener (this);

    lastParent = owner != nullptr ? owner->getParentComponent() : nullptr;

    if (lastParent != nullptr)
        lastParent->addComponentListener (this);
}

void ZLDropShadower::deleteShadows()
{
    const juce::ScopedValueSetter<bool> guard (reentrant, true);
    shadowWindows.clear();
}

void ZLDropShadower::updateShadows()
{
    if (reentrant)
        return;

    const juce::ScopedValueSetter<bool> guard (reentrant, true);

    // Strips are deleted rather than hidden, and the next call that finds the owner showing with a
    // real size makes new ones.
    if (owner == nullptr || !owner->isShowing() || owner->getWidth() < 1 || owner->getHeight() < 1)
    {
        shadowWindows.clear();
        return;
    }

    while (shadowWindows.size() < 4)
        shadowWindows.add (new ShadowWindow (*owner, shadow, cornerRadius));

    // How far the strips reach beyond the owner. Offset (0, 2) and radius 10 give 12, so an owner
    // at (50, 40) sized 200 x 100 gets a left strip at (38, 28) sized 12 x 124 and a top strip at
    // (50, 28) sized 200 x 12.
    const auto edge = juce::jmax (shadow.offset.x, shadow.offset.y) + shadow.radius;
    const auto b = owner->getBounds();
    const auto x = b.getX();
    const auto y = b.getY() - edge;
    const auto w = b.getWidth();
    const auto h = b.getHeight() + 2 * edge;

    // Runs from 3 down to 0 because each strip goes behind the one placed before it. From back to
    // front the result is 0, 1, 2, 3, owner.
    for (int i = 4; --i >= 0;)
    {
        // Moving and reordering the pieces makes the parent report changes; any of them may be gone after.
        juce::WeakReference<juce::Component> piece (shadowWindows[i]);

        if (piece == nullptr || owner == nullptr)
            return;

        // JUCE keeps always-on-top siblings above the others, so a strip needs the owner's setting
        // to sit directly beneath it.
        piece->setAlwaysOnTop (owner->isAlwaysOnTop());

        if (piece == nullptr || owner == nullptr)
            return;

        // The side strips include the corners while the top and bottom ones span just the owner's
        // width. The strips therefore do not overlap, and no part of the shadow is painted twice.
        switch (i)
        {
            case 0:
                piece->setBounds (x - edge, y, edge, h);
                break;
            case 1:
                piece->setBounds (x + w, y, edge, h);
                break;
            case 2:
                piece->setBounds (x, y, w, edge);
                break;
            default:
                piece->setBounds (x, b.getBottom(), w, edge);
                break;
        }

        if (piece == nullptr || owner == nullptr)
            return;

        piece->toBehind (i == 3 ? owner.get() : shadowWindows[i + 1]);
    }
}
