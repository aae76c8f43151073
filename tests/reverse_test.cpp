// The reversal of each level: each width where it belongs, and no byte read or written outside the
// string.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "reverse.h"
#include "support/level_blocks.h"
#include "support/protected_pages.h"

namespace {

// Letters at the n bytes at s, and what reversing them gives.
std::string fill(char *s, std::size_t n)
{
    const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (std::size_t i = 0; i < n; i++)
        s[i] = letters[i % letters.size()];
    return {std::make_reverse_iterator(s + n), std::make_reverse_iterator(s)};
}

// The right bytes at lengths around each switch of width, and each width where it belongs: 32-byte
// blocks where the level has them from two of them on, 64-byte blocks (x86-64-v4) only past a
// string's first 4 KiB, 16-byte blocks from two of them on, and what the blocks leave in pieces.
TEST(Reversal, UsesEachWidthWhereItShould)
{
    for_each_level([]<class Level>(const char *level, std::size_t widest) {
        for (std::size_t len :
             {0, 1, 15, 16, 17, 31, 32, 33, 63, 64, 127, 128, 129, 300, 4095, 4096, 4097, 4200, 9000}) {
            std::string s(len, '\0');
            const std::string expected = fill(s.data(), len);
            clear_block_log();
            reverse_bytes<Level>(s.data(), len);
            EXPECT_EQ(s, expected) << level << ": " << len;
            std::set<std::size_t> widths;
            for (const Logged &access : block_log)
                widths.insert(access.width);
            const bool wide = widest == 64 && len > 4096;
            for (std::size_t width : widths)
                EXPECT_TRUE(width <= 16 || (width == 32 && widest >= 32) || (width == 64 && wide))
                    << level << ": " << len << " bytes with a block of " << width;
            if (wide) {
                EXPECT_TRUE(widths.count(64)) << level << ": " << len << " bytes without 64-byte blocks";
            } else if (widest >= 32 && len >= 64) {
                EXPECT_TRUE(widths.count(32)) << level << ": " << len << " bytes without 32-byte blocks";
            }
        }
    });
}

// Every length up to a few blocks, the string flush against an inaccessible page at its start and
// at its end: the blocks and the pieces in the middle reverse it, and read and write nothing else.
TEST(Reversal, EveryShortLengthWithinTheString)
{
    for_each_level([]<class Level>(const char *level, std::size_t) {
        ProtectedPages pages;
        for (std::size_t len = 0; len <= 200; len++)
            for (char *s : {pages.begin(), pages.end() - len}) {
                const std::string expected = fill(s, len);
                reverse_bytes<Level>(s, len);
                ASSERT_EQ(std::string(s, len), expected) << level << ": " << len;
            }
    });
}

} // namespace
