// The operations, in their buffer form, against the C library and a reference reversal.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "buffers.h"
#include "mystr.h"
#ifdef STRKIT_LEVEL_TABLES
#include "support/expected_library.h"
#endif
#include "support/long_strings.h"
#include "support/protected_pages.h"
#include "support/stdout_capture.h"

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#endif

char str1[buffer_size];
char str2[buffer_size];

namespace {

const std::string word29 = "abcdefghijklmnopqrstuvwxyzABC";

// Strings that fit the shared buffers, of every length, and some far longer for the operations that
// take any string.
std::vector<std::string> every_word()
{
    std::vector<std::string> words = {"hello", "\xc3\xa9t\xc3\xa9", "\x01\x7f\x80\xff"};
    for (size_t n = 0; n <= word29.size(); n++)
        words.push_back(word29.substr(0, n));
    return words;
}
const std::vector<std::string> words = every_word();

std::vector<std::string> free_strings()
{
    std::vector<std::string> strings = words;
    for (size_t n : {31, 64, 1000, 4096 + 7, 65536})
        strings.push_back(std::string(n, 'x') + "middle" + std::string(n / 3, 'y'));
    return strings;
}

// s in the buffer, the bytes past its terminator filled with tail: a byte of another string's, or
// zero, as a program's static buffer is after a short word.
void set_buffer(char *buffer, const std::string &s, char tail = '#')
{
    std::memset(buffer, tail, buffer_size);
    std::memcpy(buffer, s.c_str(), s.size() + 1);
}

// mystrlen(s), its trace captured and dropped (the tests of the trace are Mystrlen's).
StdoutCapture trace;
int length_of(char *s)
{
    int length = -1;
    trace([&] { length = mystrlen(s); });
    return length;
}

std::string reference_reverse(const std::string &s)
{
    std::string r;
    for (size_t i = s.size(); i-- > 0;)
        r += s[i];
    return r;
}

} // namespace

#ifdef STRKIT_LEVEL_TABLES
// Run by at-level.sh, the build of libstrkit.so that it asked for is the one under test.
TEST(Build, IsTheOneAsked)
{
    EXPECT_TRUE(loaded_expected_library());
}
#endif

TEST(Mystrlen, CountsBytesLikeStrlenAndWritesTheTrace)
{
    StdoutCapture capture;
    for (const auto &s : free_strings()) {
        std::string copy = s;
        int length = -1;
        EXPECT_EQ(capture([&] { length = mystrlen(copy.data()); }), "100mystl") << s.size();
        EXPECT_EQ(length, static_cast<int>(std::strlen(s.c_str()))) << s.size();
    }
}

TEST(Mystrlen, WritesTheTraceOnEveryCall)
{
    char empty[] = "";
    EXPECT_EQ(stdout_of([&] {
                  mystrlen(empty);
                  mystrlen(empty);
              }),
              "100mystl100mystl");
}

TEST(Mystrlen, StopsAtTheFirstNul)
{
    char s[] = "ab\0cd";
    EXPECT_EQ(length_of(s), 2);
}

// Strings at the very start and the very end of a page between two inaccessible pages, at every
// alignment to the widest block (64 bytes) and at every length through two of the widest groups
// (512 bytes): a read outside the string's page would fault.
TEST(BlockReads, StayOnTheStringsPage)
{
    ProtectedPages page;
    std::string letters;
    for (size_t i = 0; i < 1100; i++)
        letters += static_cast<char>('a' + i % 26);
    for (size_t len = 0; len < letters.size(); len++) {
        std::string text = letters.substr(0, len);
        for (char *s : {page.end() - 1 - len, page.begin() + len % 64}) {
            std::memcpy(s, text.c_str(), len + 1);
            EXPECT_EQ(length_of(s), static_cast<int>(len));
            mystrrev(s);
            EXPECT_EQ(std::string(s), reference_reverse(text)) << len;
        }
    }
}

// Past 4 KiB, where the widest blocks are in use: the terminator at each offset of a 64-byte block,
// the block the last before an inaccessible page, of ASCII and of bytes of 0x80 and above.
TEST(BlockReads, FindTheTerminatorAtEveryOffsetOfTheWidestBlock)
{
    for_each_string_ending_at_every_offset([](char *s, std::size_t len) {
        const std::string text(s, len);
        ASSERT_EQ(length_of(s), static_cast<int>(len)) << "from " << static_cast<void *>(s);
        mystrrev(s);
        ASSERT_EQ(std::string(s), reference_reverse(text)) << "from " << static_cast<void *>(s);
    });
}

// Guard bytes before the destination and after the buffer's length, at every alignment of the
// destination; and a destination that ends where its page does, so that a write past the copy would
// fault. str1's bytes past the terminator are another byte, then zero: a copy that writes up to the
// buffer's last zero byte shows only against the second.
TEST(Mystrcpy, CopiesStr1LikeStrcpyAndWritesNothingOutsideTheCopy)
{
    ProtectedPages page;
    for (char tail : {'#', '\0'})
        for (const auto &s : words) {
            set_buffer(str1, s, tail);
            for (size_t offset = 1; offset <= 16; offset++) {
                char area[16 + buffer_size + 8], expected[sizeof area];
                std::memset(area, '*', sizeof area);
                std::memset(expected, '*', sizeof expected);
                std::strcpy(expected + offset, str1);
                mystrcpy(area + offset);
                EXPECT_EQ(std::memcmp(area, expected, sizeof area), 0)
                    << s << " at offset " << offset << ", tail " << static_cast<int>(tail);
            }
            char *dest = page.end() - (s.size() + 1);
            mystrcpy(dest);
            EXPECT_EQ(std::memcmp(dest, s.c_str(), s.size() + 1), 0)
                << s << ", tail " << static_cast<int>(tail);
        }
}

