#include "support/TempFolder.h"

#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

// Every test program runs with the per-user data folder pointed at a temporary folder, so no
// test can read or write the real one, and with the framework initialised on the main thread.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    testing_support::ScopedDataFolder dataFolder;
    juce::ScopedJuceInitialiser_GUI framework;

    return RUN_ALL_TESTS();
}
