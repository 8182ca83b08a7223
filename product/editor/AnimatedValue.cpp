/*
 * Moves a value exponentially towards its target, frame by frame, and raises a flag on every
 * change; isMoving reports that flag and clears it, so a caller keeps animating until the value
 * settles.
 */
#include "product/editor/AnimatedValue.h"

#include <algorithm>
#include <cmath>

void AnimatedValue::setTarget (double newTarget) noexcept
{
    if (newTarget != target)
    {
        target = newTarget;
        changed = true;
    }
}

double AnimatedValue::difference() const noexcept
{
    double d = target - current;

    if (angular)
    {
        constexpr double pi = 3.14159265358979323846;
        // std::remainder gives [-pi, pi]; moving an exact -pi to +pi keeps the result in (-pi,
        // pi].
        d = std::remainder (d, 2.0 * pi);

        if (d <= -pi)
            d += 2.0 * pi;
    }

    return d;
}

void AnimatedValue::update (double dt) noexcept
{
    const double d = difference();

    if (std::abs (d) > tolerance)
    {
        // The share of the distance left after a 10 ms frame, raised to the frame's length in
        // such frames.
        const double leftPerFrame = 1.0 - std::exp2 (-0.01 * rate);
        // With rate 100, leftPerFrame is 0.5, so a 20 ms frame (dt 0.02) moves 1 - 0.5^2 = 0.75 of
        // the distance.
        const double moved = 1.0 - std::pow (leftPerFrame, std::max (0.0, dt) * 100.0);

        if (moved != 0.0)
        {
            current += moved * d;
            changed = true;
        }
    }
    else if (current != target)
    {
        current = target;
        changed = true;
    }
}

void AnimatedValue::jumpToTarget() noexcept
{
    if (current != target)
    {
        current = target;
        changed = true;
    }
}

bool AnimatedValue::isMoving() noexcept
{
    const bool moving = std::abs (difference()) > tolerance || changed;
    changed = false;
    return moving;
}
