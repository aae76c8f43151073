// The tests' capture of standard output (support/stdout_capture.h), on which the trace's and the
// reversal's tests rely.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/stdout_capture.h"

// One capture used again returns each call's writes alone: nothing left of a longer text before.
TEST(Capture, EachCallReturnsItsOwnWritesAlone)
{
    StdoutCapture capture;
    for (const char *text : {"a longer text first", "short", "", "x", "a longer text again"})
        EXPECT_EQ(capture([text] { std::fputs(text, stdout); }), text);
}
