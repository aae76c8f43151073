// The block scan's loads: after the first group boundary it tests a group of blocks at a time, so
// the loads for a string of len bytes are about len / the block size, plus a few groups' worth.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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
    constexpr std::size_t blocks_in_group = ScanBlock::group_size / ScanBlock::size;
    alignas(4096) static char buffer[4 * 4096];
    for (std::size_t offset = 0; offset < ScanBlock::group_size; offset += 7)
        for (std::size_t len = 0; offset + len < sizeof buffer; len += 61) {
            std::fill(buffer, buffer + sizeof buffer, 'x');
            buffer[offset + len] = '\0';
            CountingBlock::loads = 0;
            ASSERT_EQ(block_terminator_index<CountingBlock>(buffer + offset), len);
            EXPECT_LE(CountingBlock::loads, len / ScanBlock::size + 3 * blocks_in_group + 1)
                << "offset " << offset << ", length " << len;
        }
}

} // namespace
