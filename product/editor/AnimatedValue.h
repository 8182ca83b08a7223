#pragma once

// A value that glides towards its target frame by frame, for the display's fades and glows.
//
// The rate k is set as -20 ln c, which makes the value cover 2^(-k / 100) of its remaining
// distance in a frame of 10 ms. A frame of any other length covers the share that the same
// speed gives over that time, 1 - (1 - 2^(-k / 100))^(dt / 10 ms): shorter frames move less,
// longer ones more, and a frame after a long pause arrives. The first frame of a display has no
// length and jumps to the target instead (jumpToTarget).
class AnimatedValue
{
public:
    AnimatedValue() = default;

    void setTarget (double newTarget) noexcept;
    double getTarget() const noexcept           { return target; }
    double getValue() const noexcept            { return current; }

    void setRate (double k) noexcept            { rate = k; }
    double getRate() const noexcept             { return rate; }

    // An angle in radians: the value takes the shorter way round, the difference being wrapped
    // into (-pi, pi].
    void setAngular (bool isAngular) noexcept   { angular = isAngular; }

    // Advances by one frame of dt seconds.
    void update (double dt) noexcept;
    void jumpToTarget() noexcept;

    // True while the value is away from its target by more than the tolerance, or has changed
    // since the last call; clears the record of the change.
    bool isMoving() noexcept;

private:
    double difference() const noexcept;

    double target = 0.0;
    double tolerance = 1.0e-5;
    bool angular = false;
    double rate = 0.0;
    double current = 0.0;
    bool changed = false;
};