TEST(Mystrcmp, TellsEqualFromNotEqualLikeStrcmp)
{
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"", ""},
        {"abc", "abc"},
        {"abc", "abcd"},
        {"abcd", "abc"},
        {"abc", "abd"},
        {"b", "a"},
        {"", "a"},
        {"a", ""},
        {word29, word29},
        {word29, "abcdefghijklmnopqrstuvwxyzABD"},
        {"\xff", "\x7f"},
        {"\x80", "\x80"},
        // Bytes of 0x80 and above are bytes like any other, not terminators.
        {"\x80\x81"
         "a",
         "\x80\x81"
         "b"},
        {"\xff"
         "x",
         "\xff"
         "y"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa8"},
    };
    for (const auto &[a, b] : pairs) {
        set_buffer(str1, a);
        set_buffer(str2, b);
        EXPECT_EQ(mystrcmp(), std::strcmp(a.c_str(), b.c_str()) == 0 ? 0 : 1) << a << " / " << b;
    }
}

TEST(Mystrcmp, IgnoresWhatFollowsTheTerminators)
{
    std::memcpy(str1, "abc\0XYZ", 8);
    std::memcpy(str2, "abc\0QRS", 8);
    EXPECT_EQ(mystrcmp(), 0);
}

// Beyond the contract, but bounded: with no terminator in either buffer, the comparison ends at the
// buffers' end (an address-sanitized build would report a read past them).
TEST(Mystrcmp, StopsAtTheEndOfUnterminatedBuffers)
{
    std::memset(str1, 'x', buffer_size);
    std::memset(str2, 'x', buffer_size);
    EXPECT_EQ(mystrcmp(), 0);
}

TEST(Mystrrev, ReversesInPlaceAndLeavesTheTerminatorAndBeyond)
{
    for (const auto &s : free_strings()) {
        std::string buffer = s + '\0' + "tail";
        mystrrev(buffer.data());
        EXPECT_EQ(buffer, reference_reverse(s) + '\0' + "tail") << s.size();
    }
}

// A string of INT_MAX + 2 bytes (2 GiB, mapped on demand): mystrlen saturates at INT_MAX, and
// mystrrev, which has no int in its interface, reverses all of it.
TEST(LongStrings, PastIntMax)
{
#ifdef STRKIT_SANITIZED
    GTEST_SKIP() << "needs a plain build: 2 GiB under " STRKIT_SANITIZED
                    " would take minutes and its shadow memory";
#endif
    if (RUNNING_ON_VALGRIND)
        GTEST_SKIP() << "needs the program alone: 2 GiB would take valgrind minutes";
    const size_t len = size_t{INT_MAX} + 2;
    void *mapping =
        mmap(nullptr, len + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        GTEST_SKIP() << "cannot map 2 GiB here";
    char *s = static_cast<char *>(mapping);
    std::memset(s, 'x', len);
    s[len] = '\0';
    // Marks at both ends and around the index INT_MAX, each with where the reversal must take it.
    const size_t marks[] = {0, 1, 5, size_t{INT_MAX} - 1, size_t{INT_MAX}, size_t{INT_MAX} + 1};
    for (size_t i = 0; i < std::size(marks); i++)
        s[marks[i]] = static_cast<char>('a' + i);

    EXPECT_EQ(length_of(s), INT_MAX);
    mystrrev(s);
    for (size_t i = 0; i < std::size(marks); i++)
        EXPECT_EQ(s[len - 1 - marks[i]], static_cast<char>('a' + i)) << marks[i];
    EXPECT_EQ(s[len], '\0');
    munmap(mapping, len + 1);
}

// 2^32 + 5 bytes: the length saturates, not its low 32 bits (5). One mebibyte of a file mapped over
// and over, then a page with the last bytes and the terminator: a few MiB of memory.
TEST(LongStrings, PastUintMax)
{
#ifdef STRKIT_SANITIZED
    GTEST_SKIP() << "needs a plain build: 4 GiB under " STRKIT_SANITIZED " would take its shadow memory";
#endif
    if (RUNNING_ON_VALGRIND)
        GTEST_SKIP() << "needs the program alone: 4 GiB would take valgrind minutes";
    const size_t piece = size_t{1} << 20, pieces = (size_t{1} << 32) / piece, page = 4096;
    const size_t len = pieces * piece + 5;
    int fd = memfd_create("piece", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string xs(piece, 'x');
    ASSERT_EQ(write(fd, xs.data(), xs.size()), static_cast<ssize_t>(xs.size()));
    void *reserved =
        mmap(nullptr, pieces * piece + page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED)
        GTEST_SKIP() << "cannot reserve 4 GiB of address space here";
    char *s = static_cast<char *>(reserved);
    for (size_t i = 0; i < pieces; i++)
        ASSERT_NE(mmap(s + i * piece, piece, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0), MAP_FAILED) << i;
    char *tail = s + pieces * piece;
    ASSERT_NE(mmap(tail, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED | MAP_ANONYMOUS, -1, 0),
              MAP_FAILED);
    std::memcpy(tail, "xxxxx", 6);
    close(fd);

    EXPECT_EQ(length_of(s), INT_MAX) << "a string of " << len << " bytes";
    munmap(reserved, pieces * piece + page);
}

#ifdef STRKIT_LEVEL_TABLES
// Run whole as one CTest test (a level's tables), the program exits 77, which CTest reads as
// skipped, where no case failed but some skipped: a skip is seen, not taken for a pass.
int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    if (status != 0 || unit.skipped_test_count() == 0)
        return status;
    std::printf("skipped: %d of %d cases\n", unit.skipped_test_count(), unit.total_test_count());
    return 77;
}
#endif
