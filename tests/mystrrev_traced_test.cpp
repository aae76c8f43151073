// The traced form of mystrrev: it writes its marker and reverses str1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buffers.h"
#include "mystr.h"
#include "support/stdout_capture.h"

char str1[buffer_size];
char str2[buffer_size];

TEST(MystrrevTraced, WritesTheMarkerAndReversesStr1)
{
    // Lengths 0 to 4 cover the empty string and both odd and even middles; the 29 letters and
    // their terminator fill the 30-byte buffer.
    const struct {
        const char *word, *reversed;
    } cases[] = {
        {"", ""},       {"a", "a"},       {"ab", "ba"},
        {"abc", "cba"}, {"abcd", "dcba"}, {"abcdefghijklmnopqrstuvwxyzABC", "CBAzyxwvutsrqponmlkjihgfedcba"},
    };
    StdoutCapture capture;
    for (const auto &c : cases) {
        std::strcpy(str1, c.word);
        mystrrev(str1);
        EXPECT_STREQ(str1, c.reversed);
        // Each take yields only what was written since the last, so this demands exactly one
        // marker per call, even for the empty word.
        EXPECT_EQ(capture.take(), "mystringrev") << c.word;
    }
}

TEST(MystrrevTraced, ReversesStr1WhateverItIsGiven)
{
    StdoutCapture capture;
    std::strcpy(str1, "hello");
    char other[] = "world";
    // The argument differs from str1, so reversing it instead would leave "hello" and "dlrow".
    mystrrev(other);
    EXPECT_STREQ(str1, "olleh");
    EXPECT_STREQ(other, "world");
}
