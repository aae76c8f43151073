#ifndef STRKIT_READ_WORD_H
#define STRKIT_READ_WORD_H

#include <cstdio>

// Reads the next word (bytes up to white space) from in into word, a buffer of buffer_size bytes.
// A longer word keeps its first buffer_size - 1 bytes and the rest of it is read and dropped, so
// the next read starts at the next word. Returns false, leaving word as it was, at end of input.
bool read_word(std::FILE *in, char *word);

#endif
