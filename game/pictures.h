#pragma once
// The mascot's picture set: the idle picture, seven animation frames and the
// loss picture. The game names pictures; the window decides how to show them.

#include <cstdint>
#include <string_view>

namespace game {

enum class Picture : std::uint8_t {
    Fool01,     // idle: the empty hole
    Fool02_0,   // animation frames, the mole rising; Fool02_6 doubles as the win picture
    Fool02_1,
    Fool02_2,
    Fool02_3,
    Fool02_4,
    Fool02_5,
    Fool02_6,
    FoolHit,    // loss: the mole dazed
};

inline constexpr int kFool02Count = 7;
inline constexpr int kPictureCount = 9;

// Frame n of the animation. Precondition: 0 <= n <= 6.
constexpr Picture Fool02(int n)
{
    return static_cast<Picture>(static_cast<int>(Picture::Fool02_0) + n);
}

// The picture's name as the game knows it: "Fool01", "Fool02(3)", "FoolHit".
std::string_view pictureName(Picture p);

} // namespace game
