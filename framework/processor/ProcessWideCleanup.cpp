/*
 * Holds one process-wide, lock-guarded list of callbacks: add appends, and runAll calls each in
 * registration order without removing any.
 */
#include "framework/processor/ProcessWideCleanup.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace
{
    struct StepList
    {
        juce::CriticalSection lock;
        std::vector<std::function<void()>> steps;
    };

    StepList& getStepList()
    {
        static StepList list;
        return list;
    }
}

void ProcessWideCleanup::add (std::function<void()> step)
{
    if (step == nullptr)
        return;

    auto& list = getStepList();
    const juce::ScopedLock sl (list.lock);
    list.steps.push_back (std::move (step));
}

void ProcessWideCleanup::runAll()
{
    auto& list = getStepList();
    std::vector<std::function<void()>> steps;

    {
        const juce::ScopedLock sl (list.lock);
        // A copy, so steps run unlocked, and steps they add join only the next runAll.
        steps = list.steps;
    }

    for (auto& step : steps)
        step();
}
