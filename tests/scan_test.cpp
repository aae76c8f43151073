// The block scan's loads: after the first group boundary it tests a group of blocks at a time, so
// the loads for a string of len bytes are about len / the block size, plus a few groups' worth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/protected_pages.h"
#include "terminator.h"

namespace {

// The scan's own block type, counting its loads.
struct CountingBlock : ScanBlock {
    static inline std::size_t loads = 0;
    static vector load(const char *p)
    {
        loads++;
        return ScanBlock::load(p);
    }
};

TEST(Scan, LoadsAboutOneBlockPerBlockOfTheString)
{
    alignas(4096) static char buffer[4 * 4096];
    for (std::size_t offset = 0; offset < group_size<ScanBlock>; offset += 7)
        for (std::size_t len = 0; offset + len < sizeof buffer; len += 61) {
            std::fill(buffer, buffer + sizeof buffer, 'x');
            buffer[offset + len] = '\0';
            CountingBlock::loads = 0;
            ASSERT_EQ(block_terminator_index<CountingBlock>(buffer + offset), len);
            EXPECT_LE(CountingBlock::loads, len / ScanBlock::size + 3 * group_blocks + 1)
                << "offset " << offset << ", length " << len;
        }
}

// Two 16-byte blocks taken as one of 32, so that the switch to wider blocks part-way through a
// string, which the x86-64-v4 build makes, runs on any CPU.
struct DoubleBlock {
    struct vector {
        Block<16>::vector low, high;
    };
    static constexpr std::size_t size = 32;
    static vector load(const char *p) { return {Block<16>::load(p), Block<16>::load(p + 16)}; }
    static vector bytewise_min(vector a, vector b)
    {
        return {Block<16>::bytewise_min(a.low, b.low), Block<16>::bytewise_min(a.high, b.high)};
    }
    static std::uint64_t zero_mask(vector v)
    {
        return Block<16>::zero_mask(v.low) | Block<16>::zero_mask(v.high) << 16;
    }
};

// Strings that end at every alignment just before an inaccessible page, long enough to reach the
// wider blocks, and of lengths around where they start: the right length, and no read past the
// terminator's page.
TEST(Scan, SwitchesToWiderBlocksPastTheirStartAndStaysOnThePage)
{
    ProtectedPages pages(4);
    char *area = pages.begin();
    std::memset(area, 'x', pages.size());
    char *end = pages.end() - 1;
    *end = '\0';
    for (std::size_t offset = 0; offset < 2 * group_size<DoubleBlock>; offset += 3) {
        const char *s = area + offset;
        EXPECT_EQ((block_terminator_index<Block<16>, DoubleBlock>(s)), static_cast<std::size_t>(end - s));
    }
    for (std::size_t len = wide_blocks_from - 300; len < wide_blocks_from + page_size + 300; len += 7) {
        const char *s = end - len;
        EXPECT_EQ((block_terminator_index<Block<16>, DoubleBlock>(s)), len);
    }
    *end = 'x';
    for (std::size_t len = 0; len < 3 * page_size; len += 97) {
        area[len + 5] = '\0';
        EXPECT_EQ((block_terminator_index<Block<16>, DoubleBlock>(area + 5)), len);
        area[len + 5] = 'x';
    }
}

// The fixture that the page-edge tests rely on: a read just past either end of its pages faults.
TEST(ProtectedPagesDeathTest, FaultPastEitherEnd)
{
    ProtectedPages pages;
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile char *>(pages.end())), "");
    EXPECT_DEATH(static_cast<void>(*static_cast<volatile char *>(pages.begin() - 1)), "");
    *pages.begin() = *(pages.end() - 1) = 'x'; // and the pages between are there to use
}

// Stand-ins that log each load's address and width, and count the zero masks taken: a grouped scan
// takes one mask for a group of eight loads, an ungrouped one a mask for each.
struct Load {
    const char *at;
    std::size_t width;
};
std::vector<Load> loads;
std::size_t masks = 0;

template <class Base>
struct Logged : Base {
    static typename Base::vector load(const char *p)
    {
        loads.push_back({p, Base::size});
        return Base::load(p);
    }
    static std::uint64_t zero_mask(typename Base::vector v)
    {
        masks++;
        return Base::zero_mask(v);
    }
};

// The widths where the scan uses them, for several starts: the narrow blocks up to the first page
// boundary at or past wide_blocks_from bytes into the string, the wide ones from there, each load
// past the one before, and about one mask for each group of eight blocks.
TEST(Scan, UsesEachWidthWhereItShouldAndTestsGroupsOfEight)
{
    ProtectedPages pages(4);
    char *area = pages.begin();
    std::memset(area, 'x', pages.size());
    char *end = pages.end() - 1;
    *end = '\0';
    for (std::size_t offset : {0, 1, 17, 100, 2053, 4095}) {
        const char *s = area + offset;
        const char *wide_from = area + (offset + wide_blocks_from + page_size - 1) / page_size * page_size;
        loads.clear();
        masks = 0;
        ASSERT_EQ((block_terminator_index<Logged<Block<16>>, Logged<DoubleBlock>>(s)),
                  static_cast<std::size_t>(end - s));
        const char *last_narrow = nullptr, *first_wide = nullptr;
        for (const Load &load : loads)
            if (load.width == Block<16>::size)
                last_narrow = load.at;
            else if (first_wide == nullptr)
                first_wide = load.at;
        EXPECT_EQ(first_wide, wide_from) << "offset " << offset;
        EXPECT_LT(last_narrow, wide_from) << "offset " << offset;
        // In ascending order, a group's blocks too, but for the one step back to the start of the
        // group that holds the terminator.
        std::size_t steps_back = 0;
        for (std::size_t i = 1; i < loads.size(); i++)
            steps_back += loads[i].at <= loads[i - 1].at;
        EXPECT_LE(steps_back, 1u) << "offset " << offset;
        // The first blocks up to a group boundary, a mask a group, the blocks of the last group.
        EXPECT_LE(masks, loads.size() / group_blocks + 2 * group_blocks + 1)
            << "offset " << offset << ": " << masks << " masks for " << loads.size() << " loads";
    }
}

} // namespace
