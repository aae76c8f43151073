// Each operation beside its peer, in one run: mystrlen against strlen, mystrrev against
// std::reverse and against memcpy of the same length (every byte read and written once; memcpy+16
// with its buffers placed as two malloc'd ones often are), mystrcmp and mystrcpy against strcmp
// and strcpy on full 29-byte words. The length trace stays in
// mystrlen's time; standard output goes to /dev/null and the report to standard error.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "buffers.h"
#include "mystr.h"

char str1[buffer_size];
char str2[buffer_size];

namespace {

// A buffer aligned to a cache line. Source and destination of memcpy both are: with some other
// placements (16 bytes apart modulo 64, as two malloc'd buffers often are) glibc's memcpy runs
// more than ten times slower on this machine, which would make a poor floor.
class Buffer {
public:
    explicit Buffer(std::size_t n) : bytes_(new (std::align_val_t{64}) char[n]), size_(n) {}
    char *data() { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    struct Free {
        void operator()(char *p) const { ::operator delete[](p, std::align_val_t{64}); }
    };
    std::unique_ptr<char[], Free> bytes_;
    std::size_t size_;
};

// A string of the benchmark's length, none of its bytes zero.
Buffer string_of(benchmark::State &state)
{
    auto n = static_cast<std::size_t>(state.range(0));
    Buffer s(n + 1);
    for (std::size_t i = 0; i < n; i++)
        s.data()[i] = static_cast<char>('a' + i % 26);
    s.data()[n] = '\0';
    return s;
}

void count_bytes(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void bm_mystrlen(benchmark::State &state)
{
    auto s = string_of(state);
    for (auto _ : state) {
        char *p = s.data();
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(mystrlen(p));
    }
    count_bytes(state);
}

void bm_strlen(benchmark::State &state)
{
    auto s = string_of(state);
    for (auto _ : state) {
        char *p = s.data();
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(std::strlen(p));
    }
    count_bytes(state);
}

void bm_mystrrev(benchmark::State &state)
{
    auto s = string_of(state);
    for (auto _ : state) {
        mystrrev(s.data());
        benchmark::ClobberMemory();
    }
    count_bytes(state);
}

void bm_reverse(benchmark::State &state)
{
    auto s = string_of(state);
    for (auto _ : state) {
        std::reverse(s.data(), s.data() + s.size() - 1);
        benchmark::ClobberMemory();
    }
    count_bytes(state);
}

// The destination is apart from the source by a multiple of 64 bytes, plus offset.
template <std::size_t offset>
void bm_memcpy(benchmark::State &state)
{
    auto s = string_of(state);
    Buffer to(s.size() + offset);
    for (auto _ : state) {
        std::memcpy(to.data() + offset, s.data(), s.size() - 1);
        benchmark::ClobberMemory();
    }
    count_bytes(state);
}

const char word[] = "abcdefghijklmnopqrstuvwxyzABC";
static_assert(sizeof word == buffer_size, "a full word");

// Arg 0: str2 equals str1; arg 1: it differs in its last byte.
void set_words(benchmark::State &state)
{
    std::memcpy(str1, word, sizeof word);
    std::memcpy(str2, word, sizeof word);
    if (state.range(0) == 1)
        str2[buffer_size - 2] = 'D';
}

void bm_mystrcmp(benchmark::State &state)
{
    set_words(state);
    for (auto _ : state) {
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(mystrcmp());
    }
}

void bm_strcmp(benchmark::State &state)
{
    set_words(state);
    for (auto _ : state) {
        benchmark::ClobberMemory();
        benchmark::DoNotOptimize(std::strcmp(str1, str2));
    }
}

void bm_mystrcpy(benchmark::State &state)
{
    set_words(state);
    char dest[buffer_size];
    for (auto _ : state) {
        mystrcpy(dest);
        benchmark::ClobberMemory();
    }
}

void bm_strcpy(benchmark::State &state)
{
    set_words(state);
    char dest[buffer_size];
    for (auto _ : state) {
        char *p = dest;
        benchmark::DoNotOptimize(p);
        std::strcpy(p, str1);
        benchmark::ClobberMemory();
    }
}

void lengths(benchmark::internal::Benchmark *b)
{
    for (long n : {29L, 4L << 10, 64L << 10, 1L << 20, 16L << 20})
        b->Arg(n);
}

void reversal_lengths(benchmark::internal::Benchmark *b)
{
    for (long n : {29L, 4L << 10, 64L << 10, 1L << 20})
        b->Arg(n);
}

} // namespace

BENCHMARK(bm_mystrlen)->Name("mystrlen")->Apply(lengths);
BENCHMARK(bm_strlen)->Name("strlen")->Apply(lengths);
BENCHMARK(bm_mystrrev)->Name("mystrrev")->Apply(reversal_lengths);
BENCHMARK(bm_reverse)->Name("std::reverse")->Apply(reversal_lengths);
BENCHMARK(bm_memcpy<0>)->Name("memcpy")->Apply(reversal_lengths);
BENCHMARK(bm_memcpy<16>)->Name("memcpy+16")->Apply(reversal_lengths);
BENCHMARK(bm_mystrcmp)->Name("mystrcmp")->Arg(0)->Arg(1);
BENCHMARK(bm_strcmp)->Name("strcmp")->Arg(0)->Arg(1);
BENCHMARK(bm_mystrcpy)->Name("mystrcpy")->Arg(0);
BENCHMARK(bm_strcpy)->Name("strcpy")->Arg(0);

// The file the loader took libstrkit.so from, which tells the build's level.
std::string library_file()
{
    Dl_info info;
    int (*function)(char *) = mystrlen;
    return dladdr(reinterpret_cast<void *>(function), &info) != 0 ? info.dli_fname : "unknown";
}

int main(int argc, char **argv)
{
    benchmark::AddCustomContext("libstrkit", library_file());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::fflush(stdout);
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    benchmark::ConsoleReporter console;
    console.SetOutputStream(&std::cerr);
    console.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    return 0;
}
