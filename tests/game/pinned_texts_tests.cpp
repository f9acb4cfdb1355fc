// The game's texts, and the lines it composes from them, against the words
// players know (tests/shared/pinnedtexts.h).

#include "pinnedtexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pinned {
void PrintTo(const Text &t, std::ostream *os) { *os << t.name; }
} // namespace pinned

namespace {

class PinnedText : public ::testing::TestWithParam<pinned::Text> {};

TEST_P(PinnedText, IsWhatPlayersSee)
{
    const pinned::Text &t = GetParam();
    EXPECT_EQ(t.game, t.shown);
    EXPECT_EQ(t.heard == nullptr, t.how == pinned::Heard::AsShown);
}

INSTANTIATE_TEST_SUITE_P(Texts, PinnedText, ::testing::ValuesIn(pinned::texts()),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             for (char &c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

} // namespace
