#include "buffers.h"
#include "mystr.h"

// Stops at the first differing byte at the latest, so no byte past either terminator is read.
int mystrcmp(void)
{
    for (int i = 0; str1[i] != '\0' || str2[i] != '\0'; i++)
        if (str1[i] != str2[i])
            return 1;
    return 0;
}
