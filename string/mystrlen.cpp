#include <cstdio>

#include "mystr.h"

// Kept as a real object although nothing reads it back, so that the unit's one piece of state
// exists for a debugger and the symbol table as documented.
[[gnu::used]] static int xl;

int mystrlen(char *s)
{
    xl = 100;
    std::printf("%dmystl", xl);

    int n = 0;
    while (s[n] != '\0')
        n++;
    return n;
}
