#include "pictures.h"

#include <array>

namespace game {

std::string_view pictureName(Picture p)
{
    static constexpr std::array<std::string_view, kPictureCount> names = {
        "Fool01",    "Fool02(0)", "Fool02(1)", "Fool02(2)", "Fool02(3)",
        "Fool02(4)", "Fool02(5)", "Fool02(6)", "FoolHit",
    };
    const auto i = static_cast<std::size_t>(p);
    return i < names.size() ? names[i] : std::string_view{};
}

} // namespace game
