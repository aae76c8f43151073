// Code of the kinds the hardening flags change, built with the flags the library and the programs
// get: a frame larger than a guard page, which stack-clash protection probes page by page, holding
// an array, which the stack protector guards. Their own code has neither, so this shows the flags
// at work whatever the compiler records of them (an LTO link records the link's options alone).
#include <cstddef>

namespace {

void fill(volatile char *buffer, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = 1;
}

} // namespace

int main(int argc, char **)
{
    volatile char buffer[65536];
    auto size = static_cast<std::size_t>(argc);
    fill(buffer, size);
    return buffer[size - 1];
}
