// Differential fuzzing of the string operations through libstrkit.so, and of the traced reversal,
// against the C library and a reference reversal. The input fills str1 and str2, bytes past their terminators
// included, and the rest of it is a free string, as long as the fuzzer makes it, for mystrlen and
// mystrrev.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "buffers.h"
#include "mystr.h"
#include "support/expected_library.h"
#include "support/protected_pages.h"

// The traced module, linked with its mystrrev renamed so that it can sit beside the buffer form.
extern "C" void mystrrev_traced(char *ignored);

char str1[buffer_size];
char str2[buffer_size];

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// One byte places the terminator, the next buffer_size bytes (as far as there are any) fill the rest.
void fill(char *buffer, const std::uint8_t *&data, std::size_t &size)
{
    std::size_t length = size > 0 ? data[0] % buffer_size : 0;
    std::size_t taken = size > 0 ? 1 : 0;
    std::size_t bytes = std::min<std::size_t>(size - taken, buffer_size);
    std::memset(buffer, 'z', buffer_size);
    std::memcpy(buffer, data + taken, bytes);
    buffer[length] = '\0';
    data += taken + bytes;
    size -= taken + bytes;
}

void reference_reverse(char *s)
{
    for (std::size_t i = 0, n = std::strlen(s); i < n / 2; i++)
        std::swap(s[i], s[n - 1 - i]);
}

// An exact-size heap copy, so that the address sanitizer sees any access past its end.
std::unique_ptr<char[]> copy_of(const char *s, std::size_t size)
{
    auto copy = std::make_unique<char[]>(size + 1);
    std::memcpy(copy.get(), s, size);
    copy[size] = '\0';
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The length trace and the traced marker would flood the fuzzer's own output; their bytes are
    // checked by the unit tests.
    if (!loaded_expected_library() || std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fill(str1, data, size);
    fill(str2, data, size);
    auto free_string = copy_of(reinterpret_cast<const char *>(data), size);

    check(mystrlen(free_string.get()) == static_cast<int>(std::strlen(free_string.get())));

    auto reversed = copy_of(free_string.get(), size);
    auto expected = copy_of(free_string.get(), size);
    mystrrev(reversed.get());
    reference_reverse(expected.get());
    check(std::memcmp(reversed.get(), expected.get(), size + 1) == 0);

    // The same, ending where its page does: the address sanitizer leaves the block reads alone,
    // and a read past that page would fault. (-max_len=65536: seventeen pages hold any input.)
    static ProtectedPages pages(17);
    char *at_edge = pages.end() - (size + 1);
    std::memcpy(at_edge, free_string.get(), size + 1);
    check(mystrlen(at_edge) == static_cast<int>(std::strlen(at_edge)));
    mystrrev(at_edge);
    check(std::memcmp(at_edge, expected.get(), size + 1) == 0);

    char dest[buffer_size + 8], oracle[buffer_size + 8];
    std::memset(dest, '*', sizeof dest);
    std::memset(oracle, '*', sizeof oracle);
    mystrcpy(dest);
    std::strcpy(oracle, str1);
    check(std::memcmp(dest, oracle, sizeof dest) == 0);

    check(mystrcmp() == (std::strcmp(str1, str2) == 0 ? 0 : 1));

    char before[buffer_size];
    std::memcpy(before, str1, buffer_size);
    reference_reverse(before);
    mystrrev_traced(str2);
    check(std::memcmp(str1, before, buffer_size) == 0);
    return 0;
}
