#!/usr/bin/env bash
# configure.sh SOURCE_DIR WORK LEVEL...: what configuring decides for itself, and what it leaves to the
# builder's flags: the fortify level the flags name is kept and 3 added only to an optimised build
# that names none, whatever build type the tree had before; the default levels are the README's; no
# debug format and no sanitizer is forced (nor left behind by STRKIT_FUZZ); a value an option does
# not take (a sanitizer the compiler lacks, an install folder that is none below the prefix), a
# level named twice, fuzzing without a sanitizer, a flag that changes a level's instruction set and
# a multi-configuration generator (strkit's own or a parent's) are refused with a message; option
# values take CMake's case rule; a missing test dependency leaves out the tests that use it, named,
# and the rest are still registered. LEVEL...: the levels' records' names.
set -euo pipefail
source=$1 work=$2
shift 2
known=$(IFS=,; echo "$*")
known=${known//,/, }
rm -rf "$work" && mkdir -p "$work"
# The builds below name their flags; none come from the environment (a preset's, a packager's).
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
status=0
fail() { echo "$*" >&2; status=1; }
configure() { # configure NAME CMAKE-ARGS...: configures into WORK/NAME, its output in WORK/NAME.log
    local name=$1
    shift
    cmake -S "$source" -B "$work/$name" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON "$@" >"$work/$name.log" 2>&1
}
# The command that compiles strdemo's main, in the build NAME.
strdemo_command() { grep -B1 '"file": ".*/string/main\.cpp"' "$work/$1/compile_commands.json" | head -1; }
# The command that compiles the ELF test, in the build NAME: empty where it is left out.
elf_test_command() { grep -B1 '"file": ".*/tests/elf_test\.cpp"' "$work/$1/compile_commands.json" | head -1; }

CXXFLAGS="-O2 -D_FORTIFY_SOURCE=2" configure packager-level -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=None
command=$(strdemo_command packager-level)
[[ $command == *-D_FORTIFY_SOURCE=2* && $command != *_FORTIFY_SOURCE=3* ]] ||
    fail "the flags' -D_FORTIFY_SOURCE=2 is not the one kept: $command"
configure default
[[ $(strdemo_command default) == *-D_FORTIFY_SOURCE=3* ]] ||
    fail "an optimised build without a level of its own does not get 3: $(strdemo_command default)"
CXXFLAGS="-g -O0" configure unoptimised -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=None
[[ $(strdemo_command unoptimised) != *_FORTIFY_SOURCE* ]] ||
    fail "a build without optimisation is fortified: $(strdemo_command unoptimised)"
! grep -q -- -gdwarf "$work/default/compile_commands.json" || fail "the build forces a debug format"
# The default levels are the README's, which the tests of every level take from the build.
# shellcheck disable=SC2016 # the backquotes are the README's, not the shell's
readme_levels=$(sed -n 's/^| `STRKIT_HWCAPS_LEVELS` | `\([^`]*\)`.*/\1/p' "$source/README.md")
default_levels=$(sed -n 's/^STRKIT_HWCAPS_LEVELS:STRING=//p' "$work/default/CMakeCache.txt")
[[ -n $readme_levels && $readme_levels == "$default_levels" ]] ||
    fail "the default levels are \"$default_levels\", the README's \"$readme_levels\""

# Flags that name a level but do not optimise: not fortified, so the ELF test expects no checked
# functions (its definition STRKIT_FORTIFY says what it expects).
if [[ -n $(elf_test_command default) ]]; then
    CXXFLAGS="-O0 -D_FORTIFY_SOURCE=2" configure unoptimised-level -DCMAKE_BUILD_TYPE=None
    [[ $(elf_test_command unoptimised-level) != *-DSTRKIT_FORTIFY* ]] ||
        fail "a build without optimisation whose flags name a fortify level is taken as fortified"
fi
# The decision is the build type's: Debug first, then Release in the same tree.
configure retyped -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug
[[ $(strdemo_command retyped) != *_FORTIFY_SOURCE* ]] || fail "a Debug build is fortified: $(strdemo_command retyped)"
configure retyped -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release
[[ $(strdemo_command retyped) == *-D_FORTIFY_SOURCE=3* ]] ||
    fail "Release after Debug in one tree does not get 3: $(strdemo_command retyped)"

configure fuzz -DBUILD_TESTING=OFF -DSTRKIT_FUZZ=ON -DSTRKIT_SANITIZE=undefined
configure fuzz -DBUILD_TESTING=OFF -DSTRKIT_FUZZ=OFF -DSTRKIT_SANITIZE=
! grep -q -- -fsanitize "$work/fuzz/compile_commands.json" || fail "STRKIT_FUZZ=OFF after ON leaves a sanitizer"

# What configuring refuses, and what its message must say (a regular expression over the log's
# words): OPTION=VALUE|MESSAGE.
refused=(
    'STRKIT_HWCAPS_LEVELS=haswell;x86-64-v3|names "haswell", which is not a level.*the levels are '"$known"
    'STRKIT_HWCAPS_LEVELS=x86-64-v5|names "x86-64-v5", which is not a level'
    'STRKIT_HWCAPS_LEVELS=x86-64-v1|names "x86-64-v1", which is not a level'
    'STRKIT_HWCAPS_LEVELS=baseline|names "baseline", which is not a level'
    'STRKIT_HWCAPS_LEVELS=x86-64-v3;x86-64-v3|names "x86-64-v3" twice'
    'STRKIT_MODULE_LEVEL=x86-64-v5|STRKIT_MODULE_LEVEL is "x86-64-v5", which is not a level; the levels are '"$known"
    'STRKIT_MODULE_LEVEL=native|STRKIT_MODULE_LEVEL is "native", which is not a level'
    'STRKIT_MODULE_LEVEL=x86-64|STRKIT_MODULE_LEVEL is "x86-64", which is not a level'
    'STRKIT_VALGRIND=maybe|STRKIT_VALGRIND is "maybe"; it takes one of AUTO, ON, OFF'
    'STRKIT_PROGRAMS=maybe|STRKIT_PROGRAMS is "maybe"; it takes ON or OFF'
    'STRKIT_FUZZ=ON|STRKIT_FUZZ needs a sanitizer in STRKIT_SANITIZE'
    'STRKIT_SANITIZE=bogus|STRKIT_SANITIZE is "bogus", which .* cannot compile and link a program with'
    'STRKIT_INSTALL_CMAKEDIR=|STRKIT_INSTALL_CMAKEDIR is "", which is not a folder below the prefix'
    'STRKIT_INSTALL_CMAKEDIR=../../../etc|STRKIT_INSTALL_CMAKEDIR is "../../../etc", which is not a folder below the prefix'
    'CMAKE_INSTALL_LIBDIR=lib/../..|CMAKE_INSTALL_LIBDIR is "lib/../..", which is not a folder below the prefix'
)
for case in "${refused[@]}"; do
    setting=${case%%|*} message=${case#*|}
    if configure refused -DBUILD_TESTING=OFF "-D$setting"; then
        fail "-D$setting configured"
    elif ! grep -q -- "$message" <(tr '\n' ' ' <"$work/refused.log" | tr -s ' '); then
        fail "-D$setting is refused without saying \"$message\": $(cat "$work/refused.log")"
    fi
    rm -rf "$work/refused"
done

# A flag that sets an instruction set's macro, which no -m option of a level's undoes, is refused by
# name, with the words it takes and no other flag; the -m options themselves are undone (the build
# judges the code).
for flag in "-D__AVX2__" "-D __AVX2__"; do
    if CXXFLAGS="-O2 $flag -g" configure refused -DBUILD_TESTING=OFF; then
        fail "CXXFLAGS=$flag configured"
    elif ! grep -q -- "change the instruction set of the baseline build .* in a way its options cannot undo: $flag (" \
            <(tr '\n' ' ' <"$work/refused.log" | tr -s ' '); then
        fail "CXXFLAGS=$flag is refused without naming it alone: $(cat "$work/refused.log")"
    fi
    rm -rf "$work/refused"
done
if CXXFLAGS="-O2 -fsplit-stack" configure refused -DBUILD_TESTING=OFF; then
    fail "CXXFLAGS=-fsplit-stack configured"
elif ! grep -q -- "hold -fsplit-stack, whose code calls libgcc's __morestack" <(tr '\n' ' ' <"$work/refused.log" | tr -s ' '); then
    fail "CXXFLAGS=-fsplit-stack is refused without saying why: $(cat "$work/refused.log")"
fi
rm -rf "$work/refused"
# Option values follow CMake's case rule for its constants: on, off and auto are ON, OFF and AUTO.
configure lower-case -DBUILD_TESTING=OFF -DSTRKIT_VALGRIND=auto -DSTRKIT_PROGRAMS=off -DSTRKIT_INSTALL=On ||
    fail "lower-case option values are refused: $(cat "$work/lower-case.log")"
[[ -z $(strdemo_command lower-case) ]] || fail "STRKIT_PROGRAMS=off builds the programs"

if command -v ninja >/dev/null; then
    if configure multi -DBUILD_TESTING=OFF -G "Ninja Multi-Config"; then
        fail "a multi-configuration generator configured"
    fi
    grep -q "builds several configurations in one tree" <(tr '\n' ' ' <"$work/multi.log" | tr -s ' ') ||
        fail "a multi-configuration generator is refused without a reason: $(cat "$work/multi.log")"
    # A parent's generator is strkit's too.
    if cmake -S "$source/tests/subproject" -B "$work/multi-parent" -G "Ninja Multi-Config" \
            "-DSTRKIT_SOURCE_DIR=$source" >"$work/multi-parent.log" 2>&1; then
        fail "a parent project with a multi-configuration generator configured"
    fi
    grep -q "builds several configurations in one tree" <(tr '\n' ' ' <"$work/multi-parent.log" | tr -s ' ') ||
        fail "a parent's multi-configuration generator is refused without a reason: $(cat "$work/multi-parent.log")"
fi

configure no-gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
grep -q "leaving out the unit, program, callers' and ELF tests.*for want of GoogleTest" <(tr '\n' ' ' <"$work/no-gtest.log" | tr -s ' ') ||
    fail "without GoogleTest, configuring does not say what it leaves out: $(cat "$work/no-gtest.log")"
tests=$(cd "$work/no-gtest" && ctest -N | sed -n 's/^ *Test *#[0-9]*: //p')
for test in Install.layout Library.HeaderFromC Library.Levels.baseline.heap_strings; do
    grep -qx "$test" <<<"$tests" || fail "without GoogleTest, $test is left out too"
done
! grep -q '^Elf\.' <<<"$tests" || fail "without GoogleTest, the ELF tests are registered"
exit $status
