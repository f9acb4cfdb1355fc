#pragma once
// Stand-ins for what the game takes from the machine (platform.h): a random
// generator that replays given values and a clock that stands still, so a test
// or a benchmark knows the secret every New Game draws.

#include "platform.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace testing_fakes {

// Hands out the given values in turn and, after the last, from the first again,
// so that every game draws the same secret. Keeps the seeds it was given, how
// many values were taken since `used` was last set, and how many of those came
// after the end of the list: a draw that took more values than a test meant.
class FakeRandom final : public game::RandomSource {
public:
    FakeRandom() = default;
    explicit FakeRandom(std::vector<double> v) : values(std::move(v)) {}

    void seed(float value) override { seeds.push_back(value); }
    double next() override
    {
        if (used >= values.size())
            ++overrun;
        if (values.empty())
            return 0.0;
        return values[used++ % values.size()];
    }

    std::vector<double> values;
    std::size_t used = 0;
    std::size_t overrun = 0;
    std::vector<float> seeds;
};

class FakeClock final : public game::Clock {
public:
    float secondsSinceMidnight() override { return now; }
    float now = 45296.5f; // 12:34:56.5
};

// The generator values that draw the given digits, one value per digit.
inline std::vector<double> valuesFor(const std::string &digits)
{
    std::vector<double> v;
    for (char c : digits)
        v.push_back((c - '0') / 10.0 + 0.05);
    return v;
}

} // namespace testing_fakes
