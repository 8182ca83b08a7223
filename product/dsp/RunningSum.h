#pragma once

#include <cstdint>
#include <vector>

// The sum and mean of the last n values pushed, in constant time per value. A plain
// add-new, subtract-old sum drifts in floating point; this one is rebuilt from the values
// added since the last rebuild every n pushes.
class RunningSum
{
public:
    RunningSum() = default;

    // An empty window ignores pushes.
    void push (double x) noexcept;

    double sum() const noexcept { return runningSum + freshSum; }
    // 0 for an empty window.
    double mean() const noexcept { return sum() * scale; }

    // Nothing when n is the current length. Otherwise the window gets n values: with a nonzero
    // fill every value becomes fill; with fill 0 the kept values stay and new ones are 0. The
    // sum is rebuilt from the values either way.
    void setLength (std::uint32_t n, double fill);

    std::uint32_t getLength() const noexcept { return (std::uint32_t) values.size(); }
    double getFreshSum() const noexcept { return freshSum; }
    double getRunningSum() const noexcept { return runningSum; }

private:
    std::vector<double> values;
    std::uint32_t index = 0;
    double scale = 0.0;
    double freshSum = 0.0;     // values pushed since the last rebuild
    double runningSum = 0.0;   // the window at the last rebuild, minus the values overwritten since
    std::int32_t pushesSinceRebuild = 0;
};
