# Sourced by the checks that build programs against an installed or packaged strkit.

# words ARRAY COMMAND...: ARRAY set to COMMAND's output taken as the shell takes words, the way
# pkg-config's output is meant (a space in a path comes escaped).
words() { local -n into=$1; shift; local out; out=$("$@"); eval "into=($out)"; }

# The consumers' output for str1 "hello" and str2 "world"; $1 is what mystrrev writes.
expect() { printf '100mystl%s 5 hello 1 olleh\n' "${1:-}"; }
