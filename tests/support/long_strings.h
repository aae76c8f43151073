// Strings past 4 KiB, where the widest blocks are in use, whose terminator falls at each offset of
// the last 64-byte block before an inaccessible page, with non-zero bytes from it to the page: a
// scan that misses the terminator reads on into the page and faults. Each at two alignments of its
// start, of ASCII letters and of bytes of 0x80 and above (which a signed byte-wise minimum takes
// for less than zero).
#ifndef STRKIT_TESTS_LONG_STRINGS_H
#define STRKIT_TESTS_LONG_STRINGS_H

#include <cstddef>
#include <cstring>
#include <string>

#include "support/protected_pages.h"

// f(s, len) for each string; the bytes are written afresh for each call.
template <class F>
void for_each_string_ending_at_every_offset(F f)
{
    ProtectedPages pages(4);
    for (const char first : {'a', '\x80'})
        for (const std::size_t start : {0, 33})
            for (std::size_t offset = 0; offset < 64; offset++) {
                char *s = pages.begin() + start;
                for (char *p = s; p != pages.end(); p++)
                    *p = static_cast<char>(first + (p - s) % 26);
                char *terminator = pages.end() - 64 + offset;
                *terminator = '\0';
                f(s, static_cast<std::size_t>(terminator - s));
            }
}

#endif
