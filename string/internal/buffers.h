// The buffers that mystrcpy, mystrcmp and the traced mystrrev read. The program defines them;
// the library only refers to them, so the loader (or the linker) binds them to the program.
#ifndef STRKIT_BUFFERS_H
#define STRKIT_BUFFERS_H

// Each holds a NUL-terminated string of at most buffer_size - 1 bytes.
inline constexpr int buffer_size = 30;

// Declared without their size: the x86-64 ABI aligns a defined array of 16 bytes or more to 16,
// and a compiler that sees the size may assume that, but the program (in any language) may place
// the buffers at any address.
extern "C" char str1[];
extern "C" char str2[];

#endif
