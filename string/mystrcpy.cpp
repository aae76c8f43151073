#include "buffers.h"
#include "mystr.h"

void mystrcpy(char *dest)
{
    int i = 0;
    for (; str1[i] != '\0'; i++)
        dest[i] = str1[i];
    dest[i] = '\0';
}
