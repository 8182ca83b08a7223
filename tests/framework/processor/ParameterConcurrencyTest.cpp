#include "framework/processor/FrequencyParameter.h"
#include "framework/processor/Parameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The message thread raises bits while the audio thread takes its own: no raise may be lost.
TEST (ParameterConcurrency, ChangeBitsAreNeverLostBetweenThreads)
{
    Parameter p ("k", "", "", 0.0, 1.0, 0.0, 2, "", 0);
    constexpr int rounds = 20000;
    std::atomic<bool> done { false };
    int taken = 0;

    // The audio side takes the engine bit and churns the host bit next to it.
    std::thread audio ([&]
    {
        while (! done.load())
        {
            if (p.takeChangeBits (ChangeBits::EngineChange))
                ++taken;

            p.setChangeBits (ChangeBits::HostChange);
            p.takeChangeBits (ChangeBits::HostChange);
        }

        if (p.takeChangeBits (ChangeBits::EngineChange))
            ++taken;
    });

    // The message side raises the engine bit once the previous one was taken.
    for (int i = 0; i < rounds; ++i)
    {
        while (p.testChangeBits (ChangeBits::EngineChange))
            std::this_thread::yield();

        p.setChangeBits (ChangeBits::EngineChange);
    }

    while (p.testChangeBits (ChangeBits::EngineChange))
        std::this_thread::yield();

    done = true;
    audio.join();

    EXPECT_EQ (taken, rounds);
}

// Values written on one thread and read on another (checked for races by the thread sanitizer).
TEST (ParameterConcurrency, ValuesWrittenWhileTheEngineReads)
{
    FrequencyParameter p ("f", "", 20.0, 20000.0, 1000.0, "");
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        while (! done.load())
        {
            if (p.takeChangeBits (ChangeBits::EngineChange))
            {
                const double hz = p.getDspValue();
                EXPECT_GE (hz, 20.0);
                EXPECT_LE (hz, 20000.0);
                const float n = p.getNormalisedValue();
                EXPECT_GE (n, 0.0f);
                EXPECT_LE (n, 1.0f);
            }
        }
    });

    for (int i = 0; i < 20000; ++i)
        p.setNormalisedValue ((float) (i % 101) / 100.0f, false, ChangeBits::AllChanges);

    p.setVisibleRange (100.0, 10000.0, 1000.0, 2);
    done = true;
    audio.join();

    // The last value written, read through the narrowed visible range.
    const double last = p.normalisedToValue ((float) (19999 % 101) / 100.0f);
    EXPECT_DOUBLE_EQ (p.getValue(), juce::jlimit (100.0, 10000.0, last));
}
