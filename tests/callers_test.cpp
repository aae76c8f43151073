// Callers' programs, as users write them, run as processes: bare in a plain build, under the
// checker that a workflow wraps them in (memcheck, helgrind), or built with ThreadSanitizer.
// Whatever the checker reports of the library fails the test. (The heap strings run once for each
// build of the library, from CMakeLists.txt.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/process.h"

namespace {

void expect_clean_success(const ProcessResult &r)
{
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST(Callers, ThreadsCallingAtOnce)
{
    expect_clean_success(run_process(program(THREADED_CALLERS)));
}

TEST(Callers, ANeighbourWritingPastTheTerminator)
{
    expect_clean_success(run_process(program(NEIGHBOUR_WRITER)));
}

// Bytes never written past the terminators, which memcheck follows (the msan workflow runs the
// program itself).
TEST(Callers, BytesNeverWrittenPastTheTerminator)
{
    expect_clean_success(run_process(program(UNINITIALISED_TAIL)));
}

// str1 ending flush against an inaccessible page, at every length: no operation reads past it.
TEST(Callers, Str1AgainstAnInaccessiblePage)
{
    for (const char *build : {EDGE_BUFFERS_SHARED, EDGE_BUFFERS_MODULES}) {
        ProcessResult r = run_process(program(build));
        EXPECT_EQ(r.err, "") << build;
        EXPECT_EQ(r.status, 0) << build;
    }
}

// str1 and str2 at odd addresses, through the shared library and through the modules.
TEST(Callers, BuffersAtOddAddresses)
{
    const struct {
        const char *program, *reverse_marker;
    } builds[] = {{ODD_BUFFERS_SHARED, ""}, {ODD_BUFFERS_MODULES, ""}, {ODD_BUFFERS_TRACED, "mystringrev"}};
    const struct {
        std::string word1, word2;
    } pairs[] = {
        {"hello", "world"},
        {"", ""},
        {"seventeen bytes..", "seventeen bytes.."},
        {"abcdefghijklmnopqrstuvwxyzABC", "abcdefghijklmnopqrstuvwxyzABD"},
    };
    for (const auto &build : builds)
        for (const auto &[word1, word2] : pairs) {
            std::string expected = "100mystl " + std::to_string(word1.size()) + " " + word1 + " " +
                                   (word1 == word2 ? "0" : "1") + build.reverse_marker + " " +
                                   std::string(word1.rbegin(), word1.rend()) + "\n";
            std::vector<std::string> argv = program(build.program);
            argv.insert(argv.end(), {word1, word2});
            ProcessResult r = run_process(argv);
            EXPECT_EQ(r.out, expected) << build.program;
            expect_clean_success(r);
        }
}

// A str1 of 30 bytes without a terminator is copied on into str2, which follows it, as strcpy
// copies it: far enough for the copy's loop to take more than one block.
TEST(Callers, AnUnterminatedStr1CopiedAsStrcpyCopiesIt)
{
    const std::string word1 = "abcdefghijklmnopqrstuvwxyzABCD", word2 = "0123456789abcdefghijklmnopqr";
    const std::string expected = " " + word1 + word2 + "\n";
    for (const char *build : {ODD_BUFFERS_SHARED, ODD_BUFFERS_MODULES}) {
        std::vector<std::string> argv = program(build);
        argv.insert(argv.end(), {word1, word2});
        ProcessResult r = run_process(argv);
        EXPECT_EQ(r.out, expected) << build;
        expect_clean_success(r);
    }
}

} // namespace
