# The flags that instrument the code: what they make refers to a runtime that the program links
# (the sanitizers', gcov's, the profilers'), so the checks that judge plain code leave such a build
# out. gcc's and clang's: sanitizers and their coverage, gcov's --coverage and -fprofile-arcs,
# profile generation (clang's context-sensitive kind too), function entry and exit hooks, gprof.
set(STRKIT_INSTRUMENTING_FLAG_PATTERN "^(-fsanitize=.+|-fsanitize-coverage=.+|--coverage|-fprofile-arcs\
|-fprofile-(instr-)?generate(=.*)?|-fcs-profile-generate(=.*)?|-finstrument-functions(-after-inlining)?|-pg)$")

# The instrumenting flags among FLAGS (a list), each once, into OUT.
function(strkit_instrumenting_flags flags out)
    list(FILTER flags INCLUDE REGEX "${STRKIT_INSTRUMENTING_FLAG_PATTERN}")
    list(REMOVE_DUPLICATES flags)
    set(${out} ${flags} PARENT_SCOPE)
endfunction()
