#include "ui/sequencer/ZLSequencerPanel.h"

#include "ui/sequencer/ZLGategridView.h"

ZLSequencerPanel::ZLSequencerPanel (ZLManager&, ZLDefaultLAF&)
{
    for (size_t i = 0; i < ZLManager::numRiffs; ++i)
    {
        ownedRiffControllers[i] = std::make_unique<juce::Component>();
        ownedGridControllers[i] = std::make_unique<juce::Component>();
        ownedGategridViews[i] = std::make_unique<ZLGategridView>();
        riffControllers[i] = ownedRiffControllers[i].get();
        gridControllers[i] = ownedGridControllers[i].get();
        gategridViews[i] = ownedGategridViews[i].get();

        addChildComponent (*riffControllers[i]);
        addChildComponent (*gridControllers[i]);
        gridControllers[i]->addChildComponent (*gategridViews[i]);
    }
}

ZLSequencerPanel::~ZLSequencerPanel()
{
    for (size_t i = ZLManager::numRiffs; i-- > 0;)
    {
        ownedGategridViews[i].reset();
        ownedGridControllers[i].reset();
        ownedRiffControllers[i].reset();
    }
}

void ZLSequencerPanel::resized()
{
    auto area = getLocalBounds().withTrimmedTop (topOverlap);
    const auto rowHeight = area.getHeight() / static_cast<int> (ZLManager::numRiffs);
    const auto controllerWidth = getWidth() / 4;

    for (size_t i = 0; i < ZLManager::numRiffs; ++i)
    {
        auto row = area.removeFromTop (rowHeight);
        riffControllers[i]->setBounds (row.removeFromLeft (controllerWidth));
        gridControllers[i]->setBounds (row);
        gategridViews[i]->setBounds (gridControllers[i]->getLocalBounds());
    }
}
