#include <cstring>

#include "mystr.h"
#include "reverse.h"

void mystrrev(char *s)
{
    reverse_bytes(s, std::strlen(s));
}
