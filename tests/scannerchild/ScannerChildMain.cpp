#include "app/ZLPluginScannerChannel.h"
#include "app/ZLPluginScannerWorker.h"

#include <juce_events/juce_events.h>

// What the program's start-up does with the scanner id: bring the framework up, let a worker take
// the command line, and serve requests until the parent goes away.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    auto worker = std::make_unique<ZLPluginScannerWorker>();

    if (! worker->initialiseFromCommandLine (args.joinIntoString (" "),
                                             ZLPluginScannerChannel::commandLineId))
        return 1;

    juce::MessageManager::getInstance()->runDispatchLoop();
    worker.reset();
    return 0;
}
