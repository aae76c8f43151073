// The block scan of each level: the right length wherever the terminator falls, no read off the
// string's page, each width where it belongs and a zero mask for each group of blocks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "support/level_blocks.h"
#include "support/long_strings.h"
#include "support/protected_pages.h"
#include "terminator.h"

namespace {

template <class Level>
std::size_t scan(const char *s)
{
    return terminator_index<Level>(s, false);
}

TEST(Scan, LoadsAboutOneBlockPerBlockOfTheString)
{
    for_each_level([]<class Level>(const char *level, std::size_t) {
        alignas(4096) static char buffer[4 * 4096];
        for (std::size_t offset = 0; offset < group_blocks * Level::narrow; offset += 7)
            for (std::size_t len = 0; offset + len < sizeof buffer; len += 61) {
                std::memset(buffer, 'x', sizeof buffer);
                buffer[offset + len] = '\0';
                clear_block_log();
                ASSERT_EQ(scan<Level>(buffer + offset), len) << level;
                EXPECT_LE(block_log.size(), len / Level::narrow + 3 * group_blocks + 1)
                    << level << ": offset " << offset << ", length " << len;
            }
    });
}

// Strings ending just before an inaccessible page, at every alignment through two groups, and of
// lengths around where the wide blocks start; and ending at every length in three pages.
TEST(Scan, FindsTheTerminatorAroundTheWideBlocksAndStaysOnThePage)
{
    for_each_level([]<class Level>(const char *level, std::size_t) {
        ProtectedPages pages(4);
        char *area = pages.begin();
        std::memset(area, 'x', pages.size());
        char *end = pages.end() - 1;
        *end = '\0';
        for (std::size_t offset = 0; offset < 2 * group_blocks * 64; offset += 3)
            EXPECT_EQ(scan<Level>(area + offset), static_cast<std::size_t>(end - area - offset)) << level;
        for (std::size_t len = wide_blocks_from - 300; len < wide_blocks_from + page_size + 300; len += 7)
            EXPECT_EQ(scan<Level>(end - len), len) << level;
        *end = 'x';
        for (std::size_t len = 0; len < 3 * page_size; len += 97) {
            area[len + 5] = '\0';
            EXPECT_EQ(scan<Level>(area + 5), len) << level;
            area[len + 5] = 'x';
        }
    });
}

TEST(Scan, FindsTheTerminatorAtEveryOffsetOfTheWidestBlock)
{
    for_each_level([]<class Level>(const char *level, std::size_t) {
        for_each_string_ending_at_every_offset([&](const char *s, std::size_t len) {
            ASSERT_EQ(scan<Level>(s), len) << level << ": from " << static_cast<const void *>(s);
        });
    });
}

// The fixture that the page-edge tests rely on: a read just past either end of its pages faults.
TEST(ProtectedPagesDeathTest, FaultPastEitherEnd)
{
    ProtectedPages pages;
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile char *>(pages.end())), "");
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile char *>(pages.begin() - 1)), "");
    *pages.begin() = *(pages.end() - 1) = 'x'; // and the pages between are there to use
}

// The widths where each level uses them, for several starts: blocks of at most 32 bytes up to the
// first page boundary 4 KiB or more into the string, the level's widest (64 bytes at x86-64-v4)
// from there; each load past the one before, and about one mask for each group of blocks (group_blocks).
TEST(Scan, UsesEachWidthWhereItShouldAndTestsAGroupAtATime)
{
    for_each_level([]<class Level>(const char *level, std::size_t widest) {
        const std::size_t narrow = widest < 32 ? widest : 32;
        ProtectedPages pages(4);
        char *area = pages.begin();
        std::memset(area, 'x', pages.size());
        char *end = pages.end() - 1;
        *end = '\0';
        for (std::size_t offset : {0, 1, 17, 100, 2053, 4095}) {
            const char *s = area + offset;
            const char *wide_from = area + (offset + 4096 + 4095) / 4096 * 4096;
            clear_block_log();
            ASSERT_EQ(scan<Level>(s), static_cast<std::size_t>(end - s)) << level;
            for (const Logged &load : block_log) {
                const std::size_t expected = widest > narrow && load.at >= wide_from ? widest : narrow;
                ASSERT_EQ(load.width, expected) << level << ", offset " << offset << ": the load "
                                                << load.at - s << " bytes into the string";
            }
            if (widest > narrow) {
                EXPECT_EQ(block_log.back().width, widest) << level << ", offset " << offset;
            }
            // In ascending order, a group's blocks too, but for the one step back to the start of
            // the group that holds the terminator.
            std::size_t steps_back = 0;
            for (std::size_t i = 1; i < block_log.size(); i++)
                steps_back += block_log[i].at <= block_log[i - 1].at;
            EXPECT_LE(steps_back, 1u) << level << ", offset " << offset;
            // The first blocks up to a group boundary, a mask a group, the blocks of the last group.
            EXPECT_LE(zero_masks, block_log.size() / group_blocks + 2 * group_blocks + 1)
                << level << ", offset " << offset << ": " << zero_masks << " masks for " << block_log.size()
                << " loads";
        }
    });
}

} // namespace
