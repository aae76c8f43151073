// Captures what the code under test writes to standard output through stdio.
#ifndef STRKIT_TESTS_STDOUT_CAPTURE_H
#define STRKIT_TESTS_STDOUT_CAPTURE_H

#include <unistd.h>

#include <cstdio>
#include <string>

class StdoutCapture {
public:
    StdoutCapture() : file_(std::tmpfile()), saved_(dup(1))
    {
        std::fflush(stdout);
        dup2(fileno(file_), 1);
    }
    ~StdoutCapture()
    {
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        std::fclose(file_);
    }
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // What was written since the capture began or since the last take.
    std::string take()
    {
        std::fflush(stdout);
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::getc(file_)) != EOF;)
            text += static_cast<char>(c);
        std::rewind(file_);
        if (ftruncate(fileno(file_), 0) != 0)
            text += "<ftruncate failed>";
        return text;
    }

private:
    std::FILE *file_;
    int saved_;
};

#endif
