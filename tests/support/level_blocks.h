// The levels whose blocks a test runs: built at the baseline, every level's widths with the
// stand-ins, on any CPU; built at one level (STRKIT_NATIVE_LEVEL, its name, run by at-level.sh),
// that level's own blocks, logged. for_each_level(f) calls f.operator()<WidthPolicy<...>>(name, widest)
// with the widest block of the level's record, which the test's expectations are to follow from.
#ifndef STRKIT_TESTS_LEVEL_BLOCKS_H
#define STRKIT_TESTS_LEVEL_BLOCKS_H

#include <cstddef>

#include "blocks.h"
#include "support/logged_blocks.h"

#ifdef STRKIT_NATIVE_LEVEL
template <class F>
void for_each_level(F f)
{
    f.template operator()<WidthPolicy<widest_block, LoggedNative>>(STRKIT_NATIVE_LEVEL,
                                                                   std::size_t{STRKIT_WIDEST_BLOCK});
}
#else
#include "level_widths.h" // STRKIT_LEVEL_WIDTHS(X): X(name, widest) for each level, from its record
template <class F>
void for_each_level(F f)
{
#define STRKIT_STAND_INS_OF(name, widest)                                                                    \
    f.template operator()<WidthPolicy<widest, StandIns>>(name, std::size_t{widest});
    STRKIT_LEVEL_WIDTHS(STRKIT_STAND_INS_OF)
#undef STRKIT_STAND_INS_OF
}
#endif

#endif
