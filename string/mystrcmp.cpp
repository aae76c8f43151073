#include "buffers.h"
#include "mystr.h"

// Byte by byte, stopping at the first difference or at the common terminator, so no byte past
// either terminator is read; nor past the buffers, should a caller leave them unterminated.
// Unrolled over the whole buffer, so that no byte costs a taken branch until the last.
int mystrcmp(void)
{
#pragma GCC unroll 30
    for (int i = 0; i < buffer_size; i++) {
        unsigned char a = static_cast<unsigned char>(str1[i]);
        if (a != static_cast<unsigned char>(str2[i]))
            return 1;
        if (a == '\0')
            return 0;
    }
    return 0;
}
