/*
 * Copies str1 by blocks, finding its terminator bytewise under memory checkers.
 */
#include "buffers.h"
#include "copy.h"
#include "mystr.h"
#include "terminator.h"

void mystrcpy(char *dest)
{
    // Asked every call; valgrind shows only at run time.
    copy_buffer(dest, str1, must_scan_plainly());
}
