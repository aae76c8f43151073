// The reversal shared by both forms of mystrrev.
#ifndef STRKIT_REVERSE_H
#define STRKIT_REVERSE_H

// Reverses the len bytes at s in place; for an odd len the middle byte stays.
static inline void reverse_bytes(char *s, int len)
{
    for (int i = 0, j = len - 1; i < len / 2; i++, j--) {
        char t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
}

#endif
