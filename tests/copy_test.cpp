// The copy of a 30-byte buffer at each level: every length against strcpy, with the buffer and
// the destination flush against inaccessible pages, and the reads and writes the level makes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "buffers.h"
#include "copy.h"
#include "support/level_blocks.h"
#include "support/protected_pages.h"

namespace {

const std::string letters = "abcdefghijklmnopqrstuvwxyzABC";
const char *const names[] = {"load", "loadu", "masked load", "store", "masked store"};

// The buffer at the start of a page that follows an inaccessible one, and at the end of a page that
// an inaccessible one follows; the destination ending where its page does, so that a read or a
// write of a byte more faults, and with room after it, which must keep its bytes. The bytes past
// the terminator are another byte, then zero, as a program's static buffer is after a short word:
// a copy that writes up to the buffer's last zero byte shows only against the second.
TEST(Copy, EveryLengthWithinTheBufferAndTheDestination)
{
    for_each_level([]<class Level>(const char *level, std::size_t) {
        ProtectedPages source, destination;
        for (char tail : {'#', '\0'})
            for (char *buffer : {source.begin(), source.end() - buffer_size})
                for (std::size_t room : {std::size_t{0}, std::size_t{buffer_size}})
                    for (std::size_t len = 0; len < buffer_size; len++)
                        for (bool plainly : {false, true}) {
                            std::memset(buffer, tail, buffer_size);
                            std::memcpy(buffer, letters.c_str(), len);
                            buffer[len] = '\0';
                            char *dest = destination.end() - room - (len + 1);
                            std::memset(destination.begin(), '*', destination.size());
                            copy_buffer<Level>(dest, buffer, plainly);
                            ASSERT_STREQ(dest, letters.substr(0, len).c_str())
                                << level << (plainly ? ", plainly" : "") << ", tail "
                                << static_cast<int>(tail);
                            ASSERT_EQ(std::string(dest + len + 1, room), std::string(room, '*'))
                                << level << (plainly ? ", plainly" : "") << ": written past the copy of "
                                << len << " bytes, tail " << static_cast<int>(tail);
                        }
    });
}

// Beyond the contract: a buffer without a terminator is copied on to the one that follows, as
// strcpy would.
TEST(Copy, GoesOnPastAnUnterminatedBufferAsStrcpyWould)
{
    for_each_level([]<class Level>(const char *level, std::size_t) {
        ProtectedPages pages;
        char *buffer = pages.begin();
        std::memset(buffer, 'u', buffer_size);
        std::strcpy(buffer + buffer_size, "and what follows it");
        for (bool plainly : {false, true}) {
            char dest[100];
            copy_buffer<Level>(dest, buffer, plainly);
            EXPECT_STREQ(dest, buffer) << level << (plainly ? ", plainly" : "");
        }
    });
}

// The reads and writes: with byte masks (x86-64-v4), one masked read of the buffer's 30 bytes and
// one masked write of the string and its terminator; without, two 16-byte reads, one at the start of
// the buffer and one ending at its end, then reads and writes of the string and its terminator
// alone.
TEST(Copy, ReadsAndWritesAsTheLevelDoes)
{
    for_each_level([]<class Level>(const char *level, std::size_t widest) {
        const bool masks = widest == 64;
        char buffer[buffer_size];
        for (std::size_t len = 0; len < buffer_size; len++) {
            std::memset(buffer, '#', buffer_size);
            std::memcpy(buffer, letters.c_str(), len);
            buffer[len] = '\0';
            char dest[buffer_size];
            clear_block_log();
            copy_buffer<Level>(dest, buffer, false);
            std::string accesses;
            for (const Logged &access : block_log) {
                const bool write = access.access == Access::masked_store || access.access == Access::store;
                accesses += std::string(names[static_cast<int>(access.access)]) + " " +
                            std::to_string(access.at - (write ? dest : buffer)) + "+" +
                            std::to_string(access.width) + ", ";
                // What is written, and read again to be written, is the string and its terminator.
                if (write || &access > &block_log[1]) {
                    EXPECT_LE(static_cast<std::size_t>(access.at - (write ? dest : buffer)) + access.width,
                              len + 1)
                        << level << ": " << len;
                }
            }
            if (masks) {
                EXPECT_EQ(accesses, "masked load 0+30, masked store 0+" + std::to_string(len + 1) + ", ")
                    << level << ": " << len;
            } else {
                const std::string reads = "loadu 0+16, loadu 14+16, ";
                EXPECT_EQ(accesses.substr(0, reads.size()), reads) << level << ": " << len;
            }
        }
    });
}

} // namespace
