// The reversal's blocks and pieces: each width where it belongs, through stand-ins that run on any
// CPU, and no byte read or written outside the string.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "reverse.h"
#include "support/protected_pages.h"

namespace {

// Two of the level's 16-byte blocks taken as one of 32, standing in for the wider blocks of the
// levels that have them.
struct DoubleBlock {
    using Half = NarrowestReversalBlock;
    struct vector {
        Half::vector low, high;
    };
    static constexpr std::size_t size = 32;
    static vector loadu(const char *p) { return {Half::loadu(p), Half::loadu(p + 16)}; }
    static void storeu(char *p, vector v)
    {
        Half::storeu(p, v.low);
        Half::storeu(p + 16, v.high);
    }
    static vector reversed(vector v) { return {Half::reversed(v.high), Half::reversed(v.low)}; }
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
using Wide = Counted<DoubleBlock>;
using Narrow = Counted<NarrowestReversalBlock>;

// Letters at the n bytes at s, and what reversing them gives.
std::string fill(char *s, std::size_t n)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (std::size_t i = 0; i < n; i++)
        s[i] = letters[i % letters.size()];
    return {std::make_reverse_iterator(s + n), std::make_reverse_iterator(s)};
}

// The right bytes at every length around the switch, and the wide blocks only past it.
TEST(Reversal, WideBlocksOnlyPastTheirStart)
{
    static_assert(DoubleBlock::size > narrow_block, "the stand-in is a wide block here");
    for (std::size_t len :
         {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 127, 128, 129, 300, 4095, 4096, 4097, 4200, 9000}) {
        std::string s(len, '\0');
        const std::string expected = fill(s.data(), len);
        Wide::loads = Narrow::loads = 0;
        reverse_bytes(s.data(), len, BlockList<Wide, Narrow>{});
        EXPECT_EQ(s, expected) << len;
        EXPECT_EQ(Wide::loads > 0, len > wide_blocks_from) << len << ": " << Wide::loads << " wide loads";
        if (len > wide_blocks_from) { // what the wide blocks leave is less than two of them
            EXPECT_LE(Narrow::loads, 4u) << len;
        }
    }
}

// Every length up to a few blocks, the string flush against an inaccessible page at its start and
// at its end: the blocks and the pieces in the middle reverse it, and read and write nothing else.
TEST(Reversal, EveryShortLengthWithinTheString)
{
    ProtectedPages pages;
    for (std::size_t len = 0; len <= 200; len++)
        for (char *s : {pages.begin(), pages.end() - len}) {
            const std::string expected = fill(s, len);
            reverse_bytes(s, len);
            ASSERT_EQ(std::string(s, len), expected) << len;
        }
}

} // namespace
