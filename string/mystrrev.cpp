#include <cstring>

#include "mystr.h"
#include "reverse.h"

void mystrrev(char *s)
{
    reverse_bytes(s, static_cast<int>(std::strlen(s)));
}
