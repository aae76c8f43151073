// Captures what the code under test writes to standard output through stdio, around the call alone
// (as fmt's EXPECT_WRITE does): GoogleTest writes its reports to standard output too, and an
// assertion made after the call reports there, at once, not into the capture.
#ifndef STRKIT_TESTS_STDOUT_CAPTURE_H
#define STRKIT_TESTS_STDOUT_CAPTURE_H

#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

class StdoutCapture {
public:
    StdoutCapture() : file_(std::tmpfile()), saved_(dup(1)) {}
    ~StdoutCapture()
    {
        close(saved_);
        std::fclose(file_);
    }
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Calls f with standard output sent to the capture; returns what f wrote.
    template <class F>
    std::string operator()(F &&f)
    {
        std::fflush(stdout);
        dup2(fileno(file_), 1);
        std::forward<F>(f)();
        std::fflush(stdout);
        dup2(saved_, 1);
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

// What f writes to standard output.
template <class F>
std::string stdout_of(F &&f)
{
    return StdoutCapture()(std::forward<F>(f));
}

#endif
