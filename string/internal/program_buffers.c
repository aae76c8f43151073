/* The buffers as a program defines them, for the library's check link alone (string/CMakeLists.txt):
 * beside them, every symbol the units refer to must come from the C library. */
#include "mystrbuf.h"

char str1[30], str2[30];
