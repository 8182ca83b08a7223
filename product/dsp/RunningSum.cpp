#include "product/dsp/RunningSum.h"

void RunningSum::push (double x) noexcept
{
    const auto n = values.size();

    if (n == 0)
        return;

    freshSum += x;
    runningSum -= values[index];
    values[index] = x;

    if (++index >= n)
        index = 0;

    if ((std::uint32_t) ++pushesSinceRebuild >= n)
    {
        runningSum = freshSum;
        freshSum = 0.0;
        pushesSinceRebuild = 0;
    }
}

void RunningSum::setLength (std::uint32_t n, double fill)
{
    if (n == values.size())
        return;

    values.resize (n, 0.0);
    scale = n > 0 ? 1.0 / (double) n : 0.0;

    if (index >= n)
        index = 0;

    if (fill != 0.0)
    {
        for (auto& v : values)
            v = fill;

        index = 0;
        freshSum = 0.0;
        pushesSinceRebuild = 0;
        runningSum = (double) n * fill;
        return;
    }

    // A count left over from a longer window would never reach the new length again, so the
    // sum is rebuilt here from the values that remain.
    runningSum = 0.0;

    for (auto v : values)
        runningSum += v;

    freshSum = 0.0;
    pushesSinceRebuild = 0;
}
