#include "platform.h"

#include <bit>
#include <chrono>
#include <ctime>

namespace game {

float SystemClock::secondsSinceMidnight()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto sinceWhole = now - system_clock::from_time_t(t);
    const double fraction = duration<double>(sinceWhole).count();
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
    return static_cast<float>(seconds);
}

void StandardRandom::seed(float value)
{
    std::seed_seq seq{std::bit_cast<std::uint32_t>(value)};
    m_engine.seed(seq);
}

double StandardRandom::next()
{
    // The top 53 bits of the engine's output, scaled by 2^-53: every result is a
    // multiple of 2^-53 and the largest is 1 - 2^-53, so 1.0 itself never comes.
    // (std::generate_canonical has been known to round up to exactly 1.0.)
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

} // namespace game
