// The block families of blocks.h, logged: every read and write of a block, its address, its
// width and its kind, and every zero mask taken. StandIns are plain bytes, with the widths and the
// masked block of any level, and run on any CPU; LoggedNative wraps the build's own blocks. A
// test runs the scan, the reversal or the copy with WidthPolicy<widest, Family> and reads the log.
#ifndef STRKIT_TESTS_LOGGED_BLOCKS_H
#define STRKIT_TESTS_LOGGED_BLOCKS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "blocks.h"

enum class Access { load, loadu, masked_load, store, masked_store };
struct Logged {
    const char *at;
    std::size_t width; // for a masked access, the bytes from at to the last one in its mask
    Access access;
};
inline std::vector<Logged> block_log;
inline std::size_t zero_masks = 0;

inline void clear_block_log()
{
    block_log.clear();
    zero_masks = 0;
}

inline std::size_t mask_extent(std::uint64_t mask)
{
    return mask == 0 ? 0 : 64 - static_cast<std::size_t>(__builtin_clzll(mask));
}

// A block of width bytes as plain bytes. An aligned load of an address that is not a multiple of
// the width fails the test: the scan's reads stay on their page only if aligned.
template <std::size_t width>
struct StandIn {
    struct vector {
        unsigned char bytes[width];
    };
    static constexpr std::size_t size = width;
    static vector load(const char *p)
    {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % width, 0u) << "an aligned load of " << width;
        block_log.push_back({p, width, Access::load});
        return bytes_at(p);
    }
    static vector loadu_whole(const char *p) { return loadu(p); }
    static vector loadu(const char *p)
    {
        block_log.push_back({p, width, Access::loadu});
        return bytes_at(p);
    }
    static void storeu(char *p, vector v)
    {
        block_log.push_back({p, width, Access::store});
        std::memcpy(p, v.bytes, width);
    }
    static std::uint64_t zero_mask(vector v)
    {
        zero_masks++;
        std::uint64_t mask = 0;
        for (std::size_t i = 0; i < width; i++)
            mask |= std::uint64_t{v.bytes[i] == 0} << i;
        return mask;
    }
    static vector bytewise_min(vector a, vector b)
    {
        for (std::size_t i = 0; i < width; i++)
            a.bytes[i] = std::min(a.bytes[i], b.bytes[i]);
        return a;
    }
    static vector reversed(vector v)
    {
        std::reverse(v.bytes, v.bytes + width);
        return v;
    }

private:
    static vector bytes_at(const char *p)
    {
        vector v;
        std::memcpy(v.bytes, p, width);
        return v;
    }
};

// A 32-byte block with byte masks: reads and writes the bytes of its mask and no other.
struct StandInMasked {
    using mask = std::uint32_t;
    struct vector {
        unsigned char bytes[32];
    };
    static constexpr std::size_t size = 32;
    static vector load(const char *p, mask m)
    {
        block_log.push_back({p, mask_extent(m), Access::masked_load});
        vector v{};
        for (std::size_t i = 0; i < size; i++)
            if (m >> i & 1)
                v.bytes[i] = static_cast<unsigned char>(p[i]);
        return v;
    }
    static mask zero_mask(vector v, mask m)
    {
        zero_masks++;
        mask zeros = 0;
        for (std::size_t i = 0; i < size; i++)
            zeros |= mask{v.bytes[i] == 0} << i;
        return zeros & m;
    }
    static void store(char *p, mask m, vector v)
    {
        block_log.push_back({p, mask_extent(m), Access::masked_store});
        for (std::size_t i = 0; i < size; i++)
            if (m >> i & 1)
                p[i] = static_cast<char>(v.bytes[i]);
    }
};

struct StandIns {
    template <std::size_t width>
    using Of = StandIn<width>;
    using NarrowestReversal = StandIn<16>;
    using Masked = StandInMasked;
};

// The build's own blocks, logged.
template <class Base>
struct LoggedBlock : Base {
    static typename Base::vector load(const char *p)
    {
        block_log.push_back({p, Base::size, Access::load});
        return Base::load(p);
    }
    static typename Base::vector loadu_whole(const char *p)
    {
        block_log.push_back({p, Base::size, Access::loadu});
        return Base::loadu_whole(p);
    }
    static typename Base::vector loadu(const char *p)
    {
        block_log.push_back({p, Base::size, Access::loadu});
        return Base::loadu(p);
    }
    static void storeu(char *p, typename Base::vector v)
    {
        block_log.push_back({p, Base::size, Access::store});
        Base::storeu(p, v);
    }
    static std::uint64_t zero_mask(typename Base::vector v)
    {
        zero_masks++;
        return Base::zero_mask(v);
    }
};

template <class Base>
struct LoggedMasked : Base {
    static typename Base::vector load(const char *p, typename Base::mask m)
    {
        block_log.push_back({p, mask_extent(m), Access::masked_load});
        return Base::load(p, m);
    }
    static typename Base::mask zero_mask(typename Base::vector v, typename Base::mask m)
    {
        zero_masks++;
        return Base::zero_mask(v, m);
    }
    static void store(char *p, typename Base::mask m, typename Base::vector v)
    {
        block_log.push_back({p, mask_extent(m), Access::masked_store});
        Base::store(p, m, v);
    }
};

struct LoggedNative {
    template <std::size_t width>
    using Of = LoggedBlock<Block<width>>;
    using NarrowestReversal = LoggedBlock<NarrowestReversalBlock>;
    using Masked = LoggedMasked<MaskedBlock>;
};

#endif
