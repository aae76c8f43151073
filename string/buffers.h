// The buffers that mystrcpy, mystrcmp and the traced mystrrev read. The program defines them;
// the library only refers to them, so the loader (or the linker) binds them to the program.
#ifndef STRKIT_BUFFERS_H
#define STRKIT_BUFFERS_H

// Each holds a NUL-terminated string of at most buffer_size - 1 bytes.
inline constexpr int buffer_size = 30;

extern "C" char str1[buffer_size];
extern "C" char str2[buffer_size];

#endif
