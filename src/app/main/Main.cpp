#include "app/ZLStandaloneApp.h"

START_JUCE_APPLICATION (ZLStandaloneApp)
