/*
 * Checks how ZLDropShadower surrounds an owner component with four strip components that live in
 * the owner's parent. The strips are observed from outside, as the parent's children other than
 * the owner, so their number, bounds and order show what the shadower did. The tests move, hide,
 * empty, reparent, replace and delete the owner and expect the strips to follow at once, with no
 * message loop run in between. The callback given to setOwner() supplies a radius while a strip is
 * painted, and counting its calls shows which callback is in use.
 */
#include "support/MouseDriver.h"
#include "support/PaintRecorder.h"
#include "ui/widgets/ZLDropShadower.h"

#include <gtest/gtest.h>

namespace
{
// Members are destroyed in reverse order: the shadower goes first, while the owner, the holder and
// the window still exist. Keep it declared last.
class DropShadower : public ::testing::Test
{
protected:
    kestro::test::TestWindow window{600, 400};
    juce::Component holder; // an ancestor between the window and the owner
    juce::Component owner;
    ZLDropShadower shadower{juce::DropShadow (juce::Colour (0x66000000), 3, {3, 3})};

    void SetUp() override
    {
        window.show (holder, {0, 0, 600, 400});
        holder.addAndMakeVisible (owner);
        owner.setBounds (100, 50, 200, 100);
    }

    // Takes each child of the holder except the owner for a strip. A test that adds another
    // sibling has to filter that one out itself. An empty result means the strips are gone from
    // the parent, not merely invisible.
    std::vector<juce::Component*> pieces() const
    {
        std::vector<juce::Component*> result;
        for (auto* c : holder.getChildren())
            if (c != &owner)
                result.push_back (c);
        return result;
    }

    // Sorted by x and then y, so that the order in which the strips were created does not matter.
    std::vector<juce::Rectangle<int>> pieceBounds() const
    {
        std::vector<juce::Rectangle<int>> result;
        for (auto* c : pieces())
            result.push_back (c->getBounds());
        std::sort (result.begin(), result.end(),
                   [] (auto& a, auto& b)
                   { return std::make_tuple (a.getX(), a.getY()) < std::make_tuple (b.getX(), b.getY()); });
        return result;
    }

    // Listed in the same order as pieceBounds() sorts: left, top, bottom, right. For an owner at
    // (100, 50) sized 200 x 100 these are (94, 44, 6, 112), (100, 44, 200, 6), (100, 150, 200, 6)
    // and (300, 44, 6, 112); the side strips cover the corners.
    static std::vector<juce::Rectangle<int>> expectedAround (juce::Rectangle<int> b)
    {
        // Edge 6 (offset 3 + radius 3): side strips 12 px taller than the owner.
        std::vector<juce::Rectangle<int>> r = {{b.getX() - 6, b.getY() - 6, 6, b.getHeight() + 12},
                                               {b.getX(), b.getY() - 6, b.getWidth(), 6},
                                               {b.getX(), b.getBottom(), b.getWidth(), 6},
                                               {b.getRight(), b.getY() - 6, 6, b.getHeight() + 12}};
        return r;
    }
};
} // namespace

TEST_F (DropShadower, FourStripsBehindTheOwnerFollowItsBounds)
{
    shadower.setOwner (&owner, {});
    EXPECT_EQ (pieceBounds(), expectedAround ({100, 50, 200, 100}));

    // All behind the owner, never clickable, never on the desktop.
    const auto ownerIndex = holder.getIndexOfChildComponent (&owner);
    for (auto* p : pieces())
    {
        EXPECT_LT (holder.getIndexOfChildComponent (p), ownerIndex);
        // Both start as true, so the check passes only if the strip reports false for itself and
        // for its children.
        bool self = true, children = true;
        p->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children);
        EXPECT_FALSE (p->isOnDesktop());
    }

    owner.setBounds (20, 30, 80, 40);
    EXPECT_EQ (pieceBounds(), expectedAround ({20, 30, 80, 40}));

    owner.toFront (false);
    EXPECT_EQ (pieces().size(), 4u);
    // Bringing the owner to the front changes the child order, so its index is read again here
    // instead of reusing ownerIndex.
    for (auto* p : pieces())
        EXPECT_LT (holder.getIndexOfChildComponent (p), holder.getIndexOfChildComponent (&owner));
}

