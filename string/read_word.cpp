#include "read_word.h"

#include "buffers.h"

bool read_word(std::FILE *in, char *word)
{
    static_assert(buffer_size == 30, "the field width below is buffer_size - 1");
    // The second directive drops what is left of an overlong word; when nothing is left it fails
    // to match, which ends the call without consuming the white space after the word.
    return std::fscanf(in, "%29s%*[^ \t\n\v\f\r]", word) == 1;
}
