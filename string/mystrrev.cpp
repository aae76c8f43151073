#include <cstring>

#include "mystr.h"
#include "reverse.h"

// The length comes from the C library's strlen, the one symbol this module refers to, which picks
// the widest code the CPU has whatever level the library was built for; the library's own scan
// would put a second copy of mystrlen's in the module.
void mystrrev(char *s)
{
    reverse_bytes(s, std::strlen(s));
}
