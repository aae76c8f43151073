#include <cstddef>

#include "blocks.h"
#include "buffers.h"
#include "mystr.h"
#include "terminator.h"

void mystrcpy(char *dest)
{
    std::size_t n = terminator_index(str1) + 1;
    std::size_t i = 0;
    // Whole 16-byte pieces, unaligned, all within the n bytes; the last one may overlap the one
    // before it.
    if (n >= Block16::size) {
        for (; i + Block16::size < n; i += Block16::size)
            Block16::storeu(dest + i, Block16::loadu(str1 + i));
        Block16::storeu(dest + n - Block16::size, Block16::loadu(str1 + n - Block16::size));
        return;
    }
    for (; i < n; i++)
        dest[i] = str1[i];
}
