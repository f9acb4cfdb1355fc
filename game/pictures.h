#pragma once
// The mascot's picture set: the idle picture, the animation's frames and the
// loss picture. The game names pictures; the window decides how to show them.

#include <cstdint>
#include <string_view>

// The one list of the mascot's pictures, in the order Picture numbers them.
// Each row names its picture once; everything else follows from the row:
//
//   STILL(Name, "description")     Picture::Name, which the game calls "Name"
//   FRAME(Name, n, "description")  frame n of the animation, Picture::Name_n,
//                                  which the game calls "Name(n)"
//
//   - the files assets/stare2/<file>.gif (80 x 80) and <file>@2x.gif
//     (160 x 160), where <file> is Name, or Name_n for a frame, embedded as
//     :/stare2/<file>.gif and :/stare2/<file>@2x.gif. The build embeds every
//     GIF of assets/stare2/, tst_mascot_gifs checks that they are the files of
//     this list, and the drawings (DRAWINGS in tools/pictures/mascot.py) make
//     exactly the committed files (the test assets_regenerate);
//   - the description: what a screen reader says the picture shows (UTF-8).
//
// Fool01 is the idle picture (the empty hole), the frames Fool02(0) to
// Fool02(6) the mole rising, Fool02(6) doubling as the win picture, and FoolHit
// the loss picture. The frames are numbered from 0 without a gap.
#define GAME_PICTURES(STILL, FRAME) \
    STILL(Fool01, "草地上一個空的地洞") \
    FRAME(Fool02, 0, "地鼠正從洞裡爬出來") \
    FRAME(Fool02, 1, "地鼠正從洞裡爬出來") \
    FRAME(Fool02, 2, "地鼠正從洞裡爬出來") \
    FRAME(Fool02, 3, "地鼠正從洞裡爬出來") \
    FRAME(Fool02, 4, "地鼠正從洞裡爬出來") \
    FRAME(Fool02, 5, "地鼠正從洞裡爬出來") \
    FRAME(Fool02, 6, "地鼠從洞裡探出整個頭來,一雙螺旋眼,露出兩顆門牙") \
    STILL(FoolHit, "地鼠被打昏了,頭上冒著漩渦,腫了一個包,流著汗,吐出舌頭")

namespace game {

#define GAME_PICTURE_STILL(name, description) name,
#define GAME_PICTURE_FRAME(name, n, description) name##_##n,
enum class Picture : std::uint8_t { GAME_PICTURES(GAME_PICTURE_STILL, GAME_PICTURE_FRAME) };
#undef GAME_PICTURE_STILL
#undef GAME_PICTURE_FRAME

#define GAME_PICTURE_COUNTED(...) +1
#define GAME_PICTURE_UNCOUNTED(...)
inline constexpr int kPictureCount = 0 GAME_PICTURES(GAME_PICTURE_COUNTED, GAME_PICTURE_COUNTED);
inline constexpr int kFool02Count = 0 GAME_PICTURES(GAME_PICTURE_UNCOUNTED, GAME_PICTURE_COUNTED);
#undef GAME_PICTURE_COUNTED
#undef GAME_PICTURE_UNCOUNTED

// Frame n of the animation. Precondition: 0 <= n < kFool02Count.
constexpr Picture Fool02(int n)
{
    return static_cast<Picture>(static_cast<int>(Picture::Fool02_0) + n);
}

// The picture's name as the game knows it: "Fool01", "Fool02(3)", "FoolHit".
std::string_view pictureName(Picture p);
// The name of the picture's files and resources, without "@2x" and suffix:
// "Fool01", "Fool02_3", "FoolHit".
std::string_view pictureFileStem(Picture p);
// What a screen reader says the picture shows, in UTF-8.
std::string_view pictureDescription(Picture p);

} // namespace game
