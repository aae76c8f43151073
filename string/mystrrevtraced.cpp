#include <cstdio>
#include <cstring>

#include "buffers.h"
#include "mystr.h"
#include "reverse.h"

// The traced form always reverses str1. It still has the buffer form's type, void(char *), so
// that a program calls either form through the one prototype in mystr.h, from the same source,
// and no call goes through a mismatched declaration (undefined in C and C++); the argument is
// ignored.
void mystrrev(char *)
{
    std::printf("mystringrev");
    reverse_bytes(str1, std::strlen(str1));
}
