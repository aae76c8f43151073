/* The parent's own read_word, which must not clash with strkit's word reader. */
#include <string.h>

const char *read_word(void)
{
    return "hello";
}
