#include "XDisplayProbe.h"

#include <gtest/gtest.h>

namespace
{
// The test executable is no JUCE application, so it makes X errors harmless itself before any window
// is made, as the program does.
class XErrorEnvironment : public testing::Environment
{
public:
    void SetUp() override { kestro::test::XDisplayProbe::ignoreErrors(); }
};

[[maybe_unused]] auto* const environment = testing::AddGlobalTestEnvironment (new XErrorEnvironment());
} // namespace
