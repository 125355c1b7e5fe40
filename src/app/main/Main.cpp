/*
 * Generates the program's entry point, which creates and runs the application object.
 */
#include "app/shell/ZLStandaloneApp.h"

START_JUCE_APPLICATION (ZLStandaloneApp)
