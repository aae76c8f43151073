#include "buffers.h"
#include "mystr.h"

// Byte by byte, stopping at the first difference or at the common terminator, so no byte past
// either terminator is read; nor past the buffers, should a caller leave them unterminated.
// Unrolled, so that eight bytes cost one taken branch.
int mystrcmp(void)
{
#pragma GCC unroll 8
    for (int i = 0; i < buffer_size; i++) {
        unsigned char a = static_cast<unsigned char>(str1[i]);
        if (a != static_cast<unsigned char>(str2[i]))
            return 1;
        if (a == '\0')
            return 0;
    }
    return 0;
}
