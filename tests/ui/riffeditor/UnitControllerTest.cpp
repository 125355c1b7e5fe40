/*
 * Checks the header of a unit lane, the controls beside the volume, bend or stutter steps. Each
 * test builds a lane for one mode, works its sliders and buttons as a user would, and then reads
 * the result from the riffs or the manager. A header acts on the selected and linked riffs
 * together, so reached() asks the manager which ones those are. Undo counts are taken after the
 * history has been cleared, which leaves only the steps made by the buttons.
 */
#include "RiffViewFixture.h"
#include "ui/riffeditor/ZLUnitController.h"
#include "ui/riffeditor/ZLUnitLane.h"

using kestro::test::RiffViewFixture;

class UnitController : public RiffViewFixture
{
protected:
    // The caller owns the lane, and its controller goes with it, so references to the header must
    // not outlive the pointer. The lane is filled from riff 0 before it is returned, so the
    // controls begin with that riff's settings.
    std::unique_ptr<ZLUnitLane> makeLane (ZLMode type)
    {
        auto lane = std::make_unique<ZLUnitLane> (manager(), 0, type, nullptr);
        lane->setBounds (0, 0, 1600, 120);
        lane->refreshFromSequencer (&riff (0));
        return lane;
    }

    /** The riffs a header change reaches. */
    std::vector<ZLSequencer*> reached()
    {
        // The pointers refer to riffs held by the manager and are collected anew on each call, so
        // they follow the current selection and links.
        std::vector<ZLSequencer*> riffs;
        manager().forEachSelectedAndLinkedRiff ([&riffs] (ZLSequencer& r) { riffs.push_back (&r); });
        return riffs;
    }
};

TEST_F (UnitController, HeadersShowTheirTitlesAndRanges)
{
    struct Case
    {
        ZLMode type;
        const char* title;
        int low, high;
        // The amount slider and the full range button exclude each other: bend and stutter have
        // the slider, volume has the button.
        bool hasAmount;
    };
    const Case cases[] = {{ZLMode::volume, "VOLUME", 0, 127, false},
                          {ZLMode::bend, "BEND", 0, 12, true},
                          {ZLMode::density, "STUTTER", 1, 8, true}};
    for (const auto& c : cases)
    {
        auto lane = makeLane (c.type);
        auto& header = *lane->controller;
        EXPECT_EQ (header.title.getText(), c.title);
        // Both sliders must offer the whole range of the mode, as either end of the range may be
        // placed anywhere in it.
        for (auto* s : {header.minimumSlider.get(), header.maximumSlider.get()})
        {
            EXPECT_EQ (s->slider->getMinimum(), c.low) << c.title;
            EXPECT_EQ (s->slider->getMaximum(), c.high) << c.title;
        }
        EXPECT_EQ (header.amountSlider != nullptr, c.hasAmount) << c.title;
        EXPECT_EQ (header.fullRangeButton != nullptr, !c.hasAmount) << c.title;
        EXPECT_EQ (header.randomiseButton->getButtonText(), "RAND.");
        EXPECT_TRUE (header.enableToggle->getBounds().intersects (header.title.getBounds())) << "over the title";
    }
}

TEST_F (UnitController, TheRangeNeverEndsBelowItsStartAndReachesTheChosenRiffs)
{
    auto lane = makeLane (ZLMode::density);
    auto& header = *lane->controller;

    // Sent synchronously, so the header has already passed the value on to the riffs when setValue
    // returns. Setting the maximum to 3 first makes the later minimum of 6 cross it.
    header.maximumSlider->slider->setValue (3, juce::sendNotificationSync);
    header.minimumSlider->slider->setValue (6, juce::sendNotificationSync);
    EXPECT_EQ (header.maximum, 6) << "the minimum drags the maximum along";
    EXPECT_EQ (header.maximumSlider->slider->getValue(), 6.0);
    for (auto* r : reached())
        EXPECT_EQ (r->getDice().getDensityRange(), juce::Range<int> (6, 6));

    // The range is now 6 to 6, so a maximum of 2 falls below the minimum and pulls it down.
    header.maximumSlider->slider->setValue (2, juce::sendNotificationSync);
    EXPECT_EQ (header.minimum, 2) << "and the other way round";
    for (auto* r : reached())
        EXPECT_EQ (r->getDice().getDensityRange(), juce::Range<int> (2, 2));

    header.amountSlider->slider->setValue (70, juce::sendNotificationSync);
    for (auto* r : reached())
        EXPECT_EQ (r->getDice().getDensityNoteAmount(), 70);

    // The lane shows a riff's own settings again.
    riff (0).getDice().setDensityRange ({3, 5});
    lane->refreshFromSequencer (&riff (0));
    EXPECT_EQ (header.minimumSlider->slider->getValue(), 3.0);
    EXPECT_EQ (header.maximumSlider->slider->getValue(), 5.0);
}

