#ifndef STRKIT_FLUSH_STDOUT_H
#define STRKIT_FLUSH_STDOUT_H

#include <cerrno>
#include <cstdio>
#include <cstring>

// Flushes standard output and returns the program's exit status: 0 if everything written to it
// arrived, else 1 after one line on standard error, so that a lost write never passes for success.
inline int flush_stdout(const char *program)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(errno));
    return 1;
}

#endif
