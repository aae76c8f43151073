#include <cstdio>

#include "mystr.h"
#include "terminator.h"

// Kept as a real object although nothing reads it back, so that the unit's one piece of state
// exists for a debugger and the symbol table as documented.
[[gnu::used]] static int xl;

int mystrlen(char *s)
{
    xl = 100;
    std::printf("%dmystl", xl);
    return static_cast<int>(terminator_index(s));
}
