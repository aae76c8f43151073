// The reversal shared by both forms of mystrrev.
#ifndef STRKIT_REVERSE_H
#define STRKIT_REVERSE_H

#include <cstddef>
#include <cstdint>

// Reverses the len bytes at s in place; for an odd len the middle byte stays.
static inline void reverse_bytes(char *s, std::size_t len)
{
    // Unaligned 8-byte words that may alias the string's bytes.
    typedef std::uint64_t __attribute__((__may_alias__, __aligned__(1))) word;

    // i is the front, j one past the back. Two byte-swapped words from each end at a time while
    // the ends stay 32 bytes apart; the plain loop does the middle.
    std::size_t i = 0, j = len;
    for (; j - i >= 32; i += 16, j -= 16) {
        auto *front = reinterpret_cast<word *>(s + i);
        auto *back = reinterpret_cast<word *>(s + j - 16);
        word f0 = front[0], f1 = front[1], b0 = back[0], b1 = back[1];
        front[0] = __builtin_bswap64(b1);
        front[1] = __builtin_bswap64(b0);
        back[0] = __builtin_bswap64(f1);
        back[1] = __builtin_bswap64(f0);
    }
    for (; j - i >= 2; i++) {
        j--;
        char t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
}

#endif
