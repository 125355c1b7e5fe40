#pragma once

#include "sequencer/ZLPitchShape.h"

#include <juce_graphics/juce_graphics.h>

/** One bend shape as an open path in the unit square, its highest value at the top: 66 points from x = 0 to
    x = 1. A flat curve (minimum equal to maximum) lies on the bottom edge. */
juce::Path makeBendShapePath (const ZLPitchShape& shape);
