# Static checks as tests, in the lint preset, which also runs clang-tidy on every file it compiles.
option(STRKIT_LINT "Add cppcheck, clang-format's check of the layout and shellcheck as tests" OFF)
if(NOT STRKIT_LINT)
    return()
endif()

find_program(CPPCHECK cppcheck REQUIRED)
find_program(CLANG_FORMAT clang-format REQUIRED)
find_program(SHELLCHECK shellcheck REQUIRED)
set(sources)
foreach(dir string threads common tests bench)
    foreach(extension c cpp h)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.${extension}")
        list(APPEND sources ${found})
    endforeach()
endforeach()

add_test(NAME Lint.cppcheck
    COMMAND "${CPPCHECK}" --project=${PROJECT_BINARY_DIR}/compile_commands.json -i${PROJECT_BINARY_DIR}
            --library=googletest --enable=warning,performance,portability --inline-suppr
            --suppress=missingIncludeSystem --error-exitcode=1 --quiet)
add_test(NAME Lint.format COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${sources})
# Every tracked shell script (every file outside build folders, in a release's sources, which have
# no repository): those named .sh, and those whose first line starts a shell (.ci/run, the
# autopkgtest); .shellcheckrc has them follow what they source from their own folders.
add_test(NAME Lint.shellcheck
    COMMAND bash -c [=[set -euo pipefail
        cd "$1"
        files() {
            local top
            if top=$(git rev-parse --show-toplevel 2>/dev/null) && [[ $top -ef . ]]; then
                git ls-files
            else
                find . \( -name .git -o -name 'build*' -o -name CMakeFiles \) -prune -o -type f -print | cut -c3-
            fi
        }
        mapfile -t scripts < <(files | while read -r f; do
            [[ $f == *.sh ]] || head -n1 "$f" | grep -qE '^#!.*\b(ba|da)?sh\b' && echo "$f"; done || true)
        ((${#scripts[@]})) || { echo "no shell scripts found" >&2; exit 1; }
        "$0" -x "${scripts[@]}"]=] "${SHELLCHECK}" "${PROJECT_SOURCE_DIR}")
strkit_label_tests(Lint.cppcheck Lint.format Lint.shellcheck)
