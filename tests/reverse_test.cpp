// The reversal's blocks: each width where it belongs, through stand-ins that run on any CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "reverse.h"

namespace {

// Two word pairs taken as one block of 32 bytes, standing in for the wider blocks of the levels
// that have them.
struct DoublePair {
    struct vector {
        WordPair::vector low, high;
    };
    static constexpr std::size_t size = 32;
    static vector loadu(const char *p) { return {WordPair::loadu(p), WordPair::loadu(p + 16)}; }
    static void storeu(char *p, vector v)
    {
        WordPair::storeu(p, v.low);
        WordPair::storeu(p + 16, v.high);
    }
    static vector reversed(vector v) { return {WordPair::reversed(v.high), WordPair::reversed(v.low)}; }
};

// Counts the loads of each stand-in.
template <class Base>
struct Counted : Base {
    static inline std::size_t loads = 0;
    static typename Base::vector loadu(const char *p)
    {
        loads++;
        return Base::loadu(p);
    }
};
using Wide = Counted<DoublePair>;
using Narrow = Counted<WordPair>;

// The right bytes at every length around the switch, and the wide blocks only past it.
TEST(Reversal, WideBlocksOnlyPastTheirStart)
{
    static_assert(DoublePair::size > narrow_block, "the stand-in is a wide block here");
    for (std::size_t len :
         {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 127, 128, 129, 300, 4095, 4096, 4097, 4200, 9000}) {
        std::string s(len, '\0');
        const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        for (std::size_t i = 0; i < len; i++)
            s[i] = letters[i % letters.size()];
        std::string expected(s.rbegin(), s.rend());
        Wide::loads = Narrow::loads = 0;
        reverse_bytes(s.data(), len, BlockList<Wide, Narrow>{});
        EXPECT_EQ(s, expected) << len;
        EXPECT_EQ(Wide::loads > 0, len > wide_blocks_from) << len << ": " << Wide::loads << " wide loads";
        if (len > wide_blocks_from) { // what the wide blocks leave is less than two of them
            EXPECT_LE(Narrow::loads, 4u) << len;
        }
    }
}

} // namespace