// One zero dimension is enough to remove the strips, and each way back has to restore them without
// a new setOwner().
TEST_F (DropShadower, NoStripsWhileTheOwnerIsEmptyOrHidden)
{
    shadower.setOwner (&owner, {});
    ASSERT_EQ (pieces().size(), 4u);

    owner.setSize (0, 100);
    EXPECT_TRUE (pieces().empty());
    owner.setSize (200, 0);
    EXPECT_TRUE (pieces().empty());
    owner.setSize (200, 100);
    EXPECT_EQ (pieces().size(), 4u);

    owner.setVisible (false);
    EXPECT_TRUE (pieces().empty());
    owner.setVisible (true);
    EXPECT_EQ (pieceBounds(), expectedAround ({100, 50, 200, 100}));

    // Hiding an ancestor the owner does not know of.
    holder.setVisible (false);
    // The owner's own visible flag is still true here, so the shadower has to notice changes
    // further up the hierarchy.
    EXPECT_TRUE (pieces().empty());
    holder.setVisible (true);
    EXPECT_EQ (pieceBounds(), expectedAround ({100, 50, 200, 100}));
}

// Calling setOwner() again with the current owner keeps the first callback and drops the second.
TEST_F (DropShadower, TheFirstRadiusCallbackStaysForTheSameOwner)
{
    int firstCalls = 0, secondCalls = 0;
    shadower.setOwner (&owner,
                       [&]
                       {
                           ++firstCalls;
                           return 5.0f;
                       });
    shadower.setOwner (&owner,
                       [&]
                       {
                           ++secondCalls;
                           return 50.0f;
                       });

    // Four strips painted once each make four calls. The exact count also shows that placing the
    // strips does not ask for the radius.
    for (auto* p : pieces())
        kestro::test::recordPaint (*p);
    EXPECT_EQ (firstCalls, 4); // asked anew at every paint
    EXPECT_EQ (secondCalls, 0);
}

TEST_F (DropShadower, ANewOwnerGetsFreshStripsAndTheOldOneIsLeft)
{
    juce::Component other;
    holder.addAndMakeVisible (other);
    other.setBounds (400, 200, 50, 50);

    int oldCalls = 0, newCalls = 0;
    shadower.setOwner (&owner,
                       [&]
                       {
                           ++oldCalls;
                           return 2.0f;
                       });
    shadower.setOwner (&other,
                       [&]
                       {
                           ++newCalls;
                           return 2.0f;
                       });

    std::vector<juce::Rectangle<int>> bounds;
    // pieces() would count the second owner as a strip, so both owners are filtered out here.
    for (auto* c : holder.getChildren())
        if (c != &owner && c != &other)
            bounds.push_back (c->getBounds());
    std::sort (bounds.begin(), bounds.end(),
               [] (auto& a, auto& b)
               { return std::make_tuple (a.getX(), a.getY()) < std::make_tuple (b.getX(), b.getY()); });
    EXPECT_EQ (bounds, expectedAround ({400, 200, 50, 50}));

    // The strips draw the new owner's outline with its callback.
    for (auto* c : holder.getChildren())
        if (c != &owner && c != &other)
            kestro::test::recordPaint (*c);
    EXPECT_EQ (newCalls, 4);
    EXPECT_EQ (oldCalls, 0);

    // The old owner no longer moves the strips.
    owner.setBounds (0, 0, 10, 10);
    // Two owners and four strips: moving the old owner neither adds pieces nor removes them.
    EXPECT_EQ (holder.getNumChildComponents(), 6);

    // This local component is destroyed before the fixture's shadower, so it leaves the holder
    // while everything is still alive.
    holder.removeChildComponent (&other);
}

TEST_F (DropShadower, StripsFollowTheOwnerIntoAnotherParentAndGoWithTheShadower)
{
    juce::Component otherParent;
    window.show (otherParent, {0, 0, 600, 400});

    {
        // A second shadower with a shorter life than the owner; the one in the fixture has no
        // owner in this test.
        ZLDropShadower local (juce::DropShadow (juce::Colour (0x66000000), 3, {3, 3}));
        local.setOwner (&owner, {});
        ASSERT_EQ (holder.getNumChildComponents(), 5);

        // JUCE takes the owner out of its old parent here. The strips have to move with it, which
        // leaves the holder with no children at all.
        otherParent.addAndMakeVisible (owner);
        EXPECT_EQ (holder.getNumChildComponents(), 0);
        EXPECT_EQ (otherParent.getNumChildComponents(), 5);
    }

    // With the shadower destroyed, only the owner is left in its parent.
    EXPECT_EQ (otherParent.getNumChildComponents(), 1);
    otherParent.removeChildComponent (&owner);
}

TEST_F (DropShadower, ADeletedOwnerTakesItsStripsAlong)
{
    auto doomed = std::make_unique<juce::Component>();
    holder.addAndMakeVisible (*doomed);
    doomed->setBounds (10, 10, 50, 50);
    // The holder now has the fixture's owner, the doomed one and four strips, six in all.
    shadower.setOwner (doomed.get(), [] { return 4.0f; });
    ASSERT_EQ (holder.getNumChildComponents(), 6);

    doomed.reset();
    // The shadower outlives the owner it was given, so it must let go of that pointer before its
    // own destructor runs.
    EXPECT_EQ (holder.getNumChildComponents(), 1);
}
