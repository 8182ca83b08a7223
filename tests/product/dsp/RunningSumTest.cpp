#include "product/dsp/RunningSum.h"

#include <gtest/gtest.h>

#include <random>

TEST (RunningSum, SumsTheLastNValues)
{
    RunningSum s;
    s.setLength (3, 0.0);

    const double expected[] = { 1.0, 3.0, 6.0, 9.0 };
    for (int i = 0; i < 4; ++i)
    {
        s.push (i + 1.0);
        EXPECT_EQ (s.sum(), expected[i]);
    }

    EXPECT_EQ (s.mean(), 3.0);
}

TEST (RunningSum, RebuildsEveryNPushes)
{
    RunningSum s;
    s.setLength (4, 0.0);

    for (int i = 0; i < 4; ++i)
        s.push (0.1 * (i + 1));

    EXPECT_EQ (s.getFreshSum(), 0.0);
    EXPECT_NEAR (s.getRunningSum(), 1.0, 1e-15);

    // Over a long run the sum does not drift from the true window sum.
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> d (-1e6, 1e6);
    std::vector<double> all;

    for (int i = 0; i < 100000; ++i)
    {
        all.push_back (d (rng) + (i % 2 == 0 ? 1e9 : -1e9));
        s.push (all.back());
    }

    long double exact = 0.0L;
    for (size_t i = all.size() - 4; i < all.size(); ++i)
        exact += all[i];

    EXPECT_NEAR (s.sum(), (double) exact, 1e-6);
}

TEST (RunningSum, FillSetsEveryValue)
{
    RunningSum s;
    s.setLength (4, 0.5);
    EXPECT_EQ (s.sum(), 2.0);
    EXPECT_EQ (s.mean(), 0.5);

    // The editor's ticks-per-frame window.
    RunningSum ticks;
    ticks.setLength (10, 1.0);
    EXPECT_EQ (ticks.mean(), 1.0);
    ticks.push (3.0);
    EXPECT_NEAR (ticks.mean(), 1.2, 1e-15);

    // The same length again changes nothing.
    ticks.setLength (10, 7.0);
    EXPECT_NEAR (ticks.mean(), 1.2, 1e-15);
}

TEST (RunningSum, EmptyWindowIgnoresPushesAndHasMeanZero)
{
    RunningSum s;
    s.push (5.0);
    EXPECT_EQ (s.sum(), 0.0);
    EXPECT_EQ (s.mean(), 0.0);

    s.setLength (3, 1.0);
    s.setLength (0, 0.0);
    s.push (2.0);
    EXPECT_EQ (s.sum(), 0.0);
    EXPECT_EQ (s.mean(), 0.0);
}

TEST (RunningSum, ShrinkingKeepsAnExactSumOfTheKeptValues)
{
    // After 7 pushes into a window of 10, shrinking to 4 used to leave a pushes count (7) that
    // could never reach 4 again, so the dropped values stayed in the sum for good.
    RunningSum s;
    s.setLength (10, 0.0);
    for (int i = 1; i <= 7; ++i)
        s.push (i);

    s.setLength (4, 0.0);
    EXPECT_EQ (s.sum(), 1.0 + 2.0 + 3.0 + 4.0);   // the first four slots are kept
    EXPECT_EQ (s.mean(), 2.5);

    for (int i = 0; i < 12; ++i)
        s.push (10.0);

    EXPECT_EQ (s.sum(), 40.0);
    EXPECT_EQ (s.mean(), 10.0);

    // Growing with fill 0 adds zeros and keeps the sum of the values.
    s.setLength (8, 0.0);
    EXPECT_EQ (s.sum(), 40.0);
    EXPECT_EQ (s.mean(), 5.0);
}
