// strdemo's word reading on arbitrary bytes, against a model of its rules: skip white space, take
// the bytes up to the next white space or the end, keep the first buffer_size - 1 of them; the
// string ends at a NUL byte. Two words are read, as strdemo does, into buffers of exactly
// buffer_size bytes, so that the address sanitizer sees any write past them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "buffers.h"
#include "read_word.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool is_white_space(std::uint8_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

class Model {
public:
    Model(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    // The next word, or false at the end of the input.
    bool next(std::string &word)
    {
        while (at_ < size_ && is_white_space(data_[at_]))
            at_++;
        if (at_ == size_)
            return false;
        std::size_t start = at_;
        while (at_ < size_ && !is_white_space(data_[at_]))
            at_++;
        word.assign(reinterpret_cast<const char *>(data_ + start),
                    std::min<std::size_t>(at_ - start, buffer_size - 1));
        return true;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0; // fmemopen wants at least a byte
    std::FILE *in = fmemopen(const_cast<std::uint8_t *>(data), size, "r");
    check(in != nullptr);
    Model model{data, size};
    for (int i = 0; i < 2; i++) {
        auto word = std::make_unique<char[]>(buffer_size); // zeroed, as strdemo's buffers start
        std::string expected;
        check(read_word(in, word.get()) == model.next(expected));
        check(std::strcmp(word.get(), expected.c_str()) == 0);
    }
    std::fclose(in);
    return 0;
}
