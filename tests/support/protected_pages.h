// Pages of memory between two inaccessible ones, so that a read or a write past either end of
// them faults: the fixture for the tests of reads and writes at a page's edge.
#ifndef STRKIT_TESTS_PROTECTED_PAGES_H
#define STRKIT_TESTS_PROTECTED_PAGES_H

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

class ProtectedPages {
public:
    explicit ProtectedPages(std::size_t pages = 1) : size_(pages * page_size())
    {
        void *mapping = mmap(nullptr, size_ + 2 * page_size(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            std::abort();
        mapping_ = static_cast<char *>(mapping);
        if (mprotect(begin(), size_, PROT_READ | PROT_WRITE) != 0)
            std::abort();
    }
    ~ProtectedPages() { munmap(mapping_, size_ + 2 * page_size()); }
    ProtectedPages(const ProtectedPages &) = delete;
    ProtectedPages &operator=(const ProtectedPages &) = delete;

    static std::size_t page_size() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
    std::size_t size() const { return size_; }
    // The accessible bytes, from begin() to one before end().
    char *begin() const { return mapping_ + page_size(); }
    char *end() const { return begin() + size_; }

private:
    char *mapping_;
    std::size_t size_;
};

#endif
