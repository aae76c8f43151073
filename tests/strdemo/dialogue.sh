#!/usr/bin/env bash
# dialogue.sh WORD1 WORD2 [MARKER]: the dialogue that strdemo writes for the two words, from
# dialogue.txt beside this script (whose first lines say how it is filled in).
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true # a word's & stays an &
word1=$1 word2=$2 marker=${3:-}
reversed1=
for ((i = ${#word1} - 1; i >= 0; i--)); do
    reversed1+=${word1:i:1}
done
while IFS= read -r line; do
    [[ $line == '#'* ]] && continue
    if [[ $line =~ \{([^|}]*)\|([^}]*)\} ]]; then
        chosen=${BASH_REMATCH[2]}
        [[ $word1 == "$word2" ]] && chosen=${BASH_REMATCH[1]}
        line=${line/"${BASH_REMATCH[0]}"/$chosen}
    fi
    line=${line//'{length1}'/${#word1}}
    line=${line//'{length2}'/${#word2}}
    line=${line//'{word1}'/$word1}
    line=${line//'{word2}'/$word2}
    line=${line//'{reversed1}'/$reversed1}
    line=${line//'{marker}'/$marker}
    printf '%s\n' "$line"
done <"$(dirname "$0")/dialogue.txt"
