// Fails on purpose, for Support.AFailingCaptureSaysWhyAtOnce: a capture's failing assertion reports
// both values on standard output, where the capture does not take them.
#include <gtest/gtest.h>

#include <cstdio>

#include "support/stdout_capture.h"

TEST(Capture, FailsNamingBothValues)
{
    StdoutCapture capture;
    for (int call = 0; call < 3; call++)
        EXPECT_EQ(capture([] { std::printf("what was written"); }), "what was expected") << "call " << call;
}
