#pragma once

#include <juce_core/juce_core.h>

namespace kestro::test
{
/** The root every known folder points below while the tests run (a fresh temporary folder). */
juce::File appTestRoot();

/** A fresh, empty folder below the test root, removed when the object goes. */
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();

    const juce::File& get() const { return folder; }

private:
    juce::File folder;
};
} // namespace kestro::test
