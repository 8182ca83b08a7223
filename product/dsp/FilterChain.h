#pragma once

// The state of a section of a FilterChain: its last two inputs and outputs, newest first, and
// its coefficients. A new section is at rest.
template <typename T, typename CoefficientsType>
struct SectionState
{
    using Sample = T;
    using Coefficients = CoefficientsType;

    T x1 {}, x2 {}, y1 {}, y2 {};
    Coefficients coefficients;

    void clear() noexcept { x1 = x2 = y1 = y2 = T {}; }

    // Whether next's input history is this section's output history, as in a chain.
    bool feeds (const SectionState& next) const noexcept { return next.x1 == y1 && next.x2 == y2; }
};

// Sections of one filter kind in a row, numSections of them (every stride-th of an array),
// with their coefficients and state in locals for a loop, written back when the chain goes out
// of scope: the compiler then keeps the state in registers instead of storing it every sample.
// Each section after the first takes the output history of the one before as its input history
// (a cascade keeps them equal from a reset on), so every history is held once. A single
// section is its kind's Scoped.
//
// Section is a SectionState with the static output (coefficients, x, x1, x2, y1, y2): the
// recurrence, written once per kind.
template <typename Section, int numSections>
class FilterChain
{
public:
    using Sample = typename Section::Sample;

    explicit FilterChain (Section& first, int stride = 1) noexcept
        : before (first, stride), owner ((&first)[(numSections - 1) * stride]), c (owner.coefficients),
          t1 (owner.y1), t2 (owner.y2) {}

    // A copy would write the state back twice.
    FilterChain (const FilterChain&) = delete;
    FilterChain& operator= (const FilterChain&) = delete;

    ~FilterChain()
    {
        owner.x1 = before.newest(); owner.x2 = before.previous();
        owner.y1 = t1; owner.y2 = t2;
    }

    // Runs x through every section.
    Sample operator() (const Sample& x) noexcept
    {
        const Sample x1 = before.newest(), x2 = before.previous();
        const Sample y = Section::output (c, before (x), x1, x2, t1, t2);
        t2 = t1;
        t1 = y;
        return y;
    }

    // Two successive samples in place, each section taking both in turn. In a kind whose even
    // and odd samples never meet (a z^-2 section) they are two independent recurrences.
    void pair (Sample& even, Sample& odd) noexcept
    {
        const Sample x1 = before.newest(), x2 = before.previous();
        before.pair (even, odd);
        const Sample ye = Section::output (c, even, x1, x2, t1, t2);
        const Sample yo = Section::output (c, odd, even, x1, ye, t1);
        t2 = ye;
        t1 = yo;
        even = ye;
        odd = yo;
    }

    const Sample& newest() const noexcept { return t1; }
    const Sample& previous() const noexcept { return t2; }

private:
    FilterChain<Section, numSections - 1> before;
    Section& owner;
    const typename Section::Coefficients c;
    Sample t1, t2;
};

// The first section of a chain, or a single one: it holds its input history too.
template <typename Section>
class FilterChain<Section, 1>
{
public:
    using Sample = typename Section::Sample;

    explicit FilterChain (Section& first, int = 1) noexcept
        : owner (first), c (owner.coefficients), s1 (owner.x1), s2 (owner.x2), t1 (owner.y1), t2 (owner.y2) {}

    // A copy would write the state back twice.
    FilterChain (const FilterChain&) = delete;
    FilterChain& operator= (const FilterChain&) = delete;

    ~FilterChain()
    {
        owner.x1 = s1; owner.x2 = s2;
        owner.y1 = t1; owner.y2 = t2;
    }

    Sample operator() (const Sample& x) noexcept
    {
        const Sample y = Section::output (c, x, s1, s2, t1, t2);
        s2 = s1; s1 = x;
        t2 = t1; t1 = y;
        return y;
    }

    void pair (Sample& even, Sample& odd) noexcept
    {
        const Sample ye = Section::output (c, even, s1, s2, t1, t2);
        const Sample yo = Section::output (c, odd, even, s1, ye, t1);
        s2 = even; s1 = odd;
        t2 = ye; t1 = yo;
        even = ye;
        odd = yo;
    }

    // For a delay-free loop around a section whose kind splits its output: the next output is
    // b0 x + feedback(), and advance (x, y) then takes the input and output the loop settled on.
    Sample feedback() const noexcept { return Section::feedback (c, s1, s2, t1, t2); }

    void advance (const Sample& x, const Sample& y) noexcept
    {
        s2 = s1; s1 = x;
        t2 = t1; t1 = y;
    }

    const typename Section::Coefficients& getCoefficients() const noexcept { return c; }
    const Sample& newest() const noexcept { return t1; }
    const Sample& previous() const noexcept { return t2; }

private:
    Section& owner;
    const typename Section::Coefficients c;
    Sample s1, s2, t1, t2;
};
