// The traced form of mystrrev: it writes its marker and reverses str1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buffers.h"
#include "mystr.h"
#include "support/stdout_capture.h"

// Copies each word into the global str1, calls mystrrev and compares both the captured output and
// str1 afterwards; a second test passes another array to show that the argument is ignored.
char str1[buffer_size];
char str2[buffer_size];

TEST(MystrrevTraced, WritesTheMarkerAndReversesStr1)
{
    const struct {
        const char *word, *reversed;
    } cases[] = {
        {"", ""},       {"a", "a"},       {"ab", "ba"},
        {"abc", "cba"}, {"abcd", "dcba"}, {"abcdefghijklmnopqrstuvwxyzABC", "CBAzyxwvutsrqponmlkjihgfedcba"},
    };
    StdoutCapture capture;
    for (const auto &c : cases) {
        // The longest word has 29 letters, so str1 must hold at least 30 bytes with the
        // terminator.
        std::strcpy(str1, c.word);
        EXPECT_EQ(capture([] { mystrrev(str1); }), "mystringrev") << c.word;
        EXPECT_STREQ(str1, c.reversed);
    }
}

TEST(MystrrevTraced, ReversesStr1WhateverItIsGiven)
{
    std::strcpy(str1, "hello");
    // Holds a different word from str1, so reversing the argument instead would fail both checks
    // below.
    char other[] = "world";
    stdout_of([&] { mystrrev(other); });
    EXPECT_STREQ(str1, "olleh");
    EXPECT_STREQ(other, "world");
}
