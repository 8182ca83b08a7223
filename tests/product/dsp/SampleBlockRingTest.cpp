/*
 * Tests a ring of sample blocks that a producer fills with push and a consumer drains with
 * contiguousPending, peek and advance. When the ring is full, push returns false and drops the new
 * block rather than overwriting old ones. The consumer reads a run of pending blocks in place, by
 * index from the read position, then frees them with advance. A run never crosses the end of
 * storage.
 */
#include "product/dsp/SampleBlockRing.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
    // Sample i of block number holds number * 100 + i, so block 42 starts at 4200 and any sample
    // shows which block it came from, as long as count stays below 100.
    SampleBlock<double> blockNumbered (int number, int count = 32)
    {
        SampleBlock<double> block;
        block.count = count;

        for (int i = 0; i < count; ++i)
            block.data[i] = number * 100.0 + i;

        return block;
    }
}

TEST (SampleBlockRingTest, HoldsOneBlockLessThanItsCapacityAndDropsTheRest)
{
    auto ring = std::make_unique<SampleBlockRing<double>>();
    int stored = 0;

    for (int i = 0; i < SampleBlockRing<double>::capacity + 10; ++i)
        stored += ring->push (blockNumbered (i)) ? 1 : 0;

    // One slot always stays empty, so a capacity of 4096 stores 4095 blocks and every later push
    // fails.
    EXPECT_EQ (stored, 4095);
    EXPECT_EQ (ring->size(), 4095);
    EXPECT_EQ (ring->contiguousPending(), 4095);

    // The stored blocks are the oldest ones: the newest were dropped.
    EXPECT_EQ (ring->peek (0).data[0], 0.0);
    EXPECT_EQ (ring->peek (4094).data[31], 4094 * 100.0 + 31);

    ring->advance (1);
    EXPECT_TRUE (ring->push (blockNumbered (7)));
    EXPECT_FALSE (ring->push (blockNumbered (8)));
}

TEST (SampleBlockRingTest, PendingRunStopsAtTheEndOfStorage)
{
    auto ring = std::make_unique<SampleBlockRing<double>>();

    for (int i = 0; i < 4000; ++i)
        ASSERT_TRUE (ring->push (blockNumbered (i)));

    ring->advance (4000);

    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE (ring->push (blockNumbered (i)));

    // 96 slots up to the end, then the 104 that wrapped around.
    EXPECT_EQ (ring->size(), 200);
    EXPECT_EQ (ring->contiguousPending(), 96);
    // Blocks 0 to 95 fill slots 4000 to 4095, so the run ends at block 95, which starts at 9500.
    // After advancing past it, peek (0) is block 96 in slot 0.
    EXPECT_EQ (ring->peek (95).data[0], 9500.0);
    ring->advance (96);
    EXPECT_EQ (ring->contiguousPending(), 104);
    EXPECT_EQ (ring->peek (0).data[0], 9600.0);
}

TEST (SampleBlockRingTest, PushCopiesOnlyTheCountAndNeverAllocates)
{
    auto ring = std::make_unique<SampleBlockRing<S_Sample>>();
    SampleBlock<S_Sample> block;
    block.count = 5;
    block.data[0] = { 1.0, -1.0 };

    SampleBlock<S_Sample> oversized;
    oversized.count = 1000;   // clamped to the block's storage, never read past it

    testing_support::ScopedAllocationCounter counter;

    // The ring is full after 4095 pushes, so the counted pushes cover both the copying path and
    // the refused path.
    for (int i = 0; i < 5000; ++i)
        ring->push (i == 0 ? oversized : block);

    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (ring->peek (0).count, SampleBlock<S_Sample>::capacity);
    EXPECT_EQ (ring->peek (1).count, 5);
    EXPECT_TRUE (ring->peek (1).data[0] == S_Sample (1.0, -1.0));
}

TEST (SampleBlockRingTest, ProducerAndConsumerThreadsSeeEveryBlockInOrder)
{
    auto ring = std::make_unique<SampleBlockRing<double>>();
    constexpr int total = 50000;

    std::thread producer ([&ring]
    {
        // Counts cycle from 1 to 32. On a full ring the producer yields and retries the same i, so
        // no block number is skipped.
        for (int i = 0; i < total;)
            if (ring->push (blockNumbered (i, 1 + i % 32)))
                ++i;
            else
                std::this_thread::yield();
    });

    int expected = 0;
    bool inOrder = true;

    while (expected < total)
    {
        const auto n = ring->contiguousPending();

        if (n == 0)
        {
            std::this_thread::yield();
            continue;
        }

        for (int i = 0; i < n; ++i)
        {
            const auto& block = ring->peek (i);
            // Reading the last sample at count - 1 checks the stored count and that the copy
            // reached the block's end.
            inOrder = inOrder && block.count == 1 + expected % 32
                              && block.data[block.count - 1] == expected * 100.0 + block.count - 1;
            ++expected;
        }

        ring->advance (n);
    }

    producer.join();
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (ring->size(), 0);
}
