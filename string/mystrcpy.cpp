#include <immintrin.h>

#include <cstddef>

#include "buffers.h"
#include "mystr.h"
#include "terminator.h"

void mystrcpy(char *dest)
{
    std::size_t n = terminator_index(str1) + 1;
    std::size_t i = 0;
    // Whole 16-byte pieces, unaligned, all within the n bytes; the last one may overlap the one
    // before it.
    if (n >= 16) {
        for (; i + 16 < n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(str1 + i)));
        i = n - 16;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dest + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(str1 + i)));
        return;
    }
    for (; i < n; i++)
        dest[i] = str1[i];
}
