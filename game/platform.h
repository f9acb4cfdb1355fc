#pragma once
// What the game takes from the machine besides the window: a clock for the seed and
// a random generator. Both are supplied from outside, so a test can replay a draw.

#include <cstdint>
#include <random>

namespace game {

class Clock {
public:
    virtual ~Clock() = default;
    // Local seconds since midnight, with their fraction: 0 <= result < 86400.
    virtual float secondsSinceMidnight() = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(float value) = 0;
    // The next value, uniformly distributed with 0 <= result < 1.
    virtual double next() = 0;
};

// The machine's local wall clock.
class SystemClock final : public Clock {
public:
    float secondsSinceMidnight() override;
};

// A 64-bit Mersenne Twister, seeded from every bit of the seed value.
class StandardRandom final : public RandomSource {
public:
    void seed(float value) override;
    double next() override;

private:
    std::mt19937_64 m_engine;
};

} // namespace game