TEST_F (UnitController, TheEnableToggleSwitchesTheLaneInTheChosenRiffs)
{
    struct Case
    {
        ZLMode type;
        // Reads from the riff whether the lane is in use. The model stores the opposite in all
        // three cases, as own velocities or a bypass, hence the negations.
        std::function<bool (ZLSequencer&)> used;
    };
    const Case cases[] = {
        {ZLMode::volume, [] (ZLSequencer& r) { return !r.isUsingOwnVelocities(); }},
        {ZLMode::bend, [] (ZLSequencer& r) { return !r.isBendBypassed(); }},
        {ZLMode::density, [] (ZLSequencer& r) { return !r.isDensityBypassed(); }},
    };
    for (const auto& c : cases)
    {
        auto lane = makeLane (c.type);
        auto& toggle = *lane->controller->enableToggle;
        // Off comes first, so that switching on afterwards is a real change and the lane is left
        // enabled.
        for (const bool on : {false, true})
        {
            // The state is set silently and onClick called by hand, so the handler runs exactly
            // once and finds the new state in place.
            toggle.setToggleState (on, juce::dontSendNotification);
            toggle.onClick();
            for (auto* r : reached())
                EXPECT_EQ (c.used (*r), on) << (int) c.type;
        }
    }
}

TEST_F (UnitController, RandomiseAndResetAreOneUndoStepEach)
{
    // The volume buttons work differently while riff 0 plays its own velocities, so this is
    // switched off for all riffs.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        riff (r).setUseOwnVelocities (false);
    auto stutter = makeLane (ZLMode::density);
    for (int s = 0; s < 8; ++s)
        manager().setStutterStep ((uint8_t) s, 5);
    // Filling the steps may leave entries of its own, and the counts below must contain only the
    // buttons' work.
    manager().clearUndoHistory();

    stutter->controller->resetButton->onClick();
    EXPECT_EQ (undoSteps(), 1u);
    // Reset puts stutter back to 1, the lowest value of its range; the volume lane below goes back
    // to 100.
    EXPECT_EQ (manager().getSharedStutter (3), 1);
    manager().getUndoHistory().undo();
    EXPECT_EQ (riff (0).steps[3].stutter, 5) << "one undo brings the whole lane back";

    auto volume = makeLane (ZLMode::volume);
    manager().clearUndoHistory();
    volume->controller->randomiseButton->onClick();
    volume->controller->resetButton->onClick();
    // Two clicks on different buttons stay two entries and are not merged into one.
    EXPECT_EQ (undoSteps(), 2u);
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (manager().getSharedVolume ((uint8_t) s), 100) << s;
}

TEST_F (UnitController, WhileRiffOnePlaysItsOwnVelocitiesTheVolumeButtonsOnlyClearEdits)
{
    auto volume = makeLane (ZLMode::volume);
    // Gives step 2 a value and marks it as edited, so that both can be followed separately. This
    // is done before own velocities are switched on.
    manager().setVolumeStepEdited (2, 33);
    riff (0).setUseOwnVelocities (true);

    volume->controller->randomiseButton->onClick();
    EXPECT_EQ (manager().getSharedVolume (2), 33) << "randomise does nothing";

    volume->controller->resetButton->onClick();
    EXPECT_EQ (manager().getSharedVolume (2), 33) << "reset keeps the volumes";
    // The marks are cleared in every riff, although only the first one plays its own velocities.
    for (int r = 0; r < ZLManager::numRiffs; ++r)
        EXPECT_EQ (riff (r).manualVolumeOverrides[2], 0) << "but clears the edited marks";
}
