// threaddemo as a process: two lines, the second about ten seconds after the first.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/process.h"

namespace {

using namespace std::string_literals;
using std::chrono::seconds;

const char *const expected = "Thread:1\npointer returned:25\n";

// On a terminal, standard output is line-buffered: the first line comes at once and the second
// after the worker's ten one-second cycles; nine would bring it a second early. Standard error is
// the same terminal, so the exact output also shows that nothing went there.
TEST(Output, FirstLineAtOnceAndTheResultTenSecondsLater)
{
    if (const std::string why = no_pseudo_terminal(); !why.empty())
        GTEST_SKIP() << why;
    Terminal terminal(program(THREADDEMO));
    auto first = terminal.wait_for("Thread:1\n", seconds(10));
    ASSERT_TRUE(first) << terminal.output();
    EXPECT_LT(first->count(), 5.0);
    auto second = terminal.wait_for("pointer returned:25\n", seconds(30));
    ASSERT_TRUE(second) << terminal.output();
    EXPECT_GE((*second - *first).count(), 9.5);
    EXPECT_EQ(terminal.finish(), 0);
    EXPECT_EQ(terminal.output(), expected);
}

TEST(Errors, AWorkerThatCannotBeCreated)
{
#ifdef STRKIT_SANITIZED
    GTEST_SKIP() << "needs a plain build: a " STRKIT_SANITIZED
                    " build maps more than the address-space limit";
#endif
    if (wrapped())
        GTEST_SKIP() << "needs the program alone: a wrapper does not run within the address-space limit";
    // The default thread stack is as large as the stack limit; make it larger than the whole
    // address space allowed, so that pthread_create cannot map it.
    auto limit_memory = [] {
        rlimit stack{1L << 30, 1L << 30}, space{256L << 20, 256L << 20};
        setrlimit(RLIMIT_STACK, &stack);
        setrlimit(RLIMIT_AS, &space);
    };
    ProcessResult r = run_process(program(THREADDEMO), "", limit_memory);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "threaddemo: cannot create worker thread: Resource temporarily unavailable\n");
    EXPECT_EQ(r.status, 1);
}

// A join that fails: the result was never received, so it is not printed.
TEST(Errors, AJoinThatFails)
{
#ifdef STRKIT_SANITIZED
    GTEST_SKIP() << "needs a plain build: a " STRKIT_SANITIZED " build has its own pthread_join";
#endif
    if (wrapped())
        GTEST_SKIP() << "needs the program alone: the preloaded library would go into the wrapper too";
    ProcessResult r = run_process(program(THREADDEMO), "", [] {
        // By name, from its folder: LD_PRELOAD takes a space as a separator, which a path may hold.
        setenv("LD_PRELOAD", FAILING_JOIN_NAME, 1);
        setenv("LD_LIBRARY_PATH", FAILING_JOIN_DIR, 1);
    });
    EXPECT_EQ(r.out.find("pointer returned"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "threaddemo: cannot join worker thread: Resource deadlock avoided\n");
    EXPECT_EQ(r.status, 1);
}

std::string buffering_name(const testing::TestParamInfo<Buffering> &b)
{
    return b.param.name;
}

// argv with every sleep of threaddemo a fifth as long (preloaded, by name from its folder), for the
// tests of what it writes, which need not wait out the worker's ten seconds; the first test here
// keeps the real timing. A wrapper, or a sanitizer's runtime, which must come first, keeps the real
// sleeps. Before stdbuf, which adds its own library to the preloaded ones.
std::vector<std::string> with_fast_sleeps(std::vector<std::string> argv)
{
#ifndef STRKIT_SANITIZED
    if (!wrapped())
        argv.insert(argv.begin(), {"env", "LD_PRELOAD=" FAST_SLEEP_NAME, "LD_LIBRARY_PATH=" FAST_SLEEP_DIR});
#endif
    return argv;
}

// Standard output that fails: fully buffered, the final flush fails; unbuffered or line-buffered,
// every write fails and only the stream's error indicator is left at exit.
class FailedWrite : public testing::TestWithParam<Buffering> {};

TEST_P(FailedWrite, IsReported)
{
    ProcessResult r = run_process(with_fast_sleeps(with_buffering(GetParam(), program(THREADDEMO))), "",
                                  [] { redirect_stdout("/dev/full"); });
    EXPECT_EQ(r.err, "threaddemo: write error: No space left on device\n");
    EXPECT_EQ(r.status, 1);
}

INSTANTIATE_TEST_SUITE_P(Buffering, FailedWrite, testing::ValuesIn(bufferings), buffering_name);

// A write error that does not repeat: standard output is a non-blocking pipe, full for the
// worker's line and drained a second later, before the main thread's (two seconds later with the
// fast sleeps). The error named is the worker's write's, though the main thread reports it.
class WriteErrorOfTheWorker : public testing::TestWithParam<Buffering> {};

TEST_P(WriteErrorOfTheWorker, IsNamed)
{
    ProcessResult r =
        run_with_stdout_full_at_first(with_fast_sleeps(with_buffering(GetParam(), program(THREADDEMO))), "",
                                      "Thread:1\n", std::chrono::milliseconds(1000));
    EXPECT_EQ(r.out, "pointer returned:25\n");
    EXPECT_EQ(r.err, "threaddemo: write error: Resource temporarily unavailable\n");
    EXPECT_EQ(r.status, 1);
}

// Fully buffered, nothing is written before the end.
INSTANTIATE_TEST_SUITE_P(Buffering, WriteErrorOfTheWorker,
                         testing::ValuesIn(bufferings + 1, std::end(bufferings)), buffering_name);

TEST(Documents, ShowTheOutput)
{
    EXPECT_NE(file_text(README).find("$ build/dev/bin/threaddemo\n"s + expected), std::string::npos);
}

} // namespace
