#include "pictures.h"

#include <array>

namespace game {

namespace {

struct PictureRow {
    std::string_view name;
    std::string_view fileStem;
    std::string_view description;
};

// One row per picture, in the order of Picture, from the same list.
#define GAME_PICTURE_STILL(name, description) {#name, #name, description},
#define GAME_PICTURE_FRAME(name, n, description) {#name "(" #n ")", #name "_" #n, description},
constexpr std::array<PictureRow, kPictureCount> kRows = {
    {GAME_PICTURES(GAME_PICTURE_STILL, GAME_PICTURE_FRAME)}};
#undef GAME_PICTURE_STILL
#undef GAME_PICTURE_FRAME

// Fool02(n) counts on the frames being the pictures Fool02_0, Fool02_1, ... one
// after the other.
#define GAME_PICTURE_STILL(name, description)
#define GAME_PICTURE_FRAME(name, n, description)                                          \
    static_assert(std::string_view(#name) == "Fool02"                                      \
                      && static_cast<int>(Picture::name##_##n)                             \
                             == static_cast<int>(Picture::Fool02_0) + (n),                 \
                  "the frames must be Fool02_0, Fool02_1, ... in order, without a gap");
GAME_PICTURES(GAME_PICTURE_STILL, GAME_PICTURE_FRAME)
#undef GAME_PICTURE_STILL
#undef GAME_PICTURE_FRAME

// A field of the picture's row; empty for a value outside the enumeration.
std::string_view field(Picture p, std::string_view PictureRow::*which)
{
    const auto i = static_cast<std::size_t>(p);
    return i < kRows.size() ? kRows[i].*which : std::string_view{};
}

} // namespace

std::string_view pictureName(Picture p)
{
    return field(p, &PictureRow::name);
}

std::string_view pictureFileStem(Picture p)
{
    return field(p, &PictureRow::fileStem);
}

std::string_view pictureDescription(Picture p)
{
    return field(p, &PictureRow::description);
}

} // namespace game
